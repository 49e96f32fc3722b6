#include "model/PadParameters.h"

#include "model/Identifiers.h"
#include "model/PadFields.h"
#include "model/PadPlayModes.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
double brightnessForPreset(int preset)
{
    switch (preset)
    {
        case 1:
            return static_cast<double>(1.6f);
        case 2:
            return static_cast<double>(0.8f);
        default:
            return 1.0;
    }
}

// A setter's value after its field's clamp (see PadFields).
double clampedNumber(const juce::Identifier& property, float value)
{
    return findPadField(property)->clampNumber(static_cast<double>(value));
}

int clampedInteger(const juce::Identifier& property, int value)
{
    return findPadField(property)->clampInteger(value);
}
} // namespace

PadParameters::PadParameters(juce::ValueTree tree, int index, int defaultChannel)
    : mTree(std::move(tree))
    , mIndex(index)
    , mDefaultChannel(defaultChannel)
{
    // Not yet a listener: these writes reach the other listeners of the project tree only.
    writeDefaults(false);
    loadWholeMirror();
    mTree.addListener(this);
}

PadParameters::~PadParameters()
{
    mTree.removeListener(this);
}

void PadParameters::detachFromTree()
{
    mTree.removeListener(this);
    mTree = juce::ValueTree();
}

juce::String PadParameters::sampleIdSnapshot() const
{
    if (juce::MessageManager::existsAndIsCurrentThread() && mTree.isValid())
        return getSampleId();
    return mSampleIdBlock.readText();
}

//==============================================================================
void PadParameters::writeDefault(const juce::Identifier& property, const juce::var& value, bool overwrite)
{
    if (overwrite || !mTree.hasProperty(property))
        mTree.setProperty(property, value, nullptr);
}

void PadParameters::writeDefaults(bool overwrite)
{
    if (!mTree.isValid())
        return;

    for (const auto& field : padFields())
    {
        const auto& property = *field.property;
        switch (field.defaultRule)
        {
            case PadFieldDefault::none:
                break;
            case PadFieldDefault::keep:
                writeDefault(property, field.defaultValue, false);
                break;
            case PadFieldDefault::plain:
                writeDefault(property, field.defaultValue, overwrite);
                break;
            case PadFieldDefault::stripOnly:
                if (!mTree.hasType(ids::multiInstance))
                    writeDefault(property, field.defaultValue, overwrite);
                break;
            case PadFieldDefault::removedByReset:
                if (overwrite)
                    mTree.removeProperty(property, nullptr);
                break;
            case PadFieldDefault::derived:
                if (property == ids::chebyshevBrightness)
                    writeDefault(property,
                                 brightnessForPreset(static_cast<int>(mTree.getProperty(ids::chebyshevPreset))),
                                 overwrite);
                else if (property == ids::channelAssignment)
                    writeDefault(property, mDefaultChannel, overwrite);
                else if (property == ids::mixGroup)
                    writeDefault(property, mTree.getProperty(ids::channelAssignment), overwrite);
                break;
        }
    }

    mTree.setProperty(ids::index, mIndex, nullptr);
}

void PadParameters::removeAllChildren(juce::ValueTree tree)
{
    for (int k = tree.getNumChildren(); --k >= 0;)
        tree.removeChild(k, nullptr);
}

void PadParameters::resetToDefaults()
{
    const ScopedMirrorBatch batch(*this);
    writeDefaults(true);
    removeAllChildren(mTree.getChildWithName(ids::regions));
    removeAllChildren(mTree.getChildWithName(ids::cuePoints));
}

void PadParameters::resetSampleInfo(const juce::String& newSampleId)
{
    const ScopedMirrorBatch batch(*this);
    mTree.removeProperty(ids::padName, nullptr);
    mTree.removeProperty(ids::padBpm, nullptr);
    mTree.removeProperty(ids::padBpmManual, nullptr);
    mTree.removeProperty(ids::padKey, nullptr);
    mTree.removeProperty(ids::padKeyManual, nullptr);
    removeAllChildren(mTree.getChildWithName(ids::cuePoints));
    mTree.removeProperty(ids::padContentHash, nullptr);
    mTree.setProperty(ids::sampleId, newSampleId, nullptr);
}

//==============================================================================
juce::String PadParameters::getSampleId() const
{
    return mTree.getProperty(ids::sampleId).toString();
}

juce::String PadParameters::getPadName() const
{
    return mTree.getProperty(ids::padName).toString();
}

juce::String PadParameters::getSampleSource() const
{
    return mTree.getProperty(ids::sampleSource).toString();
}

bool PadParameters::hasPadBpm() const
{
    return mTree.hasProperty(ids::padBpm);
}

bool PadParameters::hasPadKey() const
{
    return mTree.hasProperty(ids::padKey);
}

juce::String PadParameters::getPadKey() const
{
    return mTree.getProperty(ids::padKey).toString();
}

int PadParameters::getInputGainDb() const
{
    return static_cast<int>(mTree.getProperty(ids::inputGainDb, 0));
}

int PadParameters::getTurntableBaseRpm() const
{
    return static_cast<int>(mTree.getProperty(ids::turntableBaseRpm, 33));
}

float PadParameters::getTurntablePitch() const
{
    return static_cast<float>(static_cast<double>(mTree.getProperty(ids::turntablePitch, 0.0)));
}

double PadParameters::getPadBpm() const
{
    return static_cast<double>(mTree.getProperty(ids::padBpm, 0.0));
}

bool PadParameters::isPadBpmManual() const
{
    return static_cast<bool>(mTree.getProperty(ids::padBpmManual, false));
}

bool PadParameters::isPadKeyManual() const
{
    return static_cast<bool>(mTree.getProperty(ids::padKeyManual, false));
}

//==============================================================================
void PadParameters::setPadName(const juce::String& name)
{
    mTree.setProperty(ids::padName, name, nullptr);
}

void PadParameters::setInputGainDb(int db)
{
    mTree.setProperty(ids::inputGainDb, clampedInteger(ids::inputGainDb, db), nullptr);
}

void PadParameters::setPadBpm(double bpm)
{
    mTree.setProperty(ids::padBpm, bpm, nullptr);
}

void PadParameters::setPadBpmManual(bool manual)
{
    mTree.setProperty(ids::padBpmManual, manual, nullptr);
}

void PadParameters::setPadKey(const juce::String& key)
{
    mTree.setProperty(ids::padKey, key, nullptr);
}

void PadParameters::setPadKeyManual(bool manual)
{
    mTree.setProperty(ids::padKeyManual, manual, nullptr);
}

void PadParameters::clearPadBpm()
{
    mTree.removeProperty(ids::padBpm, nullptr);
    mTree.removeProperty(ids::padBpmManual, nullptr);
}

void PadParameters::clearPadKey()
{
    mTree.removeProperty(ids::padKey, nullptr);
    mTree.removeProperty(ids::padKeyManual, nullptr);
}

void PadParameters::setVolume(float volume)
{
    if (!mTree.isValid())
        return;
    mTree.setProperty(ids::volume, static_cast<double>(volume), nullptr);
}

void PadParameters::setPan(float pan)
{
    mTree.setProperty(ids::pan, static_cast<double>(pan), nullptr);
}

void PadParameters::setPitch(float semitones)
{
    mTree.setProperty(ids::pitch, static_cast<double>(semitones), nullptr);
}

void PadParameters::setFinePitchCents(float cents)
{
    mTree.setProperty(ids::finePitchCents, clampedNumber(ids::finePitchCents, cents), nullptr);
}

void PadParameters::setFilterCutoff(float hz)
{
    mTree.setProperty(ids::filterCutoff, clampedNumber(ids::filterCutoff, hz), nullptr);
}

void PadParameters::setFilterResonance(float resonance)
{
    mTree.setProperty(ids::filterResonance, static_cast<double>(resonance), nullptr);
}

void PadParameters::setFilterEnvAmount(float amount)
{
    mTree.setProperty(ids::filterEnvAmount, static_cast<double>(amount), nullptr);
}

void PadParameters::setChebyshevPreset(int preset)
{
    mTree.setProperty(ids::chebyshevPreset, preset, nullptr);
}

void PadParameters::setChebyshevBrightness(float brightness)
{
    mTree.setProperty(ids::chebyshevBrightness, clampedNumber(ids::chebyshevBrightness, brightness), nullptr);
}

void PadParameters::setMultiFilterMode(int mode)
{
    mTree.setProperty(ids::multiFilterMode, clampedInteger(ids::multiFilterMode, mode), nullptr);
}

void PadParameters::setMultiFilterCutoff(float hz)
{
    mTree.setProperty(ids::multiFilterCutoff, clampedNumber(ids::multiFilterCutoff, hz), nullptr);
}

void PadParameters::setMultiFilterResonance(float resonance)
{
    mTree.setProperty(ids::multiFilterResonance, clampedNumber(ids::multiFilterResonance, resonance), nullptr);
}

void PadParameters::setAttackTime(int step)
{
    mTree.setProperty(ids::attackTime, step, nullptr);
}

void PadParameters::setDecayTime(int step)
{
    mTree.setProperty(ids::decayTime, step, nullptr);
}

void PadParameters::setSustainLevel(int step)
{
    mTree.setProperty(ids::sustainLevel, step, nullptr);
}

void PadParameters::setReleaseTime(int step)
{
    mTree.setProperty(ids::releaseTime, step, nullptr);
}

void PadParameters::setStartPoint(float fraction)
{
    mTree.setProperty(ids::startPoint, static_cast<double>(fraction), nullptr);
}

void PadParameters::setEndPoint(float fraction)
{
    mTree.setProperty(ids::endPoint, static_cast<double>(fraction), nullptr);
}

void PadParameters::setLoopPoint(float fraction)
{
    mTree.setProperty(ids::loopPoint, static_cast<double>(fraction), nullptr);
}

void PadParameters::setCoarseStartFader(int position)
{
    mTree.setProperty(ids::coarseStartFader, position, nullptr);
}

void PadParameters::setFineStartFader(int position)
{
    mTree.setProperty(ids::fineStartFader, position, nullptr);
}

void PadParameters::setCoarseEndFader(int position)
{
    mTree.setProperty(ids::coarseEndFader, position, nullptr);
}

void PadParameters::setFineEndFader(int position)
{
    mTree.setProperty(ids::fineEndFader, position, nullptr);
}

void PadParameters::setLoopFader(int position)
{
    mTree.setProperty(ids::loopFader, position, nullptr);
}

void PadParameters::setFineLoopFader(int position)
{
    mTree.setProperty(ids::fineLoopFader, position, nullptr);
}

void PadParameters::setStripEqHi(float db)
{
    mTree.setProperty(ids::stripEqHi, clampedNumber(ids::stripEqHi, db), nullptr);
}

void PadParameters::setStripEqHiMid(float db)
{
    mTree.setProperty(ids::stripEqHiMid, clampedNumber(ids::stripEqHiMid, db), nullptr);
}

void PadParameters::setStripEqLoMid(float db)
{
    mTree.setProperty(ids::stripEqLoMid, clampedNumber(ids::stripEqLoMid, db), nullptr);
}

void PadParameters::setStripEqLow(float db)
{
    mTree.setProperty(ids::stripEqLow, clampedNumber(ids::stripEqLow, db), nullptr);
}

void PadParameters::setStripComp(float amount)
{
    mTree.setProperty(ids::stripComp, clampedNumber(ids::stripComp, amount), nullptr);
}

void PadParameters::setStripFader(float gain)
{
    mTree.setProperty(ids::stripFader, clampedNumber(ids::stripFader, gain), nullptr);
}

void PadParameters::setChannelAssignment(int channel)
{
    if (!mTree.isValid())
        return;

    const int oldChannel = mMirror.getInt(PadMirrorField::channelAssignment);
    const int oldGroup = mMirror.getInt(PadMirrorField::mixGroup);
    const bool groupFollows = oldChannel == oldGroup;
    const int newGroup = groupFollows ? channel : oldGroup;

    // The audio thread sees the final pair at once and never the new channel with the
    // old group in between: the routing word stays pinned until both writes are done.
    const ScopedMirrorBatch batch(*this);
    mMirror.storeRoutingWord(PadMirrorSet::makeRoutingWord(channel, newGroup));
    mRoutingPinned = true;
    mTree.setProperty(ids::channelAssignment, channel, nullptr);
    if (groupFollows)
        mTree.setProperty(ids::mixGroup, channel, nullptr);
    mRoutingPinned = false;
    publishRoutingFromFields();
}

void PadParameters::setMixGroup(int group)
{
    if (!mTree.isValid())
        return;
    const ScopedMirrorBatch batch(*this);
    mMirror.storeRoutingWord(
        PadMirrorSet::makeRoutingWord(mMirror.getInt(PadMirrorField::channelAssignment), group));
    mTree.setProperty(ids::mixGroup, group, nullptr);
}

void PadParameters::setAudioMode(int mode)
{
    mTree.setProperty(ids::audioMode, audioModeToText(mode), nullptr);
}

void PadParameters::setTriggerMode(int mode)
{
    mTree.setProperty(ids::triggerMode, triggerModeToText(mode), nullptr);
}

void PadParameters::setPitchMode(int mode)
{
    mTree.setProperty(ids::pitchMode, pitchModeToText(mode), nullptr);
}

void PadParameters::setMidiNote(int note)
{
    if (note < 0)
        mTree.removeProperty(ids::padMidiNote, nullptr);
    else
        mTree.setProperty(ids::padMidiNote, std::min(note, 127), nullptr);
}

void PadParameters::setMidiVelocityFixed(int velocity)
{
    if (velocity < 0)
        mTree.removeProperty(ids::padMidiVelocityFixed, nullptr);
    else
        mTree.setProperty(ids::padMidiVelocityFixed, std::min(velocity, 127), nullptr);
}

void PadParameters::setMidiChannel(int channel)
{
    mTree.setProperty(ids::padMidiChannel, std::clamp(channel, 1, 16), nullptr);
}

void PadParameters::setMidiVelocityIn(bool useIncomingVelocity)
{
    if (useIncomingVelocity)
        mTree.setProperty(ids::padMidiVelocityIn, true, nullptr);
    else
        mTree.removeProperty(ids::padMidiVelocityIn, nullptr);
}
} // namespace ovra
