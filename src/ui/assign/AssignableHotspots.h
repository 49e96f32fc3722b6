#pragma once

#include "controls/assign/MidiAssignController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ovra::ui
{
// The MIDI-assignable areas of a view that draws its own controls: one record per area with its
// control address, where it is, whether it is shown, and its cached badge text and state. In
// assign mode the set answers the view's clicks and paints the badges. Message thread only.
class AssignableHotspots : public MidiAssignController::Listener
{
public:
    struct Hotspot
    {
        MidiAssignController* controller = nullptr;
        ControlAddress address;
        std::function<juce::Rectangle<int>()> hitBounds;
        std::function<bool()> isVisible;
        juce::String label;
        int state = 0;
        int shape = 0;
        std::function<juce::Rectangle<int>()> badgeBounds;
    };

    AssignableHotspots() = default;
    ~AssignableHotspots() override;
    AssignableHotspots(const AssignableHotspots&) = delete;
    AssignableHotspots& operator=(const AssignableHotspots&) = delete;

    // Appends an area and computes its label and state at once.
    void add(ControlAddress address, std::function<juce::Rectangle<int>()> hitBounds,
             std::function<bool()> isVisible = {}, int shape = 0,
             std::function<juce::Rectangle<int>()> badgeBounds = {});
    // Joins the controller (null detaches); onChanged runs after every refresh it causes.
    void attach(MidiAssignController* controller, std::function<void()> onChanged);
    void refreshLabels();

    MidiAssignController* controller() const noexcept { return mController; }
    bool isAssignMode() const noexcept { return mController != nullptr && mController->isAssignMode(); }

    // In assign mode: a plain click on an area; true when it was consumed.
    bool handleMouseDown(juce::Point<int> position);
    // In assign mode: a popup click on an area clears its bindings; true when it was consumed.
    bool clearAt(juce::Point<int> position);
    // A press on the view: in assign mode a popup click clears the bindings of the area under it
    // and a plain one learns it. True when the set took the press (in assign mode every popup
    // click is its own), so the view does nothing else with it.
    bool takePress(juce::Point<int> position, bool popup);
    // In assign mode: every shown area's badge, in the order added.
    void paintBadges(juce::Graphics& g) const;

    const std::vector<Hotspot>& hotspots() const noexcept { return mHotspots; }

    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;

private:
    const Hotspot* hit(juce::Point<int> position) const;
    void refresh(Hotspot& hotspot) const;

    std::vector<Hotspot> mHotspots;
    MidiAssignController* mController = nullptr;
    std::function<void()> mOnChanged;
};
} // namespace ovra::ui
