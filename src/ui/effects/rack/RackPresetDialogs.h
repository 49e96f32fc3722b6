#pragma once

#include "ui/kit/ShellDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// The boxes the rack's preset menus open: the name prompt of a save, the question that guards
// overwriting and deleting, and the box that says a preset could not be written. They are the
// shell's boxes (ShellDialogs), shown inside the window of the rack that owns them. Every box is
// shown asynchronously; nothing here waits or runs a loop of its own. An answer that arrives
// after this object has gone does nothing.
class RackPresetDialogs
{
public:
    // The boxes come up in `owner`'s window; tests put scripted dialogs in.
    explicit RackPresetDialogs(juce::Component& owner, std::unique_ptr<ShellDialogs> dialogs = nullptr);
    ~RackPresetDialogs();

    RackPresetDialogs(const RackPresetDialogs&) = delete;
    RackPresetDialogs& operator=(const RackPresetDialogs&) = delete;

    // Asks for a name in a field with the keyboard, `initialName` selected ("Save" or Return,
    // "Cancel" or Escape); `onName` receives it trimmed, only when something is left. A request
    // while a prompt is open is dropped.
    void promptPresetName(const juce::String& title, const juce::String& initialName,
                          std::function<void(juce::String)> onName);
    // Runs `action` only when the user answers OK; OK overwrites or deletes, so Return cancels.
    void confirmThenRun(const juce::String& title, const juce::String& message, std::function<void()> action);
    // The OK box of a preset that could not be written, naming the file.
    void reportNotSaved(const juce::File& file);
    // The OK box of a chain preset that holds more effects than a chain takes: which were left out.
    void reportChainPresetCut(const juce::String& name, int held, int taken);
    static juce::String chainPresetCutMessage(const juce::String& name, int held, int taken);

    // Whether a name prompt is open.
    bool isNamePromptOpen() const noexcept { return mNamePromptOpen; }

    static constexpr const char* notSavedTitle = "Preset not saved";
    static constexpr const char* chainCutTitle = "Chain preset loaded in part";

private:
    juce::Component::SafePointer<juce::Component> mOwner;
    std::unique_ptr<ShellDialogs> mDialogs;
    bool mNamePromptOpen = false;
    JUCE_DECLARE_WEAK_REFERENCEABLE(RackPresetDialogs)
};
} // namespace ovra::ui
