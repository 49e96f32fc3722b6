#pragma once

#include "ui/midi/MidiActivityViewModel.h"
#include "ui/midi/MidiSettingsViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The pieces of the MIDI settings panel: its colours, its one way of making a line of text, and
// the three small components it lists (one mapped control, one channel route, the monitor).
namespace midiPanel
{
inline const juce::Colour background{0xff262626};
inline const juce::Colour text{0xffcccccc};
// Dimmer than the text, and still read on the panel's ground.
inline const juce::Colour dim{0xff969696};
inline const juce::Colour warning{0xffe0a030};
inline const juce::Colour accent{0xff2796dd};
inline const juce::Colour button{0xff333333};
inline const juce::Colour field{0xff1e1e1e};
// The edge of a field that shows what comes in, empty or not.
inline const juce::Colour fieldEdge{0xff6e6e6e};

juce::Font plainFont(float height);
// A line of the panel: no name, the text in the colour, the plain font of that height.
std::unique_ptr<juce::Label> makeLabel(const juce::String& text, juce::Colour colour, float height);
void styleComboBox(juce::ComboBox& box);
void styleTextButton(juce::TextButton& button);
void styleToggle(juce::ToggleButton& toggle, juce::Colour textColour);
} // namespace midiPanel

// One mapped control of the selected device: its message, the control it moves, its mode,
// Invert, Pickup and Delete. It reports every change through its callbacks and never changes
// its own copy of the row: the panel rebuilds the rows after the view model's notice.
class BindingRowComponent : public juce::Component
{
public:
    using Row = MidiSettingsViewModel::BindingRow;
    using DeleteCallback = std::function<void(Row)>;
    using EditCallback = std::function<void(Row, BindingMode, bool invert, bool softTakeover)>;

    BindingRowComponent(const Row& row, DeleteCallback onDelete, EditCallback onEdit);

    const Row& row() const noexcept { return mRow; }
    juce::Label& sourceLabel() noexcept { return mSourceLabel; }
    juce::Label& targetLabel() noexcept { return mTargetLabel; }
    juce::ComboBox& modeChoice() noexcept { return mModeChoice; }
    juce::ToggleButton& invertToggle() noexcept { return mInvert; }
    juce::ToggleButton& pickupToggle() noexcept { return mPickup; }
    juce::TextButton& deleteButton() noexcept { return mDelete; }

    void resized() override;

private:
    void reportEdit();

    Row mRow;
    DeleteCallback mOnDelete;
    EditCallback mOnEdit;
    juce::Label mSourceLabel;
    juce::Label mTargetLabel;
    juce::ComboBox mModeChoice;
    juce::ToggleButton mInvert{"Invert"};
    juce::ToggleButton mPickup{"Pickup"};
    juce::TextButton mDelete{"Delete"};
};

// One MIDI channel of the selected device: what it drives, the pad of an Instrument route and
// its three Thru flags (disabled on a slot without Thru).
class RouteRowComponent : public juce::Component
{
public:
    using Row = MidiSettingsViewModel::RouteRow;
    using RouteCallback =
        std::function<void(int channel, RouteKind kind, uint8_t thruMask, bool kindChanged)>;
    using PadCallback = std::function<void(int channel, int pad)>;

    // The room of the target pad choice, its arrow and margins included.
    static constexpr int padSlotWidth = 96;

    RouteRowComponent(const Row& row, bool thruAvailable, RouteCallback onRouteChange,
                      PadCallback onPadChange);

    const Row& row() const noexcept { return mRow; }
    juce::Label& channelLabel() noexcept { return mChannelLabel; }
    juce::ComboBox& routeChoice() noexcept { return mRouteChoice; }
    juce::ComboBox& padChoice() noexcept { return mPadChoice; }
    // Notes, Ctrl, Clock.
    juce::ToggleButton& thruToggle(int index) noexcept { return *mThru[static_cast<size_t>(index)]; }

    void resized() override;

private:
    uint8_t thruMaskFromToggles() const;

    Row mRow;
    RouteCallback mOnRouteChange;
    PadCallback mOnPadChange;
    juce::Label mChannelLabel;
    juce::ComboBox mRouteChoice;
    juce::ComboBox mPadChoice;
    std::vector<std::unique_ptr<juce::ToggleButton>> mThru;
};

// The incoming MIDI in five columns (device, channel, message, number, value), newest first; the
// panel replaces its rows and sets its size.
class MonitorList : public juce::Component
{
public:
    std::vector<MidiActivityViewModel::Row> rows;

    void paint(juce::Graphics& g) override;
};
} // namespace ovra::ui
