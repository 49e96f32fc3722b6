// The window over the program's real processor and editor: the main view reaches the window's
// document verbs, and the window's files, views and undo reach the main view.
#include "app/StandaloneWindow.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/ProgramWindowRig.h"
#include "support/ScriptedShellDialogs.h"
#include "support/TempFolder.h"
#include "ui/editor/PluginEditor.h"
#include "ui/mainview/MachineView.h"
#include "ui/plugins/PluginBrowserComponent.h"

#include <gtest/gtest.h>

namespace
{
using DialogLog = ovra::test::ScriptedShellDialogs::Log;

struct WindowWithMainView : ::testing::Test, ovra::test::ProgramWindowRig
{
    WindowWithMainView()
        : ProgramWindowRig("WindowMainView")
    {
    }

    bool waitFor(const std::function<bool()>& condition, int ms = 10000)
    {
        return ovra::test::pumpMessagesUntil(condition, ms / 1000.0);
    }

    ovra::project::ProjectDocument& document() { return owner.processor->getProjectDocument(); }

};
} // namespace

TEST_F(WindowWithMainView, TheMainViewsVerbsAreTheWindowsOwn)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(static_cast<bool>(view->onShellSave));
    EXPECT_TRUE(static_cast<bool>(view->onShellNewProject));
    EXPECT_TRUE(static_cast<bool>(view->onShellOpenProject));
    EXPECT_TRUE(static_cast<bool>(view->onShellImportSp12));

    // The editor's save key on an untitled project opens the window's save dialog.
    view->saveProjectOrAskName(false);
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].title, "Save Project");
    dialogs->choose(temp.file("docs/From Window.ovra"));
    ASSERT_TRUE(waitFor([&] { return document().getFile().existsAsFile() && !document().isSaving(); }));
    EXPECT_TRUE(owner.processor->holdsProjectSettings());

    view->newProjectFromMenu();
    ASSERT_TRUE(waitFor([&] { return document().getFile() == juce::File(); }));
}

TEST_F(WindowWithMainView, AnOpenedFileIsReportedByTheMainViewBeforeTheContinuationRuns)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    const auto text = temp.file("notes.ovra");
    ASSERT_TRUE(text.replaceWithText("not a project"));
    int continued = 0;
    window->loadAndReport(text, [&] { ++continued; });
    auto& dialog = view->projectLoadDialog();
    ASSERT_TRUE(waitFor([&] { return dialog.state().phase == 2; }));
    EXPECT_EQ(dialog.state().resultTitle, "Load failed");
    EXPECT_TRUE(dialogs->shown.empty()); // no message box of the window's own
    EXPECT_EQ(continued, 0);
    dialog.dismiss();
    EXPECT_EQ(continued, 1);
}

TEST_F(WindowWithMainView, ViewsUndoAndTheSp1200ProjectReachTheMainView)
{
    auto* view = window->mainView();
    ASSERT_NE(view, nullptr);
    window->viewRequested(7);
    ASSERT_NE(view->pluginBrowser(), nullptr);
    EXPECT_TRUE(view->pluginBrowser()->isVisible());

    struct Step : juce::UndoableAction
    {
        explicit Step(int& value)
            : mValue(value)
        {
        }
        bool perform() override { return ++mValue > 0; }
        bool undo() override { return --mValue >= 0; }
        int& mValue;
    };
    int value = 0;
    auto& history = owner.processor->getEditHistory();
    ASSERT_TRUE(history.perform(new Step(value), -1, "One"));
    ASSERT_TRUE(history.perform(new Step(value), -1, "Two"));
    window->undoStepsRequested(5);
    EXPECT_EQ(value, 0);
    window->redoRequested();
    EXPECT_EQ(value, 1);

    window->newSp1200ProjectRequested(2);
    ASSERT_TRUE(waitFor([&] { return owner.processor->getEngine().getMachineMode() == 2; }, 3000));
}
