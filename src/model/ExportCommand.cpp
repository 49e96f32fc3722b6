#include "model/ExportCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <limits>

namespace ovra
{
namespace
{
std::size_t textBytes(const juce::String& text)
{
    return text.getNumBytesAsUTF8() + 1;
}
} // namespace

ExportCommand::PadState::PadState(const PadParameters& pad, int index)
    : padIndex(index)
{
    using F = PadMirrorField;
    const auto& mirror = pad.mirror();

    // The tree holds the id whole; the audio thread's block holds at most 1023 bytes and
    // would give an empty (or, worse, a cut) id for a longer one.
    sampleId = pad.getSampleId();
    name = pad.getPadName();
    startPoint = mirror.getFloat(F::startPoint);
    endPoint = mirror.getFloat(F::endPoint);
    coarseStartFader = mirror.getInt(F::coarseStartFader);
    fineStartFader = mirror.getInt(F::fineStartFader);
    coarseEndFader = mirror.getInt(F::coarseEndFader);
    fineEndFader = mirror.getInt(F::fineEndFader);
    loopFader = mirror.getInt(F::loopFader);
    fineLoopFader = mirror.getInt(F::fineLoopFader);
    regions = pad.getRegions();
    cuePoints = pad.getCuePoints();
    volume = mirror.getFloat(F::volume);
    pan = mirror.getFloat(F::pan);
    pitch = mirror.getFloat(F::pitch);
    finePitch = mirror.getFloat(F::finePitchCents);
    cutoff = mirror.getFloat(F::filterCutoff);
    resonance = mirror.getFloat(F::filterResonance);
    attack = mirror.getInt(F::attackTime);
    decay = mirror.getInt(F::decayTime);
    sustain = mirror.getInt(F::sustainLevel);
    release = mirror.getInt(F::releaseTime);
    channel = mirror.getInt(F::channelAssignment);
    group = mirror.getInt(F::mixGroup);
    audioMode = mirror.getInt(F::audioMode);
    triggerMode = mirror.getInt(F::triggerMode);
    pitchMode = mirror.getInt(F::pitchMode);
    tempo = pad.getPadBpm();
    tempoManual = pad.isPadBpmManual();
    key = pad.getPadKey();
    keyManual = pad.isPadKeyManual();
}

std::size_t ExportCommand::PadState::sizeInBytes() const
{
    std::size_t bytes = sizeof(PadState) + textBytes(sampleId) + textBytes(name) + textBytes(key);
    bytes += regions.capacity() * sizeof(PadRegion) + cuePoints.capacity() * sizeof(PadCuePoint);
    for (const auto& region : regions)
        bytes += textBytes(region.label);
    return bytes;
}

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
    return static_cast<int>(
        std::min<std::size_t>(bytes, static_cast<std::size_t>(std::numeric_limits<int>::max())));
}

void ExportCommand::applyState(const PadState& state)
{
    if (mPadManager == nullptr || !isValidPadNumber(state.padIndex))
        return;

    auto& pad = mPadManager->padParameters(state.padIndex);
    const PadParameters::ScopedMirrorBatch batch(pad);

    pad.resetSampleInfo(state.sampleId);
    if (state.name.isNotEmpty())
        pad.setPadName(state.name);

    pad.setStartPoint(state.startPoint);
    pad.setEndPoint(state.endPoint);
    pad.setCoarseStartFader(state.coarseStartFader);
    pad.setFineStartFader(state.fineStartFader);
    pad.setCoarseEndFader(state.coarseEndFader);
    pad.setFineEndFader(state.fineEndFader);
    pad.setLoopFader(state.loopFader);
    pad.setFineLoopFader(state.fineLoopFader);

    pad.replaceRegions(state.regions);
    pad.replaceCuePoints(state.cuePoints);

    pad.setVolume(state.volume);
    pad.setPan(state.pan);
    pad.setPitch(state.pitch);
    pad.setFinePitchCents(state.finePitch);
    pad.setFilterCutoff(state.cutoff);
    pad.setFilterResonance(state.resonance);
    pad.setAttackTime(state.attack);
    pad.setDecayTime(state.decay);
    pad.setSustainLevel(state.sustain);
    pad.setReleaseTime(state.release);

    pad.setChannelAssignment(state.channel);
    pad.setMixGroup(state.group);

    pad.setAudioMode(state.audioMode);
    pad.setTriggerMode(state.triggerMode);
    pad.setPitchMode(state.pitchMode);

    if (state.tempo > 0.0)
    {
        pad.setPadBpm(state.tempo);
        pad.setPadBpmManual(state.tempoManual);
    }
    else
    {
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
    return true;
}
} // namespace ovra
