// A main view over a processor with its own settings, its documents under a temporary folder
// and its message boxes and file choosers scripted, for the main view's tests.
#pragma once

#include "processor/PluginProcessor.h"
#include "project/ProjectFolders.h"
#include "support/ComponentSnapshot.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/face/FaceRig.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"

#include <functional>
#include <memory>

namespace ovra::test
{
struct MainViewRig
{
    explicit MainViewRig(
        juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
        : rig(type)
    {
        ovra::project::setDocumentsRootFromSetting(rig.folder.path().getChildFile("docs").getFullPathName());
        view = std::make_unique<ui::mainview::MachineView>(rig.processor(), rig.folder.path().getChildFile("textures"));
        view->setShellDialogs(std::make_unique<ScriptedShellDialogs>(dialogs));
        view->setSize(1317, 839);
    }
    ~MainViewRig()
    {
        view.reset();
        ovra::project::setDocumentsRootFromSetting(juce::String());
    }

    ovra::project::ProjectDocument& document() { return rig.processor().getProjectDocument(); }
    juce::File projects() { return ovra::project::ensureFolder(ovra::project::projectsFolder()); }
    juce::String lcdRow(int row) { return view->programmingPanel()->lcd().rowText(row).trim(); }
    // Whether a row of the LCD reads the text (a short message stands on the row its length picks).
    bool lcdShows(const juce::String& text)
    {
        for (int row = 0; row < 4; ++row)
            if (lcdRow(row) == text)
                return true;
        return false;
    }

    // Waits (running the message loop) until the condition holds; false when it still does not
    // after the limit, which is a failure, never a pass: the default is a minute, so that only a
    // fault, not a busy machine, meets it.
    bool waitFor(const std::function<bool()>& condition, int limitMs = 60000)
    {
        const auto until = juce::Time::getMillisecondCounterHiRes() + limitMs;
        while (!condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > until)
                return false;
            UiDriver::runFor(10);
        }
        return true;
    }
    bool saved()
    {
        return waitFor([this] { return !document().isSaving(); });
    }
    // Blocks of 512 samples through the processor, as a device would ask for them.
    void renderBlocks(int blocks)
    {
        juce::AudioBuffer<float> audio(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            audio.clear();
            midi.clear();
            rig.processor().processBlock(audio, midi);
        }
    }

    FaceRig rig;
    std::shared_ptr<ScriptedShellDialogs::Log> dialogs = std::make_shared<ScriptedShellDialogs::Log>();
    std::unique_ptr<ui::mainview::MachineView> view;
};

inline void writeBytes(const juce::File& file, juce::int64 size, const juce::MemoryBlock& head = {})
{
    juce::MemoryBlock bytes(static_cast<size_t>(size), true);
    if (head.getSize() > 0)
        bytes.copyFrom(head.getData(), 0, head.getSize());
    file.replaceWithData(bytes.getData(), bytes.getSize());
}
} // namespace ovra::test
