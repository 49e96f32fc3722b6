// Fuzz target: the texts of a load report (names, notes and messages from files and users), which
// must come out as characters that are drawn as they are whatever bytes went in.
#include "platform/Utf8Text.h"
#include "ui/mainview/ProjectLoadReport.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void requirePrintable(const juce::String& text)
{
    for (auto c : text)
        if (!ovra::ui::mainview::isDrawnAsIs(c))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    if (size > 20'000)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    requirePrintable(ovra::ui::mainview::sanitiseBytesForDisplay(bytes, size));

    // The input split at NUL bytes into the name, the message, the notes and the missing names.
    juce::StringArray parts;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
        if (i == size || bytes[i] == 0)
        {
            parts.add(ovra::platform::utf8TextFromBytes(data + start, i - start).value_or(juce::String("?")));
            start = i + 1;
        }
    ovra::project::ProjectReadReport read;
    for (int i = 2; i < parts.size(); ++i)
        read.missingPads.add(parts[i] + (i % 3 == 0 ? " (gain base)" : ""));
    read.migrationNotes = parts;
    read.newerFormat = size % 2 == 0;
    read.appVersion = parts[1];
    for (const bool ok : {true, false})
    {
        ovra::ui::mainview::ProjectLoadOutcome outcome;
        outcome.result = ok ? ovra::LoadResult::success() : ovra::LoadResult::failure(parts[1]);
        outcome.readReport = ok ? &read : nullptr;
        outcome.notes = parts;
        outcome.kind = static_cast<int>(size % 3);
        outcome.name = parts[0];
        outcome.counts = static_cast<std::int64_t>(size);
        const auto report = ovra::ui::mainview::buildProjectLoadReport(outcome);
        requirePrintable(report.title);
        if (report.lines.isEmpty())
            std::abort();
        for (const auto& line : report.lines)
            requirePrintable(line);
    }
    return 0;
}
