/*
 * Runs the audio engine block by block and writes the master and stem WAV files. renderOffline
 * opens the outputs, takes the callback lock, silences the engine and lets RenderRun drive the
 * loop. Each round renders into masterBlock, writeStep passes that block or its stems to the
 * writers, through a converter where rates differ, and the phase moves from length to flush, in
 * song mode by way of the tail. Render holds the buffers and outputs these steps share. The engine
 * is restored under the same lock after success, error and cancelling alike, and only then are the
 * files finished or discarded.
 */
#include "project/OfflineRender.h"

#include "engine/AudioEngine.h"
#include "processor/conversion/RateConverter.h"
#include "project/ExportWavWriter.h"
#include "project/IOfflineRenderHost.h"
#include "project/StemCapture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ovra::project
{
namespace
{
constexpr float silenceThreshold = 0.00025118864f; // -72 dBFS
// Bounds the flush when a voice does not end; stopAllVoices cuts off what remains.
constexpr int maxFlushBlocks = 16;

// One written file and the conversion in front of it.
struct RenderOutput
{
    // A pad of 0 or more selects a pad stem, otherwise a group other than 0 selects a group stem;
    // group 0 with pad -1 means the master.
    int group = 0;
    int pad = -1;
    ExportWavWriter writer;
    // Null when engine and file run at the same rate; blocks are then written straight from their
    // source.
    std::unique_ptr<RateConverter> converter;
    juce::AudioBuffer<float> scratch;
    // Frames delivered so far, converter delay included; `written` counts only those that reached
    // the file.
    int64_t produced = 0;
    int64_t written = 0;
};

// Renders silent blocks until no voice sounds (at most 16), then stops every voice.
void flushVoices(AudioEngine& engine, juce::AudioBuffer<float>& flushBlock, juce::MidiBuffer& midi)
{
    for (int i = 0; i < maxFlushBlocks; ++i)
    {
        midi.clear();
        engine.renderBlock(flushBlock, midi);
        if (engine.countActiveVoices() == 0)
            break;
    }
    engine.stopAllVoices();
}

// The end of every render, callback lock held: the engine returns to the live callback silent,
// stopped at the start and out of its offline mode.
void restoreEngine(IOfflineRenderHost& host, juce::AudioBuffer<float>& flushBlock, juce::MidiBuffer& midi)
{
    auto& engine = host.getEngine();
    auto& transport = engine.getInternalTransport();
    transport.playing.store(false);
    flushVoices(engine, flushBlock, midi);
    // During a render the sink points at a member of the caller's Render, so it must be detached
    // before that object goes.
    engine.setStemSink(nullptr);
    transport.position.store(0.0);
    engine.resetEffectChains(false);
    host.flushMidiInputs();
    engine.setOfflineRender(false);
    host.leaveOfflineRender();
}

float peakOf(const juce::AudioBuffer<float>& block, int start, int n)
{
    float peak = 0.0f;
    for (int c = 0; c < block.getNumChannels(); ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax(block.getReadPointer(c, start), n);
        peak = std::max({peak, std::abs(range.getStart()), std::abs(range.getEnd())});
    }
    return peak;
}

void clearBlock(juce::AudioBuffer<float>& block)
{
    // The engine renders into views of the block, so its own clear flag can be stale.
    for (int c = 0; c < block.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear(block.getWritePointer(c), block.getNumSamples());
}

// A view of n frames of a two-channel buffer from frame `start`.
juce::AudioBuffer<float> viewOf(const juce::AudioBuffer<float>& buffer, int start, int n)
{
    // The referring constructor wants writable channel pointers, hence the cast; views made from
    // const buffers are only read here. A view owns no samples and must not be used after its
    // buffer is resized.
    auto* const* channels = const_cast<juce::AudioBuffer<float>&>(buffer).getArrayOfWritePointers();
    return juce::AudioBuffer<float>(channels, buffer.getNumChannels(), start, n);
}

// The state the render steps share.
struct Render
{
    IOfflineRenderHost& host;
    AudioEngine& engine;
    const RenderRequest& request;
    std::vector<std::unique_ptr<RenderOutput>> outputs;
    StemCapture stems;
    juce::AudioBuffer<float> masterBlock;
    juce::AudioBuffer<float> flushBlock;
    juce::MidiBuffer midi;
    double engineRate = 0.0;
    int engineBlock = 0;
    // Output frames the converters hold back at the start. One value serves all outputs because
    // their converters are prepared alike.
    int latency = 0;

    void renderInto(int start, int n)
    {
        if (n <= 0)
            return;
        auto view = viewOf(masterBlock, start, n);
        midi.clear();
        engine.renderBlock(view, midi);
    }

    const juce::AudioBuffer<float>& sourceOf(const RenderOutput& output) const
    {
        if (output.pad >= 0)
            return stems.padStem(output.pad);
        if (output.group != 0)
            return stems.groupStem(output.group);
        return masterBlock;
    }

    // Writes n engine frames of every output; false when a write failed.
    bool writeStep(int n, int64_t target)
    {
        for (auto& output : outputs)
        {
            const auto& source = sourceOf(*output);
            const bool usable = source.getNumChannels() >= 2 && source.getNumSamples() >= n;
            int frames = n;
            const juce::AudioBuffer<float>* out = nullptr;
            juce::AudioBuffer<float> direct;
            // The converter takes n engine samples and is asked for a full output block each time,
            // so from here on `frames` counts output frames.
            if (output->converter != nullptr)
            {
                frames = request.blockSize;
                if (usable)
                    output->converter->process(source.getArrayOfReadPointers(), 2, n, output->scratch, frames);
                else
                {
                    const float* const silence[2] = {flushBlock.getReadPointer(0), flushBlock.getReadPointer(1)};
                    output->converter->process(silence, 2, std::min(n, flushBlock.getNumSamples()), output->scratch,
                                               frames);
                }
                out = &output->scratch;
            }
            else
            {
                direct = usable ? viewOf(source, 0, n) : viewOf(flushBlock, 0, std::min(n, flushBlock.getNumSamples()));
                frames = direct.getNumSamples();
                out = &direct;
            }
            // The converter's delay is cut from the start of the file. With a latency of 700 and
            // blocks of 512, the first step skips 512 and writes nothing, the second skips 188 and
            // writes 324.
            const int64_t skip = std::clamp<int64_t>(latency - output->produced, 0, frames);
            output->produced += frames;
            int64_t count = frames - skip;
            // The target is -1 until the end of the sound is known; after that the last block is
            // cut to fit. Without a converter or tail, a length of 1000 in blocks of 512 writes
            // 512 and then 488.
            if (target >= 0)
                count = std::min(count, target - output->written);
            if (count > 0)
            {
                if (!output->writer.write(*out, static_cast<int>(skip), static_cast<int>(count)))
                    return false;
                output->written += count;
            }
        }
        return true;
    }

    bool allWritten(int64_t target) const
    {
        if (target < 0)
            return false;
        for (const auto& output : outputs)
            if (output->written < target)
                return false;
        return true;
    }

    void restore() { restoreEngine(host, flushBlock, midi); }
};

juce::String validate(IOfflineRenderHost& host, const RenderRequest& request)
{
    auto& engine = host.getEngine();
    // The rate is tested as not greater than zero, so that NaN is refused too.
    if (request.blockSize <= 0 || engine.getBlockSize() <= 0 || !(engine.getEngineRate() > 0.0))
        return "Audio not ready";
    if (request.lengthSamples <= 0)
        return "Nothing to export";
    if (!(request.sampleRate > 0.0) || (request.bitDepth != 16 && request.bitDepth != 24))
        return "Bad export format";
    return {};
}

juce::String openOutputs(Render& render)
{
    const auto& request = render.request;
    struct Planned
    {
        juce::File file;
        int group;
        int pad;
    };
    std::vector<Planned> planned;
    if (request.kind == 0)
        planned.push_back({request.target, 0, -1});
    else
    {
        if (request.master.getFullPathName().isNotEmpty())
            planned.push_back({request.master, 0, -1});
        for (const auto& stem : request.stems)
            planned.push_back({stem.file, stem.pad < 0 ? stem.group : 0, stem.pad});
    }
    for (const auto& p : planned)
    {
        auto output = std::make_unique<RenderOutput>();
        output->group = p.group;
        output->pad = p.pad;
        // An output that fails to open is not in the list yet; the ones opened before it are, and
        // renderOffline discards them.
        const auto opened = output->writer.open(p.file, request.bitDepth, 2, request.sampleRate);
        if (!opened.ok)
            return opened.error;
        auto converter = std::make_unique<RateConverter>(render.host.getConverterMode());
        converter->prepare(2, request.blockSize, render.engineRate, request.sampleRate);
        // With equal rates the converter is dropped, so samples reach the writer without
        // resampling or delay.
        if (std::abs(converter->ratio() - 1.0) > 1e-12)
        {
            output->scratch.setSize(2, request.blockSize);
            output->converter = std::move(converter);
        }
        render.outputs.push_back(std::move(output));
    }
    if (render.outputs.empty())
        return "Nothing to export";
    return {};
}

void discardAll(Render& render)
{
    for (auto& output : render.outputs)
        output->writer.discard();
}
// Sets the render up: the request checked, the outputs opened and the blocks sized. Returns the
// error that stops it, or an empty text.
juce::String prepareRender(Render& render)
{
    const RenderRequest& request = render.request;
    juce::String error = validate(render.host, request);
    if (error.isEmpty())
        error = openOutputs(render);
    if (error.isEmpty())
    {
        render.latency = render.outputs.front()->converter != nullptr
                             ? render.outputs.front()->converter->latencySamples()
                             : 0;
        bool padStems = false;
        for (const auto& output : render.outputs)
            padStems = padStems || output->pad >= 0;
        if (request.kind == 1)
            render.stems.prepare(render.engineBlock, padStems);
        render.masterBlock.setSize(2, render.engineBlock);
    }
    // Sized after an error too, since restoring the engine renders through this block in any case.
    // It has at least one frame because the engine's block size may be what was refused.
    render.flushBlock.setSize(2, std::max(1, render.engineBlock));
    render.flushBlock.clear();
    return error;
}

// The render's run through the engine: the request's length (phase 0), in song mode the tail
// until it falls silent (phase 1), then the converters' flush up to the target length (phase 2).
struct RenderRun
{
    Render& render;
    std::atomic<float>* progress = nullptr;
    // The lengths, limits and runs here count engine samples, while `target` counts frames of the
    // written file and is -1 while unknown.
    int64_t tailSilence = 0;
    int64_t tailLimit = 0;
    double rateRatio = 1.0;
    int phase = 0;
    int64_t rendered = 0;
    int64_t tail = 0;
    int64_t silentRun = 0;
    int64_t flushSteps = 0;
    int64_t target = -1;
    bool cancelled = false;
    bool writeFailed = false;

    // Whether the tail ends with these samples of the master block: silent long enough (and as
    // long as the effect chains may still sound after a silence), or at its longest.
    bool measure(int start, int n)
    {
        if (n <= 0)
            return false;
        const float peak = peakOf(render.masterBlock, start, n);
        // One sample at or above the threshold restarts the count for the whole stretch, so the
        // silence must be unbroken.
        silentRun = peak < silenceThreshold ? silentRun + n : 0;
        tail += n;
        // At an engine rate of 48000 the shortest silence is 2400 samples and the longest tail
        // 480000. A longer hold reported by the effect chains wins over the 2400, but not over the
        // limit.
        const int64_t hold = std::max<int64_t>(tailSilence, render.engine.chainTailHoldSamples());
        return silentRun >= hold || tail >= tailLimit;
    }

    void endTail()
    {
        // Computed from the totals, so that rounding does not add up over the blocks. At a ratio
        // of 0.5, 100001 engine samples make 50000 frames.
        target = static_cast<int64_t>(std::floor(static_cast<double>(rendered + tail) * rateRatio));
        phase = 2;
    }

    // The engine samples of the next block: as many as the first converter needs for a block
    // of output, at most the engine's block.
    int blockLength() const
    {
        const RenderRequest& request = render.request;
        int n = request.blockSize;
        if (render.outputs.front()->converter != nullptr)
        {
            const auto& first = *render.outputs.front()->converter;
            // Asks for what the converter still lacks plus 8 spare samples. With a ratio of 2,
            // blocks of 512 and 100 samples waiting, that is 1024 - 100 + 8 = 932, before the cap
            // below.
            n = static_cast<int>(std::ceil(request.blockSize * first.ratio())) - first.waitingSamples() + 8;
            n = std::max(n, 0);
        }
        // masterBlock holds no more than one engine block. At least one sample is taken even when
        // enough is waiting, so that each round moves the render on.
        n = std::min(n, render.engineBlock);
        if (n <= 0)
            n = 1;
        return n;
    }

    // Phase 0: the request's samples of the block; at their end the transport stops and song
    // mode goes on into its tail in the same block.
    void renderLength(int n, InternalTransportSource& transport)
    {
        const RenderRequest& request = render.request;
        // With a length of 1000 and blocks of 512, the second round has m = 488 and leaves 24
        // samples of the block for the tail.
        const int m = static_cast<int>(std::min<int64_t>(request.lengthSamples - rendered, n));
        if (m > 0)
        {
            render.renderInto(0, m);
            rendered += m;
        }
        if (rendered < request.lengthSamples)
            return;
        transport.playing.store(false);
        if (request.songMode)
        {
            // The stem capture gets the same offset at which the master view starts, and goes back
            // to 0 because later blocks render from their beginning.
            render.stems.setBlockOffset(std::max(m, 0));
            render.renderInto(std::max(m, 0), n - std::max(m, 0));
            render.stems.setBlockOffset(0);
            phase = 1;
            if (measure(std::max(m, 0), n - std::max(m, 0)))
                endTail();
        }
        else
        {
            target = static_cast<int64_t>(std::floor(static_cast<double>(rendered) * rateRatio));
            phase = 2;
        }
    }

    void reportProgress() const
    {
        // The tail has the last 5 percent: halfway through the length gives 0.475, halfway to the
        // tail limit 0.975. The flush reports 1.
        float value = 1.0f;
        if (phase == 0)
            value = 0.95f * static_cast<float>(rendered) / static_cast<float>(render.request.lengthSamples);
        else if (phase == 1)
            value =
                0.95f + 0.05f * static_cast<float>(std::min(tail, tailLimit)) / static_cast<float>(tailLimit);
        if (progress != nullptr)
            progress->store(juce::jlimit(0.0f, 1.0f, value), std::memory_order_relaxed);
    }

    void run(InternalTransportSource& transport, const std::function<bool()>& isCancelled)
    {
        while (true)
        {
            if ((isCancelled && isCancelled()) || render.host.isExportCancelRequested())
            {
                cancelled = true;
                return;
            }
            const int n = blockLength();
            render.stems.beginBlock(n);
            // In the flush the engine renders nothing after this, so the cleared block feeds zeros
            // into the master's converter and pushes out the delayed frames.
            clearBlock(render.masterBlock);

            if (phase == 0)
                renderLength(n, transport);
            else if (phase == 1)
            {
                render.renderInto(0, n);
                if (measure(0, n))
                    endTail();
            }
            else
                ++flushSteps;

            if (!render.writeStep(n, target))
            {
                writeFailed = true;
                return;
            }
            reportProgress();
            // With equal rates this holds in the same round that sets the target, so no flush
            // round follows.
            if (render.allWritten(target))
                return;
            // A converter that no longer delivers would keep the flush going for ever.
            if (flushSteps > 64 + render.latency)
            {
                writeFailed = true;
                return;
            }
        }
    }
};

// The written files finished and listed in the result, or every one removed again when one
// cannot be finished.
void finishOutputs(RenderResult& result, Render& render)
{
    for (auto& output : render.outputs)
    {
        // A failure here can follow files already finished. Those are in the list and are deleted
        // by path before every writer is told to discard.
        const auto finished = output->writer.finish();
        if (!finished.ok)
        {
            for (const auto& path : result.files)
                juce::File(path).deleteFile();
            result.files.clear();
            discardAll(render);
            result.ok = false;
            result.error = finished.error;
            return;
        }
        result.clippedSamples += output->writer.clippedSamples();
        result.files.add(output->writer.target().getFullPathName());
    }
}
} // namespace

void renderOffline(RenderResult& result, IOfflineRenderHost& host, const RenderRequest& request,
                   std::atomic<float>* progress, const std::function<bool()>& isCancelled)
{
    const juce::ScopedNoDenormals noDenormals;
    result = {};
    result.ok = true;
    result.warnings = request.warnings;

    auto& engine = host.getEngine();
    Render render{host, engine, request, {}, {}, {}, {}, {}, 0.0, 0, 0};
    render.engineRate = engine.getEngineRate();
    render.engineBlock = engine.getBlockSize();
    // Files are opened and buffers sized before the spin lock is taken, so that this work does not
    // lengthen the time it is held.
    const juce::String error = prepareRender(render);

    RenderRun run{render, progress};
    {
        const juce::SpinLock::ScopedLockType callbackLock(host.getCallbackLock());
        if (error.isEmpty())
        {
            auto& transport = engine.getInternalTransport();
            transport.playing.store(false);
            engine.setCurrentTransport(&transport);
            // Voices still sounding from before are flushed ahead of setting the sink and starting
            // the transport, so that their rest reaches neither the stems nor the master file.
            flushVoices(engine, render.flushBlock, render.midi);
            if (request.kind == 1)
                engine.setStemSink(&render.stems);
            transport.position.store(0.0);
            transport.playing.store(true);

            run.tailSilence = std::llround(0.05 * render.engineRate);
            run.tailLimit = std::llround(10.0 * render.engineRate);
            run.rateRatio = request.sampleRate / render.engineRate;
            run.run(transport, isCancelled);
        }
        // Runs also when preparing failed, so that the host leaves its offline state on that path
        // too.
        render.restore();
    }
    host.clearRenderingFlag();

    if (error.isNotEmpty())
    {
        discardAll(render);
        result.ok = false;
        result.error = error;
        return;
    }
    if (run.cancelled)
    {
        discardAll(render);
        result.ok = false;
        result.error = "Export cancelled";
        result.cancelled = true;
        return;
    }
    if (run.writeFailed)
    {
        // The file that could not be written says why; a converter that stopped has no file to blame.
        result.error = "Could not write the export";
        for (auto& output : render.outputs)
            if (output->writer.failed())
            {
                result.error = output->writer.failureText();
                break;
            }
        discardAll(render);
        result.ok = false;
        return;
    }
    finishOutputs(result, render);
    // The frame count of each file, without the converter delay; the loop ends without an error
    // only once every output has written this many.
    if (result.ok)
        result.outputLength = run.target;
}

void abandonOfflineRender(IOfflineRenderHost& host)
{
    // Does the closing part of renderOffline alone, with buffers of its own and no files. The
    // block is allocated before the lock is taken.
    juce::AudioBuffer<float> flushBlock(2, std::max(1, host.getEngine().getBlockSize()));
    flushBlock.clear();
    juce::MidiBuffer midi;
    {
        const juce::SpinLock::ScopedLockType callbackLock(host.getCallbackLock());
        restoreEngine(host, flushBlock, midi);
    }
    host.clearRenderingFlag();
}
} // namespace ovra::project
