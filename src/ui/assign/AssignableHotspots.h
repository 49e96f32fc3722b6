#pragma once

#include "controls/MidiAssignController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ovra
{
// The MIDI-assignable areas of one view that are not components of their own (the editor
// launcher's entries). In assign mode a click arms the hotspot under it and a secondary click
// clears its bindings. Message thread only.
class AssignableHotspots : private MidiAssignController::Listener
{
public:
    struct Hotspot
    {
        ControlAddress address;
        std::function<juce::Rectangle<int>()> bounds;
        std::function<bool()> visible;
    };

    AssignableHotspots() = default;
    ~AssignableHotspots() override;
    AssignableHotspots(const AssignableHotspots&) = delete;
    AssignableHotspots& operator=(const AssignableHotspots&) = delete;

    void add(ControlAddress address, std::function<juce::Rectangle<int>()> bounds,
             std::function<bool()> visible);
    // Listens to the controller (null detaches); changed runs when its assign state changes.
    void attach(MidiAssignController* controller, std::function<void()> changed);
    void detach();

    MidiAssignController* controller() const noexcept { return mController; }
    bool isAssignMode() const noexcept { return mController != nullptr && mController->isAssignMode(); }

    // In assign mode: arms the visible hotspot under the point; true when the click was taken.
    bool handleMouseDown(juce::Point<int> point);
    // In assign mode: clears the bindings of the visible, registered hotspot under the point and
    // cancels learning.
    void handleSecondaryClick(juce::Point<int> point);

    const std::vector<Hotspot>& hotspots() const noexcept { return mHotspots; }
    // The badge text of a hotspot: its binding summary, or "no target yet" while unregistered.
    juce::String badgeText(const Hotspot& hotspot) const;

private:
    const Hotspot* hotspotAt(juce::Point<int> point) const;
    void assignStateChanged() override;
    void assignStatusChanged(const juce::String&, bool) override;

    std::vector<Hotspot> mHotspots;
    MidiAssignController* mController = nullptr;
    std::function<void()> mChanged;
};
} // namespace ovra
