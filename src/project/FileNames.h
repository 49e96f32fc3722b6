#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// Turns any text into a safe file name stem that keeps its letters in any script: control
// characters, what is no text (a half of a surrogate pair, a code point past U+10FFFF, bytes that
// are no UTF-8, each of which reads as U+FFFD) and the characters no file system takes
// (/ \ : * ? " < > |) are dropped, dots and
// blanks trimmed at the ends, blanks single, at most 40 characters (never ending inside a
// letter written as several characters), reserved device names suffixed with "_". May return
// the empty text (a name made only of dots, blanks and those characters), which callers treat
// as a missing name.
juce::String sanitiseFileName(const juce::String& text);

// The file a save chooser gave back for a name the user typed. The chooser joins the typed text
// to the folder it shows, so a name with a separator ("AC/DC beat") comes back as a file in a
// folder nobody chose (".../AC/DC beat"), which the save would make. Such a file is put back in
// the nearest folder that exists, named by the typed text without its separators, as
// sanitiseFileName drops them ("ACDC beat"). A file whose folder exists comes back as it is.
juce::File typedNameInExistingFolder(const juce::File& chosen);

// Staging files hold the complete new content of a file the program replaces, written beside
// it before one rename puts it in place. Their names are the program's own mark, a name no user
// picks: hidden, then the id of the writing process and a random token, then the target's file
// name (cut so the whole stays within the 255 bytes a file name may take):
// ".ovra-staging-<process id>-<16 lower-case hex digits>-<target name>". A name is never proof
// by itself: the sweeps also ask whether the writer is gone (AtomicReplace.h).
juce::String stagingFileName(const juce::String& targetName, int processId, juce::uint64 token);

// The id of the process that wrote a staging file of that name; 0 for every other name, a
// user's "beat_temp2.ovra" included.
int stagingWriterOf(const juce::String& fileName);

// The wildcard every staging name matches (a listing's first cut; each name is then judged).
juce::String stagingFilePattern();

// True only for a staging file name as made by stagingFileName.
bool isStagingTempFile(const juce::String& fileName);

// True for the names earlier versions gave their staging files: "<something>_temp<1 to 8
// lower-case hex digits>" and ".ovra", ".wav" or ".owner". Users give such names to their own
// files too ("kick_temp1.wav"), so nothing deletes a file for its name alone: these are only
// passed over where the program looks for its own files by name (autosave snapshots).
bool isLegacyStagingName(const juce::String& fileName);
} // namespace ovra::project
