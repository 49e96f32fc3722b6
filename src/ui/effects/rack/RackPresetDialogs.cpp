/*
 * Builds the rack's preset boxes from the general calls of ShellDialogs and turns each answer into
 * a callback. The name prompt and the question act only on choice 0, the first answer in the list
 * they pass, so the order of those lists matters. The two report boxes only inform and hand over
 * no callback.
 */
#include "ui/effects/rack/RackPresetDialogs.h"

namespace ovra::ui
{
using Answer = ShellDialogs::Answer;

RackPresetDialogs::RackPresetDialogs(juce::Component& owner, std::unique_ptr<ShellDialogs> dialogs)
    : mOwner(&owner)
    , mDialogs(dialogs != nullptr ? std::move(dialogs) : ShellDialogs::makeNative(owner))
{
}

RackPresetDialogs::~RackPresetDialogs() = default;

void RackPresetDialogs::promptPresetName(const juce::String& title, const juce::String& initialName,
                                         std::function<void(juce::String)> onName)
{
    if (mNamePromptOpen)
        return;
    // Set before the box is asked for, so a second request is dropped from here until the answer
    // arrives.
    mNamePromptOpen = true;
    juce::WeakReference<RackPresetDialogs> self(this);
    mDialogs->askText(title, "Name:", initialName, {Answer::byReturn("Save"), Answer::byEscape("Cancel")},
                      nullptr,
                      [self, onName = std::move(onName)](int choice, const juce::String& text)
                      {
                          // Cleared for every answer, Cancel too, and before onName runs, so
                          // onName may itself open a new prompt.
                          if (auto* dialogs = self.get())
                              dialogs->mNamePromptOpen = false;
                          const auto name = text.trim();
                          if (self != nullptr && choice == 0 && name.isNotEmpty() && onName)
                              onName(name);
                      });
}

void RackPresetDialogs::confirmThenRun(const juce::String& title, const juce::String& message,
                                       std::function<void()> action)
{
    // The callback holds the action and nothing else. An action that uses its caller has to check
    // for itself that the caller still lives, as the preset menus do with weak references.
    mDialogs->ask(ShellDialogs::Icon::question, title, message,
                  {Answer::destroying("OK"), Answer::only("Cancel")}, nullptr,
                  [action = std::move(action)](int choice)
                  {
                      if (choice == 0 && action)
                          action();
                  });
}

void RackPresetDialogs::reportNotSaved(const juce::File& file)
{
    mDialogs->showMessage(ShellDialogs::Icon::warning, notSavedTitle,
                          "The presets file could not be written:\n" + file.getFullPathName() +
                              "\n\nNothing was changed. Check that the disk has room and that "
                              "the file may be written, then try again.",
                          nullptr, {});
}

juce::String RackPresetDialogs::chainPresetCutMessage(const juce::String& name, int held, int taken)
{
    // The counts are put in as given, so held has to be greater than taken. With held 10 and taken
    // 8 it reads that the first 8 were loaded and the last 2 left out.
    return "The chain preset \"" + name + "\" holds " + juce::String(held) + " effects; a chain takes " +
           juce::String(taken) + ".\n\nThe first " + juce::String(taken) + " were loaded, the last " +
           juce::String(held - taken) + " left out. The preset itself is unchanged.";
}

void RackPresetDialogs::reportChainPresetCut(const juce::String& name, int held, int taken)
{
    mDialogs->showMessage(ShellDialogs::Icon::info, chainCutTitle, chainPresetCutMessage(name, held, taken),
                          nullptr, {});
}
} // namespace ovra::ui
