#pragma once

#include "controls/ControlAddress.h"
#include "controls/ControlDescriptor.h"
#include "framework/ListenTo.h"
#include "ui/assign/AssignableHotspots.h"
#include "ui/assign/ViewAssignTargets.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/song/SongViewActions.h"
#include "ui/song/SongViewKeyboardKeeper.h"
#include "ui/song/SongViewKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class ControlRegistry;
class MidiAssignController;
} // namespace ovra

namespace ovra::ui
{
namespace songkit
{
// What the two song views have in common around their own content: the header with its close
// cross, help button and view switch, the play button that follows the transport, the inline
// tempo field, the keyboard kept while open, the play/stop and close actions, and the
// assignable targets they offer while they show. A view adds its areas and actions and lays out
// and paints the rest. Message thread only.
class SongViewBase : public juce::Component,
                     protected juce::Timer,
                     public HelpTargetProvider
{
public:
    static constexpr int timerMs = 16;

    // Owner callbacks; an empty one is skipped (playing then counts as false).
    std::function<void()> onTogglePlay;
    std::function<bool()> isPlayingProvider;
    std::function<void()> onClosed;
    std::function<void()> onSwitchView;

    void setMidiAssignController(MidiAssignController* controller) { mAssign.setController(controller); }
    void setControlRegistry(ControlRegistry* registry) { mAssign.setRegistry(registry); }
    void refreshAssignHotspots() { mAssign.refresh(); }
    const AssignableHotspots& hotspots() const noexcept { return mAssign.hotspots(); }
    const assignTargets::Registration& registration() const noexcept { return mAssign.registration(); }

    juce::Rectangle<int> closeButtonArea() const noexcept { return mCloseButtonArea; }
    juce::Rectangle<int> playButtonArea() const noexcept { return mPlayButtonArea; }
    const ViewSwitchAreas& viewSwitchAreas() const noexcept { return mViewSwitch; }
    int editingStepId() const noexcept { return mEditingStepId; }
    bool isCloseHovered() const noexcept { return mCloseHovered; }
    bool isPlayHovered() const noexcept { return mPlayHovered; }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }
    juce::TextEditor& tempoEditor() noexcept { return *mTempoEditor; }

    virtual void close() = 0;
    virtual void commitTempoEdit() = 0;
    void cancelTempoEdit();
    // The view's assignable triggers, one per action.
    virtual std::vector<ControlDescriptor> buildAssignDescriptors() = 0;
    // One tick of the timer.
    virtual void tick() = 0;

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;

protected:
    // How the tempo field sits in its cell.
    struct TempoFieldLook
    {
        juce::Justification justification;
        int leftIndent;
        float fontHeight;
    };
    explicit SongViewBase(TempoFieldLook tempoField);

    // The areas of the controls the view offers, added once.
    virtual void addAssignAreas(AssignableHotspots& hotspots) = 0;
    // Which side of the view switch this view is: 0 the timeline, 1 the tracker.
    virtual int viewSwitchIndex() const noexcept = 0;

    // The play/stop and close actions every song view has; false for any other key.
    template <typename Key>
    bool runCommonAction(Key key)
    {
        if (key == Key::playStop)
        {
            togglePlay();
            return true;
        }
        if (key == Key::close)
        {
            postClose();
            return true;
        }
        return false;
    }
    void togglePlay();
    // A press on the close cross (closes at once), the view switch or the play button does what
    // it shows; false for a press elsewhere.
    bool pressHeader(juce::Point<int> p);
    // Closes the view once the current message is done.
    void postClose();

    // The close cross, help button and view switch along the top edge.
    void layoutHeader();
    // Shows the view in front with the keyboard, starts the timer, keeps the keyboard and
    // offers its targets.
    void openView();
    // Hides the view, stops the timer and the keyboard keeping, withdraws the targets and tells
    // the owner.
    void closeView();
    // Repaints the play button when the transport started or stopped since it was drawn.
    void followTransport();
    // Whether the project's active song is another than when this last looked (chosen
    // elsewhere: the panel, a load, an undo of a clear); the view then shows the new one.
    bool activeSongMoved(int song);
    // Ends the view before its parts go, in the order that keeps every caller away from a half
    // torn-down view: the timer, the view's controls in the registry, the model it listens to,
    // then the assign controller.
    template <typename Model, typename Listener>
    void endView(Model*& model, Listener* listener)
    {
        stopTimer();
        mAssign.unregister();
        qoru::ui::listenTo(model, nullptr, listener);
        mAssign.detach();
    }
    // A tempo edit the field ended: its trimmed text and the step it was for.
    struct TempoFieldEdit
    {
        juce::String text;
        int stepId = 0;
    };
    // Hides the tempo field and gives the edit it held; none when it was not showing.
    std::optional<TempoFieldEdit> endTempoField();
    // Hides the tempo field (no edit is running afterwards).
    void hideTempoField();
    // Opens the tempo field over an area with a text, all of it selected.
    void showTempoField(juce::Rectangle<int> area, const juce::String& text);

    // The union of the non-empty areas.
    static juce::Rectangle<int> unionOf(std::initializer_list<juce::Rectangle<int>> areas);
    static int fullStopsIn(const juce::String& text);

    // An action's stable control address.
    template <typename Key, std::size_t N>
    static ControlAddress actionAddress(const std::array<songViewActions::Entry, N>& table, Key key)
    {
        return ControlAddress::stable("app", table[static_cast<std::size_t>(key)].id);
    }

    help::HelpToggleButton mHelpButton;
    KeyboardKeeper mKeyboardKeeper{*this};
    std::unique_ptr<juce::TextEditor> mTempoEditor;
    ViewAssignTargets mAssign{*this, [this](AssignableHotspots& hotspots) { addAssignAreas(hotspots); },
                              [this] { return buildAssignDescriptors(); }};

    juce::Rectangle<int> mCloseButtonArea, mPlayButtonArea;
    ViewSwitchAreas mViewSwitch;
    int mEditingStepId = 0;
    juce::String mEditStartText;
    bool mCloseHovered = false;
    bool mPlayHovered = false;
    // What the play button showed when it was last painted: play (false) or stop (true).
    bool mShownPlaying = false;
    int mShownSong = -1;

private:
    void timerCallback() override { tick(); }

    float mTempoFontHeight;
};
} // namespace songkit
} // namespace ovra::ui
