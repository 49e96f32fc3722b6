// The drum grid header's controls wired to the editor: what each shows, read when it paints, and
// what a press on it does.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/EditHistory.h"

#include <cmath>
#include <utility>

namespace ovra::ui::drumgrid
{
void DrumGridEditorComponent::wireHeader()
{
    // The controls become children of the editor before their hooks are set; each hook captures
    // this editor.
    mHeader.addTo(*this);
    for (auto* control : mHeader.pressable())
    {
        // JUCE keeps sending the drag and release to the control that was pressed, in that
        // control's coordinates. Converting them lets the editor's own mouse code follow the
        // gesture: for a control at (100, 8), the point (5, 3) arrives as (105, 11).
        control->onDrag = [this](const juce::MouseEvent& e) { mouseDrag(e.getEventRelativeTo(this)); };
        control->onRelease = [this](const juce::MouseEvent& e) { mouseUp(e.getEventRelativeTo(this)); };
    }
    wireHeaderButtons();
    wireHeaderReadouts();
}

void DrumGridEditorComponent::onHeaderPress(drumgrid::HeaderControl& control, std::function<void()> action)
{
    // takePress sees the press first, in the editor's coordinates, and the action runs only when
    // it returns true.
    control.onPress = [this, action = std::move(action)](const juce::MouseEvent& e)
    {
        if (takePress(e.getEventRelativeTo(this)))
            action();
    };
}

void DrumGridEditorComponent::wireHeaderButtons()
{
    auto& h = mHeader;
    onHeaderPress(h.close, [this] { close(); });
    onHeaderPress(h.play, [this] { pressPlay(); });
    onHeaderPress(h.record, [this] { pressRecord(); });
    onHeaderPress(h.segmentDown, [this] { stepSegment(-1); });
    onHeaderPress(h.segmentUp, [this] { stepSegment(1); });
    onHeaderPress(h.lengthDown, [this] { stepLength(-1); });
    onHeaderPress(h.lengthUp, [this] { stepLength(1); });
    onHeaderPress(h.zoomIn, [this] { stepTimeZoom(1); });
    onHeaderPress(h.zoomOut, [this] { stepTimeZoom(-1); });
    onHeaderPress(h.scroll,
                  [this]
                  {
                      mPlayhead.toggleFollowing();
                      repaint();
                  });
    onHeaderPress(h.clear, [this] { clearSegment(); });
    onHeaderPress(h.copy, [this] { copySegment(); });
    onHeaderPress(h.paste, [this] { pasteSegment(); });
    onHeaderPress(h.select,
                  [this]
                  {
                      // The notes are cleared on switching the tool off as well as on.
                      mNotes.setSelectTool(!mNotes.selectTool());
                      mNotes.clear();
                      repaint();
                  });
    onHeaderPress(h.undo, [this] { undoEdit(); });
    onHeaderPress(h.redo, [this] { redoEdit(); });

    // Both test the history at each call, so without one the buttons simply draw as disabled.
    const auto canUndo = [this] { return services.editHistory != nullptr && services.editHistory->getUndoManager().canUndo(); };
    const auto canRedo = [this] { return services.editHistory != nullptr && services.editHistory->getUndoManager().canRedo(); };
    h.undo.enabled = canUndo;
    h.redo.enabled = canRedo;
    // The limits lie just inside 128 and 1, so a zoom that rounding leaves at 127.99995 already
    // counts as the end.
    h.zoomIn.enabled = [this] { return mScroll.timeZoom < 127.9999; };
    h.zoomOut.enabled = [this] { return mScroll.timeZoom > 1.0001; };
    h.scroll.lampLit = [this] { return mPlayhead.following(); };
    h.select.latched = [this] { return mNotes.selectTool(); };
    h.select.lampLit = [this] { return mNotes.selectTool(); };
    // The play icon and the play lamp share this one test, so they agree on the transport's state.
    const auto playing = [this] { return transport().playing(); };
    h.play.icon = [playing] { return playing() ? MachineAssets::WaveIcon::Stop : MachineAssets::WaveIcon::Play; };
    h.playLamp.lit = playing;
    h.recordLamp.lit = [this] { return recording(); };
    h.songLamp.lit = [this] { return songModeOn(); };

    h.viewSwitch.showsPianoRoll = [this] { return mShown.view == ViewMode::PianoRoll; };
    h.viewSwitch.onPress = [this](const juce::MouseEvent& e)
    {
        // partAt works in the switch's own coordinates, so it gets the event as it came, while
        // takePress gets the converted one.
        const auto part = mHeader.viewSwitch.partAt(e.getPosition());
        if (!takePress(e.getEventRelativeTo(this)))
            return;
        // The labels and lamps either side of the switch: each shows its own view.
        if (part == drumgrid::ViewSwitch::Part::toggle)
            toggleView();
        else
            setView(part == drumgrid::ViewSwitch::Part::left ? ViewMode::Grid : ViewMode::PianoRoll);
    };
}

void DrumGridEditorComponent::wireHeaderReadouts()
{
    auto& h = mHeader;
    // Padded to two digits: 3 shows as "03", 12 as "12".
    h.segment.text = [this] { return juce::String(activeSegment()).paddedLeft('0', 2); };
    h.length.text = [this]
    { return services.sequencerState != nullptr ? juce::String(lengthBarsOf(editSegment())) : juce::String("0"); };
    // One box serves both views: the pad's label in the piano roll, otherwise "All" or the bank's
    // letter, counted from 0 as 'A', so 2 gives "C". The press hook below branches on the same
    // view, so the menu matches what is shown.
    h.bank.text = [this]
    {
        if (mShown.view == ViewMode::PianoRoll)
            return juce::String(drumgrid::padLabelText(pianoRollPad()));
        return mShown.allPads ? juce::String("All")
                            : juce::String::charToString(static_cast<juce::juce_wchar>('A' + mShown.bank));
    };
    h.division.text = [this] { return juce::String(drumgrid::divisionLabel(mShown.division)); };
    h.tempo.text = [this] { return juce::String(currentTempo(), 1); };
    // Rounded to a whole number: 54.6 shows as "55%".
    h.swing.text = [this] { return juce::String(static_cast<int>(std::nearbyint(activeSegmentSwing()))) + "%"; };

    onHeaderPress(h.bank, [this] { mShown.view == ViewMode::Grid ? openBankMenu() : openPadMenu(); });
    onHeaderPress(h.division, [this] { openDivisionMenu(); });
    onHeaderPress(h.swing, [this] { openSwingMenu(); });
    // A press on the tempo starts a drag that sets it; a click opens its field.
    h.tempo.onPress = [this](const juce::MouseEvent& e)
    {
        // Wired directly, not through onHeaderPress, because pressTempo needs the position of the
        // press.
        const auto local = e.getEventRelativeTo(this);
        // takePress is asked first, so it sees the press even when an external tempo then keeps
        // the drag from starting.
        if (!takePress(local) || (services.isExternalTempo && services.isExternalTempo()))
            return;
        // Records the starting tempo and point; the movement then reaches the editor through the
        // onDrag hook set in wireHeader.
        mGesture.pressTempo(currentTempo(), local.position);
    };
}
} // namespace ovra::ui::drumgrid
