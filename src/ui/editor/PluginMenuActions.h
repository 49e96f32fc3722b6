#pragma once

#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/PluginEditor.h"

// What the plug-in build's menu does: every chosen item of the application's menus, carried
// out on the editor's main view (nothing when the editor has none). Owned by the editor.
class PluginEditor::PluginMenuActions : public AppMenuBarModel::Listener
{
public:
    explicit PluginMenuActions(PluginEditor& editor);

    // The main view's view id of a View menu index (drum grid 0 .. waveform editor 9).
    static int viewIdForMenuIndex(int index);

    void saveProjectRequested() override;
    void saveProjectAsRequested() override;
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
    void documentsAccessRequested() override;
    void userManualRequested() override;
    void newsRequested() override;
    void undoRequested() override;
    void redoRequested() override;
    void undoStepsRequested(int count) override;
    void redoStepsRequested(int count) override;
    void loadSampleRequested() override;
    void viewRequested(int view) override;
    void settingsRequested() override;

private:
    PluginEditor& mEditor;
};
