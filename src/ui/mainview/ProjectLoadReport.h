#pragma once

#include "engine/LoadResult.h"
#include "project/ReadReport.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::ui::mainview
{
// What the load dialog shows once a load or an import has ended: a title and one line per fact.
struct ProjectLoadReport
{
    juce::String title;
    juce::StringArray lines;
};

// What a report is built from. `readReport` is given only for a success; `counts` holds the
// segments with events in its low 32 bits and the songs with steps in its high 32 bits, or -1.
struct ProjectLoadOutcome
{
    LoadResult result;
    const project::ProjectReadReport* readReport = nullptr;
    int checkpointCount = 0; // checkpoints in the loaded history
    juce::StringArray notes;
    int kind = 0; // 0 project load, 1 SP-1200 import, 2 legacy import
    juce::String name;
    bool copy = false; // a project load that opened an untitled copy of a project held elsewhere
    std::int64_t counts = -1;
    // The plug-ins the project names that cannot be loaded here (their slots keep their state).
    juce::StringArray missingPlugins;
};

// Whether a character of a name from a file or a user is drawn as it is: printable ASCII and the
// letters, marks and signs of every script; not the controls (C0, DEL, C1), nor the invisible
// characters that reorder, join or hide text (bidirectional controls, zero-width characters, the
// soft hyphen, line and paragraph separators), nor surrogates and noncharacters.
bool isDrawnAsIs(juce::juce_wchar c) noexcept;
// Text from files or users made safe to draw: tab, line feed and return become a space, every
// other character that is not drawn as it is (and every broken UTF-8 sequence) one "?". A name
// in Cyrillic, Greek, Japanese or Arabic reads as it was written.
juce::String sanitiseForDisplay(const juce::String& text);
juce::String sanitiseBytesForDisplay(const char* bytes, size_t size);

// Up to 24 names, each indented by two spaces, then "  +<n> more" for the rest.
void appendNameList(juce::StringArray& lines, const juce::StringArray& names);

ProjectLoadReport buildProjectLoadReport(const ProjectLoadOutcome& outcome);

// The counts word of a project tree: segments whose events hold anything, songs with steps.
std::int64_t countLoadedSegmentsAndSongs(int segmentsWithEvents, int songsWithSteps);
} // namespace ovra::ui::mainview
