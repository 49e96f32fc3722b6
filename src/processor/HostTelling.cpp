/*
 * Passes latency, parameter-name and session notices to HostNotices once createNotices has made
 * it; before that, latency and names go straight to the processor and session edits are dropped.
 * Each path to the host checks mLetGo first, so nothing new goes out after letGo. A latency that a
 * prepare reports on the message thread during a restore is parked in mHeldLatency until the
 * restore's end.
 */
#include "processor/HostTelling.h"

#include "processor/HostNotices.h"

namespace ovra
{
HostTelling::HostTelling(juce::AudioProcessor& processor) noexcept
    : mProcessor(processor)
{
}

HostTelling::~HostTelling() = default;

void HostTelling::createNotices()
{
    mNotices = std::make_unique<HostNotices>(mProcessor);
}

bool HostTelling::hostHearsNow() const noexcept
{
    if (mLetGo.load())
        return false;
    return mNotices != nullptr ? HostNotices::onHostsEventLoop() : juce::MessageManager::existsAndIsCurrentThread();
}

void HostTelling::letGo() noexcept
{
    // Raised before the waiting notices are dropped, so calls that start from here on turn back
    // instead of noting something new.
    mLetGo.store(true);
    if (mNotices != nullptr)
        mNotices->forget();
}

void HostTelling::tellLatency(int samples)
{
    if (mLetGo.load())
        return;
    if (mNotices != nullptr)
        mNotices->noteLatency(samples);
    else
        mProcessor.setLatencySamples(samples);
}

void HostTelling::tellParameterInfoChanged()
{
    if (mLetGo.load())
        return;
    if (mNotices != nullptr)
        mNotices->noteParameterInfoChanged();
    else
        mProcessor.updateHostDisplay(juce::AudioProcessor::ChangeDetails().withParameterInfoChanged(true));
}

void HostTelling::tellWhatWaits()
{
    if (mNotices != nullptr && !mLetGo.load())
        mNotices->tellFromHostCall();
}

// The framework's wrapper passes a non-parameter state change on as the host's own notice
// (VST3: IComponentHandler2::setDirty).
void HostTelling::tellSessionEdited()
{
    if (mNotices != nullptr && !mApplyingHostWrites && !mLetGo.load())
        mNotices->noteSessionChanged();
}

void HostTelling::tellLatencyOfPrepare(int samples)
{
    if (mRestoring && juce::MessageManager::existsAndIsCurrentThread())
        mHeldLatency = samples;
    else
        tellLatency(samples);
}

void HostTelling::setRestoring(bool restoring)
{
    mRestoring = restoring;
    // markRestoring clears the flag without this step, so a restore that uses it must call
    // tellHeldLatency itself.
    if (!restoring && mHeldLatency.has_value())
    {
        tellHeldLatency();
        tellWhatWaits();
    }
}

void HostTelling::tellHeldLatency()
{
    if (!mHeldLatency.has_value())
        return;
    tellLatency(*mHeldLatency);
    mHeldLatency.reset();
}
} // namespace ovra
