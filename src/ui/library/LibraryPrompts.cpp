// The panel's name prompts and confirmations (boxes it owns inside its window, one of each kind
// at a time), the dialogs built on them, and the completion that refreshes the list after an
// organisation write.
#include "ui/library/LibraryBrowserComponent.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Quotes inside the text are not escaped, so the result is for display only.
juce::String libraryQuoted(const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

// Calls onName with a trimmed name that is not empty, and only after OK; Cancel or a blank name
// ends the prompt silently. While a name prompt is already open the call does nothing, and its
// onName is dropped.
void LibraryBrowserComponent::promptForName(const juce::String& title, const juce::String& initialText,
                                            std::function<void(juce::String)> onName,
                                            const juce::String& message)
{
    if (mNamePrompt != nullptr)
        return;
    using Answer = ShellDialogs::Answer;
    mNamePrompt = std::make_unique<MachineAlertWindow>(BoxKind::namePrompt, title, message,
                                                       juce::MessageBoxIconType::NoIcon, this);
    mNamePrompt->setLookAndFeel(&mLookAndFeel);
    mNamePrompt->setDescription(message); // what a screen reader reads out
    mNamePrompt->addTextEditor("name", initialText, {}, false);
    // OK (answer 0, result 1) on Return, Cancel (result 2) on Escape; the keyboard goes to the name.
    mNamePrompt->setAnswers({Answer::byReturn("OK"), Answer::byEscape("Cancel")});
    // The callback can run after the panel has gone, so it holds a weak reference and touches the
    // panel only after checking it.
    const juce::WeakReference<LibraryBrowserComponent> weak(this);
    mNamePrompt->openInWindowOf(*this,
                                juce::ModalCallbackFunction::create(
                                    [weak, onName = std::move(onName)](int result)
                                    {
                                        // This check also protects onName: the prompts in this
                                        // file pass functions that capture the bare panel pointer,
                                        // which is valid only if the panel still exists.
                                        if (weak == nullptr)
                                            return;
                                        juce::String text;
                                        // The text has to be read before the box is destroyed
                                        // below, since the editor goes with it.
                                        if (weak->mNamePrompt != nullptr)
                                            text = weak->mNamePrompt->getTextEditorContents("name").trim();
                                        // The box goes before onName runs. takeFocusBackFromDialog
                                        // does nothing while a box is held, and a further name
                                        // prompt opened by onName would be refused.
                                        weak->mNamePrompt.reset();
                                        weak->takeFocusBackFromDialog();
                                        // A name made of blanks alone was trimmed to nothing, and
                                        // is treated like Cancel even though OK was pressed.
                                        if (result == 1 && text.isNotEmpty() && onName)
                                            onName(text);
                                    }),
                                false);
}

// Asks a question when there is an action, and shows a notice with one button when the action is
// empty. The action runs only on result 1, the first button.
void LibraryBrowserComponent::confirmAction(const juce::String& title, const juce::String& message,
                                            const juce::String& confirmText, std::function<void()> action)
{
    // Only one box of this kind may be open: a second question or notice is ignored, and its
    // action is dropped.
    if (mConfirmDialog != nullptr)
        return;
    using Answer = ShellDialogs::Answer;
    mConfirmDialog = std::make_unique<MachineAlertWindow>(BoxKind::question, title, message,
                                                          juce::MessageBoxIconType::NoIcon, this);
    mConfirmDialog->setLookAndFeel(&mLookAndFeel);
    mConfirmDialog->setDescription(message);
    // A notice has its one button; a question's action removes or deletes: Return cancels it.
    if (action)
        mConfirmDialog->setAnswers({Answer::destroying(confirmText), Answer::only("Cancel")});
    else
        mConfirmDialog->setAnswers({Answer::only(confirmText)});
    const juce::WeakReference<LibraryBrowserComponent> weak(this);
    mConfirmDialog->openInWindowOf(*this,
                                   juce::ModalCallbackFunction::create(
                                       [weak, action = std::move(action)](int result)
                                       {
                                           if (weak == nullptr)
                                               return;
                                           // Dropping the box first lets the action open another
                                           // question, and lets the focus return before the action
                                           // runs; a box opened by the action can then take the
                                           // keyboard in its turn.
                                           weak->mConfirmDialog.reset();
                                           weak->takeFocusBackFromDialog();
                                           // A notice also ends with result 1 but has no action,
                                           // and calling an empty std::function would throw.
                                           if (result == 1 && action)
                                               action();
                                       }),
                                   false);
}

// Does nothing while either box is still open, so that closing one does not take the keyboard from
// the other. The callbacks must therefore reset their own box before calling this.
void LibraryBrowserComponent::takeFocusBackFromDialog()
{
    // The dialog's window had the keyboard; without this the window system hands it to no
    // window of the program, and the next click into a field of the panel is lost.
    if (isShowing() && mNamePrompt == nullptr && mConfirmDialog == nullptr)
        grabKeyboardFocus();
}

// Makes the function that is handed to a write and runs when it is done. The refresh is posted,
// not run on the spot, so if three completions arrive before it runs, the first posts it and the
// other two return early.
std::function<void()> LibraryBrowserComponent::makeOrgWriteCompletion()
{
    const juce::WeakReference<LibraryBrowserComponent> weak(this);
    return [weak]
    {
        if (weak == nullptr || weak->mOrgRefreshPending)
            return;
        // Completions that arrive before the refresh runs share it: it reads the store after
        // the last of their writes.
        weak->mOrgRefreshPending = true;
        juce::MessageManager::callAsync(
            [weak]
            {
                // The panel may have been destroyed between the posting and this call, so the
                // check made by the completion is repeated.
                if (weak == nullptr)
                    return;
                // The mark is cleared before the refresh starts. Cleared afterwards, it would
                // swallow a completion arriving during the refresh, and that write might not show
                // in the list.
                weak->mOrgRefreshPending = false;
                weak->mViewModel.refresh();
            });
    };
}

void LibraryBrowserComponent::promptCreateCollection()
{
    // Capturing the bare pointer is allowed here because promptForName checks that the panel
    // exists before it calls the function.
    promptForName(
        "New Collection", {},
        [this](juce::String name) { mViewModel.createCollectionAction(name, makeOrgWriteCompletion()); },
        "Name:");
}

void LibraryBrowserComponent::promptNewCollectionAndAdd(int64_t sampleId)
{
    promptForName(
        "New Collection", {},
        [this, sampleId](juce::String name)
        { mViewModel.createCollectionAndAdd(name, sampleId, makeOrgWriteCompletion()); },
        "Name:");
}

juce::String LibraryBrowserComponent::bpmPromptText(std::optional<double> bpm)
{
    // A damaged library can hold any number: one that is not finite, or whose whole number does
    // not fit 64 bits, reads as no tempo.
    constexpr double limit = 9.2e18;
    // This has to come before the cast below, as converting a number that does not fit the integer
    // type is undefined. The limit lies just under the largest 64-bit value, about 9.22e18.
    if (!bpm || !std::isfinite(*bpm) || *bpm <= 0.0 || *bpm >= limit)
        return {};
    const double whole = std::round(*bpm);
    // 0.005 is half of the last digit shown: a number closer to a whole one would print with
    // ".00", so the decimals are left off.
    if (std::abs(*bpm - whole) < 0.005)
        return juce::String(static_cast<int64_t>(whole));
    return juce::String(*bpm, 2);
}

// The typed text is either accepted by parseUserBpm and written, or answered with a notice; the
// prompt does not reopen by itself. A stored tempo outside 20 to 999, such as 1200, is offered as
// text but refused if left unchanged.
void LibraryBrowserComponent::promptSetBpm(int64_t sampleId, std::optional<double> bpm)
{
    promptForName(
        "Set BPM", bpmPromptText(bpm),
        [this, sampleId](juce::String text)
        {
            if (const auto value = libraryui::LibraryBrowserViewModel::parseUserBpm(text))
            {
                mViewModel.setUserBpm(sampleId, *value, makeOrgWriteCompletion());
                // setUserBpm has already changed the rows, so a repaint shows the new tempo
                // without waiting for the write and the refresh.
                mList->repaint();
                return;
            }
            // The empty action turns this into a notice with an OK button. It can open from here
            // because the name prompt is a different kind of box.
            confirmAction("Set BPM", libraryQuoted(text) + " is not a valid BPM (use 20 - 999).", "OK", {});
        },
        "BPM:");
}

// The field starts with the present name; pressing OK without editing still submits a rename to
// that same name.
void LibraryBrowserComponent::promptRenameCollection(int64_t collectionId, const juce::String& name)
{
    promptForName(
        "Rename Collection", name,
        [this, collectionId](juce::String newName)
        { mViewModel.renameCollectionAction(collectionId, newName, makeOrgWriteCompletion()); },
        "Name:");
}

void LibraryBrowserComponent::promptRenameSmartCollection(int64_t smartCollectionId, const juce::String& name)
{
    promptForName(
        "Rename Saved Search", name,
        [this, smartCollectionId](juce::String newName)
        { mViewModel.renameSmartCollectionAction(smartCollectionId, newName, makeOrgWriteCompletion()); },
        "Name:");
}

void LibraryBrowserComponent::promptSaveSmartCollection()
{
    // The search is read when the user presses OK, not when the prompt opens, so what is saved is
    // what the list is set to at that time.
    promptForName(
        "Save as Saved Search", {},
        [this](juce::String name) { mViewModel.saveSmartCollection(name, makeOrgWriteCompletion()); },
        "Name:");
}

void LibraryBrowserComponent::confirmRemoveSample(int64_t sampleId, const juce::String& name)
{
    // The action keeps the id, which names the sample to delete; the name serves only for the
    // question.
    confirmAction("Remove from Library",
                  "Remove " + libraryQuoted(name) + " from the library? The file on disk is not deleted.",
                  "Remove",
                  [this, sampleId] { mViewModel.deleteSampleAction(sampleId, makeOrgWriteCompletion()); });
}

void LibraryBrowserComponent::confirmRemoveFolder(const juce::String& folderPath)
{
    confirmAction(
        "Remove Folder from Library",
        "Remove folder " + libraryQuoted(folderPath) +
            " and all its samples (including subfolders) from the library? The files on disk are not "
            "deleted.",
        "Remove",
        [this, folderPath]
        {
            // A top-level folder is named like the library roots it came from.
            const auto root = folderPath.containsChar('/') ? juce::String() : folderPath;
            // For "Drums" the root is "Drums", and a library root of that name is removed with the
            // folder. For "Drums/Kicks" the root is empty, so only the folder is removed and the
            // root stays.
            mViewModel.deleteFolderAction(folderPath, makeOrgWriteCompletion(), root);
        });
}

void LibraryBrowserComponent::confirmDeleteCollection(int64_t collectionId, const juce::String& name)
{
    confirmAction("Delete Collection",
                  "Delete collection " + libraryQuoted(name) + "? Samples are not deleted.", "Delete",
                  [this, collectionId]
                  { mViewModel.deleteCollectionAction(collectionId, makeOrgWriteCompletion()); });
}

void LibraryBrowserComponent::confirmDeleteSmartCollection(int64_t smartCollectionId,
                                                           const juce::String& name)
{
    confirmAction("Delete Saved Search",
                  "Delete saved search " + libraryQuoted(name) + "? The samples it lists are not affected.",
                  "Delete",
                  [this, smartCollectionId]
                  { mViewModel.deleteSmartCollectionAction(smartCollectionId, makeOrgWriteCompletion()); });
}
} // namespace ovra::ui
