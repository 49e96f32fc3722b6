#pragma once

#include "ui/kit/RenamePadDialog.h"
#include "ui/pads/LoadSoundSourceDialog.h"
#include "ui/pads/PadGridComponent.h"
#include "ui/pads/PadGridServices.h"
#include "ui/pads/PadGridWiring.h"
#include "ui/padservices/ISampleLoadUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra::ui
{
// The active bank's eight pads on a plain ground, wired to the machine's services: they play the
// engine, light while it sounds them, take files, library samples, plug-ins and other pads
// dropped on them, and offer their context menu, the rename dialog and a line for load
// messages. What the standalone window shows while no editor is installed.
//
// (The main machine view takes this role once it exists; it wires the same grid the same way.)
class MachinePadsView : public juce::Component,
                        public juce::DragAndDropContainer,
                        public ISampleLoadUI,
                        juce::Timer
{
public:
    static constexpr int messageMs = 1500;

    MachinePadsView(const PadGridServices& services, std::unique_ptr<IPadPluginTarget> pluginTarget);
    ~MachinePadsView() override;

    PadGridComponent& grid() noexcept { return *mGrid; }
    RenamePadDialog& renameDialog() noexcept { return mRename; }
    LoadSoundSourceDialog& loadSourceDialog() noexcept { return mLoadSource; }
    const juce::String& message() const noexcept { return mMessage; }

    void showMessage(const juce::String& text) override;
    void openRename(int pad);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    PadGridWiring mWiring;
    std::unique_ptr<PadGridComponent> mGrid;
    RenamePadDialog mRename;
    LoadSoundSourceDialog mLoadSource;
    juce::String mMessage;
};
} // namespace ovra::ui
