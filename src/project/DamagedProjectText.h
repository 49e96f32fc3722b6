#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// What the user reads when a project file cannot be opened because its project data (the
// container's manifest) is damaged: the file, what is wrong in plain words and, where the
// reader found it, the line: "\"Beat.ovra\" cannot be opened: its project data is damaged
// (at line 12)". The reader's own detail ("project.json: 12:5: error: Expected ...") belongs in
// the log. Empty when the detail tells no such damage (a missing file, a newer format, a read
// error): that text is told as it is.
juce::String damagedProjectText(const juce::File& file, const juce::String& readerDetail);

// The failure text of reading `file`: damagedProjectText when it applies, the detail then
// written to the log; `readerDetail` otherwise.
juce::String readFailureText(const juce::File& file, const juce::String& readerDetail);
} // namespace ovra::project
