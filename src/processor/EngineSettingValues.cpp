/*
 * Translates between setting keys and the engine's live state, in both directions. Reading looks
 * the key up in the engine's settings or its renderer and wraps the value in a var. Writing
 * handles the two routing and strip-order keys itself and hands the rest to the engine. A key
 * added to one direction needs its counterpart in the other, or a value could be set but not read
 * back.
 */
#include "processor/EngineSettingValues.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"

namespace ovra
{
juce::var engineSettingValue(const AudioEngine& engine, const juce::Identifier& key)
{
    const auto& s = engine.getEngineSettings();
    const auto& renderer = engine.getRenderer();
    if (key == ids::outputStageEnabled)
        return s.output.stageEnabled;
    if (key == ids::outputSaturationEnabled)
        return s.output.saturation;
    if (key == ids::outputSlewEnabled)
        return s.output.slew;
    if (key == ids::outputDacInlEnabled)
        return s.output.dacInl;
    if (key == ids::outputVcaZipperEnabled)
        return s.output.vcaZipper;
    if (key == ids::outputMixPhaseInvertEnabled)
        return s.output.phaseInvert;
    if (key == ids::outputLowMidVoicingEnabled)
        return s.output.lowMidVoicing;
    if (key == ids::outputPresenceDipEnabled)
        return s.output.presenceDip;
    if (key == ids::routedChannelsStayInMain)
        return renderer.getRoutedChannelsStayInMain();
    // The strip order travels as a number, 1 for compressor first and 0 otherwise, and the write
    // below expects the same coding.
    if (key == ids::mixerStripOrder)
        return renderer.getStripOrderCompressorFirst() ? 1 : 0;
    // A negative index means the key is no input stage switch, and the search goes on; otherwise
    // the index selects the switch's value directly.
    if (const int index = InputStageSwitches::indexOf(key); index >= 0)
        return s.inputStage.values[static_cast<size_t>(index)];
    if (key == ids::dcRemovalEnabled)
        return s.dcRemoval;
    if (key == ids::sp1200SampleRate)
        return static_cast<int>(s.machineRate);
    if (key == ids::sp1200Mode)
        return static_cast<int>(s.machineMode);
    if (key == ids::sp1200SevenBitPitch)
        return s.sevenBitPitch;
    if (key == ids::loopRepeats)
        return static_cast<int>(s.loopRepeats);
    if (key == ids::engineBitDepth)
        return static_cast<int>(s.bitDepth);
    if (key == ids::previewGain)
        return static_cast<double>(s.previewGain);
    if (key == ids::lockPitchOnRecord)
        return s.lockPitchOnRecord;
    // A void var lets the caller tell an unknown key from a setting that is false or 0.
    return {};
}

bool applyEngineSettingValue(AudioEngine& engine, const juce::Identifier& key, const juce::var& value)
{
    if (key == ids::routedChannelsStayInMain)
    {
        engine.setRoutedChannelsStayInMain(static_cast<bool>(value));
        return true;
    }
    if (key == ids::mixerStripOrder)
    {
        // Only 1 selects compressor first; 0, 2 or a negative number all select the other order.
        engine.getRenderer().setStripOrderCompressorFirst(static_cast<int>(value) == 1);
        return true;
    }
    return engine.applyEngineSetting(key, value).known;
}
} // namespace ovra
