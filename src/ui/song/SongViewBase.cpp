/*
 * Runs the parts both song views share: opening and closing, the header, the inline tempo field,
 * hover state and the following of transport and active song. A view is built hidden; openView
 * starts its timer, keyboard keeping and assign targets, and closeView ends them again. Timer
 * ticks go to the derived view's tick, which can use followTransport and activeSongMoved to notice
 * changes made elsewhere. A tempo edit begins in showTempoField and ends through endTempoField or
 * hideTempoField.
 */
#include "ui/song/SongViewBase.h"

#include "controls/assign/MidiAssignController.h"

namespace ovra::ui::songkit
{
SongViewBase::SongViewBase(TempoFieldLook tempoField)
    : mTempoFontHeight(tempoField.fontHeight)
{
    setWantsKeyboardFocus(true);
    setVisible(false);
    mHelpButton.setVisible(true);
    addAndMakeVisible(mHelpButton);

    mTempoEditor = std::make_unique<juce::TextEditor>();
    auto& editor = *mTempoEditor;
    // Six characters are enough for a tempo such as "120.50". The filter looks at single
    // characters, so it still lets several full stops through.
    editor.setInputRestrictions(6, "0123456789.");
    editor.setJustification(tempoField.justification);
    editor.setIndents(tempoField.leftIndent, 0);
    editor.setFont(monoFont(mTempoFontHeight));
    const juce::Colour text(colours::valueText);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(colours::valueFace));
    editor.setColour(juce::TextEditor::textColourId, text);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    editor.setColour(juce::CaretComponent::caretColourId, text);
    editor.setColour(juce::TextEditor::highlightedTextColourId, text);
    editor.setColour(juce::TextEditor::highlightColourId, text.withAlpha(static_cast<juce::uint8>(0x40)));
    // Return and loss of focus both commit, so one edit can ask twice; endTempoField returns no
    // edit once the field is hidden.
    editor.onReturnKey = [this] { commitTempoEdit(); };
    editor.onFocusLost = [this] { commitTempoEdit(); };
    editor.onEscapeKey = [this] { cancelTempoEdit(); };
    addChildComponent(editor);
}

void SongViewBase::togglePlay()
{
    if (onTogglePlay)
        onTogglePlay();
    // Shows the new state at once, since paintPlayButton asks the provider again.
    repaint(mPlayButtonArea);
}

bool SongViewBase::pressHeader(juce::Point<int> p)
{
    if (mCloseButtonArea.contains(p))
    {
        close();
        return true;
    }
    const bool onTimeline = mViewSwitch.timelineLabel.contains(p);
    const bool onTracker = mViewSwitch.trackerLabel.contains(p);
    if (mViewSwitch.switchArea.contains(p) || onTimeline || onTracker)
    {
        // The switch goes to the other view; a label (or its lamp) to its own view.
        const bool other = mViewSwitch.switchArea.contains(p) || (onTracker ? viewSwitchIndex() != 1 : viewSwitchIndex() != 0);
        // On the tracker (index 1) a press on the timeline label switches, while a press on its
        // own label changes nothing. Both count as handled.
        if (other && onSwitchView)
            onSwitchView();
        return true;
    }
    if (mPlayButtonArea.contains(p))
    {
        if (onTogglePlay)
            onTogglePlay();
        return true;
    }
    return false;
}

// Closing is put off because the call can come from an assigned trigger's setter, and closeView
// withdraws those triggers. The safe pointer covers a view deleted before the message runs.
void SongViewBase::postClose()
{
    juce::MessageManager::callAsync(
        [self = juce::Component::SafePointer<SongViewBase>(this)]
        {
            if (self != nullptr)
                self->close();
        });
}

// The help button is placed before the view switch, which is laid out from its left edge. With
// width 800 and inset 0 the cross spans 754 to 784 and the help button 716 to 746.
void SongViewBase::layoutHeader()
{
    const int w = getWidth();
    const int inset = closeCornerInset(*this);
    mCloseButtonArea = {w - inset - 46, 8, 30, 30};
    mHelpButton.setBounds(w - inset - 84, 8, 30, 30);
    mViewSwitch = layoutViewSwitch(mHelpButton.getX(), 0, 46);
}

void SongViewBase::openView()
{
    setVisible(true);
    toFront(true);
    // JUCE expects a component to be showing before it takes the focus, and a hidden parent can
    // prevent that even after setVisible.
    if (isShowing())
        grabKeyboardFocus();
    resized();
    startTimer(timerMs);
    mKeyboardKeeper.start();
    mAssign.refresh();
    repaint();
}

void SongViewBase::closeView()
{
    setVisible(false);
    stopTimer();
    mKeyboardKeeper.stop();
    mAssign.unregister();
    // The owner is told last, when the timer has stopped and the targets are withdrawn; no member
    // is used after the call.
    if (onClosed)
        onClosed();
}

void SongViewBase::followTransport()
{
    // The transport may start or stop from anywhere (another view, the panel, a song's end)
    // with no song position moving: the buttons follow it (the view's and its blocks').
    if (const bool playing = isPlayingProvider && isPlayingProvider(); playing != mShownPlaying)
    {
        // Updated here and not just in paint, so a second call before the next paint does not ask
        // for another repaint.
        mShownPlaying = playing;
        repaint();
    }
}

// The first call only records the song, since mShownSong starts at -1: calls with 2, 2 and 3
// return false, false and true.
bool SongViewBase::activeSongMoved(int song)
{
    const bool moved = mShownSong >= 0 && song != mShownSong;
    mShownSong = song;
    return moved;
}

std::optional<SongViewBase::TempoFieldEdit> SongViewBase::endTempoField()
{
    if (!mTempoEditor->isVisible())
        return std::nullopt;
    // Text and step id are taken before they are cleared. Hiding the field may cost it the focus,
    // and the commit that follows then finds no edit.
    TempoFieldEdit edit{mTempoEditor->getText().trim(), mEditingStepId};
    mTempoEditor->setVisible(false);
    mEditingStepId = 0;
    return edit;
}

void SongViewBase::hideTempoField()
{
    mEditingStepId = 0;
    if (mTempoEditor->isVisible())
    {
        mTempoEditor->setVisible(false);
        repaint();
    }
}

// Does not set mEditingStepId; the caller has to name the step being edited.
void SongViewBase::showTempoField(juce::Rectangle<int> area, const juce::String& text)
{
    mEditStartText = text;
    mTempoEditor->setBounds(area);
    // The font comes before the text because JUCE applies it to text added afterwards.
    mTempoEditor->setFont(monoFont(mTempoFontHeight));
    mTempoEditor->setText(mEditStartText, juce::dontSendNotification);
    mTempoEditor->setVisible(true);
    mTempoEditor->toFront(true);
    mTempoEditor->grabKeyboardFocus();
    mTempoEditor->selectAll();
}

// Drops the text without committing it and hands the keyboard back to the view.
void SongViewBase::cancelTempoEdit()
{
    hideTempoField();
    if (isShowing())
        grabKeyboardFocus();
}

void SongViewBase::mouseMove(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const bool close = mCloseButtonArea.contains(p);
    const bool play = mPlayButtonArea.contains(p);
    // Repaints only when the pointer enters or leaves a button, not on each move.
    if (close != mCloseHovered)
    {
        mCloseHovered = close;
        repaint(mCloseButtonArea.getIntersection(getLocalBounds()));
    }
    if (play != mPlayHovered)
    {
        mPlayHovered = play;
        repaint(mPlayButtonArea.getIntersection(getLocalBounds()));
    }
}

// Gives an empty rectangle when there is no non-empty area.
juce::Rectangle<int> SongViewBase::unionOf(std::initializer_list<juce::Rectangle<int>> areas)
{
    juce::Rectangle<int> result;
    for (const auto& area : areas)
        if (!area.isEmpty())
            result = result.isEmpty() ? area : result.getUnion(area);
    return result;
}

// "120.5" gives 1 and "1.2.3" gives 2, which the field's input filter would let through.
int SongViewBase::fullStopsIn(const juce::String& text)
{
    int stops = 0;
    for (auto c : text)
        stops += c == '.' ? 1 : 0;
    return stops;
}
} // namespace ovra::ui::songkit
