/*
 * Hands file drops to the window's peer over a grid on a real engine, then reads back which pads
 * hold a sample and what summary the load interface was given. Loading finishes some time after
 * the drop returns, so a test drops, waits for a message and only then looks at the sample ids.
 * Messages gather in one list, and the wait ends as soon as that list is not empty, so a second
 * drop in the same test needs it cleared first.
 */
#include "support/ComponentSnapshot.h"
#include "support/EngineTestRig.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/pads/PadGridComponent.h"
#include "ui/pads/PadsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The grid on the real engine, which loads what is dropped on its pads; files reach the pads
// through the window's peer as the desktop's drag and drop delivers them.
struct FileDrops : ovra::test::EngineTestRig
{
    ovra::test::LoadedFaceAssets assets;
    ovra::test::TempFolder folder;
    ovra::test::RecordingLoadUi ui;
    ovra::test::FaceStage stage{8 * 80 + 32 + 40, 200};
    ovra::ui::PadGridComponent grid{pads, &engine, engine};
    std::unique_ptr<ovra::test::UiDriver> driver;

    FileDrops()
    {
        stage.addAndMakeVisible(grid);
        grid.setBounds(20, 20, 8 * 80 + 32, 120);
        // Setting the pad size does not lay the grid out again, and setBounds has already run with
        // the old size, so resized() is called by hand.
        grid.mPadSize = 72.0f;
        grid.resized();
        grid.setSampleLoadUi(&ui);
        driver = std::make_unique<ovra::test::UiDriver>(stage);
    }

    juce::String wav(const juce::String& name)
    {
        return ovra::test::writeToneWav(folder.file(name)).getFullPathName();
    }
    bool drop(int position, const juce::StringArray& files)
    {
        juce::ComponentPeer::DragInfo info;
        info.files = files;
        info.position = driver->centreOf(*grid.pad(position));
        driver->peer().handleDragMove(info);
        const bool taken = driver->peer().handleDragDrop(info);
        // JUCE hands the dropped files to the target in a queued message, so without this the pad
        // would not have seen them yet when drop() returns.
        ovra::test::deliverQueuedMessages();
        return taken;
    }
    bool waitForMessage()
    {
        return ovra::test::pumpMessagesUntil([this] { return !ui.messages.isEmpty(); });
    }
    juce::String idOf(int pad) { return pads.padParameters(pad).sampleIdSnapshot(); }
};
} // namespace

TEST_F(FileDrops, SoundsFillTheDropPadAndTheNextFreeOnes)
{
    // Pad 6 is taken, so the three sounds land on 5, 7 and 8, the last one across the bank's edge.
    // The text file uses up no pad and is not counted.
    pads.padParameters(6).resetSampleInfo("taken");
    ASSERT_TRUE(
        drop(5, {wav("a.wav"), folder.file("notes.txt").getFullPathName(), wav("b.wav"), wav("c.wav")}));
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(ui.messages, juce::StringArray("Loaded 3 samples"));
    EXPECT_TRUE(idOf(5).contains("a.wav"));
    EXPECT_EQ(idOf(6), "taken");
    EXPECT_TRUE(idOf(7).contains("b.wav"));
    EXPECT_TRUE(idOf(8).contains("c.wav"));
}

TEST_F(FileDrops, AtTheEndOfTheBanksOnlyTheFreePadsAreFilled)
{
    pads.setActiveBank(3);
    ovra::test::deliverQueuedMessages();
    testing::internal::CaptureStderr();
    // Position 6 of bank 3 is pad 3 * 8 + 6 = 30. Four sounds meet two pads, 30 and 31, so two are
    // left over.
    ASSERT_TRUE(drop(6, {wav("a.wav"), wav("b.wav"), wav("c.wav"), wav("d.wav")}));
    const auto log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[Ovra:Pads] 2 dropped sound(s) found no free pad"), std::string::npos) << log;
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(ui.messages, juce::StringArray("Loaded 2 samples"));
    EXPECT_TRUE(idOf(31).contains("b.wav"));

    ui.messages.clear();
    // Both pads are now full. The drop pad is still replaced, but pad 31 keeps its sound, so one
    // load remains and the message names its pad.
    ASSERT_TRUE(drop(6, {wav("e.wav"), wav("f.wav")}));
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(ui.messages, juce::StringArray("Loaded to pad D7"));
    EXPECT_TRUE(idOf(31).contains("b.wav"));
}

TEST_F(FileDrops, ASoundFromTheNetworkLoadsAndAFailureIsCounted)
{
    ovra::test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    juce::MemoryBlock body;
    ASSERT_TRUE(juce::File(wav("served.wav")).loadFileAsData(body));
    server.serve("/served.wav", {body, (int64_t)body.getSize(), 0});

    // The second path is never written, so its load fails while the first succeeds.
    ASSERT_TRUE(
        drop(0, {server.url("/served.wav").toString(false), folder.file("missing.wav").getFullPathName()}));
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(ui.messages, juce::StringArray("Loaded 1/2"));
    EXPECT_TRUE(idOf(0).startsWith("http://127.0.0.1"));
    // The server counts a request once it has closed the connection, which can come after the
    // loader has read the whole body and the pad has announced it.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return server.requestsServed() >= 1; }, 10000))
        << server.requestsServed();
}

TEST_F(FileDrops, OnlySoundFilesAreTakenWhileDragging)
{
    // One sound file among the dragged files is enough to take the drag.
    EXPECT_TRUE(grid.pad(0)->isInterestedInFileDrag({wav("a.wav"), "/x/readme.txt"}));
    EXPECT_FALSE(grid.pad(0)->isInterestedInFileDrag({"/x/readme.txt", "/x/notes.pdf"}));
    EXPECT_FALSE(grid.pad(0)->isInterestedInFileDrag({}));
    ovra::ui::PadComponent withoutLoader(pads.padParameters(0), 0, 0, nullptr, &pads);
    EXPECT_FALSE(withoutLoader.isInterestedInFileDrag({wav("a.wav")}));
}
