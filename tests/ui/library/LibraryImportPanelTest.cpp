// Importing from the browser panel over a standalone processor's real library and real sound
// folders, in a window on the test display: Add Folder through the chooser's seam, Rescan and
// Cancel clicked with the mouse, folders dropped through the window's drag-and-drop calls, and
// the one-line summary of each run.
#include "platform/FolderLinks.h"
#include "support/ComponentSnapshot.h"
#include "support/OddFileNames.h"
#include "support/TempFolder.h"
#include "support/ImportUnitGate.h"
#include "support/SampleLibraryCorpus.h"
#include "ui/library/LibraryBrowserStyle.h"
#include "ui/library/LibraryBrowserWidgets.h"

#include "ui/UiWaits.h"

#include "LibraryPanelRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The window the browser sits in.
struct ImportHost : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

using ovra::ui::LibraryBrowserComponent;
using ovra::library::LibraryImportService;
using ovra::library::LibraryStore;
using ovra::test::UiDriver;
using ovra::test::waitForLibrary;

struct LibraryImportPanel : ::testing::Test
{
    LibraryImportPanel()
    {
        auto& view = rig.open(420, 900);
        view.launchFolderChooser = [this](std::function<void(const juce::File&)> chosen)
        {
            ++chooserLaunches;
            answerChooser = std::move(chosen);
        };
        host.addAndMakeVisible(view);
        host.setSize(420, 900);
        driver = std::make_unique<UiDriver>(host);
        view.onShown();
        // The panel took the keyboard: the window system's focus events for it come through.
        EXPECT_TRUE(ovra::test::waitForWindowSystem());
    }

    ~LibraryImportPanel() override
    {
        rig.service().cancelImport();
        driver.reset();
        host.removeAllChildren();
    }

    LibraryBrowserComponent& view() { return *rig.browser; }

    juce::Point<int> centreOf(const juce::String& componentId)
    {
        auto* c = ovra::test::ComponentSnapshot::findById(view(), componentId);
        EXPECT_NE(c, nullptr) << componentId;
        return c == nullptr ? juce::Point<int>() : host.getLocalPoint(c, c->getLocalBounds().getCentre());
    }

    // Waits for a run's summary in the status line's memory.
    void waitForSummary(const juce::String& summary, int timeoutMs = 120000)
    {
        EXPECT_TRUE(waitForLibrary([&] { return view().lastImportSummary() == summary; }, timeoutMs))
            << view().lastImportSummary().toStdString();
    }

    std::vector<LibraryStore::RootInfo> roots()
    {
        std::vector<LibraryStore::RootInfo> found;
        rig.write([&found](LibraryStore& store) { found = store.listRoots(); });
        return found;
    }

    ovra::test::TempFolder sounds;
    ovra::test::LibraryBrowserRig rig;
    ImportHost host;
    std::unique_ptr<UiDriver> driver;
    int chooserLaunches = 0;
    std::function<void(const juce::File&)> answerChooser;
};

TEST_F(LibraryImportPanel, AddFolderOpensOneChooserAndTheChosenFolderIsImportedWithItsSummary)
{
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 6);
    const auto tones = corpus.root.getChildFile("Tones");

    driver->click(centreOf("library.add-folder"));
    EXPECT_EQ(chooserLaunches, 1);
    EXPECT_TRUE(view().isFolderChooserOpen());
    driver->click(centreOf("library.add-folder"));
    EXPECT_EQ(chooserLaunches, 1) << "a second click while the chooser is open does nothing";

    // Cancelled: nothing imported, and the button opens a chooser again.
    answerChooser(juce::File());
    EXPECT_FALSE(view().isFolderChooserOpen());
    EXPECT_FALSE(rig.service().isImporting());
    EXPECT_TRUE(roots().empty());

    driver->click(centreOf("library.add-folder"));
    ASSERT_EQ(chooserLaunches, 2);
    answerChooser(tones);
    EXPECT_FALSE(view().isFolderChooserOpen());
    EXPECT_TRUE(view().isTimerRunning()) << "the progress poll runs while the import does";
    // Tones and Tones/Pads hold two of the six sounds.
    waitForSummary("Imported 2.");
    ASSERT_TRUE(waitForLibrary([this] { return !view().isTimerRunning(); }));
    const auto r = roots();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].path, tones.getFullPathName());
    rig.openNode("All Samples");
    EXPECT_GE(rig.rowOf("sound_00004.aiff"), 0);
    ovra::test::ComponentSnapshot::renderAndWrite(host, "library-after-add-folder");

    // A path that names no folder imports nothing.
    view().folderChosen(tones.getChildFile("missing"));
    view().importFolder("relative/path");
    EXPECT_FALSE(view().isTimerRunning());
    EXPECT_EQ(roots().size(), 1u);
}

TEST_F(LibraryImportPanel, DroppedFoldersAreImportedInOrderAndPlainFilesAreNot)
{
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 8);
    const auto tones = corpus.root.getChildFile("Tones");
    const auto vocals = corpus.root.getChildFile("Vocals");
    const auto file = corpus.kick.getFullPathName();
    auto& peer = driver->peer();
    const auto at = host.getLocalPoint(&view(), juce::Point<int>(200, 400));

    // A file alone: no highlight, nothing happens when it is let go.
    peer.handleDragMove({juce::StringArray(file), {}, at});
    EXPECT_FALSE(view().isFileDragOver());
    peer.handleDragDrop({juce::StringArray(file), {}, at});
    peer.handleDragExit({juce::StringArray(file), {}, at});
    // An import asks for its root as a write, and roots() reads them with a write that runs after.
    ovra::test::deliverQueuedMessages();
    EXPECT_FALSE(rig.service().isImporting());
    EXPECT_TRUE(roots().empty());

    // Two folders and a file: highlighted while over the panel, gone when the drag leaves.
    const juce::StringArray dropped{tones.getFullPathName(), file, vocals.getFullPathName()};
    EXPECT_EQ(LibraryBrowserComponent::droppedFolders(dropped),
              (std::vector<juce::String>{tones.getFullPathName(), vocals.getFullPathName()}));
    peer.handleDragMove({dropped, {}, at});
    EXPECT_TRUE(view().isFileDragOver());
    ovra::test::ComponentSnapshot::renderAndWrite(host, "library-folder-drag-over");
    peer.handleDragExit({dropped, {}, at});
    EXPECT_FALSE(view().isFileDragOver());

    // Dropped: two imports, in the order of the drop. The run is held at its first walk while
    // the panel is looked at (a busy message thread could otherwise see it over already).
    {
        ovra::test::ImportUnitGate gate(rig.service(), LibraryImportService::WorkUnit::FolderWalk);
        peer.handleDragMove({dropped, {}, at});
        peer.handleDragDrop({dropped, {}, at});
        ASSERT_TRUE(waitForLibrary([this] { return !view().isFileDragOver() && view().isTimerRunning(); }));
        EXPECT_TRUE(gate.waitUntilHeld());
    }
    ASSERT_TRUE(waitForLibrary(
        [this]
        {
            return !rig.service().isImporting() && !view().isTimerRunning() &&
                   view().lastImportSummary().startsWith("Imported");
        },
        120000));
    const auto r = roots();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].path, tones.getFullPathName());
    EXPECT_EQ(r[1].path, vocals.getFullPathName());
}

// A dropped folder whose name is not text (the framework hands its bytes on unchecked) is taken
// through its folder link; one that is not there is not.
TEST(LibraryDroppedFolders, AFolderOfAnyNameIsTakenThroughItsLink)
{
    ovra::test::TempFolder temp;
    ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), "Caf\xe9 Kit"));
    const auto real = ovra::test::oddPathIn(temp.path(), "Caf\xe9 Kit");
    const auto gone = ovra::test::oddPathIn(temp.path(), "Gone\xe9");
    const auto unchecked = [](const std::string& bytes)
    { return juce::String(juce::CharPointer_UTF8(bytes.data()), juce::CharPointer_UTF8(bytes.data() + bytes.size())); };
    const auto folders = LibraryBrowserComponent::droppedFolders(juce::StringArray(unchecked(real), unchecked(gone)));
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(juce::File(folders[0]).isDirectory());
    EXPECT_EQ(ovra::platform::pathBytesOf(juce::File(folders[0])), real);
}

TEST_F(LibraryImportPanel, RescanFindsNewFilesCancelEndsARunAndNoRescanStartsDuringOne)
{
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 6);
    const auto tones = corpus.root.getChildFile("Tones");
    view().importFolder(tones.getFullPathName());
    waitForSummary("Imported 2.");
    ASSERT_TRUE(waitForLibrary([this] { return !view().isTimerRunning(); }));

    // A new sound in the root: Rescan, clicked, finds it.
    ASSERT_TRUE(ovra::test::writeSoundFile(tones.getChildFile("new.wav"), "wav",
                                           ovra::test::makeDistinctSound(999, 4000, 1, 44100.0), 44100.0));
    {
        // Held as it begins, so that the panel is looked at while the rescan runs.
        ovra::test::ImportUnitGate gate(rig.service(), LibraryImportService::WorkUnit::Reconcile);
        driver->click(centreOf("library.rescan"));
        EXPECT_TRUE(view().isTimerRunning());
        EXPECT_TRUE(gate.waitUntilHeld());
        EXPECT_TRUE(view().isTimerRunning());
    }
    waitForSummary("Imported 1.");

    // A large folder, held at its first analysis (its rows are in): while it runs, Rescan does
    // nothing and Cancel ends it.
    ovra::test::TempFolder more;
    const auto large = ovra::test::makeSampleLibraryCorpus(more.path(), 400);
    ASSERT_TRUE(waitForLibrary([this] { return !rig.service().isImporting(); }));
    ovra::test::ImportUnitGate gate(rig.service(), LibraryImportService::WorkUnit::Analysis);
    view().importFolder(large.root.getFullPathName());
    ASSERT_TRUE(gate.waitUntilHeld());
    ASSERT_TRUE(waitForLibrary([this] { return view().cancelButton().isVisible(); }));
    EXPECT_TRUE(view().statusText().startsWith("Importing 0 / ")) << view().statusText().toStdString();
    driver->click(centreOf("library.rescan"));
    ovra::test::ComponentSnapshot::renderAndWrite(host, "library-import-running");
    driver->click(centreOf("library.cancel"));
    gate.release();
    waitForSummary("Import cancelled.");
    int left = -1;
    rig.write([&left](LibraryStore& store) { left = static_cast<int>(store.queryRecords({}).size()); });
    EXPECT_EQ(left, 3) << "the cancelled run's rows are gone, the earlier ones stay";
    ASSERT_TRUE(waitForLibrary([this] { return !view().isTimerRunning(); }));
    EXPECT_FALSE(view().cancelButton().isVisible());
    // A rescan asked for meanwhile would run on the import thread before a second write of the
    // test's own (writes go first, so one alone could pass it), and the panel's poll would have
    // ticked twice.
    rig.write([](LibraryStore&) {});
    rig.write([](LibraryStore&) {});
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(LibraryBrowserComponent::importPollMs, 2));
    EXPECT_FALSE(rig.service().isImporting()) << "no rescan follows the cancelled run";
    EXPECT_EQ(view().lastImportSummary(), "Import cancelled.");
}

TEST_F(LibraryImportPanel, TheStatusLineCountsTheFilesDoneOfTheRun)
{
    const auto folder = sounds.path().getChildFile("Forty");
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(ovra::test::writeSoundFile(folder.getChildFile("hit_" + juce::String(i) + ".wav"), "wav",
                                               ovra::test::makeDistinctSound(3000 + i, 2000, 1, 44100.0),
                                               44100.0));
    {
        // Held as the sixth analysis starts: five done of forty.
        ovra::test::ImportUnitGate gate(rig.service(), LibraryImportService::WorkUnit::Analysis, 5);
        view().importFolder(folder.getFullPathName());
        ASSERT_TRUE(gate.waitUntilHeld());
        ASSERT_TRUE(waitForLibrary([this] { return view().statusText() == "Importing 5 / 40..."; }))
            << view().statusText().toStdString();
        ASSERT_TRUE(waitForLibrary([this] { return view().statusLabel().getText() == "Importing 5 / 40..."; }))
            << view().statusLabel().getText().toStdString();
        EXPECT_TRUE(view().isTimerRunning());
    }
    waitForSummary("Imported 40.");
}

// A running import shows in a line that reads (the panel's text colour, at least 4.5:1) while
// Add Folder keeps its whole caption in a narrow panel, and its end is told to the owner.
TEST_F(LibraryImportPanel, ARunningImportReadsInANarrowPanelAndItsEndIsTold)
{
    juce::StringArray told;
    view().onImportSummary = [&told](const juce::String& summary) { told.add(summary); };
    host.setSize(240, 700);
    view().setSize(240, 700);
    const auto folder = sounds.path().getChildFile("Twelve");
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(ovra::test::writeSoundFile(folder.getChildFile("tone_" + juce::String(i) + ".wav"), "wav",
                                               ovra::test::makeDistinctSound(5000 + i, 2000, 1, 44100.0),
                                               44100.0));
    {
        ovra::test::ImportUnitGate gate(rig.service(), LibraryImportService::WorkUnit::Analysis, 3);
        view().importFolder(folder.getFullPathName());
        ASSERT_TRUE(gate.waitUntilHeld());
        ASSERT_TRUE(waitForLibrary([this] { return view().statusLabel().getText() == "Importing 3 / 12..."; }))
            << view().statusLabel().getText().toStdString();
        ASSERT_TRUE(view().statusLabel().isVisible());
        EXPECT_TRUE(view().cancelButton().isVisible());

        auto* add = ovra::test::ComponentSnapshot::findById(view(), "library.add-folder");
        ASSERT_NE(add, nullptr);
        const auto buttonFont = ovra::ui::libraryui::regularFont(14.0f);
        EXPECT_GE(static_cast<float>(add->getWidth()), buttonFont.getStringWidthFloat("Add Folder...") + 8.0f)
            << "Add Folder is cut while the import runs";
        EXPECT_FALSE(add->getBounds().intersects(view().cancelButton().getBounds()));

        const auto status = view().statusLabel().getBounds();
        EXPECT_GE(view().statusLabel().getFont().getHeight(), 14.0f);
        EXPECT_LE(view().statusLabel().getFont().getStringWidthFloat(view().statusLabel().getText()),
                  static_cast<float>(status.getWidth()));
        const auto image = view().createComponentSnapshot(view().getLocalBounds(), true, 1.0f);
        const auto luminance = [](juce::Colour c)
        {
            const auto linear = [](juce::uint8 v)
            {
                const double x = v / 255.0;
                return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
        };
        std::vector<double> lum;
        for (int y = status.getY(); y < status.getBottom(); ++y)
            for (int x = status.getX(); x < status.getRight(); ++x)
                lum.push_back(luminance(image.getPixelAt(x, y)));
        ASSERT_FALSE(lum.empty());
        auto sorted = lum;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const double background = sorted[sorted.size() / 2];
        double contrast = 1.0;
        for (const double l : lum)
            contrast = std::max(contrast, (std::max(l, background) + 0.05) / (std::min(l, background) + 0.05));
        EXPECT_GE(contrast, 4.5) << "the import's line is too faint";
        ovra::test::ComponentSnapshot::renderAndWrite(view(), "library-import-narrow");
    }
    waitForSummary("Imported 12.");
    EXPECT_EQ(told, juce::StringArray({"Imported 12."}));
    ASSERT_TRUE(waitForLibrary([this] { return !view().isTimerRunning(); }));
    auto* rescan = ovra::test::ComponentSnapshot::findById(view(), "library.rescan");
    ASSERT_NE(rescan, nullptr);
    EXPECT_TRUE(rescan->isVisible()) << "Rescan is back once the import ended";
}

TEST(LibraryImportSummary, TheLineCountsWhatTheRunDidAndACancelOverridesIt)
{
    using S = LibraryImportService::Summary;
    const struct
    {
        S summary;
        const char* text;
    } cases[] = {
        {S{.analysed = 12, .duplicates = 1, .relocated = 2}, "Imported 12, 2 relinked, 1 duplicate."},
        {S{.analysed = 5, .failed = 2, .duplicates = 3, .skipped = 4},
         "Imported 5, 3 duplicates, 2 failed, 4 skipped."},
        {S{}, "Imported 0."},
        {S{.missingFolders = 1}, "Imported 0, 1 folder not found."},
        {S{.analysed = 3, .skipped = 1, .missingFolders = 2}, "Imported 3, 1 skipped, 2 folders not found."},
        {S{.analysed = 3, .skipped = 4, .namesNotText = 2}, "Imported 3, 4 skipped (2 names not UTF-8 text)."},
        {S{.skipped = 1, .namesNotText = 1, .missingFolders = 1},
         "Imported 0, 1 skipped (1 name not UTF-8 text), 1 folder not found."},
        {S{.analysed = 40, .cancelled = 1}, "Import cancelled."},
        {S{.analysed = 40, .failed = 1, .purged = 7}, "Import cancelled."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryBrowserComponent::importSummaryText(c.summary), c.text);
}

TEST(LibraryImportWithoutLibrary, AddFolderRescanAndDropsDoNothing)
{
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settings(ovra::platform::settingsFolderOverrideVariable,
                                           temp.path().getFullPathName().toRawUTF8());
    ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    ovra::PluginProcessor plugin;
    LibraryBrowserComponent view(ovra::test::libraryServicesOf(plugin));
    view.setSize(420, 600);
    view.onShown();
    int launches = 0;
    view.launchFolderChooser = [&launches](std::function<void(const juce::File&)>) { ++launches; };
    view.beginAddFolder();
    view.requestRescan();
    view.cancelImport();
    view.importFolder(temp.path().getFullPathName());
    EXPECT_EQ(launches, 0);
    EXPECT_FALSE(view.isFolderChooserOpen());
    EXPECT_FALSE(view.isInterestedInFileDrag(juce::StringArray(temp.path().getFullPathName())));
    EXPECT_FALSE(view.isTimerRunning());
    EXPECT_EQ(view.statusText(), "Library unavailable.");
}
} // namespace

// A sound whose file was moved away is marked missing by Rescan, and the panel's rows show it so.
TEST_F(LibraryImportPanel, RescanMarksARowWhoseFileIsGoneMissing)
{
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 6);
    const auto tones = corpus.root.getChildFile("Tones");
    view().importFolder(tones.getFullPathName());
    waitForSummary("Imported 2.");
    ASSERT_TRUE(waitForLibrary([this] { return !view().isTimerRunning(); }));
    juce::String gonePath;
    rig.write([&gonePath](LibraryStore& store) { gonePath = store.listPresence().front().path; });
    ASSERT_TRUE(juce::File(gonePath).moveFileTo(sounds.path().getChildFile("elsewhere.wav")));

    view().viewModel().setSearchText(juce::File(gonePath).getFileNameWithoutExtension());
    driver->click(centreOf("library.rescan"));
    ASSERT_TRUE(waitForLibrary([this] { return !rig.service().isImporting() && !view().isTimerRunning(); }));
    int present = -1;
    rig.write(
        [&](LibraryStore& store)
        {
            for (const auto& row : store.listPresence())
                if (row.path == gonePath)
                    present = row.present;
        });
    EXPECT_EQ(present, 0) << "the library keeps the file as present";
    const auto shown = [&]
    {
        for (const auto& row : view().viewModel().rows())
            if (row.record.path == gonePath)
                return row.record.present;
        return -1;
    };
    EXPECT_TRUE(waitForLibrary([&] { return shown() == 0; })) << "the row shows " << shown();
}
