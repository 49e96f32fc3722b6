#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ovra::library
{
// Moves a library database that SQLite cannot read out of the way, so that a fresh library can
// start in its place while the old bytes stay on disk for the user (or a recovery tool).
//
// The file and its -wal and -shm companions become "library-damaged-<yyyyMMdd-HHmmss>.db",
// "...db-wal" and "...db-shm" in the same folder (a number is added when that name is taken).
// The companions move first and the database last; when any move fails, the ones already made
// are moved back and nothing is reported as moved, so that a stale write-ahead log never meets
// a fresh database. Returns the new file of the database, or nothing when it stayed in place.
std::optional<juce::File> moveDamagedLibraryAside(const juce::File& database, const juce::Time& when);

// The name the database gets when moved aside at `when` (before any number is added).
juce::String damagedLibraryFileName(const juce::Time& when);
} // namespace ovra::library
