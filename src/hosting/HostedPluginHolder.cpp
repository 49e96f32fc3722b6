/*
 * Takes one hosted plug-in from its stored node through creation, adoption and preparation to the
 * render, and ends its life in order. mInstance owns the object while mPublished is the pointer
 * that counts as loaded, so an instance can be owned and still be out of the render's sight.
 * beginAsyncLoad leads to onInstanceCreated, which has the owner adopt the result and publishes it
 * once a block size is known. Exceptions thrown while the instance is prepared, reset or given its
 * trial block end in failWithException, which withdraws the pointer before the instance is given
 * up.
 */
#include "hosting/HostedPluginHolder.h"

#include "hosting/GuardedCreation.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/InstanceEndNotice.h"
#include "platform/LogLine.h"
#include "platform/XmlText.h"

#include <algorithm>
#include <cmath>

namespace ovra::hosted
{
namespace
{
// Samples at or above this magnitude (and NaN) are taken for a plug-in's garbage.
constexpr float hostedSampleLimit = 1.0e30f;
} // namespace

HostedPluginHolder::HostedPluginHolder(Kind kind)
    : mKind(kind)
    , mAlive(std::make_shared<std::atomic<bool>>(true))
{
    // The callback captures `this`, which is why the destructor clears it first.
    mChangeWatch.onChange = [this](const ChangeWatch::Report& report) { pluginChangedItsSettings(report); };
}

// The order matters: the change watch is silenced, the liveness flag turns false so that a late
// creation result is dropped, and the pointer is withdrawn before the instance behind it is let
// go.
HostedPluginHolder::~HostedPluginHolder()
{
    mChangeWatch.onChange = nullptr;
    mChangeWatch.beginQuiet();
    mAlive->store(false);
    mPublished.store(nullptr, std::memory_order_release);
    if (mInstance != nullptr)
    {
        announceInstanceEnd();
        letGoOfInstance(mInstance, mPrepared, this);
    }
}

juce::AudioPluginInstance* HostedPluginHolder::getInstanceIfLoaded() const noexcept
{
    // Null also for an instance that is owned but not published, such as one adopted while
    // mBlockSize is still 0.
    return isLoaded() ? mInstance.get() : nullptr;
}

void HostedPluginHolder::audioProcessorChanged(juce::AudioProcessor* processor, const ChangeDetails& details)
{
    if (details.latencyChanged && processor != nullptr)
        mLatency.store(processor->getLatencySamples(), std::memory_order_relaxed);
    // A program the plug-in loaded, or a state it says it changed (the owner sees whether its
    // settings did change: a restart for a new latency says the same).
    if (details.programChanged || details.nonParameterStateChanged)
        mChangeWatch.stateChanged();
}

//==============================================================================
void HostedPluginHolder::beginAsyncLoad(const juce::ValueTree& ownerNode)
{
    // When no plug-in is named, the flags and the error text of an earlier attempt stay as they
    // are.
    if (!readStoredPlugin(ownerNode, mStoredPluginNode, mDescription, mLoadedUid))
        return;

    mNotFound = false;
    mErrorText.clear();
    mNoAudioOutput = false;
    juce::PluginDescription found;
    if (!resolveInstalledDescription(mContext, mDescription, found))
    {
        mNotFound = true;
        return;
    }
    mResolved = found;
    // An instrument's owner compares the stored description with the pad's tree, so there
    // the found entry only names what is created.
    if (mKind == Kind::effect)
        mDescription = found;
    mLoading = true;
    // The callback holds a bare `this`, so mAlive travels with the request to tell whether the
    // holder still exists when the result arrives.
    createInstanceAsyncGuarded(
        mContext, mResolved, mPluginSampleRate, mBlockSize, mKind == Kind::instrument, mStoredState, mAlive,
        [this](std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
        { onInstanceCreated(std::move(instance), error); });
}

void HostedPluginHolder::onInstanceCreated(std::unique_ptr<juce::AudioPluginInstance> instance,
                                           const juce::String& error)
{
    // Cleared ahead of every exit below, so a refused, failed or surplus result also ends the
    // loading state.
    mLoading = false;
    if (isLoaded())
        return letGoOfInstance(instance, false, nullptr); // the one in use stays

    mNotFound = false;
    mErrorText.clear();
    mNoAudioOutput = false;
    if (instance == nullptr)
    {
        // This flag covers a failed creation as well as a plug-in that was not matched; only the
        // failed creation also sets mErrorText.
        mNotFound = true;
        mErrorText = describeLoadFailure(mDescription, error);
        return;
    }

    try
    {
        // What the plug-in says while it is laid out, asked for its parameters and given its
        // state is the host's own doing.
        const ChangeWatch::QuietScope quiet(mChangeWatch);
        // The pointer is passed by reference, so an instance the owner refuses without taking it
        // is still held here and can be let go.
        if (!adoptInstance(instance))
            return letGoOfInstance(instance, false, nullptr);
    }
    catch (...)
    {
        // The exception may come before or after takeInstance: `instance` still holds the object
        // in the first case, and failWithException deals with mInstance in the second.
        abandonInstance(instance, this);
        failWithException(std::current_exception());
        return;
    }

    if (mBlockSize >= 1)
        publish();
}

void HostedPluginHolder::prepareNewInstance(juce::AudioPluginInstance& instance)
{
    if (mBlockSize >= 1)
    {
        instance.setRateAndBufferSizeDetails(mPluginSampleRate, mBlockSize);
        instance.prepareToPlay(mPluginSampleRate, mBlockSize);
        mPrepared = true;
        mPreparedSampleRate = mPluginSampleRate;
    }
    else
    {
        // Lets a later prepareInstance skip releaseResources on an instance that was never
        // prepared.
        mPrepared = false;
    }
}

void HostedPluginHolder::takeInstance(std::unique_ptr<juce::AudioPluginInstance> instance)
{
    if (mInstance != nullptr)
    {
        // Announced while mSerial is still the old instance's number; the new one is assigned
        // below.
        announceInstanceEnd();
        // Its own preparation is not known here (the flag is the new one's): a release of an
        // instance that is not active does nothing.
        letGoOfInstance(mInstance, true, this);
    }
    mInstance = std::move(instance);
    mChangeWatch.reset();
    mSerial = InstanceEndNotice::nextInstanceSerial();
    // Read here because a latency set during preparation was reported before this listener was
    // attached.
    mLatency.store(mInstance->getLatencySamples(), std::memory_order_relaxed);
    mInstance->addListener(this);
}

void HostedPluginHolder::publish()
{
    // The trial block runs only while nothing is published. With the pointer already out, the
    // render may be inside processBlock, and a call from here would put two threads in one
    // instance.
    if (mPublished.load(std::memory_order_acquire) == nullptr)
    {
        try
        {
            // processBlock works in place, so the buffer needs the larger channel count: 2 inputs
            // and 6 outputs give 6 channels.
            juce::AudioBuffer<float> silence(
                juce::jmax(1, mInstance->getTotalNumInputChannels(), mInstance->getTotalNumOutputChannels()),
                juce::jmax(1, mBlockSize));
            silence.clear();
            juce::MidiBuffer noEvents;
            mInstance->processBlock(silence, noEvents);
        }
        catch (...)
        {
            failWithException(std::current_exception());
            return;
        }
    }
    takeReportedTail();
    // The release store pairs with the acquire load in isLoaded, so a thread that sees the pointer
    // also sees the preparation done before it.
    mPublished.store(mInstance.get(), std::memory_order_release);
    if (mOnLoaded)
        mOnLoaded();
}

void HostedPluginHolder::restoreStoredState()
{
    if (!platform::stateChunkIsSafeToParse(mStoredState.getData(), mStoredState.getSize()))
    {
        platform::logLine("Hosting", "The stored state of " + mResolved.name +
                                     " could not be read safely; the plug-in starts from its own defaults");
        return;
    }
    const ChangeWatch::QuietScope quiet(mChangeWatch);
    mInstance->setStateInformation(mStoredState.getData(), static_cast<int>(mStoredState.getSize()));
}

void HostedPluginHolder::announceInstanceEnd()
{
    if (mInstance != nullptr && mContext.instanceEnds != nullptr)
        mContext.instanceEnds->instanceEnding(mSerial);
}

// The end is announced first, while the instance and its serial are still in place. The owner then
// forgets its pointers before the object is given up.
void HostedPluginHolder::failWithException(std::exception_ptr error)
{
    announceInstanceEnd();
    // One exchange both withdraws the pointer and tells whether the render could have seen it,
    // which decides below between keeping the object and abandoning it.
    const bool wasPublished = mPublished.exchange(nullptr, std::memory_order_acq_rel) != nullptr;
    mErrorText = describeLoadFailure(mDescription, describeException(error));
    mNotFound = true;
    instanceDropped();
    if (wasPublished && mInstance != nullptr)
    {
        // A render may still be inside it: it is kept, unused, rather than freed under it.
        mInstance->removeListener(this);
        (void) mInstance.release();
    }
    abandonInstance(mInstance, this);
    mTailSamples.store(0, std::memory_order_relaxed);
    mPrepared = false;
}

//==============================================================================
bool HostedPluginHolder::prepareInstance(double sampleRate, int blockSize)
{
    try
    {
        if (mPrepared)
            mInstance->releaseResources();
        // Set before prepareToPlay so that a plug-in asking for its own rate or block size there
        // gets the new values.
        mInstance->setRateAndBufferSizeDetails(sampleRate, blockSize);
        mInstance->prepareToPlay(sampleRate, blockSize);
    }
    catch (...)
    {
        failWithException(std::current_exception());
        return false;
    }
    mPrepared = true;
    mPreparedSampleRate = sampleRate;
    // Asked again because a latency in samples can change with the rate.
    mLatency.store(mInstance->getLatencySamples(), std::memory_order_relaxed);
    takeReportedTail();
    return true;
}

void HostedPluginHolder::takeReportedTail() noexcept
{
    double seconds = 0.0;
    double rate = 0.0;
    if (mInstance != nullptr)
    {
        try
        {
            seconds = mInstance->getTailLengthSeconds();
            rate = mInstance->getSampleRate();
        }
        catch (...)
        {
            seconds = 0.0;
        }
    }
    // Written as negated comparisons so that NaN fails them too and counts as no tail.
    if (!(seconds > 0.0) || !(rate > 0.0))
        seconds = 0.0;
    seconds = std::min(seconds, maxReportedTailSeconds); // an endless tail too
    // Rounded up so the tail is not cut short: 2.5 s at 44100 gives 110250 samples. An infinite
    // tail was capped at 30 s above, which gives 1323000 and keeps the conversion to int finite.
    mTailSamples.store(static_cast<int>(std::ceil(seconds * rate)), std::memory_order_relaxed);
}

void HostedPluginHolder::resetInstance()
{
    if (mInstance == nullptr)
        return;
    try
    {
        mInstance->reset();
    }
    catch (...)
    {
        failWithException(std::current_exception());
    }
}

// Asks mInstance, so an instance not yet published answers too. A plug-in that throws here is
// kept, unlike in resetInstance, and the stored state stands in for its answer.
juce::MemoryBlock HostedPluginHolder::pluginState() const
{
    if (mInstance != nullptr)
    {
        try
        {
            juce::MemoryBlock state;
            mInstance->getStateInformation(state);
            return state;
        }
        catch (...)
        {
            return mStoredState;
        }
    }
    return mStoredState;
}

//==============================================================================
void HostedPluginHolder::sizeScratch()
{
    mScratch.setSize(mScratchChannels, std::max(1, mBlockSize));
    mScratch.clear();
}

void HostedPluginHolder::copyScratchInto(juce::AudioBuffer<float>& buffer, int channels, int count) const noexcept
{
    const int scratchChannels = std::min(mScratchChannels, mScratch.getNumChannels());
    // The last scratch channel to read. A mono main output gives 0, so both channels of a stereo
    // buffer receive scratch channel 0; the inner maximum keeps the index from going below 0.
    const int sourceMax = std::max(1, std::min(mMainOutputChannels, scratchChannels)) - 1;
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::copy(buffer.getWritePointer(ch), mScratch.getReadPointer(std::min(ch, sourceMax)),
                                          count);
}

void HostedPluginHolder::sanitiseAndMeter(juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* samples = buffer.getWritePointer(ch);
        for (int i = 0; i < numSamples; ++i)
        {
            const float magnitude = std::abs(samples[i]);
            // Also true for NaN: the comparison fails, so the sample is replaced.
            if (!(magnitude < hostedSampleLimit))
                samples[i] = 0.0f;
            else
                peak = std::max(peak, magnitude);
        }
    }
    // A peak of 0.5 reads about -6 dB, and 1e-7 would be -140 and is raised to -120. Silence skips
    // the logarithm, which has no finite value at 0.
    float meter = peak > 0.0f ? std::max(meterFloor, 20.0f * std::log10(peak)) : meterFloor;
    // Readings of 200 dB and up are stored as the floor: a peak of 1e12 would give 240. The
    // samples themselves are left alone here.
    if (!(std::abs(meter) < 200.0f))
        meter = meterFloor;
    mMeterDb.store(meter, std::memory_order_relaxed);
}
} // namespace ovra::hosted
