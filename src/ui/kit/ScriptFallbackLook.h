#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The framework's own look with one change: a font named only by its family (the framework's
// default sans serif above all, which the file chooser, the window's menu bar and the plain text
// fields draw with) draws each character its typeface lacks with the system's typeface for
// CJK names, as the machine's embedded fonts do; while the machine's typefaces are loaded, the
// default sans serif is the machine's own typeface, which covers the scripts the system's may
// not (Arabic). Names in any script then read as letters, not boxes, wherever they are shown.
class ScriptFallbackLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
};

// Makes that look the framework's default for the rest of the process (the framework's own
// comes back at its shutdown); later calls do nothing. Message thread only.
void installScriptFallbackLook();
} // namespace ovra::ui
