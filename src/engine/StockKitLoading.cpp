/*
 * Fills pads from a built-in WAV kit and empties them again. Loading walks the pads in step with
 * the kit table, decodes an entry into the sample cache unless it is already held there, then
 * points the pad at the cached id and tells the assignment listeners. Clearing finds its pads by a
 * "stock:" prefix.
 */
#include "engine/AudioEngine.h"

#include "dsp/StockKit.h"
#include "model/Identifiers.h"

namespace ovra
{
int AudioEngine::loadStockSamples()
{
    // The machine modes never receive the factory kit.
    if (mMachineMode.load(std::memory_order_relaxed) != 0)
        return 0;

    juce::WavAudioFormat wav;
    const auto& kit = stockKitTable();
    int count = 0;
    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto& entry = kit[static_cast<size_t>(pad)];
        const juce::String id = stockSampleId(entry.fileName);
        auto& params = mPadManager.padParameters(pad);
        const juce::String current = params.getSampleId();
        const bool cached = mSampleCache.getBuffer(id) != nullptr;

        if (params.getTree().getChildWithName(ids::padInstrument).isValid())
            continue;
        // Goes on for an empty pad, or for one that already names this entry while the cache lacks
        // its audio. A pad with another sample, or with this one already cached, stays as it is.
        if (current.isNotEmpty() && !(current == id && !cached))
            continue;

        if (!cached)
        {
            // The stream reads the table's bytes in place (false: no copy). createReaderFor takes
            // the stream over, and its true argument deletes it if the data cannot be opened.
            auto stream = std::make_unique<juce::MemoryInputStream>(entry.data, static_cast<size_t>(entry.size),
                                                                    false);
            std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
            if (reader == nullptr || reader->lengthInSamples < 1)
                continue;
            juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels),
                                            static_cast<int>(reader->lengthInSamples));
            reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
            if (!mSampleCache.insertBuffer(id, std::move(buffer), reader->sampleRate).ok)
                continue;
        }

        // Reached only once the cache holds the audio, so a failed decode or insert leaves the
        // pad's id and name untouched.
        params.resetSampleInfo(id);
        params.getTree().setProperty(ids::padName, juce::String(entry.displayName), nullptr);
        notifySampleAssignmentListeners(pad, id);
        ++count;
    }
    return count;
}

int AudioEngine::clearStockSamples()
{
    int count = 0;
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& params = mPadManager.padParameters(pad);
        const juce::String source = params.getTree().getProperty(ids::sampleSource).toString();
        if (source.startsWith("stock:") || params.getSampleId().startsWith("stock:"))
        {
            clearPadSample(pad);
            ++count;
        }
    }
    return count;
}
} // namespace ovra
