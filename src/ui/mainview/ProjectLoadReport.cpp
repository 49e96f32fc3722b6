/*
 * Turns the outcome of a load or import into the title and lines the dialog shows, and cleans text
 * for drawing. A failure gives a short report of the name and error; a success runs from what was
 * loaded, through what is missing and the format, to notes and repairs. Names, notes and error
 * texts pass through sanitiseForDisplay on their way into a line, so new lines built from such
 * text should do the same. The byte version does the same job for raw UTF-8 that has not been
 * decoded yet.
 */
#include "ui/mainview/ProjectLoadReport.h"

#include "project/ProjectBundle.h"

#include <cstdint>

namespace ovra::ui::mainview
{
namespace
{
constexpr int listedNamesMax = 24;
const juce::String gainBaseSuffix(" (gain base)");

// Only exactly 1 takes the singular, so zero reads "0 songs loaded".
juce::String counted(int n, const juce::String& one, const juce::String& many)
{
    return n == 1 ? "1 " + one : juce::String(n) + " " + many;
}

void appendMissingAudio(juce::StringArray& lines, const project::ProjectReadReport& report)
{
    juce::StringArray sounds;
    juce::StringArray gainBases;
    for (const auto& entry : report.missingPads)
    {
        // The suffix marks a pad that lost only its gain base and still plays. It is cut off,
        // since the heading of that list already says so.
        if (entry.endsWith(gainBaseSuffix))
            gainBases.add(entry.dropLastCharacters(gainBaseSuffix.length()));
        else
            sounds.add(entry);
    }
    // The reader's own count wins over the number of names: 5 silent pads with 3 names reads "5
    // sounds missing" above 3 names. Without a count, the names are counted.
    const int soundCount = report.silentPads > 0 ? report.silentPads : sounds.size();
    if (soundCount > 0)
    {
        lines.add(counted(soundCount, "sound missing (pad silent)", "sounds missing (pads silent)"));
        appendNameList(lines, sounds);
    }
    if (!gainBases.isEmpty())
    {
        lines.add(counted(gainBases.size(), "gain base missing (pad still plays)",
                          "gain bases missing (pads still play)"));
        appendNameList(lines, gainBases);
    }
    // At most one explanation is given, and a store that is absent here takes precedence over one
    // that was cleaned.
    if (report.audioOnOtherDevice)
        lines.add("The shared sample store is not here");
    else if (report.missingExplained)
        lines.add("The shared sample store was cleaned");
}

void appendFormatLines(juce::StringArray& lines, const project::ProjectReadReport& report)
{
    // An updated file and a newer one exclude each other here; a file in the current format adds
    // no lines.
    if (report.updated)
    {
        lines.add("Updated from v" + juce::String(report.formatVersion));
        for (const auto& note : report.migrationNotes)
            if (note.trim().isNotEmpty())
                lines.add("  " + sanitiseForDisplay(note.trim()));
    }
    else if (report.newerFormat)
    {
        lines.add("Newer format kept");
        const auto version = report.appVersion.trim();
        lines.add(version.isEmpty() ? juce::String("Saved by a newer Ovra")
                                    : "Saved by Ovra " + sanitiseForDisplay(version));
        lines.add("Newer parts kept, not applied");
        lines.add("Saving writes v" + juce::String(project::currentFormatVersion));
    }
}

ProjectLoadReport buildFailureReport(const ProjectLoadOutcome& outcome)
{
    ProjectLoadReport report;
    report.title = outcome.kind == 0 ? "Load failed" : "Import failed";
    if (outcome.name.isNotEmpty())
        report.lines.add(sanitiseForDisplay(outcome.name));
    juce::StringArray message;
    // The error is split into lines before it is cleaned, because cleaning turns line breaks into
    // spaces. Blank lines are dropped, and an error with no text left still gives "Unknown error".
    message.addLines(outcome.result.error);
    message.trim();
    message.removeEmptyStrings();
    if (message.isEmpty())
        message.add("Unknown error");
    for (const auto& line : message)
        report.lines.add(sanitiseForDisplay(line));
    return report;
}
} // namespace

bool isDrawnAsIs(juce::juce_wchar c) noexcept
{
    // Unsigned comparison sends a negative value, possible where the character type is signed,
    // above 0x10FFFF, where it is refused.
    const auto u = static_cast<std::uint32_t>(c);
    if (u >= 32 && u < 127)
        return true;
    if (u < 0xA0 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return false;
    // The mask catches the last two code points of every plane, such as 0x1FFFE and 0x1FFFF, along
    // with the separate noncharacter block at 0xFDD0.
    if ((u & 0xFFFE) == 0xFFFE || (u >= 0xFDD0 && u <= 0xFDEF))
        return false;
    const bool invisible = u == 0xAD || u == 0x061C || u == 0x180E || (u >= 0x200B && u <= 0x200F) ||
                           (u >= 0x2028 && u <= 0x202E) || (u >= 0x2060 && u <= 0x206F) || u == 0xFEFF;
    return !invisible;
}

juce::String sanitiseBytesForDisplay(const char* bytes, size_t size)
{
    juce::String out;
    out.preallocateBytes(size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size)
    {
        const unsigned char c = p[i];
        if (c < 0x80)
        {
            out += (c == 9 || c == 10 || c == 13) ? ' ' : (c >= 32 && c < 127 ? static_cast<char>(c) : '?');
            ++i;
            continue;
        }
        // A whole, shortest-form sequence is one character; anything else one "?" per sequence
        // or stray byte.
        const int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        int used = 1;
        std::uint32_t point = 0;
        bool valid = false;
        // A sequence cut off by the end of the buffer is not read past it: its lead byte becomes
        // "?" and the rest are tried one by one.
        if (length > 1 && i + static_cast<size_t>(length) <= size)
        {
            bool whole = true;
            // The mask keeps the lead byte's payload: 5 bits for length 2, 4 for 3 and 3 for 4.
            // The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
            point = c & (0x7Fu >> length);
            for (int k = 1; k < length; ++k)
            {
                const unsigned char next = p[i + static_cast<size_t>(k)];
                whole = whole && (next & 0xC0) == 0x80;
                point = (point << 6) | (next & 0x3Fu);
            }
            // A complete sequence is consumed whole even when its value is refused, so it costs
            // one "?". A broken one advances a single byte, so a good character right after it is
            // still found.
            if (whole)
            {
                used = length;
                // Indexed by length, with the first two entries as filler. C1 81 decodes to 0x41,
                // below the 0x80 that two bytes must reach, so this overlong "A" is refused.
                constexpr std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
                valid = point >= shortest[length] && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
            }
        }
        if (valid && isDrawnAsIs(static_cast<juce::juce_wchar>(point)))
            out += juce::String::charToString(static_cast<juce::juce_wchar>(point));
        else
            out += '?';
        i += static_cast<size_t>(used);
    }
    return out;
}

juce::String sanitiseForDisplay(const juce::String& text)
{
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8());
    // Works on decoded characters, so one refused character gives one "?" however many bytes it
    // takes in UTF-8.
    for (auto c : text)
    {
        if (c == 9 || c == 10 || c == 13)
            out += ' ';
        else if (c >= 32 && c < 127)
            out += static_cast<char>(c);
        else if (isDrawnAsIs(c))
            out += juce::String::charToString(c);
        else
            out += '?';
    }
    return out;
}

void appendNameList(juce::StringArray& lines, const juce::StringArray& names)
{
    const int shown = std::min(names.size(), listedNamesMax);
    for (int i = 0; i < shown; ++i)
        lines.add("  " + sanitiseForDisplay(names[i]));
    // Thirty names give 24 lines and then "+6 more".
    if (names.size() > listedNamesMax)
        lines.add("  +" + juce::String(names.size() - listedNamesMax) + " more");
}

std::int64_t countLoadedSegmentsAndSongs(int segmentsWithEvents, int songsWithSteps)
{
    // The unsigned cast keeps a negative segment count from spreading its sign bits over the
    // songs. 3 songs and 12 segments give 3 * 2^32 + 12.
    return (static_cast<std::int64_t>(songsWithSteps) << 32) | static_cast<std::uint32_t>(segmentsWithEvents);
}

ProjectLoadReport buildProjectLoadReport(const ProjectLoadOutcome& outcome)
{
    if (!outcome.result.ok)
        return buildFailureReport(outcome);

    ProjectLoadReport report;
    auto& lines = report.lines;
    report.title = outcome.kind == 0 ? "Project loaded" : "Project imported";
    if (outcome.name.isNotEmpty())
        lines.add(sanitiseForDisplay(outcome.name));
    if (outcome.copy)
        lines.add("Opened as a copy: saving asks for a name");
    if (outcome.kind == 1)
        lines.add("From an SP-1200 disk");
    else if (outcome.kind == 2)
        lines.add("From a web Ovra project");

    // The read report may be absent even on success, so each part that uses it checks first.
    const auto* read = outcome.readReport;
    if (read != nullptr && read->padsLoaded > 0)
        lines.add(counted(read->padsLoaded, "sound loaded", "sounds loaded"));
    // The low half is read back as signed, so a word of -1 gives -1 here and both count lines are
    // left out. A real count of zero is still shown.
    const auto segments = static_cast<std::int32_t>(outcome.counts & 0xFFFFFFFF);
    if (segments >= 0)
        lines.add(counted(segments, "segment loaded", "segments loaded"));
    if (outcome.counts >= 0)
        lines.add(counted(static_cast<int>(outcome.counts >> 32), "song loaded", "songs loaded"));

    if (read != nullptr && !read->missingPads.isEmpty())
        appendMissingAudio(lines, *read);
    if (!outcome.missingPlugins.isEmpty())
    {
        lines.add(counted(outcome.missingPlugins.size(), "plug-in missing (kept, passes audio through)",
                          "plug-ins missing (kept, pass audio through)"));
        appendNameList(lines, outcome.missingPlugins);
    }
    if (read != nullptr)
        appendFormatLines(lines, *read);
    for (const auto& note : outcome.notes)
        if (note.trim().isNotEmpty())
            lines.add(sanitiseForDisplay(note.trim()));

    if (read != nullptr)
    {
        // Values repaired and values dropped are reported as one sum.
        const int fixed = read->sanitiserReport.repaired + read->sanitiserReport.dropped;
        if (fixed > 0)
            lines.add(counted(fixed, "value fixed", "values fixed"));
        if (read->historyDropped)
            lines.add("Checkpoints dropped (damaged)");
        // The difference is the number of checkpoints that cannot be restored: 5 in the history
        // with 3 restorable reports 2. Zero or less adds no line.
        const int missingCheckpoints = outcome.checkpointCount - read->restorableCheckpoints;
        if (missingCheckpoints > 0)
            lines.add(counted(missingCheckpoints, "checkpoint missing audio", "checkpoints missing audio"));
    }
    return report;
}
} // namespace ovra::ui::mainview
