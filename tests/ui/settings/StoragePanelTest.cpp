// The storage panel over a real store folder under the test display: its summary, the rows a
// press ticks, what it paints, and a delete confirmed through the question it asks.
#include "support/ComponentSnapshot.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/settings/StoragePanel.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::StoragePanel;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

constexpr juce::int64 dayMs = 86400000;

// The panel's callbacks reach back into this object, so the panel is declared last and is
// destroyed first, before the set, the question and the stage that it uses.
struct StorageStage
{
    // The files are written before the panel is made, since the tests expect its rows without
    // asking for a refresh. They cover three cases: old and unused, recent and in use, and a
    // staging file one minute old that is still busy.
    StorageStage()
    {
        const auto now = juce::Time::currentTimeMillis();
        put(hash('a'), 1536, now - 40 * dayMs);
        put(hash('b'), 2048, now - 2 * dayMs);
        put(hash('c') + "_temp0000abcd", 100, now - 60000);
        panel = std::make_unique<StoragePanel>([this] { return referenced; }, folder.path(),
                                               [this](const juce::String& message, std::function<void()> action)
                                               {
                                                   // Nothing is shown to a user; the message and the
                                                   // action are kept so that a test can answer when it
                                                   // chooses, even after the panel is gone.
                                                   question = message;
                                                   pending = std::move(action);
                                               });
        stage.setSize(600, 400);
        stage.addAndMakeVisible(*panel);
        panel->setBounds(stage.getLocalBounds());
    }
    void put(const juce::String& stem, int bytes, juce::int64 modifiedMs)
    {
        auto file = folder.path().getChildFile(stem + ".wav");
        juce::MemoryBlock data(static_cast<size_t>(bytes), true);
        file.replaceWithData(data.getData(), data.getSize());
        file.setLastModificationTime(juce::Time(modifiedMs));
    }
    static juce::String hash(char c) { return juce::String::repeatedString(juce::String::charToString(c), 32); }
    // Turns a row into a point in the stage's coordinates, which is where the driver clicks. The
    // row is not checked against the list, so a number past the end gives a point below the last
    // row.
    juce::Point<int> rowCentre(int row)
    {
        auto& list = panel->list();
        return stage.getLocalPoint(&list, juce::Point<int>(list.getWidth() / 2, row * StoragePanel::rowHeight + 17));
    }

    ovra::test::LoadedFaceAssets assets;
    ovra::test::TempFolder folder;
    std::set<juce::String> referenced{hash('b')};
    juce::String question;
    std::function<void()> pending;
    // An opaque grey behind the panel gives snapshots a known ground with equal red, green and
    // blue.
    struct Ground : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1e1e1e)); }
    } stage;
    std::unique_ptr<StoragePanel> panel;
};

TEST(StoragePanel, TheSummaryCountsEveryRowAndTheTicked)
{
    StorageStage s;
    // The busy and in-use rows are counted too: 1536 + 2048 + 100 = 3684 bytes, which is 3.598 KB
    // and reads as 3.6.
    EXPECT_EQ(s.panel->summaryLabel().getText(), "3 entries, 3.6 KB");
    EXPECT_FALSE(s.panel->deleteButton().isEnabled());
    UiDriver driver(s.stage);
    driver.click(s.rowCentre(0));
    EXPECT_EQ(s.panel->summaryLabel().getText(), "3 entries, 3.6 KB  |  1 selected (1.5 KB)");
    EXPECT_TRUE(s.panel->deleteButton().isEnabled());
    driver.click(s.rowCentre(1)); // in use
    driver.click(s.rowCentre(2)); // busy
    driver.click(s.rowCentre(6)); // below the last row
    // The last three clicks must neither add a tick nor clear the one on the first row.
    EXPECT_EQ(s.panel->model().selectedCount(), 1);
    const auto image = ComponentSnapshot::renderAndWrite(s.stage, "storage-panel");
    // The ticked row is tinted with the accent; the in-use row says so in the accent.
    const auto tint = ComponentSnapshot::colourAt(image, s.stage, "settings.storage.list", {3, 3});
    // The ground is grey, so blue exceeding red by more than 20 near the corner of the first row
    // can come from the tint but not from the ground.
    EXPECT_GT(tint.getBlue(), tint.getRed() + 20) << tint.toDisplayString(true);
}

TEST(StoragePanel, SelectOldThenDeleteRemovesTheOldUnusedEntryAfterTheQuestion)
{
    StorageStage s;
    UiDriver driver(s.stage);
    // Only the entry of 40 days qualifies: the second is two days old and in use, and the third is
    // a busy staging file.
    driver.click(driver.centreOf(s.panel->selectOldButton()));
    EXPECT_EQ(s.panel->model().selectedCount(), 1);
    driver.click(driver.centreOf(s.panel->deleteButton()));
    EXPECT_TRUE(s.question.startsWith("Delete 1 sample (1.5 KB)?")) << s.question;
    EXPECT_TRUE(s.question.contains("other hosts")) << s.question;
    ASSERT_TRUE(s.pending);
    EXPECT_TRUE(s.folder.path().getChildFile(StorageStage::hash('a') + ".wav").existsAsFile());
    // Answering the question deletes the file and brings the panel up to date as well. What is
    // left is 2048 + 100 = 2148 bytes, shown as 2.1 KB, with no tick, so the delete button is
    // disabled again.
    s.pending();
    EXPECT_FALSE(s.folder.path().getChildFile(StorageStage::hash('a') + ".wav").existsAsFile());
    EXPECT_TRUE(s.folder.path().getChildFile(StorageStage::hash('b') + ".wav").existsAsFile());
    EXPECT_EQ(s.panel->summaryLabel().getText(), "2 entries, 2.1 KB");
    EXPECT_FALSE(s.panel->deleteButton().isEnabled());
}

TEST(StoragePanel, AQuestionAnsweredAfterThePanelWentDeletesNothing)
{
    StorageStage s;
    s.panel->model().toggle(0);
    // The row was ticked in the model directly, past the panel's own handling of a press. The
    // delete button must be enabled by this call first, as a disabled button ignores a triggered
    // click.
    s.panel->updateSummary();
    s.panel->deleteButton().triggerClick(); // the click is posted
    ovra::test::deliverQueuedMessages();
    ASSERT_TRUE(s.pending);
    s.panel.reset();
    // The stored action outlives the panel here. It has to notice that the panel is gone and do
    // nothing, so the ticked file stays.
    s.pending();
    EXPECT_TRUE(s.folder.path().getChildFile(StorageStage::hash('a') + ".wav").existsAsFile());
}

TEST(StoragePanel, TheButtonsShareTheStripFromTheLeft)
{
    StorageStage s;
    EXPECT_EQ(s.panel->summaryLabel().getBounds(), juce::Rectangle<int>(0, 0, 600, 28));
    // The buttons are 160 px wide with 8 px between them: 0, then 160 + 8 = 168, then 168 + 160 +
    // 8 = 336. They end at 34 + 36 = 70, and the list's viewport starts 10 px below.
    EXPECT_EQ(s.panel->selectOldButton().getBounds(), juce::Rectangle<int>(0, 34, 160, 36));
    EXPECT_EQ(s.panel->deleteButton().getBounds(), juce::Rectangle<int>(168, 34, 160, 36));
    EXPECT_EQ(s.panel->refreshButton().getBounds(), juce::Rectangle<int>(336, 34, 160, 36));
    EXPECT_EQ(s.panel->viewport().getY(), 80);
    // The list is as tall as its three rows together, whatever the viewport shows of it.
    EXPECT_EQ(s.panel->list().getHeight(), 3 * StoragePanel::rowHeight);
}
} // namespace
