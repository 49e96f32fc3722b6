#pragma once

#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/DialogStyle.h"
#include "ui/kit/FileChooserModel.h"
#include "ui/kit/OverlayCardDialog.h"
#include "ui/kit/ShellDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// The program's file chooser, a box drawn inside its window over a darkened backdrop: the
// folder's path with an Up button, the folder's list (a double-click or Return goes into a
// folder or chooses a file), a note of the names it cannot show, the name field of a save
// chooser (which has the keyboard when the box opens), Cancel and the action button (Open,
// Save or Choose), drawn as the default. Return presses the default, Escape cancels; a save
// over a file asks first when the request says so. The folders are read only through the
// program's own listing (FileChooserModel). It covers its host and follows its size; it
// answers once, then deletes itself; a host deleted first takes it along unanswered.
class FileChooserBox : public OverlayCardDialog, private juce::ListBoxModel, private juce::ComponentListener
{
public:
    FileChooserBox(const ShellDialogs::FileRequest& request, std::function<void(const juce::File&)> chosen);
    ~FileChooserBox() override;

    // Covers `host` and opens over it.
    void openOver(juce::Component& host);

    FileChooserModel& model() noexcept { return mModel; }
    juce::ListBox& list() noexcept { return mList; }
    juce::TextEditor& nameField() noexcept { return mNameField; }
    juce::Button& upButton() noexcept { return mUp; }
    juce::Button& actionButton() noexcept { return mAction; }
    juce::Button& cancelButton() noexcept { return mCancel; }
    ConfirmDialog& overwriteQuestion() noexcept { return mOverwrite; }
    const juce::String& shownFolder() const noexcept { return mShownFolder; }
    juce::Rectangle<int> noticeBounds() const noexcept { return mNoticeBounds; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Every key stops here: none reaches the window behind the box.
    bool keyPressed(const juce::KeyPress& key) override;

private:
    // The action button, drawn as the default: filled faintly in its colour.
    class DefaultButton : public dialogStyle::DialogOutlineButton
    {
    public:
        using DialogOutlineButton::DialogOutlineButton;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    void accept() override;
    void dismiss() override;

    // Carries out what an action came to.
    void follow(FileChooserModel::Outcome outcome);
    // Shows the model's folder and selection again.
    void showFolder();
    void updateButtons();
    // Answers, hides and deletes the box later (it may be answering from inside one of its own
    // controls' callbacks).
    void finish(const juce::File& file);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int lastRowSelected) override;
    void deleteKeyPressed(int) override {}
    void backgroundClicked(const juce::MouseEvent&) override;

    void componentMovedOrResized(juce::Component& component, bool moved, bool resized) override;
    void componentBeingDeleted(juce::Component& component) override;

    FileChooserModel mModel;
    std::function<void(const juce::File&)> mChosen;
    juce::Component::SafePointer<juce::Component> mHost;
    bool mFinished = false;
    bool mShowingSelection = false;

    juce::String mShownFolder;
    juce::Rectangle<int> mFolderBounds;
    juce::Rectangle<int> mNoticeBounds;
    juce::Rectangle<int> mNameLabelBounds;
    dialogStyle::DialogOutlineButton mUp{"Up", juce::Colour(0xFF888888)};
    juce::ListBox mList;
    juce::TextEditor mNameField;
    dialogStyle::DialogOutlineButton mCancel{"Cancel", juce::Colour(0xFF888888)};
    DefaultButton mAction{"Open", juce::Colour(0xFF2796DD)};
    ConfirmDialog mOverwrite;
};

// Opens the program's file chooser over `host` (the content of the window it belongs to);
// `chosen` gets the chosen file or folder, or an empty file when the box was cancelled. It never
// runs when the host goes first.
void showFileChooserBox(juce::Component& host, const ShellDialogs::FileRequest& request,
                        std::function<void(const juce::File&)> chosen);

// Where a box that no component asked for opens: the content of the window the user works in
// (the one with the keyboard, else the active window, else the front one on the screen), or
// nullptr when the program shows no window.
juce::Component* windowForBoxes();
} // namespace ovra::ui
