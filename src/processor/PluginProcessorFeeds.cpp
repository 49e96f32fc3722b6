#include "processor/PluginProcessor.h"

#include "framework/feeds/ServiceAddresses.h"
#include "platform/SettingsFolder.h"
#include "project/BuildInfo.h"

namespace ovra
{
void PluginProcessor::createFeeds()
{
    mNewsFetcher = std::make_unique<qoru::news::JuceNewsFetcher>();
    mNewsStore = std::make_unique<qoru::news::JuceNewsStore>(platform::makerDataFolder(), "ovra");
    // The client's log lines are not kept.
    mNewsClient = std::make_unique<qoru::news::NewsFeedClient>(
        mNewsFetcher.get(), mNewsStore.get(), qoru::newsServiceBaseUrl(), "ovra", [](std::string_view) {});
}

void PluginProcessor::startFeeds()
{
    if (mNewsClient != nullptr)
        mNewsClient->start();
    if (mUpdateCheck == nullptr)
    {
        // The wrapper type is known only once the processor is built.
        const bool skip = wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3;
        mUpdateCheck =
            std::make_unique<qorm::UpdateCheckOwner>(qoru::updateServiceBaseUrl(), skip, project::appVersion);
        mUpdateCheck->start();
    }
}
} // namespace ovra
