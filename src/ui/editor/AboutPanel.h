#pragma once

#include "ui/kit/MachineLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace ovra::ui
{
// The content of the "About Ovra" dialog: word-mark, tagline, version, description, credit
// line, the framework version and one OK button that closes the dialog. The program's window
// and the plug-in's menu open it alike, through showDialog.
class AboutPanel : public juce::Component
{
public:
    static constexpr int panelWidth = 460;
    static constexpr int panelHeight = 520;

    explicit AboutPanel(juce::String version);
    ~AboutPanel() override;

    // Opens the "About Ovra" dialog with the program's version, centred on the component (the
    // screen without one), and returns at once; the dialog deletes itself and the panel when it
    // is closed (OK, Escape or its close button).
    static juce::DialogWindow* showDialog(juce::Component* centreAround);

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
