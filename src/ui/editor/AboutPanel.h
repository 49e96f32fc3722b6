#pragma once

#include "ui/kit/MachineLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ovra::ui
{
// The content of the "About Ovra" box: word-mark, tagline, version, description, credit line,
// the framework version and one OK button that closes the box. The program's window and the
// plug-in's menu open it alike, through showDialog.
class AboutPanel : public juce::Component
{
public:
    static constexpr int panelWidth = 460;
    static constexpr int panelHeight = 520;

    explicit AboutPanel(juce::String version);
    ~AboutPanel() override;

    // Opens the "About Ovra" box with the program's version inside the window of `around` and
    // returns at once; the box deletes itself and the panel when it is closed (OK, Return,
    // Escape, its close cross or a press beside it).
    static void showDialog(juce::Component& around);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // "Built with JUCE " and the framework's version number.
    static juce::String frameworkLine();

    // The three runs of the word-mark: x, top and width of each, as painted.
    struct WordMarkRun
    {
        juce::String text;
        float x = 0;
        float y = 0;
        float width = 0;
    };
    std::array<WordMarkRun, 3> wordMarkRuns() const;

    juce::TextButton& okButton() { return mOkButton; }

private:
    MachineLookAndFeel mLookAndFeel;
    juce::String mVersion;
    juce::TextButton mOkButton{"OK"};
};
} // namespace ovra::ui
