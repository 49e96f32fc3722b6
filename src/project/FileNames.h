#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// Turns any text into a safe file name stem that keeps its letters in any script: control
// characters and the characters no file system takes (/ \ : * ? " < > |) are dropped, dots and
// blanks trimmed at the ends, blanks single, at most 40 characters (never ending inside a
// letter written as several characters), reserved device names suffixed with "_". A name that
// would look like a staging file ("<name>_temp<1-8 hex digits>") also gets "_" appended, so a
// sweep of stale staging files can never take a user's file. May return the empty text (a
// name made only of dots, blanks and those characters), which callers treat as a missing name.
juce::String sanitiseFileName(const juce::String& text);

// True only for "<something>_temp<1 to 8 lower-case hex digits>" followed by ".ovra", ".wav" or
// ".owner" (the staging sibling of an autosave owner file, "<snapshot>.ovra_temp<n>.owner").
bool isStagingTempFile(const juce::String& fileName);

// True when a file stem ends like a staging name: text, "_temp", 1 to 8 lower-case hex digits.
bool looksLikeStagingStem(const juce::String& stem);
} // namespace ovra::project
