// File > New in the program: the new project with the stock kit on its pads counts as
// unchanged, so the next New asks nothing; after an edit it asks about the changes.
#include "app/StandaloneApp.h"

#include "app/StandaloneWindow.h"
#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "support/EngineJobs.h"
#include "support/MessagePump.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

namespace
{
// The message box of that title shown now (a first start also offers a plug-in scan), if any.
juce::AlertWindow* alertTitledOnNew(const juce::String& title)
{
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(i)))
            if (alert->getName() == title)
                return alert;
    return nullptr;
}

TEST(StandaloneAppNewProject, ANewProjectWithTheStockKitAsksNothingUntilItIsEdited)
{
    auto app = std::make_unique<ovra::app::StandaloneApp>();
    app->initialise({});
    auto* processor = dynamic_cast<ovra::PluginProcessor*>(app->holder()->processor.get());
    ASSERT_NE(processor, nullptr);
    auto* window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    auto& document = processor->getProjectDocument();
    // The pads' parameters are made anew with each project.
    const auto kitLoaded = [processor]
    { return processor->getPadManager().padParameters(0).sampleIdSnapshot().isNotEmpty(); };
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(kitLoaded, 60.0));
    // The first start's plug-in scan offer is answered first: one box at a time.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return alertTitledOnNew("Scan for plugins") != nullptr; }, 60.0));
    alertTitledOnNew("Scan for plugins")->exitModalState(2); // Cancel
    ovra::test::deliverQueuedMessages();

    // New, and what the new project's kit brings with it settles: the engine's jobs (the
    // kit's sounds) end and what they posted is delivered.
    auto& engine = processor->getEngine();
    window->newProjectRequested();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(kitLoaded, 60.0));
    ASSERT_TRUE(ovra::test::settleEngineJobs(engine));
    EXPECT_FALSE(document.isDirty());
    EXPECT_FALSE(window->getName().containsChar('*')) << window->getName();

    // New again: no question.
    window->newProjectRequested();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(window->discardFlowState(), ovra::app::StandaloneWindow::DiscardFlowState::Idle);
    EXPECT_EQ(alertTitledOnNew("Unsaved changes"), nullptr);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(kitLoaded, 60.0));
    ASSERT_TRUE(ovra::test::settleEngineJobs(engine));

    // An edit, then New: the question.
    processor->getPadManager().padParameters(0).setPadName("Edited");
    ovra::test::deliverQueuedMessages();
    EXPECT_TRUE(window->getName().containsChar('*')) << window->getName();
    window->newProjectRequested();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(window->discardFlowState(), ovra::app::StandaloneWindow::DiscardFlowState::Prompting);
    auto* question = alertTitledOnNew("Unsaved changes");
    ASSERT_NE(question, nullptr);
    question->exitModalState(3); // Cancel
    ovra::test::deliverQueuedMessages();

    app->shutdown();
    app.reset();
    ovra::test::deliverQueuedMessages();
}
} // namespace
