#include "ui/effects/rack/RackPresetDialogs.h"

namespace ovra::ui
{
RackPresetDialogs::~RackPresetDialogs() = default;

void RackPresetDialogs::promptPresetName(const juce::String& title, const juce::String& initialName,
                                         std::function<void(juce::String)> onName)
{
    if (mPresetNameWindow != nullptr)
        return;
    mPresetNameWindow =
        std::make_unique<juce::AlertWindow>(title, "Name:", juce::MessageBoxIconType::NoIcon, nullptr);
    mPresetNameWindow->addTextEditor("name", initialName, {}, false);
    mPresetNameWindow->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    mPresetNameWindow->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    juce::WeakReference<RackPresetDialogs> self(this);
    mPresetNameWindow->enterModalState(true,
                                       juce::ModalCallbackFunction::create(
                                           [self, onName](int result)
                                           {
                                               if (auto* dialogs = self.get())
                                                   dialogs->nameAnswered(result, onName);
                                           }),
                                       false);
}

void RackPresetDialogs::nameAnswered(int result, const std::function<void(juce::String)>& onName)
{
    juce::String name;
    if (result == 1 && mPresetNameWindow != nullptr)
        if (auto* editor = mPresetNameWindow->getTextEditor("name"))
            name = editor->getText().trim();
    mPresetNameWindow.reset();
    if (result == 1 && name.isNotEmpty() && onName)
        onName(name);
}

void RackPresetDialogs::confirmThenRun(const juce::String& title, const juce::String& message,
                                       std::function<void()> action)
{
    juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, title, message, "OK", "Cancel", nullptr,
                                       juce::ModalCallbackFunction::create(
                                           [action](int result)
                                           {
                                               if (result == 1 && action)
                                                   action();
                                           }));
}

void RackPresetDialogs::reportNotSaved(const juce::File& file)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, notSavedTitle,
                                           "The presets file could not be written:\n" + file.getFullPathName() +
                                               "\n\nNothing was changed. Check that the disk has room and that "
                                               "the file may be written, then try again.",
                                           "OK");
}

juce::String RackPresetDialogs::chainPresetCutMessage(const juce::String& name, int held, int taken)
{
    return "The chain preset \"" + name + "\" holds " + juce::String(held) + " effects; a chain takes " +
           juce::String(taken) + ".\n\nThe first " + juce::String(taken) + " were loaded, the last " +
           juce::String(held - taken) + " left out. The preset itself is unchanged.";
}

void RackPresetDialogs::reportChainPresetCut(const juce::String& name, int held, int taken)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, chainCutTitle,
                                           chainPresetCutMessage(name, held, taken), "OK");
}
} // namespace ovra::ui
