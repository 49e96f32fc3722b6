/*
 * Keeps sounds by id in mEntries and gives the audio thread a separate sorted table of raw
 * pointers to them. A file is decoded, checked, conditioned and brought to the target rate before
 * store takes it; finished buffers can go to store directly. Replacing or evicting follows one
 * order: change mEntries, publish a new table, then retire the old sound, so that the current
 * table never names a retired buffer. A sound may also have a converted twin, made at once or in a
 * job; a job's twin returns through the message thread and is matched to its sound by serial.
 */
#include "engine/SampleCache.h"

#include "dsp/SampleRateConversion.h"
#include "realtime/SampleRateRange.h"
#include "engine/ConverterStage.h"
#include "engine/FileAudioDecoder.h"
#include "model/PadSampleIdBlock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace ovra
{
namespace
{
SampleCache::Result fail(const juce::String& error)
{
    return {false, error};
}

SampleCache::Result succeed()
{
    return {true, {}};
}

// A length exactly at the limit passes. A rate of 0 or less never exceeds it, so the rate needs a
// check of its own, as in importDecoded.
bool exceedsLengthLimit(int samples, double rate)
{
    return rate > 0.0 && static_cast<double>(samples) / rate > SampleCache::maxSeconds;
}

const juce::String tooLong = "Sample exceeds 600s limit";
} // namespace

SampleCache::SampleCache(const RenderCounters* counters)
    : mRetired(counters)
{
    mFormats.registerBasicFormats();
#if JUCE_USE_MP3AUDIOFORMAT
    // Registered only if the basic formats did not already bring a reader for mp3.
    if (mFormats.findFormatForFileExtension("mp3") == nullptr)
        mFormats.registerFormat(new juce::MP3AudioFormat(), false);
#endif
    publish();
}

SampleCache::~SampleCache()
{
    // The engine destroys the cache only after the audio device has stopped calling it. Twins
    // still on their way are dropped; the twin jobs are waited for before the sounds go.
    mLiveness.reset();
}

// Hashes the bytes up to the closing zero; the pointer must not be null. The product wraps at 64
// bits. The cast to unsigned gives bytes above 127 the same hash whether char is signed or not.
// publish and find must use the same function, or no id would be found.
uint64_t SampleCache::hashId(const char* utf8Id) noexcept
{
    uint64_t h = 1469598103934665603ull;
    for (const char* p = utf8Id; *p != 0; ++p)
    {
        h ^= static_cast<unsigned char>(*p);
        h *= 1099511628211ull;
    }
    return h;
}

// Looks an id up without allocating. The binary search finds the first entry with the hash, then
// the ids themselves are compared, so two ids with one hash stay apart: with hashes 3, 7, 7, 9 a
// search for 7 lands on the second entry and tries the second and third. A null, empty or unknown
// id gives an empty Lookup.
SampleCache::Lookup SampleCache::find(const char* utf8Id) const noexcept
{
    const Snapshot* snapshot = mPublished.read();
    if (snapshot == nullptr || utf8Id == nullptr || utf8Id[0] == 0)
        return {};

    const uint64_t h = hashId(utf8Id);
    const auto& entries = snapshot->entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), h,
                               [](const PublishedEntry& e, uint64_t value) { return e.hash < value; });
    for (; it != entries.end() && it->hash == h; ++it)
        if (std::strcmp(it->id.c_str(), utf8Id) == 0)
            return {it->buffer, it->rate, it->converted};
    return {};
}

// Builds a complete new table from mEntries rather than changing the one being read. The table
// owns copies of the ids but not the buffers, so call this before a replaced buffer is retired.
void SampleCache::publish()
{
    auto next = std::make_unique<Snapshot>();
    next->entries.reserve(mEntries.size());
    for (const auto& [id, entry] : mEntries)
    {
        PublishedEntry e;
        e.id = id.toStdString();
        // A pad publishes an id too long for its block under a fixed-size key: file it the same way.
        if (!PadSampleIdBlock::fitsBlock(e.id.size()))
            e.id = PadSampleIdBlock::overlongKey(e.id.data(), e.id.size()).data();
        // Taken after an overlong id has been swapped for its key, since the key is what a pad
        // looks up.
        e.hash = hashId(e.id.c_str());
        e.buffer = entry.buffer.get();
        e.converted = entry.converted.get();
        e.rate = entry.rate;
        next->entries.push_back(std::move(e));
    }
    std::sort(next->entries.begin(), next->entries.end(),
              [](const PublishedEntry& a, const PublishedEntry& b) { return a.hash < b.hash; });

    // A render that loaded the old table may still be walking it: it is retired.
    mPublished.publish(std::move(next));
}

// Gives a sound and its twin to the retire list with a test that holds them while they are read.
// Call it only once a table without them is published. A sound without a buffer is skipped, as
// when store meets a new id.
void SampleCache::retireSound(ReplacedSound& sound)
{
    if (sound.buffer == nullptr)
        return;
    RetireList::InUseTest test;
    if (mInUseTestFactory)
        test = mInUseTestFactory(sound.buffer.get());
    if (auto request = std::move(sound.twinRequest))
    {
        // A twin job that has not finished gives up; until it has let go, the sound stays.
        request->wanted.store(false, std::memory_order_release);
        // The test shares ownership of the request, so its flags outlive the cache entry. The
        // sound is held while the job reads it or a voice plays it.
        test = [request, voices = std::move(test)]
        { return request->reading.load(std::memory_order_acquire) || (voices && voices()); };
    }
    // A voice reading the twin also holds the sound itself, so the sound's test covers both.
    if (sound.converted != nullptr)
        mRetired.retire(sound.converted, test);
    // The twin took a copy of the test above; only this last use may move it.
    mRetired.retire(sound.buffer, std::move(test));
}

// Puts a new sound into the entry and returns the old one, so that the caller can publish before
// retiring it. The caller's buffer becomes null. Each call gives the entry a new serial, which
// makes a twin still on its way for the old sound recognisable as stale.
SampleCache::ReplacedSound SampleCache::replaceSound(const juce::String& id, Entry& entry,
                                                     std::unique_ptr<Buffer>& buffer)
{
    ReplacedSound previous{std::move(entry.buffer), std::move(entry.converted), std::move(entry.twinRequest)};
    entry.buffer = std::move(buffer);
    entry.soundSerial = ++mLastSoundSerial;
    if (entry.buffer == nullptr)
        return previous;
    const int frames = entry.buffer->getNumSamples();
    // A job is used only for lengths above maxInPlaceTwinFrames, up to and including
    // maxTwinFrames, and only after makeLongTwinsOn has supplied a pool. Otherwise the caller
    // waits for the call below.
    if (mTwinJobs != nullptr && frames > maxInPlaceTwinFrames && frames <= converterstage::maxTwinFrames)
        requestTwin(id, entry);
    else
        entry.converted = converterstage::makeConvertedTwin(*entry.buffer);
    return previous;
}

// Starts a job that makes the twin from the stored sound. The job reads through a raw pointer;
// what keeps the sound alive if it is replaced meanwhile is the reading flag, which retireSound's
// test asks.
void SampleCache::requestTwin(const juce::String& id, Entry& entry)
{
    auto request = std::make_shared<TwinRequest>();
    entry.twinRequest = request;
    const Buffer* sound = entry.buffer.get();
    const uint64_t serial = entry.soundSerial;
    std::weak_ptr<int> alive = mLiveness;
    // The sound is never changed once stored, and stays while the request reads it.
    mTwinJobs->add("converted twin",
                   [this, alive, id, serial, sound, request](const EngineJobGroup::StopTest& shouldStop)
                   {
                       // Two ways to give up: the job group is stopping, or retireSound has
                       // withdrawn this one request.
                       const auto stop = [&shouldStop, &request]
                       { return shouldStop() || !request->wanted.load(std::memory_order_acquire); };
                       std::unique_ptr<Buffer> twin;
                       try
                       {
                           if (!stop())
                               twin = converterstage::makeConvertedTwin(*sound, stop);
                       }
                       catch (const std::bad_alloc&)
                       {
                           // No memory for the twin: the sound goes on converting as it plays.
                       }
                       // Set after the last read of the sound, and reached after an allocation
                       // failure too. From here a retired sound may be freed, so nothing below may
                       // touch it.
                       request->reading.store(false, std::memory_order_release);
                       if (twin == nullptr)
                           return;
                       // The callback has to be copyable and a unique_ptr is not, hence the shared
                       // wrapper around it.
                       auto made = std::make_shared<std::unique_ptr<Buffer>>(std::move(twin));
                       juce::MessageManager::callAsync(
                           [this, alive, id, serial, made]
                           {
                               // Tested before any member is used: the message may arrive after
                               // the cache has gone.
                               if (!alive.expired())
                                   attachTwin(id, serial, std::move(*made));
                           });
                   });
}

// Accepts a finished twin only for the sound it was made from. Example: a job starts for serial 4,
// the id is stored again and gets serial 5, and the late twin carrying 4 is dropped. The entry's
// version stays as it was, since the sound itself has not changed.
void SampleCache::attachTwin(const juce::String& id, uint64_t soundSerial, std::unique_ptr<Buffer> twin)
{
    auto it = mEntries.find(id);
    // A twin of a sound that has left the entry was never published: it goes here.
    if (twin == nullptr || it == mEntries.end() || it->second.soundSerial != soundSerial ||
        it->second.converted != nullptr)
        return;
    it->second.converted = std::move(twin);
    it->second.twinRequest.reset();
    // Voices that start from now on read the twin; those already playing keep converting.
    publish();
}

// The first pool given stays; later calls and a null pool change nothing. Twins of sounds stored
// earlier are not made again.
void SampleCache::makeLongTwinsOn(std::shared_ptr<EngineJobPool> pool)
{
    if (pool != nullptr && mTwinJobs == nullptr)
        mTwinJobs = std::make_unique<EngineJobGroup>(std::move(pool));
}

// True from requestTwin until attachTwin or a replacement takes the request out of the entry. A
// twin made in place never counts as pending.
bool SampleCache::isTwinPending(const juce::String& id) const
{
    auto it = mEntries.find(id);
    return it != mEntries.end() && it->second.twinRequest != nullptr;
}

// Adds or replaces the sound of an id, taking the buffer. The entry is marked as made under the
// current settings, which isCurrent checks, and gets a new version.
void SampleCache::store(const juce::String& id, std::unique_ptr<Buffer>& buffer, double rate)
{
    auto& entry = mEntries[id];
    auto previous = replaceSound(id, entry, buffer);
    entry.rate = rate;
    entry.generation = mSettingsGeneration;
    entry.version = ++mLastVersion;
    // Publish first, so that the table the audio thread reads no longer names the old
    // buffer by the time it is retired.
    publish();
    retireSound(previous);
}

SampleCache::Result SampleCache::loadFile(const juce::File& file)
{
    const juce::String path = file.getFullPathName();
    if (path.isEmpty() || !file.exists() || file.isDirectory())
        return fail("File not found: " + path);

    // Saves the decoding only if the sound was stored under the current settings; after a change
    // of settings the file is read again and replaces it.
    if (isCurrent(path))
        return succeed();

    // The shared file decode checks the header before any framework reader sees the file and
    // reads no more than the file holds.
    auto decoded = decodeAudioFile(mFormats, file, 0.0);
    if (decoded.buffer == nullptr)
    {
        // Matches the decoder's exact wording: if either text changes there, the path drops out of
        // the message.
        const bool namesThePath =
            decoded.error == "Could not read audio file" || decoded.error == "Audio file is empty";
        return fail(namesThePath ? decoded.error + ": " + path : decoded.error);
    }
    return importAndInsert(path, std::move(*decoded.buffer), decoded.rate);
}

// Turns decoded audio into a sound ready to store, without touching mEntries. Failures come back
// as text in the result. After success, rate is the rate of the returned buffer, which may differ
// from sourceRate.
SampleCache::ImportResult SampleCache::importDecoded(Buffer decoded, double sourceRate)
{
    ImportResult result;
    result.sourceRate = sourceRate;
    result.rate = sourceRate;

    if (decoded.getNumSamples() == 0)
    {
        result.error = "Buffer is empty";
        return result;
    }
    if (exceedsLengthLimit(decoded.getNumSamples(), sourceRate))
    {
        result.error = tooLong;
        return result;
    }
    // At 1 Hz a few hundred frames would become millions at the engine rate.
    if (!isUsableSampleRate(sourceRate))
    {
        result.error = "Unsupported sample rate";
        return result;
    }

    {
        // The one conditioner is shared, so imports take turns on it; the resampling below runs
        // after the lock is released.
        std::lock_guard<std::mutex> lock(mConditioningMutex);
        // The conditioning changes its input in place; keep the decoded sound for the
        // fall-back below.
        Buffer working(decoded);
        auto conditioned = processImportedSample(mConditioner, working, sourceRate);
        if (conditioned.ok && conditioned.buffer != nullptr)
        {
            result.buffer = std::move(conditioned.buffer);
            result.sourceRate = conditioned.sourceRate;
            result.rate = conditioned.rate;
            result.ok = true;
        }
        else
        {
            // A failed conditioning is not an error: the sound plays as it was decoded.
            result.buffer = std::make_unique<Buffer>(std::move(decoded));
            result.rate = sourceRate;
            result.ok = true;
        }
    }

    const double target = getTargetRate();
    // Rates within half a hertz count as equal: for a target of 48000, 48000.4 stays as it is and
    // 44100 is resampled. If resampling gives nothing, the sound keeps its own rate and
    // result.rate still says so.
    if (target > 0.0 && (result.rate < target - 0.5 || result.rate > target + 0.5))
    {
        if (auto resampled = resampleBuffer(*result.buffer, result.rate, target))
        {
            result.buffer = std::move(resampled);
            result.rate = target;
        }
    }
    return result;
}

SampleCache::Result SampleCache::importAndInsert(const juce::String& id, Buffer buffer, double rate)
{
    auto imported = importDecoded(std::move(buffer), rate);
    if (imported.ok && imported.buffer != nullptr)
        return insertProcessed(id, imported.buffer, imported.rate);
    return fail(imported.error.isNotEmpty() ? imported.error : juce::String("Processing failed"));
}

// For an id that is already current this succeeds without taking the buffer, which then stays with
// the caller.
SampleCache::Result SampleCache::insertProcessed(const juce::String& id, std::unique_ptr<Buffer>& buffer,
                                                 double rate)
{
    if (buffer == nullptr)
        return fail("Null processed buffer");
    if (isCurrent(id))
        return succeed();
    store(id, buffer, rate);
    return succeed();
}

// Stores even when the id is current, unlike insertProcessed.
SampleCache::Result SampleCache::replaceProcessed(const juce::String& id, std::unique_ptr<Buffer>& buffer,
                                                  double rate)
{
    if (buffer == nullptr)
        return fail("Null processed buffer");
    store(id, buffer, rate);
    return succeed();
}

SampleCache::Result SampleCache::insertBuffer(const juce::String& id, Buffer buffer, double rate)
{
    if (buffer.getNumSamples() == 0)
        return fail("Buffer is empty");
    // Any sound already held under the id is enough here, even one from earlier settings, and the
    // new buffer is dropped.
    if (mEntries.count(id) != 0)
        return succeed();
    if (exceedsLengthLimit(buffer.getNumSamples(), rate))
        return fail(tooLong);
    return importAndInsert(id, std::move(buffer), rate);
}

// Stores a finished render under "pad:" and the number, so pad 5 becomes "pad:5". It replaces the
// previous render each time and is neither conditioned nor resampled.
SampleCache::Result SampleCache::storePadRender(Buffer buffer, int pad, double rate)
{
    if (buffer.getNumSamples() == 0)
        return fail("Buffer is empty");
    if (pad < 0 || pad > 31)
        return fail("Invalid pad index: " + juce::String(pad));
    auto owned = std::make_unique<Buffer>(std::move(buffer));
    store("pad:" + juce::String(pad), owned, rate);
    return succeed();
}

// Lists deep copies of the sounds whose rate differs from the given one by more than half a hertz,
// each with its present rate. The cache itself is unchanged; converted buffers come back through
// reconditionEntry.
std::vector<SampleCache::ReresampleEntry> SampleCache::reconditionAll(double rate) const
{
    std::vector<ReresampleEntry> list;
    if (rate <= 0.0)
        return list;
    for (const auto& [id, entry] : mEntries)
    {
        if (entry.buffer == nullptr || entry.rate <= 0.0)
            continue;
        if (entry.rate >= rate - 0.5 && entry.rate <= rate + 0.5)
            continue;
        list.push_back({id, std::make_unique<Buffer>(*entry.buffer), entry.rate});
    }
    return list;
}

// Puts a converted buffer in place of the stored sound. It is ignored, and stays with the caller,
// if the id has been evicted or its sound is already at the rate. Version and settings generation
// are kept.
void SampleCache::reconditionEntry(const juce::String& id, std::unique_ptr<Buffer>& buffer, double rate)
{
    if (buffer == nullptr)
        return;
    auto it = mEntries.find(id);
    if (it == mEntries.end() || it->second.buffer == nullptr)
        return;
    const double recorded = it->second.rate;
    if (recorded >= rate - 0.5 && recorded <= rate + 0.5)
        return;

    auto previous = replaceSound(id, it->second, buffer);
    it->second.rate = rate;
    publish();
    retireSound(previous);
}

// Removes the ids that begin with the prefix, except those keep answers true for; an empty keep
// spares none. The match is on plain text: "pad:1" also takes "pad:10" to "pad:19".
int SampleCache::evictWithPrefix(const juce::String& prefix,
                                 const std::function<bool(const juce::String&)>& keep)
{
    std::vector<juce::String> doomed;
    // Ids are gathered first, because erasing during this loop would invalidate its iterator.
    for (const auto& [id, entry] : mEntries)
        if (id.startsWith(prefix) && !(keep && keep(id)))
            doomed.push_back(id);
    if (doomed.empty())
        return 0;

    std::vector<ReplacedSound> removed;
    for (const auto& id : doomed)
    {
        auto it = mEntries.find(id);
        // Moved out before the erase, which would otherwise free buffers the audio thread may be
        // reading. One publish then covers all removals.
        removed.push_back({std::move(it->second.buffer), std::move(it->second.converted),
                           std::move(it->second.twinRequest)});
        mEntries.erase(it);
    }
    publish();
    for (auto& sound : removed)
        retireSound(sound);
    return static_cast<int>(doomed.size());
}

bool SampleCache::isCurrent(const juce::String& id) const
{
    auto it = mEntries.find(id);
    return it != mEntries.end() && it->second.generation == mSettingsGeneration;
}

// The pointer is borrowed: once the id is replaced or evicted, the buffer belongs to the retire
// list and may be freed later.
const SampleCache::Buffer* SampleCache::getBuffer(const juce::String& id) const
{
    auto it = mEntries.find(id);
    return it == mEntries.end() ? nullptr : it->second.buffer.get();
}

// Changes with each store, but not when a twin is attached or reconditionEntry swaps the buffer.
// An unknown id gives 0.
uint64_t SampleCache::getVersion(const juce::String& id) const
{
    auto it = mEntries.find(id);
    return it == mEntries.end() ? 0 : it->second.version;
}

std::optional<double> SampleCache::getRate(const juce::String& id) const
{
    auto it = mEntries.find(id);
    if (it == mEntries.end())
        return std::nullopt;
    return it->second.rate;
}
} // namespace ovra
