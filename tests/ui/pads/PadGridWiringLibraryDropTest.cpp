// Library samples dragged from the browser's list (with the window's real mouse events) and
// dropped on a pad: the sample loads (also one whose waveform thumbnail is stored), the browser's
// preview stops, and the pad takes the sample's content hash.
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/ComponentSnapshot.h"
#include "support/SampleLibraryCorpus.h"
#include "ui/library/LibraryPanelRig.h"
#include "ui/mainview/MachineViewWiring.h"
#include "ui/pads/PadComponent.h"
#include "ui/pads/PadGridComponent.h"
#include "ui/pads/PadGridServices.h"
#include "ui/pads/PadGridWiring.h"
#include "ui/padservices/PadPluginTarget.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::UiDriver;

// The browser beside a pad grid in one window that carries drags, as the main view does.
struct LibraryDropStage : juce::Component, juce::DragAndDropContainer
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override
    {
        started.push_back(details.description.toString());
    }
    std::vector<juce::String> started;
};

struct LibraryDrops : ::testing::Test
{
    LibraryDrops()
    {
        rig.processor->prepareToPlay(26040.0, 512);
        const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3, 0.3);
        rig.importFolder(corpus.root.getChildFile("Drums"), 3);
        rig.waitForThumbnails();
        auto& view = rig.open(420, 700);
        rig.openNode("All Samples");
        auto& engine = rig.processor->getEngine();
        grid = std::make_unique<ovra::ui::PadGridComponent>(rig.processor->getPadManager(), &engine, engine);
        wiring = std::make_unique<ovra::ui::PadGridWiring>(
            ovra::ui::mainview::MachineViewWiring::padGridServices(*rig.processor),
            ovra::ui::mainview::MachineViewWiring::padPluginTarget(*rig.processor), nullptr);
        wiring->attach(*grid);
        wiring->setLibraryBrowser(&view);
        stage.setSize(420 + 8 * 80 + 32, 700);
        stage.addAndMakeVisible(view);
        stage.addAndMakeVisible(*grid);
        view.setBounds(0, 0, 420, 700);
        grid->setBounds(430, 20, 8 * 80 + 32, 120);
        grid->mPadSize = 72.0f;
        grid->resized();
        driver = std::make_unique<UiDriver>(stage);
    }

    ~LibraryDrops() override
    {
        // A drag's image fades out in a window of its own: gone before the display is.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        driver.reset();
        stage.removeAllChildren();
        grid.reset();
        wiring.reset();
    }

    // Presses a list row and drags it 9 pixels (the list starts the drag and the window's
    // container carries it), then lets the pad have the drop the container delivers there.
    void dragRowToPad(int row, int position)
    {
        const auto from = stage.getLocalPoint(rig.browser.get(), rig.rowCentre(row));
        driver->press(from);
        driver->dragTo(from.translated(0, 9));
        ASSERT_EQ(stage.started.size(), 1u);
        auto* pad = grid->pad(position);
        juce::DragAndDropTarget::SourceDetails details(stage.started.front(), &rig.browser->list(),
                                                       pad->getLocalBounds().getCentre());
        ASSERT_TRUE(pad->isInterestedInDragSource(details));
        driver->release(from.translated(0, 9));
        pad->itemDropped(details);
    }

    ovra::test::TempFolder sounds;
    ovra::test::LibraryBrowserRig rig;
    LibraryDropStage stage;
    std::unique_ptr<ovra::ui::PadGridComponent> grid;
    std::unique_ptr<ovra::ui::PadGridWiring> wiring;
    std::unique_ptr<UiDriver> driver;
};

TEST_F(LibraryDrops, ASampleWithItsThumbnailLoadsOntoThePadAndThePreviewStops)
{
    auto& view = *rig.browser;
    const int row = rig.rowOf("BD_808.wav");
    const auto record = view.viewModel().rows()[static_cast<size_t>(row)].record;
    ASSERT_TRUE(rig.store().getWaveformBlob(record.id).has_value());
    ASSERT_TRUE(record.hash.has_value());
    view.startPreviewForRow(row);
    ASSERT_EQ(view.previewSampleId(), record.id);

    auto& pads = rig.processor->getPadManager();
    dragRowToPad(row, 2);
    ASSERT_TRUE(ovra::test::waitForLibrary([&] { return pads.padParameters(2).sampleIdSnapshot().contains("BD_808"); },
                                           20000));
    EXPECT_EQ(view.previewSampleId(), -1);
    ASSERT_TRUE(ovra::test::waitForLibrary(
        [&] { return pads.padParameters(2).getTree().hasProperty(ovra::ids::padContentHash); }, 20000));
    EXPECT_EQ(static_cast<juce::int64>(pads.padParameters(2).getTree().getProperty(ovra::ids::padContentHash)),
              *record.hash);
    EXPECT_TRUE(view.pendingPadLoads().empty());
}

TEST_F(LibraryDrops, SamplesWithoutARowOrAPathLoadNothing)
{
    EXPECT_FALSE(wiring->dropLibrarySamples(3, {}));
    EXPECT_FALSE(wiring->dropLibrarySamples(3, {987654}));
    // Two samples: the drop pad and the next free one.
    const auto& rows = rig.browser->viewModel().rows();
    const int first = rig.rowOf("BD_808.wav");
    auto& pads = rig.processor->getPadManager();
    pads.padParameters(10).resetSampleInfo({});
    pads.padParameters(11).resetSampleInfo({});
    ASSERT_TRUE(wiring->dropLibrarySamples(
        10, {rows[static_cast<size_t>(first)].record.id, 987654, rows[static_cast<size_t>(first + 1)].record.id}));
    ASSERT_TRUE(ovra::test::waitForLibrary(
        [&] { return pads.padParameters(11).getTree().hasProperty(ovra::ids::padContentHash); }, 20000));
    EXPECT_TRUE(pads.padParameters(10).sampleIdSnapshot().contains("BD_808"));
}
} // namespace
