#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ovra::ui::settingrows
{
// What the settings screen shows for the machine settings that get a row of their own: the
// label of each key, the lists of the choice rows and which toggles belong together. Plain
// data and text arithmetic, so that tests read it without a window.

struct IntChoice
{
    int value = 0;
    juce::String label;
};

struct TextChoice
{
    juce::String value;
    juce::String label;
};

// The row's label: the table's text, else the key's own name.
juce::String labelFor(const juce::Identifier& key);

// Keys of the schema that never get a row on a page.
bool isKeyWithoutRow(const juce::Identifier& key);

// The list of an int setting shown as a choice (empty when the key has none).
std::vector<IntChoice> intChoicesFor(const juce::Identifier& key);
// The list of a text setting shown as a choice (empty when the key has none).
std::vector<TextChoice> textChoicesFor(const juce::Identifier& key);

// The engine sample rate's six presets, in combo order (ids 1..6).
const std::vector<IntChoice>& ratePresets();
// The combo id of a preset rate, 0 for any other rate.
int presetIdForRate(int rate);
// The rate a typed or chosen text stands for: its leading decimal integer (blanks before it
// allowed). Nothing for text that does not begin with a digit, for 0, and for a number too
// large for an int, which is not cut down to another rate.
std::optional<int> leadingRate(const juce::String& text);

// Toggles that only act at a bit depth of 12 (shown dimmed and off at other depths).
bool isConverterDetail(const juce::Identifier& key);

// What switching a stage on or off writes after the stage's own key, in order: each key with
// the stage's new state, except the phase inversions, which are always switched off.
struct CascadeStep
{
    juce::Identifier key;
    bool followsStage = true;
};
const std::vector<CascadeStep>& inputStageCascade();
const std::vector<CascadeStep>& outputStageCascade();
} // namespace ovra::ui::settingrows
