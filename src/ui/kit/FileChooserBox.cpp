/*
 * Shows a card over a host component in which the user picks or names a file, and reports the
 * result once through a callback, with an empty File for a cancel. Buttons, list and name field
 * hand their actions to the model; follow turns the model's outcome into a new folder view, an
 * overwrite question or the end. The box owns itself: showFileChooserBox creates it, finish hides
 * it and deletes it later, and the loss of the host deletes it at once. mFinished marks that it
 * has answered and blocks a second answer.
 */
#include "ui/kit/FileChooserBox.h"

#include "ui/kit/OverlayCard.h"
#include "ui/kit/ScriptFallbackLook.h"

namespace ovra::ui
{
namespace
{
// The chooser's measures: the card at most this size, inside a margin of its host.
constexpr int chooserCardWidth = 680;
// Upper limits: resized shrinks the card when the host leaves less room.
constexpr int chooserCardHeight = 480;
constexpr int chooserHostMargin = 16;
constexpr int chooserPadding = 16;
constexpr int chooserRowHeight = 26;
constexpr int chooserButtonHeight = 34;
constexpr int chooserButtonWidth = 110;
constexpr int chooserGap = 10;

const juce::Colour chooserListGround{0xFF1C1C1C};
const juce::Colour chooserSelection{0x592796DD};
const juce::Colour chooserFolderInk{0xFFE0B45A};
const juce::Colour chooserNoticeInk{0xFFE8B04A};
const juce::Colour chooserDetailInk{0xFF8A8A8A};

// `text` cut at its start to fit `width` in `font` ("...ers/me/Music" for a deep folder): the
// end of a path is the part that tells folders apart.
juce::String fittedFromTheEnd(const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat(text) <= width)
        return text;
    const juce::String dots = juce::String::fromUTF8("\xe2\x80\xa6");
    // Starts at 1 because the whole text is already known not to fit. If no remainder fits either,
    // the loop ends at the text's length and the dots stand alone.
    int start = 1;
    while (start < text.length() && font.getStringWidthFloat(dots + text.substring(start)) > width)
        ++start;
    return dots + text.substring(start);
}

void paintFolderGlyph(juce::Graphics& g, juce::Rectangle<float> area)
{
    // The outline is a folder with a tab: the top edge runs 2 pixels down for 40% of the width,
    // then slopes to 4 pixels at the middle.
    const auto body = area.reduced(1.0f, area.getHeight() * 0.2f);
    juce::Path glyph;
    glyph.startNewSubPath(body.getX(), body.getY() + 2.0f);
    glyph.lineTo(body.getX() + body.getWidth() * 0.4f, body.getY() + 2.0f);
    glyph.lineTo(body.getX() + body.getWidth() * 0.5f, body.getY() + 4.0f);
    glyph.lineTo(body.getRight(), body.getY() + 4.0f);
    glyph.lineTo(body.getRight(), body.getBottom());
    glyph.lineTo(body.getX(), body.getBottom());
    glyph.closeSubPath();
    g.setColour(chooserFolderInk);
    g.fillPath(glyph);
}
} // namespace

void FileChooserBox::DefaultButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // Disabled (nothing chosen yet), it shows its outline faded and no fill.
    if (!isEnabled())
    {
        dialogStyle::paintOutlineButton(g, *this, outlineColour.withMultipliedAlpha(0.4f), false, false);
        return;
    }
    // A faint fill under the outline sets the default button apart. The size is floored at 0,
    // since a button narrower than 3 pixels would give a negative width.
    g.setColour(outlineColour.withAlpha(0.22f));
    g.fillRoundedRectangle(juce::Rectangle<float>(1.5f, 1.5f, juce::jmax((float)getWidth() - 3.0f, 0.0f),
                                                  juce::jmax((float)getHeight() - 3.0f, 0.0f)),
                           5.0f);
    dialogStyle::paintOutlineButton(g, *this, outlineColour, highlighted, down);
}

FileChooserBox::FileChooserBox(const ShellDialogs::FileRequest& request,
                               std::function<void(const juce::File&)> chosen)
    : OverlayCardDialog(request.title.isNotEmpty() ? request.title : juce::String("Choose a File"))
    , mModel(request)
    , mChosen(std::move(chosen))
{
    mAction.setButtonText(mModel.actionText());
    for (auto* button : {static_cast<juce::Button*>(&mUp), static_cast<juce::Button*>(&mCancel),
                         static_cast<juce::Button*>(&mAction)})
    {
        // Clicking a button must not take the keyboard from the list or the name field.
        button->setWantsKeyboardFocus(false);
        addAndMakeVisible(*button);
    }
    mUp.onClick = [this]
    {
        if (mModel.goUp())
            showFolder();
    };
    mCancel.onClick = [this] { dismiss(); };
    mAction.onClick = [this] { accept(); };

    // The list keeps a plain pointer to this box, which the destructor takes back.
    mList.setModel(this);
    mList.setRowHeight(chooserRowHeight);
    mList.setColour(juce::ListBox::backgroundColourId, chooserListGround);
    mList.setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF444444));
    mList.setOutlineThickness(1);
    mList.setWantsKeyboardFocus(true);
    addAndMakeVisible(mList);

    overlayCard::styleField(mNameField, juce::Justification::centredLeft);
    // Passing false sends no change message, so text that comes from the model is not written back
    // to it as typing.
    mNameField.setText(mModel.typedName(), false);
    mNameField.onTextChange = [this]
    {
        mModel.setTypedName(mNameField.getText());
        updateButtons();
    };
    // The field's Return and Escape arrive after the key press; once the box has answered
    // they belong to no opening and are dropped.
    mNameField.onReturnKey = [this]
    {
        if (!mFinished && isVisible())
            accept();
    };
    mNameField.onEscapeKey = [this]
    {
        if (!mFinished && isVisible())
            dismiss();
    };
    addChildComponent(mNameField);
    mNameField.setVisible(mModel.naming());

    // Added last so that the question lies above the card's other children.
    addChildComponent(mOverwrite);
    showFolder();
}

FileChooserBox::~FileChooserBox()
{
    if (mHost != nullptr)
        mHost->removeComponentListener(this);
    // The list is a member and outlives this destructor's body, so it must not be left pointing at
    // a model that is half destroyed.
    mList.setModel(nullptr);
}

void FileChooserBox::openOver(juce::Component& host)
{
    mHost = &host;
    host.addComponentListener(this);
    // Added hidden and sized to the host first, so the box is laid out before open receives the
    // component to start with.
    host.addChildComponent(this);
    setBounds(host.getLocalBounds());
    if (mModel.naming())
    {
        open(mNameField);
        // Selecting the suggested name lets the first key typed replace it.
        mNameField.selectAll();
    }
    else
        open(mList);
}

void FileChooserBox::showFolder()
{
    // Kept as text for paint, which cuts it to the width of the folder row.
    mShownFolder = mModel.folder().getFullPathName();
    // Selecting and deselecting rows below calls selectedRowsChanged. The flag keeps that from
    // writing back to the model, where an interim deselection would count as the user's choice.
    mShowingSelection = true;
    // The list has to learn the new row count before a row can be selected.
    mList.updateContent();
    if (mModel.selectedRow() >= 0)
    {
        mList.selectRow(mModel.selectedRow());
        mList.scrollToEnsureRowIsOnscreen(mModel.selectedRow());
    }
    else
    {
        mList.deselectAllRows();
        // Without a selection the list returns to its top; otherwise a new folder would open at
        // the old one's scroll position.
        mList.getVerticalScrollBar().setCurrentRangeStart(0.0);
    }
    mShowingSelection = false;
    mList.repaint();
    updateButtons();
    repaint();
}

void FileChooserBox::updateButtons()
{
    mUp.setEnabled(mModel.canGoUp());
    mAction.setEnabled(mModel.canAccept());
}

void FileChooserBox::follow(FileChooserModel::Outcome outcome)
{
    using Step = FileChooserModel::Step;
    switch (outcome.step)
    {
        case Step::none:
            return;
        case Step::wentIn:
            // The text is set only when it differs, which leaves the caret alone when the name is
            // unchanged.
            if (mModel.naming() && mNameField.getText() != mModel.typedName())
                mNameField.setText(mModel.typedName(), false);
            showFolder();
            return;
        case Step::chosen:
            finish(outcome.file);
            return;
        case Step::confirmOverwrite:
        {
            // The callbacks are stored in the question overlay and may run when the box is on its
            // way out, so they hold a pointer that turns null when it is deleted.
            juce::Component::SafePointer<FileChooserBox> self(this);
            mOverwrite.onConfirm = [self]
            {
                // The model's answer goes through follow again, so a confirmed overwrite ends the
                // box by the same path as a plain choice.
                if (self != nullptr)
                    self->follow(self->mModel.confirmOverwrite());
            };
            mOverwrite.onClose = [self]
            {
                // Gives the keyboard back to the name field after the question, unless the box has
                // already answered or the field is not showing.
                if (self != nullptr && !self->mFinished && self->mNameField.isShowing())
                    self->mNameField.grabKeyboardFocus();
            };
            mOverwrite.show("Replace File?",
                            "\"" + outcome.file.getFileName() + "\" already exists. Do you want to replace it?",
                            "Replace");
            return;
        }
    }
}

void FileChooserBox::finish(const juce::File& file)
{
    if (mFinished)
        return;
    mFinished = true;
    // Moved to a local, so the function stays alive through the call below whatever happens to the
    // box meanwhile.
    auto chosen = std::move(mChosen);
    mChosen = nullptr;
    setVisible(false);
    if (mHost != nullptr)
        mHost->removeComponentListener(this);
    // Deletion waits for a later message because finish runs inside handlers of the box's own
    // buttons, list and field, which are still on the call stack. If the box is gone by then, the
    // pointer is null and the delete does nothing.
    juce::MessageManager::callAsync([self = juce::Component::SafePointer<FileChooserBox>(this)]
                                    { delete self.getComponent(); });
    // Called last, with no member touched afterwards, because the receiver may do anything,
    // including open another box.
    if (chosen)
        chosen(file);
}

void FileChooserBox::accept()
{
    if (!mFinished)
        follow(mModel.accept());
}

void FileChooserBox::dismiss()
{
    // An empty File is the answer for a cancel. Repeated calls end at finish's own check.
    finish({});
}

bool FileChooserBox::keyPressed(const juce::KeyPress& key)
{
    // Tab takes the keyboard between the list and the name field.
    if (key.getKeyCode() == juce::KeyPress::tabKey && mModel.naming())
    {
        // The cast gives both branches a common type. Any focus other than the name field's sends
        // Tab to the field.
        auto& next = mNameField.hasKeyboardFocus(false) ? static_cast<juce::Component&>(mList) : mNameField;
        next.grabKeyboardFocus();
        return true;
    }
    // The result is dropped and true returned in any case, so unhandled keys do not travel on to
    // the host behind the box.
    OverlayCardDialog::keyPressed(key);
    return true;
}

void FileChooserBox::resized()
{
    const auto area = getLocalBounds().reduced(chooserHostMargin);
    // A host of 1000 x 800 leaves 968 x 768 and gets the full 680 x 480 card; one of 400 x 300
    // gets a card of 368 x 268.
    mCardBounds = area.withSizeKeepingCentre(juce::jmin(area.getWidth(), chooserCardWidth),
                                             juce::jmin(area.getHeight(), chooserCardHeight));
    // The rows are cut off this rectangle from the top and the bottom, and the list gets what
    // remains, so the order of the cuts is the layout.
    auto inside = mCardBounds.reduced(chooserPadding);
    mTitle.setBounds(inside.removeFromTop(34));
    inside.removeFromTop(chooserGap);
    auto folderRow = inside.removeFromTop(28);
    mUp.setBounds(folderRow.removeFromLeft(56));
    folderRow.removeFromLeft(chooserGap);
    mFolderBounds = folderRow;

    auto buttons = inside.removeFromBottom(chooserButtonHeight);
    // Cut from the right, so the action button sits outermost and Cancel to its left. The jmin
    // calls keep the widths within what a narrow card has left.
    mAction.setBounds(buttons.removeFromRight(juce::jmin(chooserButtonWidth, buttons.getWidth())));
    buttons.removeFromRight(juce::jmin(12, buttons.getWidth()));
    mCancel.setBounds(buttons.removeFromRight(juce::jmin(chooserButtonWidth, buttons.getWidth())));
    inside.removeFromBottom(chooserGap);
    if (mModel.naming())
    {
        // Without a name field no row is reserved, and the list grows by its height and gap.
        auto nameRow = inside.removeFromBottom(32);
        mNameLabelBounds = nameRow.removeFromLeft(56);
        mNameField.setBounds(nameRow);
        inside.removeFromBottom(chooserGap);
    }
    mNoticeBounds = inside.removeFromBottom(20);
    inside.removeFromBottom(4);
    inside.removeFromTop(chooserGap);
    mList.setBounds(inside);
    // The question covers the whole box, not just the card.
    mOverwrite.setBounds(getLocalBounds());
}

void FileChooserBox::paint(juce::Graphics& g)
{
    paintBackdropAndCard(g, dialogStyle::backdrop, dialogStyle::panel, 8.0f);
    const auto font = dialogStyle::font(15.0f);
    g.setFont(font);
    g.setColour(dialogStyle::label);
    // The text is measured in the font that draws it, so the cut text fits the row and needs no
    // ellipsis from drawText.
    g.drawText(fittedFromTheEnd(mShownFolder, font, (float)mFolderBounds.getWidth()), mFolderBounds,
               juce::Justification::centredLeft, false);
    if (mModel.naming())
        g.drawText("Name", mNameLabelBounds, juce::Justification::centredLeft, false);
    // A notice from the model takes precedence over the remark about an empty folder, as both use
    // the same row.
    const auto notice = mModel.notice();
    if (notice.isNotEmpty())
    {
        g.setColour(chooserNoticeInk);
        g.drawText(notice, mNoticeBounds, juce::Justification::centredLeft, true);
    }
    else if (mModel.entries().empty())
    {
        g.setColour(chooserDetailInk);
        g.drawText("Nothing to show in this folder", mNoticeBounds, juce::Justification::centredLeft, true);
    }
}

int FileChooserBox::getNumRows()
{
    return (int)mModel.entries().size();
}

void FileChooserBox::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A ListBox may ask for rows past the last entry to fill its height; those stay blank.
    if (row < 0 || row >= getNumRows())
        return;
    const auto& entry = mModel.entries()[(size_t)row];
    if (selected)
        g.fillAll(chooserSelection);
    auto area = juce::Rectangle<int>(0, 0, width, height).reduced(8, 0);
    // The glyph's column is cut off for files too, so that names line up with those of folders.
    const auto glyph = area.removeFromLeft(18);
    if (entry.isFolder)
        paintFolderGlyph(g, glyph.toFloat());
    area.removeFromLeft(8);
    const auto font = dialogStyle::font(15.0f);
    g.setFont(font);
    if (!entry.isFolder)
    {
        g.setColour(chooserDetailInk);
        // Taken from the right before the name is drawn, so a long name is shortened instead of
        // running under the size.
        const auto size = area.removeFromRight(90);
        g.drawText(juce::File::descriptionOfSizeInBytes(entry.size), size, juce::Justification::centredRight,
                   false);
    }
    g.setColour(dialogStyle::label);
    g.drawText(entry.name, area, juce::Justification::centredLeft, true);
}

void FileChooserBox::selectedRowsChanged(int lastRowSelected)
{
    if (mShowingSelection)
        return;
    // lastRowSelected alone does not tell whether anything is still selected, so an empty
    // selection is passed to the model as -1.
    mModel.select(mList.getNumSelectedRows() > 0 ? lastRowSelected : -1);
    // Choosing a row can change the model's typed name; the field follows without a change
    // message.
    if (mModel.naming() && mNameField.getText() != mModel.typedName())
        mNameField.setText(mModel.typedName(), false);
    updateButtons();
}

void FileChooserBox::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    if (!mFinished)
        follow(mModel.activate(row));
}

void FileChooserBox::returnKeyPressed(int lastRowSelected)
{
    if (!mFinished)
        follow(mModel.activate(lastRowSelected));
}

void FileChooserBox::backgroundClicked(const juce::MouseEvent&)
{
    // Leads to selectedRowsChanged, which clears the model's selection too.
    mList.deselectAllRows();
}

void FileChooserBox::componentMovedOrResized(juce::Component& component, bool, bool resized)
{
    // The box is a child of the host and moves along with it, so only a new size matters.
    if (resized && &component == mHost.getComponent())
        setBounds(component.getLocalBounds());
}

void FileChooserBox::componentBeingDeleted(juce::Component& component)
{
    if (&component != mHost.getComponent())
        return;
    // Nobody is left to answer. The box goes now, with its window's last messages perhaps
    // never delivered (the program shutting down with it open).
    component.removeComponentListener(this);
    // Cleared so that the destructor does not go back to a host that is being destroyed.
    mHost = nullptr;
    mChosen = nullptr;
    mFinished = true;
    // Has to stay the last statement: no member exists after it. A deletion already queued by
    // finish then finds a null pointer.
    delete this;
}

void showFileChooserBox(juce::Component& host, const ShellDialogs::FileRequest& request,
                        std::function<void(const juce::File&)> chosen)
{
    // Names in any script draw as letters in the name field's default font.
    installScriptFallbackLook();
    // No owner is kept here; the box deletes itself after its answer or together with its host.
    auto* box = new FileChooserBox(request, std::move(chosen));
    box->openOver(host);
}

// Looks for a place to open a box: first the window with the keyboard focus, then the active
// window, then the frontmost suitable one on the desktop. Returns null when none qualifies, so the
// caller has to check.
juce::Component* windowForBoxes()
{
    const auto contentOf = [](juce::Component* window) -> juce::Component*
    {
        if (window == nullptr)
            return nullptr;
        // The content component is preferred, so that a box covers the window's content and not
        // its title bar or border.
        if (auto* resizable = dynamic_cast<juce::ResizableWindow*>(window))
            if (auto* content = resizable->getContentComponent())
                return content;
        return window;
    };
    // A box, a menu or a tip on the screen is no window to open in.
    const auto isWindow = [](juce::Component* c)
    {
        return c != nullptr && c->isShowing() && dynamic_cast<juce::AlertWindow*>(c) == nullptr &&
               dynamic_cast<juce::TooltipWindow*>(c) == nullptr && c->getWidth() > 0 && c->getHeight() > 0 &&
               c->getName() != "menu";
    };
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (auto* top = focused->getTopLevelComponent(); isWindow(top))
            return contentOf(top);
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow(); isWindow(active))
        return contentOf(active);
    auto& desktop = juce::Desktop::getInstance();
    // Desktop components are ordered from back to front, so counting down meets the frontmost
    // window first.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent(i); isWindow(window))
            return contentOf(window);
    return nullptr;
}
} // namespace ovra::ui
