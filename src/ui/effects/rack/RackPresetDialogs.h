#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// The windows the rack's preset menus open: the name prompt of a save, the OK/Cancel question
// that guards overwriting and deleting, and the box that says a preset could not be written.
// Every window is shown asynchronously; nothing here waits or runs a loop of its own. An answer
// that arrives after this object has gone does nothing.
class RackPresetDialogs
{
public:
    RackPresetDialogs() = default;
    ~RackPresetDialogs();

    RackPresetDialogs(const RackPresetDialogs&) = delete;
    RackPresetDialogs& operator=(const RackPresetDialogs&) = delete;

    // Asks for a name ("Save" or Return, "Cancel" or Escape); `onName` receives it trimmed, only
    // when something is left. A request while a prompt is open is dropped.
    void promptPresetName(const juce::String& title, const juce::String& initialName,
                          std::function<void(juce::String)> onName);
    // Runs `action` only when the user answers OK.
    static void confirmThenRun(const juce::String& title, const juce::String& message, std::function<void()> action);
    // The OK box of a preset that could not be written, naming the file.
    static void reportNotSaved(const juce::File& file);
    // The OK box of a chain preset that holds more effects than a chain takes: which were left out.
    static void reportChainPresetCut(const juce::String& name, int held, int taken);
    static juce::String chainPresetCutMessage(const juce::String& name, int held, int taken);

    // The open name prompt; null while none is open.
    juce::AlertWindow* nameWindow() const noexcept { return mPresetNameWindow.get(); }

    static constexpr const char* notSavedTitle = "Preset not saved";
    static constexpr const char* chainCutTitle = "Chain preset loaded in part";

private:
    void nameAnswered(int result, const std::function<void(juce::String)>& onName);

    std::unique_ptr<juce::AlertWindow> mPresetNameWindow;
    JUCE_DECLARE_WEAK_REFERENCEABLE(RackPresetDialogs)
};
} // namespace ovra::ui
