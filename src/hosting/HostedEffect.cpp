#include "hosting/HostedEffect.h"

#include "effects/EffectType.h"
#include "hosting/HostedBusLayout.h"
#include "hosting/HostedParameterTable.h"
#include "hosting/HostedPluginDescription.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"
#include "realtime/ThreadMap.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr int hostedEffectMidiBytes = 4096;

juce::StringArray sixKnobIds(juce::StringArray ids)
{
    while (ids.size() > HostedEffect::knobCount)
        ids.remove(ids.size() - 1);
    while (ids.size() < HostedEffect::knobCount)
        ids.add({});
    return ids;
}
} // namespace

HostedEffect::HostedEffect()
    : HostedPluginHolder(Kind::effect)
{
    mKnobIds = sixKnobIds({});
    for (auto& index : mExposedIndex)
        index.store(-1, std::memory_order_relaxed);
    mSyncedIndex.fill(-1);
    mEmptyMidi.ensureSize(hostedEffectMidiBytes);
}

HostedEffect::~HostedEffect()
{
    mPendingResetTimer.stopTimer();
}

int HostedEffect::getType() const
{
    return hostedPluginEffectType;
}

int HostedEffect::getExposedIndex(int i) const noexcept
{
    return i >= 0 && i < maxExposed ? mExposedIndex[static_cast<size_t>(i)].load(std::memory_order_relaxed)
                                    : -1;
}

//==============================================================================
juce::StringArray HostedEffect::readKnobParameterList(const juce::ValueTree& slot)
{
    juce::StringArray lines;
    const auto text = slot.getProperty(ids::hostedKnobParams).toString();
    if (text.isNotEmpty())
        lines.addTokens(text.replace("\r\n", "\n"), "\n", {});
    return sixKnobIds(lines);
}

void HostedEffect::writeKnobParameterList(juce::ValueTree& slot, const juce::StringArray& ids,
                                          juce::UndoManager* undoManager)
{
    const auto six = sixKnobIds(ids);
    bool any = false;
    for (const auto& id : six)
        any = any || id.isNotEmpty();
    if (any)
        slot.setProperty(ids::hostedKnobParams, six.joinIntoString("\n"), undoManager);
    else
        slot.removeProperty(ids::hostedKnobParams, undoManager);
}

//==============================================================================
bool HostedEffect::adoptInstance(std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    hosted::applyEffectBusLayout(*instance);
    if (!hosted::hasUsableOutput(*instance))
    {
        mNoAudioOutput = true;
        return false;
    }
    mMainInputChannels = instance->getBusCount(true) > 0 ? instance->getChannelCountOfBus(true, 0) : 0;
    mMainOutputChannels = instance->getChannelCountOfBus(false, 0);
    mScratchChannels = std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());

    prepareNewInstance(*instance);
    sizeScratch();
    sizeSettleBuffer();
    takeInstance(std::move(instance));
    mPendingResetTimer.startTimer(pendingResetPollMs);

    hosted::buildParameterTable(*mInstance, maxExposed, mPluginTable, mPluginParameters, mPluginEnabled);
    EffectParamTable exposed;
    mExposedCount = 0;
    for (size_t i = 0; i < mPluginTable.size() && mExposedCount < maxExposed; ++i)
    {
        if (!mPluginEnabled[i])
            continue;
        const auto n = static_cast<size_t>(mExposedCount++);
        mExposedIndex[n].store(static_cast<int>(i), std::memory_order_relaxed);
        mSyncedIndex[n] = static_cast<int>(i);
        mLastSent[n].store(mPluginParameters[i] != nullptr ? mPluginParameters[i]->getValue() : 0.0f);
        exposed.push_back(mPluginTable[i]);
    }
    setParameterTable(exposed);

    applyKnobAssignment();
    // The slot's state, then its values over it (the publishing block takes them into the
    // plug-in's own state).
    if (mStoredState.getSize() > 0)
        restoreStoredState();
    applyParameterValues(mStoredParams, {});
    completeRecord();

    for (int n = 0; n < mExposedCount; ++n)
    {
        const auto index = static_cast<size_t>(mExposedIndex[static_cast<size_t>(n)].load());
        const auto& d = getParameterTable()[static_cast<size_t>(n)];
        const float value = mPluginParameters[index] != nullptr
                                ? std::clamp(mPluginParameters[index]->getValue(), d.minValue, d.maxValue)
                                : d.defaultValue;
        setValue(n, value);
        mLastSent[static_cast<size_t>(n)].store(value);
        mSyncedIndex[static_cast<size_t>(n)] = static_cast<int>(index);
    }
    return true;
}

//==============================================================================
void HostedEffect::applyKnobAssignment()
{
    if (mInstance == nullptr || mExposedCount < 1)
        return;
    const int n = std::min(mExposedCount, static_cast<int>(mPluginTable.size()));
    const int k = std::min(n, knobCount);
    // A parameter the plug-in does not offer to the user is never a knob's.
    std::vector<bool> chosen(mPluginTable.size(), false);
    for (size_t i = 0; i < mPluginTable.size(); ++i)
        chosen[i] = !mPluginTable[i].automatable;
    std::vector<int> order;
    auto lowestFree = [&chosen]
    {
        for (size_t i = 0; i < chosen.size(); ++i)
            if (!chosen[i])
                return static_cast<int>(i);
        return -1;
    };
    for (int knob = 0; knob < k; ++knob)
    {
        const auto id = knob < mKnobIds.size() ? mKnobIds[knob] : juce::String();
        int pick = -1;
        if (id.isNotEmpty())
            for (size_t i = 0; i < mPluginTable.size(); ++i)
                if (!chosen[i] && mPluginTable[i].id == id)
                {
                    pick = static_cast<int>(i);
                    break;
                }
        if (pick < 0)
            pick = lowestFree();
        if (pick < 0)
            break;
        chosen[static_cast<size_t>(pick)] = true;
        order.push_back(pick);
    }
    while (static_cast<int>(order.size()) < n)
    {
        const int pick = lowestFree();
        if (pick < 0)
            break;
        chosen[static_cast<size_t>(pick)] = true;
        order.push_back(pick);
    }

    auto table = getParameterTable();
    bool tableChanged = false;
    for (size_t i = 0; i < order.size() && i < table.size(); ++i)
    {
        if (order[i] == mExposedIndex[i].load())
            continue;
        const auto index = static_cast<size_t>(order[i]);
        mExposedIndex[i].store(order[i], std::memory_order_relaxed);
        table[i] = mPluginTable[index];
        tableChanged = true;
    }
    if (!tableChanged)
        return;
    std::vector<float> values;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto index = static_cast<size_t>(mExposedIndex[i].load());
        const auto& d = table[i];
        const float value =
            mPluginParameters[index] != nullptr ? mPluginParameters[index]->getValue() : d.defaultValue;
        values.push_back(std::clamp(value, d.minValue, d.maxValue));
    }
    setParameterTable(table);
    for (size_t i = 0; i < values.size(); ++i)
        setValue(static_cast<int>(i), values[i]);
}

EffectParamTable HostedEffect::getKnobChoices() const
{
    EffectParamTable choices;
    for (const auto& descriptor : mPluginTable)
        if (descriptor.automatable)
            choices.push_back(descriptor);
    return choices;
}

float HostedEffect::getParameterValue(int index) const
{
    if (index < 0 || index >= getParamCount())
        return 0.0f;
    if (isLoaded() && index < mExposedCount)
    {
        const auto plugin = mExposedIndex[static_cast<size_t>(index)].load();
        if (plugin >= 0 && plugin < static_cast<int>(mPluginParameters.size()) &&
            mPluginParameters[static_cast<size_t>(plugin)] != nullptr)
            return mPluginParameters[static_cast<size_t>(plugin)]->getValue();
    }
    return getValueById(getParameterTable()[static_cast<size_t>(index)].id);
}

void HostedEffect::setParameter(int index, float value)
{
    if (!isLoaded() || index < 0 || index >= mExposedCount)
        return;
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || !messages->isThisTheMessageThread())
        return; // the audio thread's push delivers it
    const auto plugin = mExposedIndex[static_cast<size_t>(index)].load();
    if (plugin < 0 || plugin >= static_cast<int>(mPluginParameters.size()) ||
        mPluginParameters[static_cast<size_t>(plugin)] == nullptr)
        return;
    try
    {
        mPluginParameters[static_cast<size_t>(plugin)]->setValue(value);
    }
    catch (...)
    {
        failWithException(std::current_exception());
        return;
    }
    mLastSent[static_cast<size_t>(index)].store(value);
    takeReportedTail(); // a delay's time, say, sets how long it rings
}

//==============================================================================
void HostedEffect::prepare(double sampleRate, int maxBlockSize)
{
    mPluginSampleRate = sampleRate;
    mBlockSize = maxBlockSize;
    sizeScratch();
    sizeSettleBuffer();
    mEmptyMidi.ensureSize(hostedEffectMidiBytes);

    if (mInstance != nullptr && maxBlockSize > 0 && prepareInstance(sampleRate, maxBlockSize) && !isLoaded())
        publish();
    Effect::prepare(sampleRate, maxBlockSize);
}

void HostedEffect::clearBuffers() noexcept
{
    Effect::clearBuffers();
    requestClear();
}

void HostedEffect::requestClear() noexcept
{
    askForReset(ResetStep::held);
}

void HostedEffect::requestClearAfterSilence() noexcept
{
    askForReset(ResetStep::afterSilence);
}

void HostedEffect::askForReset(ResetStep step) noexcept
{
    mMeterDb.store(meterFloor, std::memory_order_relaxed);
    // A plug-in that has not run since its last reset (or since it was made) holds nothing.
    if (!mRanSinceReset.load(std::memory_order_acquire))
        return;
    if (!threads::isRealTimeRender())
    {
        resetAndSettle();
        return;
    }
    // A waiting reset may only grow stricter; one that runs already covers the request (nothing
    // runs the plug-in meanwhile).
    auto current = mReset.load(std::memory_order_seq_cst);
    while (current == ResetStep::none || (current == ResetStep::afterSilence && step == ResetStep::held))
        if (mReset.compare_exchange_weak(current, step, std::memory_order_seq_cst))
            return;
}

void HostedEffect::carryOutPendingReset()
{
    // Only a reset that still waits is taken: one a block withdrew meanwhile is not, as that
    // block runs the plug-in.
    auto taken = mReset.load(std::memory_order_seq_cst);
    while (taken == ResetStep::afterSilence || taken == ResetStep::held)
        if (mReset.compare_exchange_weak(taken, ResetStep::running, std::memory_order_seq_cst))
        {
            runTakenReset();
            return;
        }
}

void HostedEffect::resetAndSettle() noexcept
{
    // Taking the reset: from none (asked here and now) or from a waiting one. A reset that runs
    // on another thread (the message thread's and an offline render's) covers this one: nothing
    // runs the plug-in until it is done.
    auto taken = mReset.load(std::memory_order_seq_cst);
    do
    {
        if (taken == ResetStep::running)
            return;
    } while (!mReset.compare_exchange_weak(taken, ResetStep::running, std::memory_order_seq_cst));
    runTakenReset();
}

void HostedEffect::runTakenReset() noexcept
{
    const bool owner = juce::Thread::getCurrentThreadId() == mOwnerThread;
    bool done = true;
    juce::AudioPluginInstance* plugin = nullptr;
    if (owner)
    {
        resetInstance(); // a plug-in that throws is dropped
        plugin = getInstanceIfLoaded();
    }
    else
    {
        // An offline render's thread: the running plug-in, whose failure the message thread
        // deals with when it tries again.
        plugin = mPublished.load(std::memory_order_acquire);
        try
        {
            if (plugin != nullptr)
                plugin->reset();
        }
        catch (...)
        {
            plugin = nullptr;
            done = false;
        }
    }
    if (plugin != nullptr)
        done = settle(*plugin, owner);
    if (done)
        mRanSinceReset.store(false, std::memory_order_release);
    // Not done: held until the message thread has tried again.
    mReset.store(done ? ResetStep::none : ResetStep::held, std::memory_order_seq_cst);
}

bool HostedEffect::settle(juce::AudioPluginInstance& plugin, bool owner) noexcept
{
    // A plug-in just reset may still glide its own settings in (a mix, a gain) over its first
    // samples: it is given silence the render does not hear, as a new one is before it is used.
    const int block = mSettle.getNumSamples();
    if (block < 1 || mSettle.getNumChannels() < 1)
        return true;
    const int total = std::max(block, static_cast<int>(std::ceil(settleSeconds * mPluginSampleRate)));
    try
    {
        for (int done = 0; done < total; done += block)
        {
            mSettle.clear();
            mSettleMidi.clear();
            plugin.processBlock(mSettle, mSettleMidi);
        }
    }
    catch (...)
    {
        if (!owner)
            return false;
        failWithException(std::current_exception());
    }
    return true;
}

void HostedEffect::sizeSettleBuffer()
{
    mSettle.setSize(std::max(1, mScratchChannels), std::max(1, mBlockSize));
    mSettle.clear();
    mSettleMidi.ensureSize(hostedEffectMidiBytes);
}

void HostedEffect::process(juce::AudioBuffer<float>& buffer, int numSamples,
                           const EffectTransportInfo* transport, const float* sidechain) noexcept
{
    (void)transport;
    (void)sidechain;
    auto* plugin = mPublished.load(std::memory_order_acquire);
    const int channels = buffer.getNumChannels();
    if (numSamples < 1 || plugin == nullptr || channels < 1 || mBlockSize < 1)
        return;
    const int n = std::min({numSamples, mBlockSize, buffer.getNumSamples()});
    // A reset asked for after the plug-in fell silent for its whole tail is withdrawn: nothing it
    // holds can sound, and it runs as it is. One asked for while it may still sound, or one that
    // runs, holds it until the message thread has emptied it: not run, it passes its input
    // through unchanged, as while it loads, so that nothing it held sounds.
    auto step = mReset.load(std::memory_order_seq_cst);
    if (step == ResetStep::afterSilence && mReset.compare_exchange_strong(step, ResetStep::none))
        step = ResetStep::none;
    if (step != ResetStep::none)
        return;
    const juce::ScopedNoDenormals noDenormals;
    mEmptyMidi.clear();

    for (int i = 0; i < mExposedCount; ++i)
    {
        const auto slot = static_cast<size_t>(i);
        const int index = mExposedIndex[slot].load(std::memory_order_relaxed);
        // What was last sent is read before the value: the message thread writes the value
        // first when it takes the plug-in's own values, so a stale value is never pushed over them.
        const float sent = mLastSent[slot].load(std::memory_order_acquire);
        const float value = getValue(i);
        if (index != mSyncedIndex[slot])
        {
            mSyncedIndex[slot] = index;
            mLastSent[slot].store(value, std::memory_order_relaxed);
            continue;
        }
        if (value == sent)
            continue;
        if (index >= 0 && index < static_cast<int>(mPluginParameters.size()) &&
            mPluginParameters[static_cast<size_t>(index)] != nullptr)
            mPluginParameters[static_cast<size_t>(index)]->setValue(value);
        mLastSent[slot].store(value, std::memory_order_relaxed);
    }

    if (mScratchChannels == 2 && mMainInputChannels == 2 && mMainOutputChannels == 2 && channels >= 2)
    {
        float* pointers[2] = {buffer.getWritePointer(0), buffer.getWritePointer(1)};
        juce::AudioBuffer<float> view(pointers, 2, n);
        plugin->processBlock(view, mEmptyMidi);
    }
    else
    {
        const int count = std::min(n, mScratch.getNumSamples());
        const int scratchChannels = std::min(mScratchChannels, mScratch.getNumChannels());
        for (int ch = 0; ch < scratchChannels; ++ch)
            juce::FloatVectorOperations::clear(mScratch.getWritePointer(ch), count);
        if (!buffer.hasBeenCleared())
        {
            if (mMainInputChannels == 1 && channels >= 2)
            {
                juce::FloatVectorOperations::copyWithMultiply(mScratch.getWritePointer(0),
                                                              buffer.getReadPointer(0), 0.5f, count);
                juce::FloatVectorOperations::addWithMultiply(mScratch.getWritePointer(0),
                                                             buffer.getReadPointer(1), 0.5f, count);
            }
            else
            {
                for (int ch = 0; ch < std::min(mMainInputChannels, scratchChannels); ++ch)
                    juce::FloatVectorOperations::copy(mScratch.getWritePointer(ch),
                                                      buffer.getReadPointer(std::min(ch, channels - 1)),
                                                      count);
            }
        }
        juce::AudioBuffer<float> view(mScratch.getArrayOfWritePointers(), scratchChannels, count);
        plugin->processBlock(view, mEmptyMidi);
        copyScratchInto(buffer, channels, count);
    }

    sanitiseAndMeter(buffer, channels, n);
    mRanSinceReset.store(true, std::memory_order_relaxed);
}

//==============================================================================
void HostedEffect::installAsEffectMaker() noexcept
{
    setHostedEffectMaker([]() -> std::unique_ptr<Effect> { return std::make_unique<HostedEffect>(); });
}
} // namespace ovra
