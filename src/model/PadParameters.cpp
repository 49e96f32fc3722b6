#include "model/PadParameters.h"

#include "model/Identifiers.h"
#include "model/PadPlayModes.h"

#include <cmath>

namespace ovra
{
namespace
{
// Values that the tree stores as doubles but that are defined as single-precision
// numbers, widened (3.2f is stored as 3.200000047683716).
constexpr double defaultFilterResonance = static_cast<double>(3.2f);
constexpr float maxStripFaderGain = 3.981071710586548f; // +12 dB, 10^0.6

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

float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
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

    writeDefault(ids::sampleId, juce::String(), false);
    writeDefault(ids::loading, false, false);

    writeDefault(ids::volume, 1.0, overwrite);
    writeDefault(ids::pan, 0.0, overwrite);
    writeDefault(ids::pitch, 0.0, overwrite);
    writeDefault(ids::turntableCleanPitch, 0.0, overwrite);
    writeDefault(ids::finePitchCents, 0.0, overwrite);
    writeDefault(ids::filterCutoff, 500.0, overwrite);
    writeDefault(ids::filterResonance, defaultFilterResonance, overwrite);
    writeDefault(ids::filterEnvAmount, 100.0, overwrite);
    writeDefault(ids::ssm2044Bypass, true, overwrite);
    writeDefault(ids::chebyshevPreset, 1, overwrite);
    writeDefault(ids::chebyshevBypass, true, overwrite);
    writeDefault(ids::chebyshevBrightness,
                 brightnessForPreset(static_cast<int>(mTree.getProperty(ids::chebyshevPreset))), overwrite);

    if (overwrite)
    {
        mTree.removeProperty(ids::multiFilterBypass, nullptr);
        mTree.removeProperty(ids::multiFilterMode, nullptr);
        mTree.removeProperty(ids::multiFilterCutoff, nullptr);
        mTree.removeProperty(ids::multiFilterResonance, nullptr);
    }

    writeDefault(ids::attackTime, 0, overwrite);
    writeDefault(ids::decayTime, 31, overwrite);
    writeDefault(ids::sustainLevel, 0, overwrite);
    writeDefault(ids::releaseTime, 0, overwrite);
    writeDefault(ids::startPoint, 0.0, overwrite);
    writeDefault(ids::endPoint, 1.0, overwrite);
    writeDefault(ids::loopPoint, 0.0, overwrite);
    writeDefault(ids::coarseStartFader, 0, overwrite);
    writeDefault(ids::fineStartFader, 0, overwrite);
    writeDefault(ids::coarseEndFader, 127, overwrite);
    writeDefault(ids::fineEndFader, 127, overwrite);
    writeDefault(ids::loopFader, 0, overwrite);
    writeDefault(ids::fineLoopFader, 0, overwrite);

    writeDefault(ids::channelAssignment, mDefaultChannel, overwrite);
    writeDefault(ids::mixGroup, mTree.getProperty(ids::channelAssignment), overwrite);

    if (!mTree.hasType(ids::multiInstance))
    {
        writeDefault(ids::stripEqHi, 0.0, overwrite);
        writeDefault(ids::stripEqHiMid, 0.0, overwrite);
        writeDefault(ids::stripEqLoMid, 0.0, overwrite);
        writeDefault(ids::stripEqLow, 0.0, overwrite);
        writeDefault(ids::stripComp, 0.0, overwrite);
        writeDefault(ids::stripFader, 1.0, overwrite);
    }

    writeDefault(ids::audioMode, "stereo", overwrite);
    writeDefault(ids::triggerMode, "oneShot", overwrite);
    writeDefault(ids::pitchMode, "sp1200", overwrite);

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
    mTree.setProperty(ids::inputGainDb, juce::jlimit(0, 40, db), nullptr);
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
    mTree.setProperty(ids::finePitchCents, static_cast<double>(juce::jlimit(-100.0f, 100.0f, cents)), nullptr);
}

void PadParameters::setFilterCutoff(float hz)
{
    mTree.setProperty(ids::filterCutoff, static_cast<double>(hz), nullptr);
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
    const float value = juce::jlimit(0.5f, 1.6f, finiteOr(brightness, 1.0f));
    mTree.setProperty(ids::chebyshevBrightness, static_cast<double>(value), nullptr);
}

void PadParameters::setMultiFilterMode(int mode)
{
    mTree.setProperty(ids::multiFilterMode, juce::jlimit(0, 2, mode), nullptr);
}

void PadParameters::setMultiFilterCutoff(float hz)
{
    const float value = juce::jlimit(20.0f, 20000.0f, finiteOr(hz, 1000.0f));
    mTree.setProperty(ids::multiFilterCutoff, static_cast<double>(value), nullptr);
}

void PadParameters::setMultiFilterResonance(float resonance)
{
    const float value = juce::jlimit(0.5f, 12.0f, finiteOr(resonance, 0.707f));
    mTree.setProperty(ids::multiFilterResonance, static_cast<double>(value), nullptr);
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
    mTree.setProperty(ids::stripEqHi, static_cast<double>(juce::jlimit(-12.0f, 12.0f, finiteOr(db, 0.0f))),
                      nullptr);
}

void PadParameters::setStripEqHiMid(float db)
{
    mTree.setProperty(ids::stripEqHiMid, static_cast<double>(juce::jlimit(-12.0f, 12.0f, finiteOr(db, 0.0f))),
                      nullptr);
}

void PadParameters::setStripEqLoMid(float db)
{
    mTree.setProperty(ids::stripEqLoMid, static_cast<double>(juce::jlimit(-12.0f, 12.0f, finiteOr(db, 0.0f))),
                      nullptr);
}

void PadParameters::setStripEqLow(float db)
{
    mTree.setProperty(ids::stripEqLow, static_cast<double>(juce::jlimit(-12.0f, 12.0f, finiteOr(db, 0.0f))),
                      nullptr);
}

void PadParameters::setStripComp(float amount)
{
    mTree.setProperty(ids::stripComp, static_cast<double>(juce::jlimit(0.0f, 1.0f, finiteOr(amount, 0.0f))),
                      nullptr);
}

void PadParameters::setStripFader(float gain)
{
    const float value = juce::jlimit(0.0f, maxStripFaderGain, finiteOr(gain, 1.0f));
    mTree.setProperty(ids::stripFader, static_cast<double>(value), nullptr);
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

void PadParameters::setMidiVelocityIn(bool useIncomingVelocity)
{
    if (useIncomingVelocity)
        mTree.setProperty(ids::padMidiVelocityIn, true, nullptr);
    else
        mTree.removeProperty(ids::padMidiVelocityIn, nullptr);
}
} // namespace ovra
