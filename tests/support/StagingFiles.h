#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace ovra::test
{
// Files and folders in `folder` and below whose names mark them as staging copies of an
// atomic write ("_temp"): a finished or abandoned write must leave none behind.
inline int stagingFilesIn(const juce::File& folder)
{
    int count = 0;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, true))
        count += f.getFileName().contains("_temp") ? 1 : 0;
    return count;
}

// Dates a file's last change `age` back from now, as the sweeps of stale files see it.
inline void setAge(const juce::File& file, juce::RelativeTime age)
{
    ASSERT_TRUE(file.setLastModificationTime(juce::Time::getCurrentTime() - age));
}
} // namespace ovra::test
