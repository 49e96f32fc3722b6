/*
 * Turns device names, channel names, rates and buffer sizes into list entries, and maps stored or
 * current values back to the id of an entry. Each builder and its selection function rely on the
 * same id arithmetic, so the two have to change together. Nothing here keeps state or touches a
 * device. A value that matches no entry selects id 1 for outputs and inputs, but 0 for rates and
 * buffer sizes.
 */
#include "ui/settings/AudioDeviceChoices.h"

#include "engine/AudioInputManager.h"
#include "platform/Utf8Text.h"

#include <cmath>

namespace ovra::ui::audiochoices
{
std::vector<Item> outputItems(const juce::StringArray& outputNames)
{
    std::vector<Item> items{{1, "System Default"}};
    for (int i = 0; i < outputNames.size(); ++i)
        if (outputNames[i].isNotEmpty())
            items.push_back({i + 2, platform::wellFormedText(outputNames[i])});
    return items;
}

int outputSelection(const juce::StringArray& outputNames, const juce::String& stored)
{
    if (stored.isEmpty())
        return 1;
    // The raw name is searched, not the repaired text that the item shows, because the setting
    // holds the raw name.
    const int index = outputNames.indexOf(stored);
    return index < 0 ? 1 : index + 2;
}

std::vector<Item> mainOutputItems(int outputCount)
{
    std::vector<Item> items;
    // An odd last output gets no entry: 5 outputs give "Out 1-2" and "Out 3-4" only.
    for (int r = 0; r + 1 < outputCount; r += 2)
        items.push_back({r / 2 + 1, "Out " + juce::String(r + 1) + "-" + juce::String(r + 2)});
    return items;
}

int mainOutputSelection(int mainChannel, int outputCount)
{
    // Channel 2 of 4 outputs gives id 2; of 3 outputs its partner is missing (2 + 1 >= 3), so id 1
    // is returned.
    if (mainChannel % 2 != 0 || mainChannel < 0 || mainChannel + 1 >= outputCount)
        return 1;
    return mainChannel / 2 + 1;
}

juce::String inputChannelName(const juce::StringArray& channelNames, int channel)
{
    if (channel < 0 || channel >= channelNames.size())
        return {};
    const auto name = platform::wellFormedText(channelNames[channel]).trim();
    if (name == "Input " + juce::String(channel + 1))
        return {};
    return name;
}

void appendInputChoices(const juce::String& device, const juce::StringArray& channelNames,
                        std::vector<InputChoice>& list)
{
    auto add = [&](int first, int count)
    {
        auto text = platform::wellFormedText(device) + " - In " + juce::String(first + 1);
        if (count == 2)
            text += "-" + juce::String(first + 2);
        auto label = inputChannelName(channelNames, first);
        if (count == 2)
        {
            const auto second = inputChannelName(channelNames, first + 1);
            if (second.isNotEmpty())
                label = label.isNotEmpty() ? label + " / " + second : second;
        }
        if (label.isNotEmpty())
            text += " (" + label + ")";
        list.push_back({device, first, count, text});
    };
    const int c = channelNames.size();
    if (c <= 0)
    {
        add(0, 2);
        return;
    }
    // Three channels give the pair 1-2 and then 1, 2 and 3 alone, so four entries.
    for (int f = 0; f + 1 < c; f += 2)
        add(f, 2);
    for (int f = 0; f < c; ++f)
        add(f, 1);
}

int inputSelection(const std::vector<InputChoice>& list, const juce::String& storedDevice,
                   const juce::String& storedChannels)
{
    if (storedDevice.isEmpty())
        return 1;
    int first = -1;
    int count = 0;
    if (!parseInputChannelSelection(storedChannels, first, count))
    {
        // With no readable channels, first = -1 lets the device's first entry match below,
        // whatever its channels.
        first = -1;
        count = 0;
    }
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& entry = list[i];
        if (entry.device != storedDevice)
            continue;
        if (first < 0 || (entry.firstChannel == first && entry.channelCount == count))
            return static_cast<int>(i) + 2;
    }
    return 1;
}

juce::String rateText(double rate)
{
    return juce::String(juce::roundToInt(rate)) + " Hz";
}

int rateSelection(const juce::Array<double>& rates, double setupRate)
{
    int selected = 0;
    // The loop runs on after a match, so the last rate within the tolerance wins.
    for (int i = 0; i < rates.size(); ++i)
        if (std::abs(rates[i] - setupRate) <= 1.0)
            selected = i + 1;
    return selected;
}

juce::String bufferText(int size, double setupRate)
{
    const double rate = setupRate > 0.0 ? setupRate : 44100.0;
    return juce::String(size) + " samples (" + juce::String(static_cast<double>(size) * 1000.0 / rate, 1) + " ms)";
}

int bufferSelection(const juce::Array<int>& sizes, int setupSize)
{
    const int index = sizes.indexOf(setupSize);
    return index < 0 ? 0 : index + 1;
}
} // namespace ovra::ui::audiochoices
