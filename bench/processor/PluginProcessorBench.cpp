/*
 * Times processBlock on a processor built inside a temporary settings folder and under a VST3
 * wrapper type. Two pads get the same long tone under separate cache ids and are struck again at
 * intervals, so the timed blocks carry sound. The environment and wrapper type are set before the
 * processor is constructed, and it is destroyed before they are put back.
 */
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/OutputRouting.h"
#include "support/ScopedEnvironment.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The audio callback of a plug-in with all 64 outputs: one pad plays into the main pair, one
// into a routed pair, and the other 30 pairs are silent. One 512-sample host block per
// iteration at the given device rate (the machine renders at 26040 Hz).
void callbackAtSixtyFourOutputs(benchmark::State& state, double deviceRate)
{
    const juce::File folder = juce::File::createTempFile("ovra-bench-settings");
    folder.createDirectory();
    const ovra::test::ScopedEnvironment settings("OVRA_SETTINGS_DIR", folder.getFullPathName().toRawUTF8());
    const auto previous = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    // This is a process-wide static, so the old value is kept to be restored for the benchmarks
    // that run afterwards.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_VST3;
    {
        auto processor = std::make_unique<ovra::PluginProcessor>();
        auto& engine = processor->getEngine();
        processor->getPadManager().padParameters(1).getTree().setProperty(ovra::ids::mixGroup, 3, nullptr);
        processor->getOutputRouting().setChannelOutput(2, 6, 2);
        processor->prepareToPlay(deviceRate, 512);
        for (const int pad : {0, 1})
        {
            auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 26040 * 4);
            for (int i = 0; i < sound->getNumSamples(); ++i)
                sound->setSample(0, i, 0.3f * static_cast<float>(std::sin(0.05 * i)));
            const juce::String id = "bench:" + juce::String(pad);
            engine.getSampleCache().insertProcessed(id, sound, 26040.0);
            processor->getPadManager().padParameters(pad).resetSampleInfo(id);
        }

        juce::AudioBuffer<float> buffer(64, 512);
        juce::MidiBuffer midi;
        int block = 0;
        for (auto _ : state)
        {
            // The post-increment makes the first block strike the pads, then blocks 200, 400 and
            // so on. 200 blocks are 102400 frames, about 2.1 s at 48000 Hz and 3.9 s at 26040 Hz,
            // both shorter than the four-second sample.
            if (block++ % 200 == 0)
            {
                engine.triggerPad(0, 1.0f);
                engine.triggerPad(1, 1.0f);
            }
            processor->processBlock(buffer, midi);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
        }
        // Counts frames per channel, so items per second divided by the device rate gives the
        // multiple of real time.
        state.SetItemsProcessed(state.iterations() * 512);
    }
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
    folder.deleteRecursively();
}
} // namespace

BENCHMARK_CAPTURE(callbackAtSixtyFourOutputs, at_48000, 48000.0)->Unit(benchmark::kMicrosecond);
// A block here spans 512 machine samples, against about 278 at 48000 Hz (512 * 26040 / 48000), so
// the two times per block cover different amounts of audio.
BENCHMARK_CAPTURE(callbackAtSixtyFourOutputs, at_machine_rate, 26040.0)->Unit(benchmark::kMicrosecond);
