/*
 * Checks that ensureMetadata fills in a tree without metadata and leaves a complete one alone.
 */
#include "project/ProjectMetadata.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

TEST(ProjectMetadata, NewProjectGetsNameCreationTimeAndTempo)
{
    juce::ValueTree root(ids::projectState);
    root.appendChild(juce::ValueTree(ids::pads), nullptr);
    const auto before = juce::Time::getCurrentTime();
    ovra::project::ensureMetadata(root);
    const auto after = juce::Time::getCurrentTime();

    // The new node goes behind the existing child, hence index 1.
    ASSERT_EQ(root.getNumChildren(), 2);
    const auto metadata = root.getChild(1);
    EXPECT_EQ(metadata.getType(), ids::metadata);
    // An absent property would also read as empty text, so the type is checked as well.
    EXPECT_TRUE(metadata.getProperty(ids::name).isString());
    EXPECT_TRUE(metadata.getProperty(ids::name).toString().isEmpty());
    EXPECT_TRUE(metadata.getProperty(ids::bpm).isDouble());
    EXPECT_EQ(static_cast<double>(metadata.getProperty(ids::bpm)), 90.0);

    // ISO 8601 with separators, and the time it was made (to the second).
    const auto createdAt = metadata.getProperty(ids::createdAt).toString();
    EXPECT_TRUE(createdAt.containsChar('-') && createdAt.containsChar(':')) << createdAt;
    const auto parsed = juce::Time::fromISO8601(createdAt);
    // The written time may lose its milliseconds: 05.900 read back as 05.000 lies 900 ms before
    // the start, within the 1000 allowed.
    EXPECT_GE(parsed.toMilliseconds(), before.toMilliseconds() - 1000) << createdAt;
    EXPECT_LE(parsed.toMilliseconds(), after.toMilliseconds()) << createdAt;
}

TEST(ProjectMetadata, EnsureNeverOverwritesAndRunsTwiceWithoutChange)
{
    juce::ValueTree root(ids::projectState);
    juce::ValueTree metadata(ids::metadata);
    // 132 differs from the default of 90, so an overwritten tempo would show.
    metadata.setProperty(ids::name, "Loaded", nullptr).setProperty(ids::bpm, 132.0, nullptr);
    metadata.setProperty(ids::createdAt, "2020-01-02T03:04:05.000Z", nullptr);
    root.appendChild(metadata, nullptr);

    // Attached once the tree is complete, so the setup above is not counted.
    TreeChangeCounter counter(root);
    ovra::project::ensureMetadata(root);
    ovra::project::ensureMetadata(root);
    EXPECT_EQ(counter.changes(), 0);
    EXPECT_EQ(root.getNumChildren(), 1);
    // `metadata` refers to the same node as the child of root, so this reads the tree that
    // ensureMetadata was given.
    EXPECT_EQ(metadata.getProperty(ids::name).toString(), "Loaded");
    EXPECT_EQ(static_cast<double>(metadata.getProperty(ids::bpm)), 132.0);
}
