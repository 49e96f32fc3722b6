#include "engine/PadSampleAssignment.h"

#include "engine/SampleCache.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"

#include "engine/FileAudioDecoder.h"
#include "engine/MemoryAudioDecoder.h"
#include "engine/PadSampleInfo.h"
#include "engine/UrlBodyReader.h"
#include "library/AudioFileTypes.h"
#include "library/MediaDecoder.h"
#include "model/Identifiers.h"
#include "platform/UrlEscapes.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra
{
namespace
{
juce::String invalidPadText(int pad)
{
    return "Invalid pad index: " + juce::String(pad);
}

const char* const instrumentText = "Pad hosts an instrument - clear it first";

bool isPlainFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.exists() && !file.isDirectory();
}

// The media decoder's answer for a whole file, as the assignment jobs use it.
juce::String decodeWithMediaDecoder(const juce::String& path,
                                    std::unique_ptr<juce::AudioBuffer<float>>& buffer, double& sourceRate)
{
    auto decoded = library::ffmpeg::decodeFile(path, kFileDecodeMaxChannels, kFileDecodeMaxSeconds);
    if (decoded.ok && decoded.buffer != nullptr)
    {
        buffer = std::move(decoded.buffer);
        sourceRate = decoded.sampleRate;
        return {};
    }
    return decoded.error.isNotEmpty() ? decoded.error : juce::String("Video decode failed");
}
} // namespace

// What an assignment job carries from its request.
struct PadSampleAssignment::Job
{
    // The URL is copy-constructed: copy-assigning a URL copies its empty post data with a null
    // pointer, which the framework passes on to memcpy.
    explicit Job(const juce::URL& source = {})
        : url(source)
    {
    }

    int pad = -1;
    juce::String id;     // the file's full path, or the URL's text
    juce::URL url;       // remote assignments only
    juce::String name;   // the file's name (taken from the URL for remote ones)
    bool direct = false; // files: straight to the media decoder; URLs: the name is a media container
    std::function<void(LoadResult)> completion;
    std::weak_ptr<int> alive;
    int32_t generation = 0;
    PadSampleInfo previous;
    bool previousWasLoading = false; // what it gives back came from a load still running
};

// What an assignment job hands back to the message thread: the request itself (so that what
// the message thread wrote into it is only ever used there) and the job's result.
struct PadSampleAssignment::Outcome
{
    std::shared_ptr<const Job> request;
    std::unique_ptr<juce::AudioBuffer<float>> buffer; // conditioned; null on failure
    double rate = 0.0;
    juce::String error;
};

//==============================================================================
bool PadSampleAssignment::padHostsInstrument(int pad) const
{
    return mPads.padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid();
}

PadSampleAssignment::PadSampleAssignment(PadManager& pads, SampleCache& cache,
                                         std::shared_ptr<EngineJobPool> pool, Owner owner)
    : mPads(pads)
    , mCache(cache)
    , mOwner(std::move(owner))
    , mJobs(std::move(pool))
{
}

PadSampleAssignment::~PadSampleAssignment()
{
    // Late results and notices are dropped from now on; the job group then waits for the
    // running jobs.
    mLiveness.reset();
}

int32_t PadSampleAssignment::loadGeneration(int pad) const noexcept
{
    return isValidPadNumber(pad) ? mLoadGeneration[static_cast<size_t>(pad)] : 0;
}

void PadSampleAssignment::stopAuditionOnPad(int pad)
{
    if (mOwner.stopAuditionOnPad)
        mOwner.stopAuditionOnPad(pad);
}

void PadSampleAssignment::postLoadResult(const std::function<void(LoadResult)>& completion, const LoadResult& result)
{
    if (!completion)
        return;
    juce::MessageManager::callAsync([completion, result] { completion(result); });
}

//==============================================================================
LoadResult PadSampleAssignment::loadFile(int pad, const juce::File& file)
{
    if (!isValidPadNumber(pad))
        return LoadResult::failure(invalidPadText(pad));
    if (padHostsInstrument(pad))
        return LoadResult::failure(instrumentText);
    stopAuditionOnPad(pad);

    const juce::String path = file.getFullPathName();
    if (!isPlainFile(file))
        return LoadResult::failure("File does not exist: " + path);

    const auto loaded = mCache.loadFile(file);
    if (!loaded.ok)
        return LoadResult::failure(loaded.error);

    mPads.padParameters(pad).resetSampleInfo(path);
    notifyListeners(pad, path);
    return LoadResult::success();
}

void PadSampleAssignment::assignAsync(int pad, const juce::URL& url,
                                         std::function<void(LoadResult)> completion)
{
    stopAuditionOnPad(pad);

    if (url.isLocalFile())
    {
        assignAsync(pad, url.getLocalFile(), std::move(completion));
        return;
    }

    const juce::String text = url.toString(false);
    if (!isValidPadNumber(pad))
    {
        postLoadResult(completion, LoadResult::failure(invalidPadText(pad)));
        return;
    }
    if (padHostsInstrument(pad))
    {
        postLoadResult(completion, LoadResult::failure(instrumentText));
        return;
    }

    auto job = std::make_shared<Job>(url);
    job->name = platform::unescapedUrlText(text.fromLastOccurrenceOf("/", false, false));
    job->direct = library::isMediaContainerFile(job->name);
    begin(*job, pad, text, std::move(completion));

    mJobs.add("Assign " + job->name, [this, job](const EngineJobGroup::StopTest& shouldStop)
                     { runUrl(job, shouldStop); });
}

void PadSampleAssignment::begin(Job& job, int pad, const juce::String& id,
                                  std::function<void(LoadResult)> completion)
{
    // The pad shows the new id at once; what it had is kept to be given back on failure.
    // The pad is marked as loading before its sound information changes, and the listeners
    // hear of the new id only once the sound is in: a refused load changes nothing they keep.
    auto& params = mPads.padParameters(pad);
    job.pad = pad;
    job.id = id;
    job.completion = std::move(completion);
    job.alive = mLiveness;
    job.generation = ++mLoadGeneration[static_cast<size_t>(pad)];
    job.previous = PadSampleInfo::capture(params);
    job.previousWasLoading = static_cast<bool>(params.getTree().getProperty(ids::loading, false));

    params.getTree().setProperty(ids::loading, true, nullptr);
    params.resetSampleInfo(id);
}

void PadSampleAssignment::assignAsync(int pad, const juce::File& file,
                                         std::function<void(LoadResult)> completion)
{
    stopAuditionOnPad(pad);

    const juce::String path = file.getFullPathName();
    if (!isValidPadNumber(pad))
    {
        postLoadResult(completion, LoadResult::failure(invalidPadText(pad)));
        return;
    }
    if (!isPlainFile(file))
    {
        postLoadResult(completion, LoadResult::failure("File does not exist: " + path));
        return;
    }
    if (padHostsInstrument(pad))
    {
        postLoadResult(completion, LoadResult::failure(instrumentText));
        return;
    }

    auto job = std::make_shared<Job>();
    job->name = file.getFileName();
    job->direct = !formatsClaimExtension(mCache.getFormatManager(), file);
    begin(*job, pad, path, std::move(completion));

    mJobs.add("Assign " + job->name, [this, job](const EngineJobGroup::StopTest& shouldStop)
                     { runFile(job, shouldStop); });
}

//==============================================================================
// Pool threads. The engine waits for these jobs before it goes, so the sample cache they use
// (its format list and its conditioning) is there for as long as they run.

void PadSampleAssignment::runFile(const std::shared_ptr<const Job>& request,
                                    const EngineJobGroup::StopTest& shouldStop)
{
    const Job& job = *request;
    decodeThenCondition(request, shouldStop,
                        [&](std::unique_ptr<juce::AudioBuffer<float>>& decoded, double& sourceRate)
                        {
                            if (job.direct)
                                return decodeWithMediaDecoder(job.id, decoded, sourceRate);
                            // Streamed from disk: a local file is never read whole into memory.
                            auto file =
                                decodeAudioFile(mCache.getFormatManager(), juce::File(job.id), 0.0, shouldStop);
                            decoded = std::move(file.buffer);
                            sourceRate = file.rate;
                            // A container that a registered format claims but cannot read gets a
                            // second try.
                            if (decoded == nullptr && library::isMediaContainerFile(job.id) && !shouldStop())
                                return decodeWithMediaDecoder(job.id, decoded, sourceRate);
                            return file.error;
                        });
}

void PadSampleAssignment::runUrl(const std::shared_ptr<const Job>& request,
                                   const EngineJobGroup::StopTest& shouldStop)
{
    const Job& job = *request;
    decodeThenCondition(request, shouldStop,
                        [&](std::unique_ptr<juce::AudioBuffer<float>>& decoded, double& sourceRate)
                        {
                            auto body = readUrlBody(job.url, shouldStop);
                            if (body.error.isNotEmpty())
                                return body.error;
                            return decodeAudioFromMemory(std::move(body.bytes), job.name, job.direct,
                                                         mCache.getFormatManager(), decoded, sourceRate);
                        });
}

void PadSampleAssignment::decodeThenCondition(const std::shared_ptr<const Job>& request,
                                              const EngineJobGroup::StopTest& shouldStop, const Decode& decode)
{
    Outcome outcome;
    outcome.request = request;
    std::unique_ptr<juce::AudioBuffer<float>> decoded;
    double sourceRate = 0.0;
    try
    {
        outcome.error = decode(decoded, sourceRate);
    }
    catch (const std::bad_alloc&)
    {
        decoded.reset();
        outcome.error = "Out of memory";
    }

    if (shouldStop())
        return;
    condition(std::move(outcome), std::move(decoded), sourceRate, shouldStop);
}

void PadSampleAssignment::condition(Outcome outcome,
                                         std::unique_ptr<juce::AudioBuffer<float>> decoded, double sourceRate,
                                         const EngineJobGroup::StopTest& shouldStop)
{
    if (decoded != nullptr && !shouldStop())
    {
        try
        {
            auto imported = mCache.importDecoded(std::move(*decoded), sourceRate);
            outcome.buffer = std::move(imported.buffer);
            outcome.rate = imported.rate;
            if (outcome.buffer == nullptr && outcome.error.isEmpty())
                outcome.error =
                    imported.error.isNotEmpty() ? imported.error : juce::String("Processing failed");
        }
        catch (const std::bad_alloc&)
        {
            outcome.buffer.reset();
            outcome.error = "Out of memory";
        }
    }
    if (shouldStop())
        return;

    // The message is shared so that the posted function stays copyable; when no message loop
    // runs it is destroyed unrun and the completion is never called.
    auto shared = std::make_shared<Outcome>(std::move(outcome));
    juce::MessageManager::callAsync(
        [this, shared]
        {
            if (shared->request->alive.expired())
                return;
            finish(*shared);
        });
}

//==============================================================================
void PadSampleAssignment::finish(Outcome& outcome)
{
    const Job& request = *outcome.request;
    const int pad = request.pad;
    const bool current = mLoadGeneration[static_cast<size_t>(pad)] == request.generation;
    auto& params = mPads.padParameters(pad);

    // Given back while the pad still shows it is loading: the pad holds what it held before
    // the load, and the listeners hear of it only when that came from a load they were not
    // told of (one this load superseded).
    const auto restorePad = [&]
    {
        request.previous.restore(params);
        params.getTree().setProperty(ids::loading, false, nullptr);
        if (request.previousWasLoading)
            notifyListeners(pad, request.previous.sampleId());
    };
    const auto report = [&request](const LoadResult& result)
    {
        if (request.completion)
            request.completion(result);
    };

    if (outcome.buffer != nullptr)
    {
        const auto stored = mCache.insertProcessed(request.id, outcome.buffer, outcome.rate);
        if (stored.ok)
        {
            // A sound stored at another rate than the engine's (the engine was prepared anew
            // while the job ran) is brought to the engine rate with the rest of the cache.
            const double engineRate = mOwner.engineRate ? mOwner.engineRate() : 0.0;
            if (engineRate > 0.0 && std::abs(engineRate - outcome.rate) > 1.0 && mOwner.reresampleCache)
                mOwner.reresampleCache(engineRate);

            // A superseded success only leaves its sound in the cache.
            if (current)
            {
                params.getTree().setProperty(ids::loading, false, nullptr);
                notifyListeners(pad, request.id);
                report(LoadResult::success());
            }
            return;
        }
        if (current)
            restorePad();
        report(LoadResult::failure(stored.error));
        return;
    }

    if (current)
        restorePad();
    report(LoadResult::failure(outcome.error.isNotEmpty() ? outcome.error : juce::String("Decode failed")));
}

//==============================================================================
void PadSampleAssignment::clearPad(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    auto& params = mPads.padParameters(pad);
    params.resetSampleInfo({});
    ++mLoadGeneration[static_cast<size_t>(pad)];
    params.getTree().setProperty(ids::loading, false, nullptr);
    notifyListeners(pad, {});
}

LoadResult PadSampleAssignment::commit(const juce::String& sampleId, juce::AudioBuffer<float> buffer,
                                     double rate)
{
    auto owned = std::make_unique<juce::AudioBuffer<float>>(std::move(buffer));
    const auto stored = mCache.insertProcessed(sampleId, owned, rate);
    if (stored.ok && mCommitHook)
        mCommitHook();
    return {stored.ok, stored.error};
}

//==============================================================================
void PadSampleAssignment::addListener(SampleAssignmentListener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock lock(mListenerLock);
    mListeners.push_back(listener);
}

void PadSampleAssignment::removeListener(SampleAssignmentListener* listener)
{
    const juce::ScopedLock lock(mListenerLock);
    mListeners.erase(
        std::remove(mListeners.begin(), mListeners.end(), listener),
        mListeners.end());
}

void PadSampleAssignment::notifyListeners(int pad, const juce::String& sampleId)
{
    const std::weak_ptr<int> alive = mLiveness;
    juce::MessageManager::callAsync(
        [this, alive, pad, sampleId]
        {
            if (alive.expired())
                return;
            std::vector<SampleAssignmentListener*> listeners;
            {
                const juce::ScopedLock lock(mListenerLock);
                listeners = mListeners;
            }
            for (auto* listener : listeners)
                if (listener != nullptr)
                    listener->sampleAssigned(pad, sampleId);
        });
}
} // namespace ovra
