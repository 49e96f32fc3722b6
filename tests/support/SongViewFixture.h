#pragma once

#include "sequencer/SequenceEvent.h"
#include "support/SequencerProject.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// A song view model (timeline or tracker) wired to a small project with tempo 90, a
// machine mode the test sets, and itself as the listener that counts changes.
template <typename Model>
struct SongViewFixture : ::testing::Test, Model::Listener
{
    SequencerProject project;
    Model model;
    int changes = 0;
    int machineMode = 0;

    SongViewFixture()
    {
        model.songState = &project.songs;
        model.sequencerState = &project.sequencer;
        model.mixPool = &project.mixes;
        model.setEditHistory(&project.history);
        model.projectTempo = [] { return 90.0; };
        model.machineMode = [this] { return machineMode; };
        model.addListener(this);
    }

    void songChanged() override { ++changes; }

    SongStep selected()
    {
        SongStep step;
        EXPECT_TRUE(model.readSelectedStep(step));
        return step;
    }
};
} // namespace ovra::test
