#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::ui::audiochoices
{
// What the audio page's choices list and select, from what the device type and the device
// report and what the settings hold. Plain data, so that tests read it without devices.

struct Item
{
    int id = 0;
    juce::String text;
};

// "System Default" (id 1), then each output name at index i as id i + 2 (an empty name keeps
// its id but gets no item).
std::vector<Item> outputItems(const juce::StringArray& outputNames);
// The stored device's id: 1 when it is empty or not listed.
int outputSelection(const juce::StringArray& outputNames, const juce::String& stored);

// "Out 1-2" (id 1), "Out 3-4" (id 2) ... for a device with n outputs.
std::vector<Item> mainOutputItems(int outputCount);
// The stored first channel's id: 1 when it is odd, negative or its pair does not fit.
int mainOutputSelection(int mainChannel, int outputCount);

// One entry of the input list: a stereo pair or one channel of an input device.
struct InputChoice
{
    juce::String device;
    int firstChannel = 0;
    int channelCount = 2;
    juce::String text;
};

// Appends a device's entries: its stereo pairs, then every channel alone ("D - In 1-2 (L / R)",
// "D - In 3"); a device that reports no channels gets one pair entry.
void appendInputChoices(const juce::String& device, const juce::StringArray& channelNames,
                        std::vector<InputChoice>& list);
// The channel's name as the list shows it: trimmed, empty beyond the list or when it is the
// generic "Input " + its 1-based number.
juce::String inputChannelName(const juce::StringArray& channelNames, int channel);
// The id of the stored input (entries take ids 2 onwards, System Default is 1).
int inputSelection(const std::vector<InputChoice>& list, const juce::String& storedDevice,
                   const juce::String& storedChannels);

// "44100 Hz".
juce::String rateText(double rate);
// The last rate within 1 Hz of the setup's (id index + 1), 0 when none is that close.
int rateSelection(const juce::Array<double>& rates, double setupRate);
// "512 samples (10.7 ms)", at 44100 Hz when the setup rate is not above 0.
juce::String bufferText(int size, double setupRate);
// The first size equal to the setup's (id index + 1), 0 when none is.
int bufferSelection(const juce::Array<int>& sizes, int setupSize);
} // namespace ovra::ui::audiochoices
