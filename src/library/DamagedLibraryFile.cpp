/*
 * Renames a database and its companion files to a free name in the same folder. The target name is
 * settled before the first move, and each finished move is recorded so that a later failure can
 * reverse it.
 */
#include "library/DamagedLibraryFile.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace ovra::library
{
namespace
{
constexpr std::array<const char*, 2> companionSuffixes{"-wal", "-shm"};

juce::File companionOf(const juce::File& database, const char* suffix)
{
    return juce::File(database.getFullPathName() + suffix);
}

// One rename in place: no copy fallback, nothing replaced.
bool renameFile(const juce::File& from, const juce::File& to)
{
    // On POSIX systems rename replaces an existing file without a word, so the target is checked
    // first.
    return !to.exists() &&
           std::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

// A free name for the set-aside database: none of it nor its companions exists.
juce::File freeAsideName(const juce::File& database, const juce::Time& when)
{
    const auto folder = database.getParentDirectory();
    const auto base = damagedLibraryFileName(when).upToLastOccurrenceOf(".db", false, false);
    // The first try has no number and the second gets 2: x.db, x-2.db, x-3.db. A leftover x.db-wal
    // alone rules out x.db, since SQLite would take it for that database's own log.
    for (int attempt = 1;; ++attempt)
    {
        const auto name = attempt == 1 ? base + ".db" : base + "-" + juce::String(attempt) + ".db";
        const auto candidate = folder.getChildFile(name);
        bool taken = candidate.exists();
        for (const auto* suffix : companionSuffixes)
            taken = taken || companionOf(candidate, suffix).exists();
        if (!taken)
            return candidate;
    }
}
} // namespace

juce::String damagedLibraryFileName(const juce::Time& when)
{
    // The name is only as fine as a second, so two calls within one second give the same name;
    // freeAsideName then adds the number.
    return "library-damaged-" + when.formatted("%Y%m%d-%H%M%S") + ".db";
}

std::optional<juce::File> moveDamagedLibraryAside(const juce::File& database, const juce::Time& when)
{
    if (!database.existsAsFile())
        return std::nullopt;
    const auto aside = freeAsideName(database, when);

    // The moves made so far, to undo them when a later one fails.
    std::vector<std::pair<juce::File, juce::File>> done;
    // Holds the list by reference, so it sees the moves added after this point, and reverses the
    // newest first.
    auto undo = [&done]
    {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            renameFile(it->second, it->first);
    };

    for (const auto* suffix : companionSuffixes)
    {
        const auto from = companionOf(database, suffix);
        // A missing companion is no failure: SQLite normally removes both when the last connection
        // closes cleanly.
        if (!from.exists())
            continue;
        const auto to = companionOf(aside, suffix);
        if (!renameFile(from, to))
        {
            undo();
            return std::nullopt;
        }
        done.emplace_back(from, to);
    }
    if (!renameFile(database, aside))
    {
        undo();
        return std::nullopt;
    }
    return aside;
}
} // namespace ovra::library
