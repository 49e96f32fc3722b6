#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace ovra::ui
{
// Where the master control panel's children stand in its landscape, large-label and portrait
// arrangements, and the areas its captions are painted in: a value computed from the panel's
// size alone. An empty optional leaves that child where it was (it is hidden in that
// arrangement).
struct PanelArrangement
{
    // The function row: Tempo, left, right, Enter.
    static constexpr int keyCount = 4;

    static PanelArrangement of(int width, int height, bool portrait, bool largeLabels, int portraitKnobMax);

    juce::Rectangle<int> lcd;
    juce::Rectangle<int> sectionTitle;
    std::optional<juce::Rectangle<int>> settingsButton;
    std::array<juce::Rectangle<int>, keyCount> keys{};
    std::optional<juce::Rectangle<int>> mixKnob;
    std::optional<juce::Rectangle<int>> metronomeKnob;
    // The numpad buttons the panel holds itself, by digit (all empty in portrait).
    std::array<juce::Rectangle<int>, 10> numpad{};
    // The landscape knob row (empty with large labels) and the width of each knob's half of it,
    // for the knobs' captions; the numpad's area and the band of its legends above each row
    // (none of them captioned in portrait).
    juce::Rectangle<int> knobRow;
    int knobAreaHalf = 0;
    juce::Rectangle<int> numpadArea;
    int numpadBand = 18;
};
} // namespace ovra::ui
