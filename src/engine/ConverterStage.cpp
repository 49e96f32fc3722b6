/*
 * Runs whole sounds through the converter stage ahead of playback, using a table with the stage's
 * output for every 12-bit code. The table is built on first use, and makeConvertedTwin then copies
 * the source channel by channel in short runs and converts each copy in place, leaving the source
 * untouched.
 */
#include "engine/ConverterStage.h"

#include "dsp/ConverterModel.h"

namespace ovra::converterstage
{
const std::array<float, 4096>& modelLevels()
{
    static const std::array<float, 4096> levels = []
    {
        std::array<float, 4096> made{};
        const auto model = std::make_unique<ConverterModel>();
        // Code -2048 lands at index 0 and code 2047 at 4095, the c + 2048 indexing convertAll
        // reads with.
        for (int c = -2048; c < 2048; ++c)
            made[static_cast<size_t>(c + 2048)] = level(model->errorTable().data(), c);
        return made;
    }();
    return levels;
}

std::unique_ptr<juce::AudioBuffer<float>> makeConvertedTwin(const juce::AudioBuffer<float>& sound,
                                                            const std::function<bool()>& shouldStop)
{
    // Samples converted between two looks at the stop test.
    constexpr int stopCheckFrames = 1 << 16;
    const int frames = sound.getNumSamples();
    const int channels = sound.getNumChannels();
    if (frames <= 0 || channels <= 0 || frames > maxTwinFrames)
        return nullptr;
    auto twin = std::make_unique<juce::AudioBuffer<float>>(channels, frames);
    const float* levels = modelLevels().data();
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* from = sound.getReadPointer(ch);
        float* to = twin->getWritePointer(ch);
        for (int done = 0; done < frames; done += maxRun)
        {
            // This works because 65536 is a multiple of maxRun: the test is asked at sample 0 of
            // each channel and then every 256 runs.
            if (shouldStop && done % stopCheckFrames == 0 && shouldStop())
                return nullptr;
            const int n = std::min(maxRun, frames - done);
            std::copy(from + done, from + done + n, to + done);
            convertAll(nullptr, levels, to + done, n);
        }
    }
    return twin;
}
} // namespace ovra::converterstage
