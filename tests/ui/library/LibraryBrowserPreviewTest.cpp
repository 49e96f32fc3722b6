// Hearing samples from the library browser through the processor's real engine: the preview
// with its poll and button, the Space key, the selection's previews, the audition on a pad
// with its banner, and the content hash written onto a pad that loaded a sample whose analysis
// was still running.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/settings/SettingsStore.h"
#include "support/ComponentSnapshot.h"
#include "support/EngineJobs.h"
#include "support/SampleLibraryCorpus.h"
#include "ui/library/LibraryBrowserWidgets.h"
#include "ui/mainview/MachineViewWiring.h"
#include "ui/pads/PadGridServices.h"
#include "ui/pads/PadGridWiring.h"
#include "ui/padservices/PadPluginTarget.h"

#include "LibraryPanelRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::UiDriver;
using ovra::test::waitForLibrary;

struct LibraryPreview : ::testing::Test
{
    LibraryPreview()
    {
        rig.processor->prepareToPlay(26040.0, blockSize);
        corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3, 0.4);
        rig.importFolder(corpus.root.getChildFile("Drums"), 3);
        auto& view = rig.open(420, 900);
        rig.openNode("All Samples");
        kickRow = rig.rowOf("BD_808.wav");
        kickId = view.viewModel().rows()[static_cast<size_t>(kickRow)].record.id;
    }

    ~LibraryPreview() override
    {
        rig.browser.reset();
        ovra::test::settleEngineJobs(engine());
        rig.processor->releaseResources();
    }

    ovra::AudioEngine& engine() { return rig.processor->getEngine(); }
    ovra::ui::LibraryBrowserComponent& view() { return *rig.browser; }

    // Renders the engine's blocks (with the preview's step) in real time, a block per 20 ms,
    // while the message loop runs.
    void play(int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        do
        {
            out.clear();
            engine().renderBlock(out, midi);
            engine().renderPreviewStep(out.getArrayOfWritePointers(), 2, blockSize, false);
            UiDriver::runFor(blockMs);
        } while (juce::Time::getMillisecondCounterHiRes() < end);
    }

    static constexpr int blockSize = 512;
    static constexpr int blockMs = 20; // 512 samples at 26040 Hz
    ovra::test::TempFolder sounds;
    ovra::test::SampleLibraryCorpus corpus;
    ovra::test::LibraryBrowserRig rig;
    juce::AudioBuffer<float> out{2, blockSize};
    juce::MidiBuffer midi;
    int kickRow = -1;
    int64_t kickId = -1;
};

TEST_F(LibraryPreview, AWavPreviewsAndTheButtonSaysStopWhileItSounds)
{
    EXPECT_EQ(view().previewButton().text(), "Preview");
    view().startPreviewForRow(kickRow);
    EXPECT_EQ(view().previewSampleId(), kickId);
    EXPECT_TRUE(view().isPreviewPollRunning());
    ASSERT_TRUE(waitForLibrary(
        [this]
        {
            play(10);
            return view().isPreviewShownPlaying();
        },
        5000));
    EXPECT_EQ(view().previewButton().text(), "Stop");
    EXPECT_EQ(view().previewButton().icon(), ovra::ui::LibraryBrowserComponent::FlatButton::stopIcon);
    const auto image = ovra::test::ComponentSnapshot::renderAndWrite(view(), "library-browser-previewing");
    const auto row = view().getLocalArea(&view().list(), view().list().getRowPosition(kickRow, true));
    EXPECT_EQ(image.getPixelAt(row.getX() + 15, row.getCentreY()), juce::Colour(0xFF2796DD));

    // Over by itself: back to idle, the poll stops, no stop was needed.
    ASSERT_TRUE(waitForLibrary(
        [this]
        {
            play(10);
            return !view().isPreviewPollRunning();
        },
        5000));
    EXPECT_EQ(view().previewSampleId(), -1);
    EXPECT_EQ(view().previewButton().text(), "Preview");

    // The button with nothing selected and nothing playing does nothing.
    view().togglePreview();
    EXPECT_FALSE(view().isPreviewPollRunning());
}

TEST_F(LibraryPreview, AFileThatNeverPlaysIdlesAtTheTwoHundredAndFiftiethTick)
{
    // The row's file replaced by bytes no decoder reads.
    corpus.kick.replaceWithText("not a sound at all");
    view().startPreviewForRow(kickRow);
    // Counted in ticks, not in time: on a loaded machine the 40 ms ticks come late.
    const int lastWaitingTick = ovra::ui::LibraryBrowserComponent::previewGiveUpTicks + 1;
    ASSERT_TRUE(waitForLibrary(
        [this, lastWaitingTick]
        {
            play(10);
            return view().previewPollTicks() >= lastWaitingTick || !view().isPreviewPollRunning();
        },
        60000));
    EXPECT_TRUE(view().isPreviewPollRunning());
    EXPECT_EQ(view().previewPollTicks(), lastWaitingTick);
    EXPECT_EQ(view().previewSampleId(), kickId);
    ASSERT_TRUE(waitForLibrary(
        [this]
        {
            play(10);
            return !view().isPreviewPollRunning();
        },
        5000));
    EXPECT_EQ(view().previewSampleId(), -1);
    EXPECT_EQ(view().previewButton().text(), "Preview");
}

TEST_F(LibraryPreview, SpaceHeldPreviewsOnceAndPressedAgainStops)
{
    UiDriver driver(view());
    UiDriver::runFor(20);
    view().grabKeyboardFocus();
    view().list().selectRow(kickRow);
    view().stopPreview();
    play(40);
    const juce::KeyPress space(juce::KeyPress::spaceKey);
    EXPECT_TRUE(driver.key(space));
    ASSERT_TRUE(waitForLibrary(
        [this]
        {
            play(10);
            return view().isPreviewShownPlaying();
        },
        5000));
    // The key's repeats while it is held are swallowed: the preview goes on.
    EXPECT_TRUE(driver.key(space));
    EXPECT_TRUE(driver.key(space));
    play(30);
    EXPECT_TRUE(view().isPreviewShownPlaying());
    EXPECT_EQ(view().previewSampleId(), kickId);
    // Released and pressed again: it stops.
    view().keyStateChanged(false);
    EXPECT_TRUE(driver.key(space));
    EXPECT_EQ(view().previewSampleId(), -1);
    EXPECT_FALSE(view().isPreviewPollRunning());
    // With Ctrl held the browser leaves Space alone.
    EXPECT_FALSE(view().keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, 0)));
}

TEST_F(LibraryPreview, TheSelectionPreviewsAndTwoRowsOrAnotherSampleStopIt)
{
    view().list().selectRow(kickRow);
    EXPECT_EQ(view().previewSampleId(), kickId);
    view().list().selectRow(kickRow + 1, false, false);
    EXPECT_EQ(view().list().getNumSelectedRows(), 2);
    EXPECT_EQ(view().previewSampleId(), -1);

    rig.processor->getSettingsStore().set(ovra::ids::autoPreviewOnSelect, false);
    view().list().selectRow(kickRow);
    EXPECT_EQ(view().previewSampleId(), -1);
    view().startPreviewForRow(kickRow);
    view().list().selectRow(kickRow + 1);
    EXPECT_EQ(view().previewSampleId(), -1);
    // A message row or a node row cannot be previewed.
    view().startPreviewForRow(rig.rowOf("Favorites"));
    EXPECT_EQ(view().previewSampleId(), -1);
}

TEST_F(LibraryPreview, AnAuditionOnA3ShowsItsBannerAndBankBStopsIt)
{
    auto& pads = rig.processor->getPadManager();
    pads.setSelectedPad(2);
    ovra::test::deliverQueuedMessages();
    const auto& record = view().viewModel().rows()[static_cast<size_t>(kickRow)].record;
    view().toggleAuditionForRow(record.id, record.path, record.name);
    ASSERT_TRUE(ovra::test::settleEngineJobs(engine()));
    ASSERT_TRUE(engine().isAuditioning());
    EXPECT_EQ(engine().auditionPad(), 2);
    EXPECT_TRUE(view().auditionBanner().isVisible());
    EXPECT_EQ(view().auditionBanner().getText(), "Auditioning A3 - BD_808.wav");
    EXPECT_TRUE(view().auditionStopButton().isVisible());
    EXPECT_EQ(view().auditionBanner().getBounds(), juce::Rectangle<int>(8, 136, 310, 34));
    EXPECT_EQ(view().headerBounds().getY(), 136 + 42);
    const auto image = ovra::test::ComponentSnapshot::renderAndWrite(view(), "library-browser-audition");
    const auto row = view().getLocalArea(&view().list(), view().list().getRowPosition(kickRow, true));
    EXPECT_EQ(image.getPixelAt(row.getX() + 15, row.getCentreY()), juce::Colour(0xFF2796DD));

    // The sample menu of the auditioned sample stops it; any other sample's offers an audition.
    const auto auditionItemOf =
        [this](int menuRow, ovra::ui::LibraryBrowserComponent::SampleMenuContext& kept)
    {
        juce::String text;
        // The iterator holds the menu by reference: the menu has to outlive the loop.
        const auto menu = view().buildSampleMenu(menuRow, kept);
        for (juce::PopupMenu::MenuItemIterator item(menu); item.next();)
            if (item.getItem().itemID == ovra::ui::LibraryBrowserComponent::auditionItem)
                text = item.getItem().text;
        return text;
    };
    int otherRow = -1;
    const auto& rows = view().viewModel().rows();
    for (size_t i = 0; i < rows.size() && otherRow < 0; ++i)
        if (rows[i].kind == ovra::ui::libraryui::LibraryBrowserViewModel::RowKind::Sample && rows[i].record.id != record.id)
            otherRow = static_cast<int>(i);
    ASSERT_GE(otherRow, 0);
    ovra::ui::LibraryBrowserComponent::SampleMenuContext other;
    EXPECT_EQ(auditionItemOf(otherRow, other), "Audition on selected pad");
    ovra::ui::LibraryBrowserComponent::SampleMenuContext auditioned;
    EXPECT_EQ(auditionItemOf(kickRow, auditioned), "Stop audition");
    view().sampleMenuChosen(auditioned, ovra::ui::LibraryBrowserComponent::auditionItem);
    ASSERT_TRUE(ovra::test::settleEngineJobs(engine()));
    EXPECT_FALSE(engine().isAuditioning());
    view().toggleAuditionForRow(record.id, record.path, record.name);
    ASSERT_TRUE(ovra::test::settleEngineJobs(engine()));
    ASSERT_TRUE(engine().isAuditioning());

    // Selecting A3 again leaves it; bank B stops it.
    pads.setSelectedPad(2);
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(engine().isAuditioning());
    pads.setActiveBank(1);
    ovra::test::deliverQueuedMessages();
    EXPECT_FALSE(engine().isAuditioning());
    EXPECT_FALSE(view().auditionBanner().isVisible());
    EXPECT_TRUE(view().auditionName().isEmpty());
    EXPECT_EQ(view().headerBounds().getY(), 136);

    // A pad of a bank in a multi mode, or outside the pads, auditions nothing.
    EXPECT_EQ(ovra::ui::LibraryBrowserComponent::padLabel(31), "D8");
    EXPECT_EQ(ovra::ui::LibraryBrowserComponent::padLabel(32), "?");
}

TEST_F(LibraryPreview, APadLoadedWhileTheAnalysisRunsGetsTheHashWhenItEndsUnlessItWasReplaced)
{
    // Two sounds the library knows but has not analysed yet.
    ovra::test::TempFolder more;
    const auto first = more.file("pending_one.wav");
    const auto second = more.file("pending_two.wav");
    ovra::test::writeSoundFile(first, "wav", ovra::test::makeDistinctSound(700, 4000, 1, 44100.0), 44100.0);
    ovra::test::writeSoundFile(second, "wav", ovra::test::makeDistinctSound(701, 4000, 1, 44100.0), 44100.0);
    int64_t ids[2] = {-1, -1};
    rig.write(
        [&](ovra::library::LibraryStore& s)
        {
            ids[0] = s.insertSample({first.getFullPathName(), "pending_one.wav", "wav", 1, 1, {}});
            ids[1] = s.insertSample({second.getFullPathName(), "pending_two.wav", "wav", 1, 1, {}});
        });
    ASSERT_EQ(rig.store().getRecord(ids[0])->analysisStatus, "pending");

    ovra::ui::PadGridWiring wiring(ovra::ui::mainview::MachineViewWiring::padGridServices(*rig.processor),
                                   ovra::ui::mainview::MachineViewWiring::padPluginTarget(*rig.processor),
                                   nullptr);
    wiring.setLibraryBrowser(&view());
    auto& pads = rig.processor->getPadManager();
    constexpr int c2 = 17;
    constexpr int c3 = 18;
    ASSERT_TRUE(wiring.dropLibrarySamples(c2, {ids[0]}));
    ASSERT_TRUE(wiring.dropLibrarySamples(c3, {ids[1]}));
    ASSERT_TRUE(waitForLibrary([&] { return view().pendingPadLoads().size() == 2; }, 20000));
    EXPECT_FALSE(pads.padParameters(c2).getTree().hasProperty(ovra::ids::padContentHash));

    // C3 gets another sound before the analysis ends.
    pads.padParameters(c3).resetSampleInfo("something else");
    for (const auto id : ids)
        rig.service().reanalyze(id, rig.store().getRecord(id)->path, {}, false);
    ASSERT_TRUE(waitForLibrary([&] { return view().pendingPadLoads().empty(); }, 60000));
    const auto hash = rig.store().getRecord(ids[0])->hash;
    ASSERT_TRUE(hash.has_value());
    EXPECT_EQ(static_cast<juce::int64>(pads.padParameters(c2).getTree().getProperty(ovra::ids::padContentHash)),
              *hash);
    EXPECT_FALSE(pads.padParameters(c3).getTree().hasProperty(ovra::ids::padContentHash));

    // A second note for the same pad keeps only the later one; pads and ids below 0 are ignored.
    int64_t waiting = -1;
    rig.write([&](ovra::library::LibraryStore& s)
              { waiting = s.insertSample({"/gone/never.wav", "never.wav", "wav", 1, 1, {}}); });
    const auto identity = pads.padParameters(5).sampleIdSnapshot();
    view().notePadLoadedFromLibrary(5, ids[0], identity);
    view().notePadLoadedFromLibrary(5, waiting, identity);
    ASSERT_EQ(view().pendingPadLoads().size(), 1u);
    EXPECT_EQ(view().pendingPadLoads().front().sampleId, waiting);
    view().notePadLoadedFromLibrary(-1, waiting, identity);
    view().notePadLoadedFromLibrary(6, -1, identity);
    EXPECT_EQ(view().pendingPadLoads().size(), 1u);
}
} // namespace

// A row whose file was moved away: nothing is started, the owner is told the file is gone and the
// row is marked missing in the library and on the list.
TEST_F(LibraryPreview, ARowWhoseFileIsGoneSaysSoAndIsMarkedMissing)
{
    juce::StringArray notices;
    view().onNotice = [&notices](const juce::String& text) { notices.add(text); };
    ASSERT_TRUE(corpus.kick.moveFileTo(sounds.path().getChildFile("moved.wav")));
    view().startPreviewForRow(kickRow);
    EXPECT_FALSE(view().isPreviewPollRunning());
    EXPECT_EQ(view().previewSampleId(), -1);
    EXPECT_EQ(notices, juce::StringArray({"BD_808.wav was moved or deleted."}));
    const auto shown = [this]
    {
        for (const auto& row : view().viewModel().rows())
            if (row.record.id == kickId)
                return row.record.present;
        return -1;
    };
    EXPECT_TRUE(waitForLibrary([&] { return shown() == 0; }, 10000)) << "the row shows " << shown();
}
