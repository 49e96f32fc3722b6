/*
 * Checks how playback settings are read from the project tree and which fallbacks apply when they
 * are absent or malformed. Some lookups create what they ask for: activeSegmentTree adds a missing
 * segment, whereas applyActiveSegmentTimeSignature leaves the tree as it was. The last test covers
 * the tempo limits of the machine modes and the fixed set of swing values.
 */
#include "model/MachineMode.h"
#include "sequencer/ProjectSequencingLookups.h"

#include "sequencer/ActiveSegmentTimeSignature.h"
#include "sequencer/InternalTransportSource.h"
#include "support/SequencerProject.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ovra;

TEST(ProjectSequencingLookups, TempoSwingResolutionAndActiveTrees)
{
    test::SequencerProject project;
    EXPECT_EQ(readProjectBpm(project.root), 90.0) << "no metadata";
    juce::ValueTree metadata(ids::metadata);
    project.root.appendChild(metadata, nullptr);
    EXPECT_EQ(readProjectBpm(project.root), 90.0);
    metadata.setProperty(ids::bpm, 133.5, nullptr);
    EXPECT_EQ(readProjectBpm(project.root), 133.5);

    juce::ValueTree sequencer = project.sequencer.getSequencerTree();
    struct Case
    {
        juce::var value;
        int expected;
    };
    // Only a value that reads as 1 once spaces are trimmed gives 1. The text "1.0" gives 0, so it
    // is not parsed as a number.
    for (const auto& c : std::vector<Case>{{" 1 ", 1}, {1, 1}, {"2", 0}, {0, 0}, {"1.0", 0}})
    {
        sequencer.setProperty(ids::swingResolution, c.value, nullptr);
        EXPECT_EQ(readSwingResolution(project.sequencer), c.expected) << c.value.toString();
    }
    sequencer.removeProperty(ids::swingResolution, nullptr);
    EXPECT_EQ(readSwingResolution(project.sequencer), 0);

    // Segment 17 does not exist yet; asking for the active tree creates it with a 4/4 signature.
    sequencer.setProperty(ids::activeSegment, 17, nullptr);
    EXPECT_FALSE(project.sequencer.hasSegment(17));
    const auto segment = activeSegmentTree(project.sequencer);
    EXPECT_TRUE(project.sequencer.hasSegment(17));
    EXPECT_EQ(segment.getProperty(ids::timeSignature).toString(), "4/4");

    juce::ValueTree songs = project.songs.getSongsTree();
    songs.setProperty(ids::activeSong, 4, nullptr);
    EXPECT_EQ(static_cast<int>(activeSongTree(project.songs).getProperty(ids::index)), 4);
}

TEST(ProjectSequencingLookups, TheTransportTakesTheActiveSegmentsSignatureWithoutCreatingIt)
{
    struct Case
    {
        juce::String text;
        int numerator;
        int denominator;
    };
    // A missing denominator becomes 1, and parts below 1 are raised to 1, so "-3/4" gives 1 and 4.
    for (const auto& c : std::vector<Case>{{"7", 7, 1}, {"0/0", 1, 1}, {"6/8", 6, 8}, {"-3/4", 1, 4}})
    {
        test::SequencerProject project;
        project.setSegment(1, 1, c.text);
        InternalTransportSource transport;
        applyActiveSegmentTimeSignature(project.sequencer.getSequencerTree(), transport);
        EXPECT_EQ(transport.timeSigNumerator.load(), c.numerator) << c.text;
        EXPECT_EQ(transport.timeSigDenominator.load(), c.denominator) << c.text;
    }
    test::SequencerProject empty;
    InternalTransportSource transport;
    // Set away from 4 first, so that reading 4 afterwards proves the fallback was written and is
    // not just the transport's starting value.
    transport.timeSigNumerator.store(3);
    applyActiveSegmentTimeSignature(empty.sequencer.getSequencerTree(), transport);
    EXPECT_EQ(transport.timeSigNumerator.load(), 4);
    EXPECT_FALSE(empty.sequencer.hasSegment(1));
}

TEST(MachineMode, TempoRangesAndSwingSnap)
{
    EXPECT_EQ(tempoRangeForMode(0).clamp(500.0), 400.0);
    EXPECT_EQ(tempoRangeForMode(1).clamp(500.0), 240.0);
    EXPECT_EQ(tempoRangeForMode(2).clamp(20.0), 40.0);
    EXPECT_EQ(tempoRangeForMode(0).clamp(-5.0), 30.0);
    // An unknown mode gets the same lower limit as mode 0.
    EXPECT_EQ(tempoRangeForMode(7).clamp(20.0), 30.0);

    struct Case
    {
        double in;
        double out;
    };
    // The results come from the set 50, 54, 58, 63, 67, 71. A value halfway between two goes to
    // the lower one: 52 gives 50, and 60.5, midway between 58 and 63, gives 58, while 61 gives 63.
    for (const auto& c : std::vector<Case>{{45, 50}, {52, 50}, {56, 54}, {60, 58}, {60.5, 58}, {61, 63},
                                           {61.5, 63}, {65, 63}, {69, 67}, {80, 71}, {1e300, 71}})
        EXPECT_EQ(snapSwingToMachine(c.in), c.out) << c.in;
    // Not a number has no nearest value, so it falls back to the lowest.
    EXPECT_EQ(snapSwingToMachine(std::nan("")), 50.0);
    EXPECT_EQ(nearestMachineSwingIndex(52), 0);
    EXPECT_EQ(nearestMachineSwingIndex(65), 3);
}
