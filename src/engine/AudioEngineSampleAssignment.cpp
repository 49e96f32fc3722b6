#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

#include "engine/FileAudioDecoder.h"
#include "engine/MemoryAudioDecoder.h"
#include "engine/PadSampleInfo.h"
#include "engine/UrlBodyReader.h"
#include "library/AudioFileTypes.h"
#include "library/MediaDecoder.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra
{
// Putting sounds on pads, taking them off, committing edited sounds, and the notices that
// tell the document which sample id a pad holds.
//
// An asynchronous assignment writes the pad first (the new id, `loading`) and decodes on the
// job pool; its result comes back to the message thread, where the pad's load generation
// decides whether the pad still wants it. A failure that is still current gives the pad back
// everything it had before: the previous id with its name, tempo, key, content hash and cue
// points.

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
    auto decoded = ffmpeg::decodeFile(path, kFileDecodeMaxChannels, kFileDecodeMaxSeconds);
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
struct AudioEngine::AssignmentJob
{
    // The URL is copy-constructed: copy-assigning a URL copies its empty post data with a null
    // pointer, which the framework passes on to memcpy.
    explicit AssignmentJob(const juce::URL& source = {})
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
};

// What an assignment job hands back to the message thread: the request itself (so that what
// the message thread wrote into it is only ever used there) and the job's result.
struct AudioEngine::AssignmentOutcome
{
    std::shared_ptr<const AssignmentJob> request;
    std::unique_ptr<juce::AudioBuffer<float>> buffer; // conditioned; null on failure
    double rate = 0.0;
    juce::String error;
};

//==============================================================================
bool AudioEngine::padHostsInstrument(int pad) const
{
    return mPadManager.padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid();
}

void AudioEngine::stopAuditionOnPad(int pad)
{
    // Also an audition still decoding: it would otherwise land on the pad's new sound.
    if (pad >= 0 && mAudition.pad() == pad)
        stopAudition();
}

void AudioEngine::postLoadResult(const std::function<void(LoadResult)>& completion, const LoadResult& result)
{
    if (!completion)
        return;
    juce::MessageManager::callAsync([completion, result] { completion(result); });
}

//==============================================================================
LoadResult AudioEngine::loadSampleFile(int pad, const juce::File& file)
{
    if (!isValidPadNumber(pad))
        return LoadResult::failure(invalidPadText(pad));
    if (padHostsInstrument(pad))
        return LoadResult::failure(instrumentText);
    stopAuditionOnPad(pad);

    const juce::String path = file.getFullPathName();
    if (!isPlainFile(file))
        return LoadResult::failure("File does not exist: " + path);

    const auto loaded = mSampleCache.loadFile(file);
    if (!loaded.ok)
        return LoadResult::failure(loaded.error);

    mPadManager.padParameters(pad).resetSampleInfo(path);
    notifySampleAssignmentListeners(pad, path);
    return LoadResult::success();
}

void AudioEngine::assignSampleToPadAsync(int pad, const juce::URL& url,
                                         std::function<void(LoadResult)> completion)
{
    stopAuditionOnPad(pad);

    if (url.isLocalFile())
    {
        assignSampleToPadAsync(pad, url.getLocalFile(), std::move(completion));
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

    auto job = std::make_shared<AssignmentJob>(url);
    job->name = juce::URL::removeEscapeChars(text.fromLastOccurrenceOf("/", false, false));
    job->direct = isMediaContainerFile(job->name);
    beginAssignment(*job, pad, text, std::move(completion));

    mLoadingJobs.add("Assign " + job->name, [this, job](const EngineJobGroup::StopTest& shouldStop)
                     { runUrlAssignment(job, shouldStop); });
}

void AudioEngine::beginAssignment(AssignmentJob& job, int pad, const juce::String& id,
                                  std::function<void(LoadResult)> completion)
{
    // The pad shows the new id at once; what it had is kept to be given back on failure.
    auto& params = mPadManager.padParameters(pad);
    job.pad = pad;
    job.id = id;
    job.completion = std::move(completion);
    job.alive = mLiveness;
    job.generation = ++mLoadGeneration[static_cast<size_t>(pad)];
    job.previous = PadSampleInfo::capture(params);

    params.resetSampleInfo(id);
    notifySampleAssignmentListeners(pad, id);
    params.getTree().setProperty(ids::loading, true, nullptr);
}

void AudioEngine::assignSampleToPadAsync(int pad, const juce::File& file,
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

    auto job = std::make_shared<AssignmentJob>();
    job->name = file.getFileName();
    job->direct = !formatsClaimExtension(mSampleCache.getFormatManager(), file);
    beginAssignment(*job, pad, path, std::move(completion));

    mLoadingJobs.add("Assign " + job->name, [this, job](const EngineJobGroup::StopTest& shouldStop)
                     { runFileAssignment(job, shouldStop); });
}

//==============================================================================
// Pool threads. The engine waits for these jobs before it goes, so the sample cache they use
// (its format list and its conditioning) is there for as long as they run.

void AudioEngine::runFileAssignment(const std::shared_ptr<const AssignmentJob>& request,
                                    const EngineJobGroup::StopTest& shouldStop)
{
    const AssignmentJob& job = *request;
    AssignmentOutcome outcome;
    outcome.request = request;
    std::unique_ptr<juce::AudioBuffer<float>> decoded;
    double sourceRate = 0.0;
    try
    {
        if (job.direct)
        {
            outcome.error = decodeWithMediaDecoder(job.id, decoded, sourceRate);
        }
        else
        {
            // Streamed from disk: a local file is never read whole into memory.
            auto file = decodeAudioFile(mSampleCache.getFormatManager(), juce::File(job.id), 0.0, shouldStop);
            decoded = std::move(file.buffer);
            sourceRate = file.rate;
            outcome.error = file.error;
            // A container that a registered format claims but cannot read gets a second try.
            if (decoded == nullptr && isMediaContainerFile(job.id) && !shouldStop())
                outcome.error = decodeWithMediaDecoder(job.id, decoded, sourceRate);
        }
    }
    catch (const std::bad_alloc&)
    {
        decoded.reset();
        outcome.error = "Out of memory";
    }

    if (shouldStop())
        return;
    conditionForAssignment(std::move(outcome), std::move(decoded), sourceRate, shouldStop);
}

void AudioEngine::runUrlAssignment(const std::shared_ptr<const AssignmentJob>& request,
                                   const EngineJobGroup::StopTest& shouldStop)
{
    const AssignmentJob& job = *request;
    AssignmentOutcome outcome;
    outcome.request = request;
    std::unique_ptr<juce::AudioBuffer<float>> decoded;
    double sourceRate = 0.0;
    try
    {
        auto body = readUrlBody(job.url, shouldStop);
        if (body.error.isNotEmpty())
            outcome.error = body.error;
        else
            outcome.error = decodeAudioFromMemory(std::move(body.bytes), job.name, job.direct,
                                                  mSampleCache.getFormatManager(), decoded, sourceRate);
    }
    catch (const std::bad_alloc&)
    {
        decoded.reset();
        outcome.error = "Out of memory";
    }

    if (shouldStop())
        return;
    conditionForAssignment(std::move(outcome), std::move(decoded), sourceRate, shouldStop);
}

void AudioEngine::conditionForAssignment(AssignmentOutcome outcome,
                                         std::unique_ptr<juce::AudioBuffer<float>> decoded, double sourceRate,
                                         const EngineJobGroup::StopTest& shouldStop)
{
    if (decoded != nullptr && !shouldStop())
    {
        try
        {
            auto imported = mSampleCache.importDecoded(std::move(*decoded), sourceRate);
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
    auto shared = std::make_shared<AssignmentOutcome>(std::move(outcome));
    juce::MessageManager::callAsync(
        [this, shared]
        {
            if (shared->request->alive.expired())
                return;
            finishAssignment(*shared);
        });
}

//==============================================================================
void AudioEngine::finishAssignment(AssignmentOutcome& outcome)
{
    const AssignmentJob& request = *outcome.request;
    const int pad = request.pad;
    const bool current = mLoadGeneration[static_cast<size_t>(pad)] == request.generation;
    auto& params = mPadManager.padParameters(pad);

    const auto restorePad = [&]
    {
        request.previous.restore(params);
        notifySampleAssignmentListeners(pad, request.previous.sampleId());
        params.getTree().setProperty(ids::loading, false, nullptr);
    };
    const auto report = [&request](const LoadResult& result)
    {
        if (request.completion)
            request.completion(result);
    };

    if (outcome.buffer != nullptr)
    {
        const auto stored = mSampleCache.insertProcessed(request.id, outcome.buffer, outcome.rate);
        if (stored.ok)
        {
            // A sound stored at another rate than the engine's (the engine was prepared anew
            // while the job ran) is brought to the engine rate with the rest of the cache.
            const double engineRate = getEngineRate();
            if (engineRate > 0.0 && std::abs(engineRate - outcome.rate) > 1.0)
                scheduleCacheReresample(engineRate);

            // A superseded success only leaves its sound in the cache.
            if (current)
            {
                params.getTree().setProperty(ids::loading, false, nullptr);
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
void AudioEngine::clearPadSample(int pad)
{
    if (!isValidPadNumber(pad))
        return;
    mPadCommands.cutPad(pad);
    auto& params = mPadManager.padParameters(pad);
    params.resetSampleInfo({});
    ++mLoadGeneration[static_cast<size_t>(pad)];
    mResampleJobs.advance(pad);
    params.getTree().setProperty(ids::loading, false, nullptr);
    notifySampleAssignmentListeners(pad, {});
}

void AudioEngine::deletePadSample(int pad)
{
    clearPadSample(pad);
}

LoadResult AudioEngine::commitSample(const juce::String& sampleId, juce::AudioBuffer<float> buffer,
                                     double rate)
{
    auto owned = std::make_unique<juce::AudioBuffer<float>>(std::move(buffer));
    const auto stored = mSampleCache.insertProcessed(sampleId, owned, rate);
    if (stored.ok && mCommitHook)
        mCommitHook();
    return {stored.ok, stored.error};
}

void AudioEngine::setCommitHook(std::function<void()> hook)
{
    mCommitHook = std::move(hook);
}

//==============================================================================
void AudioEngine::addDocumentObserver(SampleAssignmentListener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock lock(mEngineMutex);
    mAssignmentListeners.push_back(listener);
}

void AudioEngine::removeDocumentObserver(SampleAssignmentListener* listener)
{
    const juce::ScopedLock lock(mEngineMutex);
    mAssignmentListeners.erase(
        std::remove(mAssignmentListeners.begin(), mAssignmentListeners.end(), listener),
        mAssignmentListeners.end());
}

void AudioEngine::notifySampleAssignmentListeners(int pad, const juce::String& sampleId)
{
    const std::weak_ptr<int> alive = mLiveness;
    juce::MessageManager::callAsync(
        [this, alive, pad, sampleId]
        {
            if (alive.expired())
                return;
            std::vector<SampleAssignmentListener*> listeners;
            {
                const juce::ScopedLock lock(mEngineMutex);
                listeners = mAssignmentListeners;
            }
            for (auto* listener : listeners)
                if (listener != nullptr)
                    listener->sampleAssigned(pad, sampleId);
        });
}
} // namespace ovra
