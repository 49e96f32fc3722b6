/*
 * Construction points static state (the documents root, the editor factory) at this rig before
 * making the window, and destruction resets both once the window is gone, so two rigs alive at
 * once would disturb each other.
 */
#pragma once

// The program's own window over a real processor with settings of its own, a private documents
// folder, the machine's editor and scripted message boxes: what the window tests stand on.
#include "app/StandaloneWindow.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"
#include "support/MessagePump.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/ScriptedShellDialogs.h"
#include "support/TempFolder.h"
#include "ui/editor/PluginEditor.h"

#include <memory>

namespace ovra::test
{
struct ProgramWindowRig
{
    explicit ProgramWindowRig(const char* name)
        : owner(temp.path(), name, juce::AudioProcessor::wrapperType_Standalone)
    {
        ovra::project::setDocumentsRootFromSetting(temp.path().getChildFile("docs").getFullPathName());
        ovra::ui::installMachineEditor();
        settings = std::make_unique<juce::PropertiesFile>(temp.file("settings/daw-Ovra.settings"),
                                                          ovra::settingsFileOptions());
        auto& processor = *owner.processor;
        app::StandaloneWindow::Parts parts;
        parts.processor = &processor;
        parts.document = &processor.getProjectDocument();
        parts.editHistory = &processor.getEditHistory();
        parts.autosave = &processor.getAutosave();
        parts.pads = &processor.getPadManager();
        // The capture refers to the processor itself, not to the local reference, so it stays
        // valid after the constructor for as long as owner keeps the processor.
        parts.projectState = [&processor] { return processor.getProjectState(); };
        window = std::make_unique<app::StandaloneWindow>(parts, settings.get(),
                                                    std::make_unique<ScriptedShellDialogs>(dialogs));
        window->quitApplication = [] {};
    }

    ~ProgramWindowRig()
    {
        // The window was given plain pointers to the processor's parts and the settings, so it
        // goes first; the last messages are delivered while those still exist.
        window.reset();
        ovra::PluginProcessor::setEditorFactory({});
        ovra::project::setDocumentsRootFromSetting(juce::String());
        deliverQueuedMessages();
    }

    // Declared first because owner's construction takes its path; being destroyed in reverse
    // order, the members above the window outlive it.
    TempFolder temp;
    ProcessorWithOwnSettings owner;
    std::shared_ptr<ScriptedShellDialogs::Log> dialogs = std::make_shared<ScriptedShellDialogs::Log>();
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<app::StandaloneWindow> window;
};
} // namespace ovra::test
