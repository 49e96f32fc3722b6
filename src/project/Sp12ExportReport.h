#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// What planning an export to the machine's memory image found: the reasons it cannot be
// written, the display lines for them and the conversion notes.
struct Sp12ExportReport
{
    juce::StringArray errors;     // reasons the image cannot be written; the first is shown
    juce::StringArray lcdPrompts; // one short display line per error
    juce::StringArray notes;      // what was dropped, rounded or rebuilt
    int noteCount = 0;
    juce::String detail;          // empty, or one sentence explaining a prompt
};
} // namespace ovra::project
