#include "model/PadSnapshot.h"

#include "model/Identifiers.h"
#include "model/PadParameters.h"

namespace ovra
{
PadSnapshot PadSnapshot::capture(const PadParameters& pad)
{
    using F = PadMirrorField;
    const auto& tree = pad.getTree();
    const auto& mirror = pad.mirror();

    PadSnapshot s;
    // The tree holds the id whole; the audio thread's block cannot hold an overlong one.
    s.sampleId = pad.getSampleId();
    s.padName = pad.getPadName();
    s.sampleSource = pad.getSampleSource();
    if (tree.hasProperty(ids::padContentHash))
    {
        s.padContentHash = static_cast<juce::int64>(tree.getProperty(ids::padContentHash));
        s.hasContentHash = true;
    }

    s.volume = mirror.getFloat(F::volume);
    s.pan = mirror.getFloat(F::pan);
    s.pitch = mirror.getFloat(F::pitch);
    s.finePitchCents = mirror.getFloat(F::finePitchCents);
    s.turntableCleanPitch = mirror.getFloat(F::turntableCleanPitch);

    s.turntableBaseRpm = pad.getTurntableBaseRpm();
    s.turntablePitch = pad.getTurntablePitch();
    s.inputGainDb = pad.getInputGainDb();

    s.startPoint = mirror.getFloat(F::startPoint);
    s.endPoint = mirror.getFloat(F::endPoint);
    s.loopPoint = mirror.getFloat(F::loopPoint);
    s.coarseStartFader = mirror.getInt(F::coarseStartFader);
    s.fineStartFader = mirror.getInt(F::fineStartFader);
    s.coarseEndFader = mirror.getInt(F::coarseEndFader);
    s.fineEndFader = mirror.getInt(F::fineEndFader);
    s.loopFader = mirror.getInt(F::loopFader);
    s.fineLoopFader = mirror.getInt(F::fineLoopFader);
    s.channelAssignment = mirror.getInt(F::channelAssignment);
    s.mixGroup = mirror.getInt(F::mixGroup);
    s.audioMode = mirror.getInt(F::audioMode);
    s.triggerMode = mirror.getInt(F::triggerMode);
    s.pitchMode = mirror.getInt(F::pitchMode);
    s.attackTime = mirror.getInt(F::attackTime);
    s.decayTime = mirror.getInt(F::decayTime);
    s.sustainLevel = mirror.getInt(F::sustainLevel);
    s.releaseTime = mirror.getInt(F::releaseTime);

    s.hasBpm = pad.hasPadBpm();
    s.padBpm = pad.getPadBpm();
    s.padBpmManual = pad.isPadBpmManual();
    s.hasKey = pad.hasPadKey();
    s.padKey = pad.getPadKey();
    s.padKeyManual = pad.isPadKeyManual();

    s.regions = pad.getRegions();
    s.cuePoints = pad.getCuePoints();
    return s;
}

void PadSnapshot::apply(PadParameters& pad) const
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto tree = pad.getTree();
    if (!tree.isValid())
        return;

    pad.resetSampleInfo(sampleId);

    const auto setOrRemoveText = [&tree](const juce::Identifier& property, const juce::String& text)
    {
        if (text.isNotEmpty())
            tree.setProperty(property, text, nullptr);
        else
            tree.removeProperty(property, nullptr);
    };
    setOrRemoveText(ids::padName, padName);
    setOrRemoveText(ids::sampleSource, sampleSource);

    if (hasContentHash)
        tree.setProperty(ids::padContentHash, static_cast<juce::int64>(padContentHash), nullptr);
    else
        tree.removeProperty(ids::padContentHash, nullptr);

    tree.setProperty(ids::volume, static_cast<double>(volume), nullptr);
    tree.setProperty(ids::pan, static_cast<double>(pan), nullptr);
    tree.setProperty(ids::pitch, static_cast<double>(pitch), nullptr);
    tree.setProperty(ids::finePitchCents, static_cast<double>(juce::jlimit(-100.0f, 100.0f, finePitchCents)),
                     nullptr);
    tree.setProperty(ids::turntableCleanPitch,
                     static_cast<double>(juce::jlimit(-120.0f, 120.0f, turntableCleanPitch)), nullptr);
    if (turntableBaseRpm == 33 || turntableBaseRpm == 45 || turntableBaseRpm == 78)
        tree.setProperty(ids::turntableBaseRpm, turntableBaseRpm, nullptr);
    tree.setProperty(ids::turntablePitch, static_cast<double>(juce::jlimit(-32.0f, 32.0f, turntablePitch)),
                     nullptr);
    tree.setProperty(ids::inputGainDb, juce::jlimit(0, 40, static_cast<int>(inputGainDb)), nullptr);

    tree.setProperty(ids::startPoint, static_cast<double>(startPoint), nullptr);
    tree.setProperty(ids::endPoint, static_cast<double>(endPoint), nullptr);
    tree.setProperty(ids::loopPoint, static_cast<double>(loopPoint), nullptr);
    tree.setProperty(ids::coarseStartFader, coarseStartFader, nullptr);
    tree.setProperty(ids::fineStartFader, fineStartFader, nullptr);
    tree.setProperty(ids::coarseEndFader, coarseEndFader, nullptr);
    tree.setProperty(ids::fineEndFader, fineEndFader, nullptr);
    tree.setProperty(ids::loopFader, loopFader, nullptr);
    tree.setProperty(ids::fineLoopFader, fineLoopFader, nullptr);

    // Channel first, then the group the snapshot carries; the routing word ends as the pair.
    pad.setChannelAssignment(channelAssignment);
    pad.setMixGroup(mixGroup);

    pad.setAudioMode(audioMode);
    pad.setTriggerMode(triggerMode);
    pad.setPitchMode(pitchMode);

    tree.setProperty(ids::attackTime, attackTime, nullptr);
    tree.setProperty(ids::decayTime, decayTime, nullptr);
    tree.setProperty(ids::sustainLevel, sustainLevel, nullptr);
    tree.setProperty(ids::releaseTime, releaseTime, nullptr);

    if (hasBpm)
    {
        tree.setProperty(ids::padBpm, padBpm, nullptr);
        tree.setProperty(ids::padBpmManual, padBpmManual, nullptr);
    }
    else
    {
        tree.removeProperty(ids::padBpm, nullptr);
        tree.removeProperty(ids::padBpmManual, nullptr);
    }

    if (hasKey)
    {
        tree.setProperty(ids::padKey, padKey, nullptr);
        tree.setProperty(ids::padKeyManual, padKeyManual, nullptr);
    }
    else
    {
        tree.removeProperty(ids::padKey, nullptr);
        tree.removeProperty(ids::padKeyManual, nullptr);
    }

    if (!regions.empty())
        pad.replaceRegions(regions);
    else
        pad.clearRegions();

    pad.replaceCuePoints(cuePoints);
}
} // namespace ovra
