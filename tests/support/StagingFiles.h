#pragma once

#include "project/FileNames.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/wait.h>
#include <unistd.h>

namespace ovra::test
{
// Files and folders in `folder` and below that are staging copies of an atomic write (the
// program's staging names, or the framework's "_temp" siblings): a finished or abandoned write
// must leave none behind.
inline int stagingFilesIn(const juce::File& folder)
{
    int count = 0;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, true))
        count += project::isStagingTempFile(f.getFileName()) || f.getFileName().contains("_temp") ? 1 : 0;
    return count;
}

// Dates a file's last change `age` back from now, as the sweeps of stale files see it.
inline void setAge(const juce::File& file, juce::RelativeTime age)
{
    ASSERT_TRUE(file.setLastModificationTime(juce::Time::getCurrentTime() - age));
}

// The id of a process that is gone: a child that ended at once and was reaped.
inline int goneProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

// A staging file of `target` (with a little content) as a writer that was killed left it.
inline juce::File abandonedStagingFor(const juce::File& target)
{
    static juce::uint64 token = 0x5eed0000u;
    const auto staging =
        target.getSiblingFile(project::stagingFileName(target.getFileName(), goneProcessId(), ++token));
    EXPECT_TRUE(staging.replaceWithText("half a file"));
    return staging;
}
} // namespace ovra::test
