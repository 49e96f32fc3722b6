// The tree-to-mirror half of PadParameters: how each mirrored property is converted into
// the value the audio thread reads, and the listener that keeps the mirror current.
#include "model/PadParameters.h"

#include "model/Identifiers.h"
#include "model/PadPlayModes.h"

#include <cmath>

namespace ovra
{
namespace
{
enum class Conversion
{
    boolean,
    number,
    integer,
};

struct MirroredProperty
{
    const juce::Identifier* property;
    PadMirrorField field;
    Conversion conversion;
    double absent; // the value a missing property loads as
};

// Properties copied with a plain conversion. The multimode filter, the play modes, the
// MIDI note and the two clamped values have their own rules below.
const std::vector<MirroredProperty>& plainProperties()
{
    using F = PadMirrorField;
    using C = Conversion;
    static const std::vector<MirroredProperty> table{
        {&ids::loading, F::loading, C::boolean, 0.0},
        {&ids::volume, F::volume, C::number, 0.0},
        {&ids::pan, F::pan, C::number, 0.0},
        {&ids::pitch, F::pitch, C::number, 0.0},
        {&ids::turntableCleanPitch, F::turntableCleanPitch, C::number, 0.0},
        {&ids::filterCutoff, F::filterCutoff, C::number, 0.0},
        {&ids::filterResonance, F::filterResonance, C::number, 0.0},
        {&ids::filterEnvAmount, F::filterEnvAmount, C::number, 0.0},
        {&ids::ssm2044Bypass, F::ssm2044Bypass, C::boolean, 0.0},
        {&ids::chebyshevPreset, F::chebyshevPreset, C::integer, 0.0},
        {&ids::chebyshevBypass, F::chebyshevBypass, C::boolean, 0.0},
        {&ids::attackTime, F::attackTime, C::integer, 0.0},
        {&ids::decayTime, F::decayTime, C::integer, 0.0},
        {&ids::sustainLevel, F::sustainLevel, C::integer, 0.0},
        {&ids::releaseTime, F::releaseTime, C::integer, 0.0},
        {&ids::startPoint, F::startPoint, C::number, 0.0},
        {&ids::endPoint, F::endPoint, C::number, 0.0},
        {&ids::loopPoint, F::loopPoint, C::number, 0.0},
        {&ids::stripEqHi, F::stripEqHi, C::number, 0.0},
        {&ids::stripEqHiMid, F::stripEqHiMid, C::number, 0.0},
        {&ids::stripEqLoMid, F::stripEqLoMid, C::number, 0.0},
        {&ids::stripEqLow, F::stripEqLow, C::number, 0.0},
        {&ids::stripComp, F::stripComp, C::number, 0.0},
        {&ids::stripFader, F::stripFader, C::number, 1.0},
        {&ids::coarseStartFader, F::coarseStartFader, C::integer, 0.0},
        {&ids::fineStartFader, F::fineStartFader, C::integer, 0.0},
        {&ids::coarseEndFader, F::coarseEndFader, C::integer, 0.0},
        {&ids::fineEndFader, F::fineEndFader, C::integer, 0.0},
        {&ids::loopFader, F::loopFader, C::integer, 0.0},
        {&ids::fineLoopFader, F::fineLoopFader, C::integer, 0.0},
        {&ids::padMidiChannel, F::padMidiChannel, C::integer, 1.0},
        {&ids::padMidiVelocityFixed, F::padMidiVelocityFixed, C::integer, -1.0},
        {&ids::padMidiVelocityIn, F::padMidiVelocityIn, C::boolean, 0.0},
    };
    return table;
}

float toFloat(const juce::var& value)
{
    return static_cast<float>(static_cast<double>(value));
}
} // namespace

void PadParameters::loadWholeMirror()
{
    const ScopedMirrorBatch batch(*this);
    publishSampleId();
    for (const auto& entry : plainProperties())
        loadMirrorFor(*entry.property);
    loadMirrorFor(ids::finePitchCents);
    loadMirrorFor(ids::chebyshevBrightness);
    loadMultiFilterMirror();
    loadMirrorFor(ids::channelAssignment);
    loadMirrorFor(ids::mixGroup);
    loadMirrorFor(ids::audioMode);
    loadMirrorFor(ids::triggerMode);
    loadMirrorFor(ids::pitchMode);
    loadMirrorFor(ids::padMidiNote);
}

void PadParameters::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != mTree)
        return; // regions, cue points, chains and instruments are not mirrored
    const ScopedMirrorBatch batch(*this);
    loadMirrorFor(property);
}

bool PadParameters::loadMirrorFor(const juce::Identifier& property)
{
    if (property == ids::sampleId)
    {
        publishSampleId();
        return true;
    }
    if (property == ids::channelAssignment || property == ids::mixGroup)
    {
        const auto field =
            property == ids::channelAssignment ? PadMirrorField::channelAssignment : PadMirrorField::mixGroup;
        mMirror.storeInt(field, static_cast<int>(mTree.getProperty(property, 0)));
        if (!mRoutingPinned)
            publishRoutingFromFields();
        return true;
    }
    if (property == ids::multiFilterBypass || property == ids::multiFilterMode
        || property == ids::multiFilterCutoff || property == ids::multiFilterResonance)
    {
        loadMultiFilterMirror();
        return true;
    }
    if (property == ids::finePitchCents)
    {
        const float cents = toFloat(mTree.getProperty(property, 0.0));
        mMirror.storeFloat(PadMirrorField::finePitchCents, juce::jlimit(-100.0f, 100.0f, cents));
        return true;
    }
    if (property == ids::chebyshevBrightness)
    {
        float brightness = toFloat(mTree.getProperty(property, 0.0));
        if (!std::isfinite(brightness))
            brightness = 1.0f;
        mMirror.storeFloat(PadMirrorField::chebyshevBrightness, juce::jlimit(0.5f, 1.6f, brightness));
        return true;
    }
    if (property == ids::audioMode)
    {
        mMirror.storeInt(PadMirrorField::audioMode, audioModeFromText(mTree.getProperty(property).toString()));
        return true;
    }
    if (property == ids::triggerMode)
    {
        mMirror.storeInt(PadMirrorField::triggerMode,
                         triggerModeFromText(mTree.getProperty(property).toString()));
        return true;
    }
    if (property == ids::pitchMode)
    {
        mMirror.storeInt(PadMirrorField::pitchMode, pitchModeFromText(mTree.getProperty(property).toString()));
        return true;
    }
    if (property == ids::padMidiNote)
    {
        const int note = static_cast<int>(mTree.getProperty(property, -1));
        mMirror.storeInt(PadMirrorField::padMidiNote, note < 0 ? -1 : std::min(note, 127));
        return true;
    }

    for (const auto& entry : plainProperties())
    {
        if (*entry.property != property)
            continue;
        const juce::var value = mTree.getProperty(property, entry.absent);
        switch (entry.conversion)
        {
            case Conversion::boolean:
                mMirror.storeBool(entry.field, static_cast<bool>(value));
                break;
            case Conversion::number:
                mMirror.storeFloat(entry.field, toFloat(value));
                break;
            case Conversion::integer:
                mMirror.storeInt(entry.field, static_cast<int>(value));
                break;
        }
        return true;
    }
    return false;
}

void PadParameters::loadMultiFilterMirror()
{
    const ScopedMirrorBatch batch(*this);
    mMirror.storeBool(PadMirrorField::multiFilterBypass,
                      static_cast<bool>(mTree.getProperty(ids::multiFilterBypass, true)));
    mMirror.storeInt(PadMirrorField::multiFilterMode,
                     juce::jlimit(0, 2, static_cast<int>(mTree.getProperty(ids::multiFilterMode, 0))));

    float cutoff = toFloat(mTree.getProperty(ids::multiFilterCutoff, 1000.0));
    if (!std::isfinite(cutoff))
        cutoff = 1000.0f;
    mMirror.storeFloat(PadMirrorField::multiFilterCutoff, juce::jlimit(20.0f, 20000.0f, cutoff));

    float resonance = toFloat(mTree.getProperty(ids::multiFilterResonance, static_cast<double>(0.707f)));
    if (!std::isfinite(resonance))
        resonance = 0.707f;
    mMirror.storeFloat(PadMirrorField::multiFilterResonance, juce::jlimit(0.5f, 12.0f, resonance));
}

void PadParameters::publishRoutingFromFields()
{
    mMirror.storeRoutingWord(PadMirrorSet::makeRoutingWord(mMirror.getInt(PadMirrorField::channelAssignment),
                                                           mMirror.getInt(PadMirrorField::mixGroup)));
}

void PadParameters::publishSampleId()
{
    mSampleIdBlock.publish(mTree.getProperty(ids::sampleId).toString());
}
} // namespace ovra
