// A quit signal from the system (SIGTERM from a logout or session manager, SIGINT, SIGHUP) with
// unsaved edits: the program asks nothing, writes the autosave snapshot and quits, and the
// next start offers to recover the project with the edits.
#include "app/StandaloneApp.h"

#include "app/StandaloneWindow.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "project/AutosaveController.h"
#include "project/ProjectFolders.h"
#include "support/MessagePump.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

namespace
{
ovra::PluginProcessor* processorOfSignalledApp(ovra::app::StandaloneApp& app)
{
    return app.holder() != nullptr ? dynamic_cast<ovra::PluginProcessor*>(app.holder()->processor.get())
                                   : nullptr;
}

// The message box of that title shown now (the first start also offers a plug-in scan), if any.
juce::AlertWindow* alertTitledOnQuit(const juce::String& title)
{
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(i)))
            if (alert->getName() == title)
                return alert;
    return nullptr;
}

TEST(StandaloneAppQuitSignal, EachQuitSignalKeepsTheEditsForTheNextStartAndQuitsWithoutAQuestion)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(::strsignal(number));
        ovra::project::autosaveFolder().deleteRecursively();
        const auto name = "Kept " + juce::String(number);

        {
            auto app = std::make_unique<ovra::app::StandaloneApp>();
            app->initialise({});
            auto* processor = processorOfSignalledApp(*app);
            ASSERT_NE(processor, nullptr);
            auto* window = app->mainWindow();
            ASSERT_NE(window, nullptr);
            int quits = 0;
            window->quitApplication = [&quits] { ++quits; };

            // An edit to a project with the stock kit on its pads.
            auto& pad = processor->getPadManager().padParameters(0);
            ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return pad.sampleIdSnapshot().isNotEmpty(); }));
            pad.setPadName(name);
            ASSERT_TRUE(processor->getProjectDocument().isDirty());

            ASSERT_EQ(::raise(number), 0);
            EXPECT_TRUE(
                ovra::test::pumpMessagesUntil([&] { return quits > 0 || alertTitledOnQuit("Unsaved changes") != nullptr; }));
            EXPECT_EQ(quits, 1);
            EXPECT_EQ(alertTitledOnQuit("Unsaved changes"), nullptr);
            app->shutdown();
        }
        ovra::test::deliverQueuedMessages();

        // The next start offers the snapshot, which holds the edit.
        auto app = std::make_unique<ovra::app::StandaloneApp>();
        app->initialise({});
        auto* processor = processorOfSignalledApp(*app);
        ASSERT_NE(processor, nullptr);
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return alertTitledOnQuit("Recover unsaved project") != nullptr; }));
        auto* question = alertTitledOnQuit("Recover unsaved project");
        question->exitModalState(1); // Recover
        auto& document = processor->getProjectDocument();
        EXPECT_TRUE(ovra::test::pumpMessagesUntil(
            [&] { return processor->getPadManager().padParameters(0).getPadName() == name; }));
        EXPECT_TRUE(document.isDirty());
        app->mainWindow()->quitApplication = [] {};
        app->shutdown();
        app.reset();
        ovra::test::deliverQueuedMessages();
    }
}
} // namespace
