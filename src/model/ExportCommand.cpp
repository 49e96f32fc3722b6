/*
 * Restores whole pads so that a finished export can be undone and redone. A table pairs each
 * numeric pad field with its PadState member and its setter; the capturing constructor and
 * applyState both walk it, so they cover the same fields. Texts, lists, tempo and key are handled
 * by hand beside it. perform and undo write one of the two lists of states, then cut those pads
 * and show the matching bank, except that the first perform only writes.
 */
#include "model/ExportCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadFields.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ovra
{
namespace
{
// The added byte is for the terminating zero, which the UTF-8 length leaves out.
std::size_t textBytes(const juce::String& text)
{
    return text.getNumBytesAsUTF8() + 1;
}

using PadState = ExportCommand::PadState;

// The pad fields an export copies: the state's member that holds each and the pad's setter
// that writes it back. Captured from the mirror, written back in the pad field table's order.
struct ExportedField
{
    // Points at the identifier itself, which must outlive the table. Either the number pair or the
    // integer pair is set, never both: readers test only `number` and otherwise use the integer
    // pair unchecked.
    const juce::Identifier* property;
    float PadState::*number = nullptr;
    int32_t PadState::*integer = nullptr;
    void (PadParameters::*setNumber)(float) = nullptr;
    void (PadParameters::*setInteger)(int) = nullptr;
};

ExportedField numberField(const juce::Identifier& property, float PadState::*member,
                          void (PadParameters::*setter)(float))
{
    return {&property, member, nullptr, setter, nullptr};
}

ExportedField integerField(const juce::Identifier& property, int32_t PadState::*member,
                           void (PadParameters::*setter)(int))
{
    return {&property, nullptr, member, nullptr, setter};
}

// Built once, on first use. A new exported field needs a PadState member, a row here and the array
// size raised to match; a size larger than the rows would leave an entry with a null property,
// which the search below dereferences.
const std::array<ExportedField, 23>& exportedFields()
{
    using P = PadParameters;
    static const std::array<ExportedField, 23> fields{
        numberField(ids::startPoint, &PadState::startPoint, &P::setStartPoint),
        numberField(ids::endPoint, &PadState::endPoint, &P::setEndPoint),
        integerField(ids::coarseStartFader, &PadState::coarseStartFader, &P::setCoarseStartFader),
        integerField(ids::fineStartFader, &PadState::fineStartFader, &P::setFineStartFader),
        integerField(ids::coarseEndFader, &PadState::coarseEndFader, &P::setCoarseEndFader),
        integerField(ids::fineEndFader, &PadState::fineEndFader, &P::setFineEndFader),
        integerField(ids::loopFader, &PadState::loopFader, &P::setLoopFader),
        integerField(ids::fineLoopFader, &PadState::fineLoopFader, &P::setFineLoopFader),
        numberField(ids::volume, &PadState::volume, &P::setVolume),
        numberField(ids::pan, &PadState::pan, &P::setPan),
        numberField(ids::pitch, &PadState::pitch, &P::setPitch),
        numberField(ids::finePitchCents, &PadState::finePitch, &P::setFinePitchCents),
        numberField(ids::filterCutoff, &PadState::cutoff, &P::setFilterCutoff),
        numberField(ids::filterResonance, &PadState::resonance, &P::setFilterResonance),
        integerField(ids::attackTime, &PadState::attack, &P::setAttackTime),
        integerField(ids::decayTime, &PadState::decay, &P::setDecayTime),
        integerField(ids::sustainLevel, &PadState::sustain, &P::setSustainLevel),
        integerField(ids::releaseTime, &PadState::release, &P::setReleaseTime),
        integerField(ids::channelAssignment, &PadState::channel, &P::setChannelAssignment),
        integerField(ids::mixGroup, &PadState::group, &P::setMixGroup),
        integerField(ids::audioMode, &PadState::audioMode, &P::setAudioMode),
        integerField(ids::triggerMode, &PadState::triggerMode, &P::setTriggerMode),
        integerField(ids::pitchMode, &PadState::pitchMode, &P::setPitchMode),
    };
    return fields;
}

const ExportedField* findExportedField(const juce::Identifier& property)
{
    for (const auto& exported : exportedFields())
        if (*exported.property == property)
            return &exported;
    // An ordinary answer: a pad field without a row is not exported, and the walk skips it.
    return nullptr;
}

// Calls visit(field, exported) for every exported pad field, in the pad field table's order.
template <typename Visit>
void forEachExportedField(Visit&& visit)
{
    // The pad field table leads the walk, so a row whose property is missing from padFields() is
    // never visited, neither captured nor restored.
    for (const auto& field : padFields())
        if (const auto* exported = findExportedField(*field.property))
            visit(field, *exported);
}
} // namespace

// The index is stored as given; applyState and cutPads check its range before they use it.
ExportCommand::PadState::PadState(const PadParameters& pad, int index)
    : padIndex(index)
{
    const auto& mirror = pad.mirror();

    // The tree holds the id whole; the audio thread's block holds at most 1023 bytes and
    // would give an empty (or, worse, a cut) id for a longer one.
    sampleId = pad.getSampleId();
    name = pad.getPadName();
    regions = pad.getRegions();
    cuePoints = pad.getCuePoints();
    forEachExportedField([&](const PadField& field, const ExportedField& exported) {
        if (exported.number != nullptr)
            this->*exported.number = mirror.getFloat(field.mirror);
        else
            this->*exported.integer = mirror.getInt(field.mirror);
    });
    // applyState takes a tempo of 0 or below, and an empty key, as "not set" and then ignores the
    // manual flag beside it.
    tempo = pad.getPadBpm();
    tempoManual = pad.isPadBpmManual();
    key = pad.getPadKey();
    keyManual = pad.isPadKeyManual();
}

std::size_t ExportCommand::PadState::sizeInBytes() const
{
    // sizeof covers the numbers and the string and vector objects themselves; what they point to
    // is added separately. Capacity is used instead of size because reserved space takes memory
    // too.
    std::size_t bytes = sizeof(PadState) + textBytes(sampleId) + textBytes(name) + textBytes(key);
    bytes += regions.capacity() * sizeof(PadRegion) + cuePoints.capacity() * sizeof(PadCuePoint);
    for (const auto& region : regions)
        bytes += textBytes(region.label);
    return bytes;
}

// The pad manager is borrowed and has to outlive the command; null makes it write nothing. Undo
// reaches only the pads in `before` and redo only those in `after`, so both lists should name the
// same pads.
ExportCommand::ExportCommand(IPadManager* padManager, PadCutter cutPad, std::vector<PadState> before,
                             std::vector<PadState> after, int bankBefore, int bankAfter)
    : mPadManager(padManager)
    , mCutPad(std::move(cutPad))
    , mBefore(std::move(before))
    , mAfter(std::move(after))
    , mBankBefore(bankBefore)
    , mBankAfter(bankAfter)
{
}

int ExportCommand::getSizeInUnits()
{
    std::size_t bytes = sizeof(*this);
    for (const auto* list : {&mBefore, &mAfter})
        for (const auto& state : *list)
            bytes += state.sizeInBytes();
    // Limited before the cast, since a larger total would not fit the int that juce::UndoManager
    // adds up to bound its history.
    return static_cast<int>(
        std::min<std::size_t>(bytes, static_cast<std::size_t>(std::numeric_limits<int>::max())));
}

void ExportCommand::applyState(const PadState& state)
{
    if (mPadManager == nullptr || !isValidPadNumber(state.padIndex))
        return;

    auto& pad = mPadManager->padParameters(state.padIndex);
    // Lives until the function returns, so it spans all the writes below and has to be made before
    // the first of them.
    const PadParameters::ScopedMirrorBatch batch(pad);

    // The sample comes first and the captured values are written over whatever this reset leaves.
    // An empty name is not written, so the name then stays as the reset left it.
    pad.resetSampleInfo(state.sampleId);
    if (state.name.isNotEmpty())
        pad.setPadName(state.name);

    // A pad without regions is not given an empty `regions` child.
    if (state.regions.empty())
        pad.clearRegions();
    else
        pad.replaceRegions(state.regions);
    pad.replaceCuePoints(state.cuePoints);

    // Uses the same walk as the capture, so the setters run in the pad field table's order and not
    // in that of exportedFields().
    forEachExportedField([&](const PadField&, const ExportedField& exported) {
        if (exported.number != nullptr)
            (pad.*exported.setNumber)(state.*exported.number);
        else
            (pad.*exported.setInteger)(state.*exported.integer);
    });

    if (state.tempo > 0.0)
    {
        pad.setPadBpm(state.tempo);
        pad.setPadBpmManual(state.tempoManual);
    }
    else
    {
        // Clearing is needed, not just skipping: if the export gave a tempo of 120 to a pad that
        // had none, undo has to take it away again. The same holds for the key below.
        pad.clearPadBpm();
    }

    if (state.key.isNotEmpty())
    {
        pad.setPadKey(state.key);
        pad.setPadKeyManual(state.keyManual);
    }
    else
    {
        pad.clearPadKey();
    }
}

// Called after the states are written. An empty function is allowed and cuts nothing.
void ExportCommand::cutPads(const std::vector<PadState>& states)
{
    if (!mCutPad)
        return;
    for (const auto& state : states)
        if (isValidPadNumber(state.padIndex))
            mCutPad(state.padIndex);
}

bool ExportCommand::perform()
{
    // Read before the flag is set below. In the sequence perform, undo, perform it is false the
    // first time and true the second.
    const bool isRedo = mPerformedOnce;
    for (const auto& state : mAfter)
        applyState(state);

    // The first perform follows the export itself, which already cut and showed the bank.
    if (isRedo)
    {
        cutPads(mAfter);
        if (mPadManager != nullptr)
            mPadManager->setActiveBank(mBankAfter);
    }
    mPerformedOnce = true;
    return true;
}

bool ExportCommand::undo()
{
    for (const auto& state : mBefore)
        applyState(state);
    cutPads(mBefore);
    if (mPadManager != nullptr)
        mPadManager->setActiveBank(mBankBefore);
    // True even when nothing could be written, because juce::UndoManager clears its whole history
    // when an undo reports failure.
    return true;
}
} // namespace ovra
