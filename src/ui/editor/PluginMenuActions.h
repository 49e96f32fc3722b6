#pragma once

#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/PluginEditor.h"

namespace ovra::ui
{
// What the plug-in build's menu does: the chosen items of the application's menus, carried out
// on the editor's main view (nothing when the editor has none). The document verbs are the main
// view's own, the ones its face's Disk pages use: inside a host they ask and tell on the
// machine (its choosers, its LCD, its boxes) rather than through a window of the program's. The
// items without a use inside a host (the audio device, full screen, quit) are not offered. Owned by the editor.
class PluginEditor::PluginMenuActions : public AppMenuBarModel::Listener
{
public:
    explicit PluginMenuActions(PluginEditor& editor);

    // File.
    void saveProjectRequested() override;
    void saveProjectAsRequested() override;
    void saveProjectCopyRequested() override;
    void newProjectRequested() override;
    void openProjectRequested() override;
    void openRecentProjectRequested(const juce::File& file) override;
    void newSp1200ProjectRequested(int mode) override;
    void importLegacyProjectRequested() override;
    void importSp12ProjectRequested() override;
    void exportMixdownRequested() override;
    void exportStemsRequested() override;
    void exportPadRequested() override;
    void exportSp12Requested() override;
    void exportHfeRequested() override;
    void loadSampleRequested() override;
    // Undo and redo step through the project's edit history, as the program's window does.
    void undoRequested() override;
    void redoRequested() override;
    void undoStepsRequested(int count) override;
    void redoStepsRequested(int count) override;
    // The views, the settings and assign mode of the main view.
    void viewRequested(ovra::ui::ViewId view) override;
    void settingsRequested() override;
    void midiAssignRequested() override;
    // The host owns the audio device, the window's size and quitting: the plug-in's menus do not
    // offer these items, and nothing is to be done for them.
    void audioSettingsRequested() override {}
    void toggleFullscreenRequested() override {}
    void quitRequested() override {}
    // The shell's items.
    void documentsAccessRequested() override;
    void aboutRequested() override;
    void userManualRequested() override;
    void newsRequested() override;
    // File > Cancel Export, shown while an export runs.
    void cancelExportRequested() override;

private:
    // The main view's document verbs; null without a main view.
    ovra::ui::mainview::DocumentController* documents() const;

    PluginEditor& mEditor;
};
} // namespace ovra::ui
