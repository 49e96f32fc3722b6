// The program on a machine with no audio output device (the test machine has no sound card):
// a notice says so and where to choose one, the processor runs all the same, so the stock kit
// is on the pads, a mixdown export is written and the LCD says why sampling from the input
// cannot start.
#include "app/StandaloneApp.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "sequencer/SequenceEvent.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/LCDDisplayComponent.h"
#include "ui/mainview/FaceTopComponent.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/mainview/MachineView.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
struct MixdownWatch : ovra::project::ProjectDocument::Listener
{
    void exportFinished(const ovra::project::ExportResult& result) override { finished = result; }
    std::optional<ovra::project::ExportResult> finished;
};

juce::String lcdRowsOf(ovra::ui::MasterControlComponent& panel)
{
    juce::String text;
    for (int row = 0; row < 4; ++row)
        text << "[" << panel.lcd().rowText(row).trim() << "]";
    return text;
}

TEST(StandaloneAppWithoutSound, SaysSoAndStillPlaysItsPartWithTheStockKitExportsAndTheLcd)
{
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise({});
    auto* processor = dynamic_cast<ovra::PluginProcessor*>(app->holder()->processor.get());
    ASSERT_NE(processor, nullptr);
    if (app->holder()->deviceManager.getCurrentAudioDevice() != nullptr)
    {
        app->shutdown();
        GTEST_SKIP() << "this machine opened an audio output device";
    }
    auto* view = app->mainWindow()->mainView();
    ASSERT_NE(view, nullptr);

    // The notice.
    EXPECT_TRUE(view->toast().isShowingNotice());
    EXPECT_EQ(view->toast().text(), ovra::app::StandaloneApp::noOutputNotice);

    // The stock kit.
    auto& pads = processor->getPadManager();
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return pads.padParameters(0).sampleIdSnapshot().isNotEmpty(); }))
        << "the stock kit did not arrive";

    // A mixdown export of a bar with one hit on the kit's first pad, with the real-time
    // capture the settings ask for by default.
    auto& sequencer = processor->getSequencerState();
    auto segment = sequencer.segment(1).getSegmentTree();
    segment.setProperty(ovra::ids::lengthBars, 1, nullptr);
    segment.setProperty(ovra::ids::timeSignature, "4/4", nullptr);
    ovra::SequenceEvent hit;
    hit.eventPad = 0;
    hit.tick = 0;
    hit.velocity = 1.0f;
    hit.eventId = sequencer.takeNextEventId();
    juce::ValueTree node(ovra::ids::event);
    ovra::SegmentEvents::writeEvent(node, hit);
    auto events = sequencer.segment(1).getEventsTree();
    events.appendChild(node, nullptr);
    processor->getProjectState().getChildWithName(ovra::ids::sequencer).setProperty(ovra::ids::activeSegment, 1, nullptr);
    auto& document = processor->getProjectDocument();
    MixdownWatch watch;
    document.addListener(&watch);
    ovra::test::TempFolder temp;
    const auto target = temp.file("Mixdown.wav");
    const auto started = document.startCapture(target);
    EXPECT_TRUE(started.ok) << started.error;
    if (started.ok)
    {
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return watch.finished.has_value(); }, 30.0));
        if (watch.finished.has_value())
        {
            EXPECT_TRUE(watch.finished->ok) << watch.finished->error;
            EXPECT_TRUE(target.existsAsFile());
        }
    }
    document.removeListener(&watch);

    // Sample > Sample from Input > Enter: the LCD says why it cannot.
    auto* panel = view->programmingPanel();
    ASSERT_NE(panel, nullptr);
    auto& menus = view->faceplate().top().menuNavigation();
    menus.openMenu(ovra::frontpanel::MenuNavigationManager::sampleMenu);
    ASSERT_NE(menus.highlightedItem(), nullptr);
    EXPECT_EQ(menus.highlightedItem()->label, "Sample from Input");
    menus.selectHighlighted();
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(lcdRowsOf(*panel).contains("No input device")) << lcdRowsOf(*panel);

    app->shutdown();
    app.reset();
    ovra::test::deliverQueuedMessages();
}
} // namespace
