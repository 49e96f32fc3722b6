/*
 * Maps device output channels to the engine's output buses and builds the per-group routing table
 * and the list of output choices from that. In the standalone app the chosen main pair trades
 * places with channels 0 and 1, so buses 0 and 1 are the main pair on whichever channels it sits.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/MixerGroups.h"
#include "processor/settings/OutputRouting.h"

#include <algorithm>
#include <array>
#include <set>

namespace ovra
{
void PluginProcessor::setMainOutputChannel(int channel)
{
    mMainOutputChannel = channel;
}

int PluginProcessor::mainPairDeviceChannel() const
{
    if (!isStandalone())
        return 0;
    const int m = mMainOutputChannel;
    // The pair must start on an even channel and fit whole: with 4 outputs, 2 is accepted, while
    // 3, 4 and -1 fall back to 0.
    return m >= 0 && m % 2 == 0 && m + 1 < outputChannelCount() ? m : 0;
}

int PluginProcessor::outputBusOfDeviceChannel(int deviceChannel) const
{
    // With the main pair at 4, device channels 4 and 5 become buses 0 and 1, 0 and 1 become 4 and
    // 5, and 2 stays 2.
    const int m = mainPairDeviceChannel();
    if (m == 0)
        return deviceChannel;
    if (deviceChannel == 0 || deviceChannel == 1)
        return m + deviceChannel;
    if (deviceChannel == m || deviceChannel == m + 1)
        return deviceChannel - m;
    return deviceChannel;
}

void PluginProcessor::pushOutputRoutingToEngine()
{
    const int n = outputChannelCount();
    std::array<std::pair<int, int>, MixerGroups::lastGroup + 1> table{};
    for (int i = 0; i < MixerGroups::lastGroup; ++i)
    {
        auto& entry = table[static_cast<size_t>(i + 1)];
        if (n <= 0)
        {
            entry = {0, 1};
            continue;
        }
        const int bus = mOutputRouting->outputBusOf(i, 0);
        const int width = mOutputRouting->outputWidthOf(i, 2) == 1 ? 1 : 2;
        // An assignment that does not fit goes to the main outputs: with 4 channels, bus 3 at
        // width 2 would need a fifth, so it becomes {0, 2}.
        entry = bus >= 0 && bus + width <= n ? std::pair{bus, width} : std::pair{0, std::min(n, 2)};
    }
    table[0] = table[1];
    mEngine->setOutputAssignments(table);
}

std::vector<int> PluginProcessor::groupChannelList() const
{
    // The set sorts the groups and merges those that clamp to the same number.
    std::set<int> groups;
    for (const auto& [group, pads] : mMixerGroups->padGroupTable())
        if (!pads.empty())
            groups.insert(std::clamp(group, MixerGroups::firstGroup, MixerGroups::lastGroup));
    return {groups.begin(), groups.end()};
}

std::vector<PluginProcessor::OutputChoice> PluginProcessor::outputChannelPairNames() const
{
    const int n = outputChannelCount();
    std::vector<OutputChoice> choices;
    if (n <= 0)
        return choices;
    const int m = mainPairDeviceChannel();
    if (n >= 2)
    {
        choices.push_back({0, 2, "Out " + juce::String(m + 1) + "-" + juce::String(m + 2) + " (Main)"});
        for (int d = 0; d + 1 < n; d += 2)
            if (d != m)
                choices.push_back(
                    {outputBusOfDeviceChannel(d), 2, "Out " + juce::String(d + 1) + "-" + juce::String(d + 2)});
    }
    for (int d = 0; d < n; ++d)
        choices.push_back({outputBusOfDeviceChannel(d), 1, "Out " + juce::String(d + 1)});
    return choices;
}
} // namespace ovra
