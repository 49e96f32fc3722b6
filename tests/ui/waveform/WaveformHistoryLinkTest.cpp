// The history the waveform editor's edits go through and what its undo buttons show, without a
// window.
#include "ui/waveform/WaveformHistoryLink.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
struct NoStep : juce::UndoableAction
{
    bool perform() override { return true; }
    bool undo() override { return true; }
};

struct HistoryListener : juce::ChangeListener
{
    int heard = 0;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++heard; }
};
} // namespace

TEST(WaveformHistoryLink, EditsGoThroughTheHistoryInUseAndTheButtonsFollowIt)
{
    HistoryListener listener;
    ui::waveform::WaveformHistoryLink link(listener);
    link.attach();
    auto& own = link.history();
    EXPECT_FALSE(link.refresh());
    own.perform(new NoStep, 0, "Step");
    EXPECT_TRUE(link.refresh());
    EXPECT_TRUE(link.canUndo());
    EXPECT_FALSE(link.canRedo());
    EXPECT_FALSE(link.refresh());

    // Another history: the listener moves to it and the buttons follow it.
    EditHistory shared;
    EXPECT_TRUE(link.use(&shared));
    EXPECT_FALSE(link.use(&shared));
    EXPECT_EQ(&link.history(), &shared);
    EXPECT_TRUE(link.refresh());
    EXPECT_FALSE(link.canUndo());
    listener.heard = 0;
    shared.perform(new NoStep, 1, "Step");
    own.perform(new NoStep, 0, "Step");
    for (auto* history : {&shared, &own})
    {
        history->getUndoManager().dispatchPendingMessages();
        history->dispatchPendingMessages();
    }
    // Only the history in use is heard.
    EXPECT_GE(listener.heard, 1);
    const int heardFromShared = listener.heard;
    own.perform(new NoStep, 0, "Step");
    own.getUndoManager().dispatchPendingMessages();
    own.dispatchPendingMessages();
    EXPECT_EQ(listener.heard, heardFromShared);

    // Null: back to the own one.
    EXPECT_TRUE(link.use(nullptr));
    EXPECT_EQ(&link.history(), &own);
    link.detach();
}

TEST(WaveformHistoryLink, AChangeWaitsOnceUntilItIsTakenIn)
{
    HistoryListener listener;
    ui::waveform::WaveformHistoryLink link(listener);
    EXPECT_TRUE(link.noteChange());
    EXPECT_FALSE(link.noteChange());
    link.takeChange();
    EXPECT_TRUE(link.noteChange());
}
} // namespace ovra::test
