#pragma once

#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/PluginEditor.h"

namespace ovra::ui
{
// What the plug-in build's menu does: the chosen items of the application's menus, carried out
// on the editor's main view (nothing when the editor has none). The document verbs (save, open,
// import, export) and loading a sample are the main view's; it offers none of them yet, so
// those items of a plug-in build do nothing until it does (the listener's own default). Owned by
// the editor.
class PluginEditor::PluginMenuActions : public AppMenuBarModel::Listener
{
public:
    explicit PluginMenuActions(PluginEditor& editor);

    // Undo and redo step through the project's edit history.
    void undoRequested() override;
    void redoRequested() override;
    void undoStepsRequested(int count) override;
    void redoStepsRequested(int count) override;
    // The views and the settings of the main view.
    void viewRequested(ovra::ui::mainview::ViewId view) override;
    void settingsRequested() override;
    // The shell's items.
    void documentsAccessRequested() override;
    void userManualRequested() override;
    void newsRequested() override;
    // File > Cancel Export, shown while an export runs.
    void cancelExportRequested() override;

private:
    PluginEditor& mEditor;
};
} // namespace ovra::ui
