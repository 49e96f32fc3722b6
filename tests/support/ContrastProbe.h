#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::test
{
// One measured pair: a mark or a run of text of a component shown on a snapshot, the colour it is
// drawn in and the colour of what it is drawn on, both read where they show.
struct ContrastReading
{
    enum class Kind
    {
        text,  // a run of glyphs a component paints (or a label of the face it lists)
        marks, // whatever a control that takes clicks shows of itself, against its ground
    };

    Kind kind = Kind::text;
    // The component's place in the tree (IDs, names or class names from the root down) and, for
    // text, the words.
    juce::String where;
    juce::String text;
    double ratio = 0.0;
    // What the kind asks for: 4.5:1 for text, 3:1 for a control's marks.
    double required = 0.0;
    juce::Colour ink;
    juce::Colour ground;
    // In the snapshot's pixels.
    juce::Rectangle<int> area;

    bool passes() const noexcept { return ratio + 1.0e-9 >= required; }
    juce::String describe() const;
};

// Measures a rendered screen: for every component shown under the root (not hidden by what lies
// over it) it records what the component's own paint draws as text and what the face labels it
// lists are, finds each glyph run's pixels on the snapshot, and reads the run's colour against the
// pixels around its glyphs; for every enabled control that a click at its middle reaches it reads
// its strongest marks against the ground around it and under it. Text whose pixels do not show
// the colour it was drawn in (something lies over it) is not read. Disabled components are not
// read: they are drawn faint on purpose.
class ContrastProbe
{
public:
    static constexpr double textRatio = 4.5;
    static constexpr double marksRatio = 3.0;

    struct Result
    {
        juce::Image snapshot;
        std::vector<ContrastReading> readings;
        // What was found to lie under something painted over it, and was not read.
        int covered = 0;
    };

    // Renders the root at the scale and reads it.
    static Result measure(juce::Component& root, float scale = 1.0f);

    // The readings that fall short, weakest first; with `all`, every reading, weakest first.
    static std::vector<ContrastReading> weakestFirst(std::vector<ContrastReading> readings, bool all = false);
};
} // namespace ovra::test
