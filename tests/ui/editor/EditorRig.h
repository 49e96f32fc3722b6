// A processor under a chosen wrapper with its own settings, the face's assets loaded, and the
// editor built for it (with or without a news client), for the editor's tests.
#pragma once

#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/ComponentSnapshot.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/editor/PluginEditor.h"

#include <memory>

namespace ovra::test
{
struct EditorRig
{
    explicit EditorRig(juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
        : owner(folder.path(), "EditorRig", type)
    {
    }

    PluginProcessor& processor() { return *owner.processor; }
    SettingsStore& settings() { return processor().getSettingsStore(); }

    PluginEditor& open(EditorNewsClient* news = nullptr)
    {
        editor = std::make_unique<PluginEditor>(processor(), news);
        return *editor;
    }
    void close() { editor.reset(); }

    LoadedFaceAssets assets;
    TempFolder folder;
    ProcessorWithOwnSettings owner;
    std::unique_ptr<PluginEditor> editor;
};

// The editor on the test display as its own window with the keyboard focus.
class EditorOnDesktop
{
public:
    explicit EditorOnDesktop(PluginEditor& editor)
        : mEditor(editor)
    {
        // Away from the top-left corner, where other tests put their windows on the shared display.
        mEditor.setTopLeftPosition(1020, 400);
        mEditor.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        mEditor.setVisible(true);
        focus();
    }
    ~EditorOnDesktop() { mEditor.removeFromDesktop(); }

    // Brings the window to the front with the keyboard focus (another test's window may have
    // taken it).
    void focus()
    {
        for (int attempt = 0; attempt < 40 && !hasFocus(); ++attempt)
        {
            mEditor.toFront(true);
            mEditor.grabKeyboardFocus();
            UiDriver::runFor(25);
        }
    }
    bool hasFocus() const
    {
        auto* peer = mEditor.getPeer();
        return peer != nullptr && peer->isFocused() && mEditor.hasKeyboardFocus(true);
    }

private:
    PluginEditor& mEditor;
};
} // namespace ovra::test
