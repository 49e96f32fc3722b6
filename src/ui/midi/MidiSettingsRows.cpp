/*
 * Turns view model rows into the widgets of the MIDI panel and draws the monitor table. Each row
 * component keeps a copy of its row, fills its widgets from it once in its constructor without
 * sending notifications, and from then on only sends values out through the callbacks it was
 * given. A callback carries the untouched settings along with the changed one, taken from the
 * widgets or from the stored row. Layout hands out fixed widths from the right edge first and
 * leaves the rest to the labels and the main choice box.
 */
#include "ui/midi/MidiSettingsRows.h"

#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace midiPanel
{
juce::Font plainFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", height);
}

// The text parameter hides the palette colour of the same name in here, so the colour has to come
// from the caller.
std::unique_ptr<juce::Label> makeLabel(const juce::String& text, juce::Colour colour, float height)
{
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    label->setColour(juce::Label::textColourId, colour);
    label->setFont(plainFont(height));
    return label;
}

void styleComboBox(juce::ComboBox& box)
{
    box.setColour(juce::ComboBox::backgroundColourId, field);
    box.setColour(juce::ComboBox::textColourId, text);
    box.setColour(juce::ComboBox::outlineColourId, accent);
}

// The parameter is named textButton because the name button would hide the palette colour used in
// the body.
void styleTextButton(juce::TextButton& textButton)
{
    textButton.setColour(juce::TextButton::buttonColourId, button);
    textButton.setColour(juce::TextButton::textColourOffId, text);
}

void styleToggle(juce::ToggleButton& toggle, juce::Colour textColour)
{
    toggle.setColour(juce::ToggleButton::textColourId, textColour);
    toggle.setColour(juce::ToggleButton::tickColourId, accent);
}
} // namespace midiPanel

namespace
{
// Does for a label that is already a member what makeLabel does for a new one on the heap.
void copyLabel(juce::Label& label, const juce::String& text, juce::Colour colour, float height)
{
    label.setText(text, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, colour);
    label.setFont(midiPanel::plainFont(height));
}

// The position of a text is the numeric value of its BindingMode, and the item id is that value
// plus one, since a JUCE combo box uses id 0 for no selection. Reordering the texts without the
// enum would make a choice report a different mode.
constexpr const char* bindingModeTexts[] = {"Absolute 7-bit", "Absolute 14-bit", "Relative",
                                            "Toggle",         "Momentary",       "Trigger"};
// Indexed by the numeric value of RouteKind, with the same plus-one item ids as the modes.
constexpr const char* routeKindTexts[] = {"Off", "Pads", "Instrument", "Controls", "Pads + Controls"};
// Bit i of the thru mask belongs to text i below. Toggles are built and read back in this order,
// so both arrays must stay in step.
constexpr uint8_t thruMasks[] = {1, 2, 4};
constexpr const char* thruTexts[] = {"Notes", "Ctrl", "Clock"};
} // namespace

BindingRowComponent::BindingRowComponent(const Row& row, DeleteCallback onDelete, EditCallback onEdit)
    : mRow(row)
    , mOnDelete(std::move(onDelete))
    , mOnEdit(std::move(onEdit))
{
    using namespace midiPanel;
    setComponentID("settings.midi.binding");
    copyLabel(mSourceLabel, mRow.sourceLabel, text, 14.0f);
    // A target that could not be resolved keeps its label but is shown in the warning colour.
    copyLabel(mTargetLabel, mRow.targetLabel, mRow.targetResolved ? text : warning, 14.0f);
    for (int i = 0; i < 6; ++i)
        mModeChoice.addItem(bindingModeTexts[i], i + 1);
    const int mode = static_cast<int>(mRow.mode);
    // A mode outside the list leaves the box without a selection, and reportEdit then falls back
    // to the row's own mode.
    if (mode >= 0 && mode <= 5)
        mModeChoice.setSelectedId(mode + 1, juce::dontSendNotification);
    styleComboBox(mModeChoice);
    mModeChoice.setComponentID("settings.midi.binding.mode");
    mModeChoice.onChange = [this] { reportEdit(); };
    for (auto* toggle : {&mInvert, &mPickup})
    {
        styleToggle(*toggle, text);
        toggle->onClick = [this] { reportEdit(); };
    }
    mInvert.setToggleState(mRow.invert, juce::dontSendNotification);
    mPickup.setToggleState(mRow.softTakeover, juce::dontSendNotification);
    mInvert.setComponentID("settings.midi.binding.invert");
    mPickup.setComponentID("settings.midi.binding.pickup");
    styleTextButton(mDelete);
    mDelete.setComponentID("settings.midi.binding.delete");
    mDelete.onClick = [this]
    {
        if (mOnDelete)
            mOnDelete(mRow);
    };
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mSourceLabel, &mTargetLabel, &mModeChoice, &mInvert, &mPickup, &mDelete})
        addAndMakeVisible(*child);
}

// Sends all three settings whichever widget changed, together with the unedited row, so the
// receiver has both the old and the new state. With nothing selected the id is 0 and the stored
// mode goes out, so flipping Invert cannot change it by accident.
void BindingRowComponent::reportEdit()
{
    if (!mOnEdit)
        return;
    const int id = mModeChoice.getSelectedId();
    const auto mode = id >= 1 && id <= 6 ? static_cast<BindingMode>(id - 1) : mRow.mode;
    mOnEdit(mRow, mode, mInvert.getToggleState(), mPickup.getToggleState());
}

void BindingRowComponent::resized()
{
    const int w = std::max(0, getWidth() - 4);
    const int h = std::max(0, getHeight() - 4);
    int r = w;
    // Each fixed width is capped by what is left, so a narrow row gives up Invert first, then
    // Pickup, then Delete. With w = 100, Delete gets 72, Pickup 28 and Invert 0.
    const int deleteWidth = std::min(r, 72);
    mDelete.setBounds(2 + w - deleteWidth, 2, deleteWidth, h);
    r -= deleteWidth;
    const int pickupWidth = std::min(r, 84);
    mPickup.setBounds(mDelete.getX() - pickupWidth, 2, pickupWidth, h);
    r -= pickupWidth;
    const int invertWidth = std::min(r, 80);
    mInvert.setBounds(mPickup.getX() - invertWidth, 2, invertWidth, h);
    r -= invertWidth;

    int a = static_cast<int>(std::lround(0.22 * w));
    int b = static_cast<int>(std::lround(0.26 * w));
    // Holds back 56 pixels for the mode box before the labels take their shares. At w = 500, r is
    // 264 and room 208, while the labels want 110 + 130 = 240, so they shrink to 95 and 113 and
    // the box gets 56 - 8 = 48. The division is safe from zero because a + b is greater than room,
    // which is at least 0.
    const int room = r >= 57 ? r - 56 : 0;
    if (a + b > room)
    {
        const double scale = static_cast<double>(room) / static_cast<double>(a + b);
        a = static_cast<int>(std::lround(a * scale));
        b = static_cast<int>(std::lround(b * scale));
    }
    const int sourceWidth = std::min(r, a);
    mSourceLabel.setBounds(2, 2, sourceWidth, h);
    r -= sourceWidth;
    const int targetWidth = std::min(r, b);
    mTargetLabel.setBounds(2 + sourceWidth, 2, targetWidth, h);
    r -= targetWidth;
    mModeChoice.setBounds(2 + sourceWidth + targetWidth + 4, 2, std::max(0, r - 8), h);
}

RouteRowComponent::RouteRowComponent(const Row& row, bool thruAvailable, RouteCallback onRouteChange,
                                     PadCallback onPadChange)
    : mRow(row)
    , mOnRouteChange(std::move(onRouteChange))
    , mOnPadChange(std::move(onPadChange))
{
    using namespace midiPanel;
    setComponentID("settings.midi.route");
    copyLabel(mChannelLabel, "Ch " + juce::String(mRow.channel), text, 14.0f);
    addAndMakeVisible(mChannelLabel);

    for (int i = 0; i < 5; ++i)
        mRouteChoice.addItem(routeKindTexts[i], i + 1);
    const int kind = static_cast<int>(mRow.kind);
    if (kind >= 0 && kind <= 4)
        mRouteChoice.setSelectedId(kind + 1, juce::dontSendNotification);
    styleComboBox(mRouteChoice);
    mRouteChoice.setComponentID("settings.midi.route.kind");
    mRouteChoice.onChange = [this]
    {
        const int id = mRouteChoice.getSelectedId();
        // Id 0, an empty selection, is not a route and is not reported.
        if (id < 1 || id > 5 || !mOnRouteChange)
            return;
        // The thru mask comes from the stored row, and the final true marks this as a change of
        // kind.
        mOnRouteChange(mRow.channel, static_cast<RouteKind>(id - 1), mRow.thru, true);
    };
    addAndMakeVisible(mRouteChoice);

    mPadChoice.addItem("None", 1);
    // Id 1 is None, so pad n has id n + 2: pad 0 is 2 and pad 31 is 33. The callback below
    // reverses this and reports None as -1.
    for (int pad = 0; pad < 32; ++pad)
        mPadChoice.addItem(padDisplayName(pad), pad + 2);
    mPadChoice.setSelectedId(isValidPadNumber(mRow.instrumentPad) ? mRow.instrumentPad + 2 : 1,
                             juce::dontSendNotification);
    // Only an Instrument route has a target pad: elsewhere the choice is not shown at all (a
    // disabled box beside the Thru switches read as a Thru setting that could not be changed).
    mPadChoice.setEnabled(mRow.kind == RouteKind::instrument);
    mPadChoice.setVisible(mRow.kind == RouteKind::instrument);
    styleComboBox(mPadChoice);
    mPadChoice.setComponentID("settings.midi.route.target-pad");
    mPadChoice.onChange = [this]
    {
        if (!mOnPadChange || !mPadChoice.isEnabled())
            return;
        const int id = mPadChoice.getSelectedId();
        mOnPadChange(mRow.channel, id < 2 ? -1 : id - 2);
    };
    // Unlike addAndMakeVisible, this keeps the visibility set above, so the box stays hidden on
    // other kinds of route.
    addChildComponent(mPadChoice);

    for (int i = 0; i < 3; ++i)
    {
        auto toggle = std::make_unique<juce::ToggleButton>(thruTexts[i]);
        toggle->setToggleState((mRow.thru & thruMasks[i]) != 0, juce::dontSendNotification);
        toggle->setEnabled(thruAvailable);
        styleToggle(*toggle, thruAvailable ? text : dim);
        toggle->setComponentID("settings.midi.route.thru");
        // Any one toggle reports the whole mask with the stored kind, and false says the kind did
        // not change.
        toggle->onClick = [this]
        {
            if (mOnRouteChange)
                mOnRouteChange(mRow.channel, mRow.kind, thruMaskFromToggles(), false);
        };
        addAndMakeVisible(*toggle);
        mThru.push_back(std::move(toggle));
    }
}

// Combines the toggles into one mask: Notes and Clock on with Ctrl off gives 1 | 4 = 5.
uint8_t RouteRowComponent::thruMaskFromToggles() const
{
    if (mThru.size() != 3)
        return 0;
    uint8_t mask = 0;
    for (size_t i = 0; i < 3; ++i)
        if (mThru[i]->getToggleState())
            mask = static_cast<uint8_t>(mask | thruMasks[i]);
    return mask;
}

void RouteRowComponent::resized()
{
    const int w = std::max(0, getWidth() - 4);
    const int h = std::max(0, getHeight() - 4);
    int r = w;
    const int c = std::min(w, 56);
    mChannelLabel.setBounds(2, 2, c, h);
    r -= c;
    int right = 2 + w;
    // Walks backwards because places are given out from the right edge, which leaves Notes, Ctrl,
    // Clock reading left to right.
    for (auto it = mThru.rbegin(); it != mThru.rend(); ++it)
    {
        const int width = std::min(r, 76);
        right -= width;
        (*it)->setBounds(right, 2, width, h);
        r -= width;
    }
    // Wide enough for "None" and every pad name beside the box's arrow.
    const int slot = std::min(r, padSlotWidth);
    right -= slot;
    mPadChoice.setBounds(right + 4, 2, std::max(0, slot - 8), h);
    r -= slot;
    mRouteChoice.setBounds(c + 6, 2, std::max(0, r - 8), h);
}

void MonitorList::paint(juce::Graphics& g)
{
    using namespace midiPanel;
    g.setColour(field);
    g.fillRect(getLocalBounds());
    g.setColour(fieldEdge);
    g.drawRect(getLocalBounds(), 1);
    g.setFont(plainFont(13.0f));
    const int width = getWidth();
    // Shares of the width for the first four columns; the value column takes the remainder. At
    // width 400 they are 120, 40, 104 and 68, so the last column starts at 336 and its text is 60
    // wide.
    const double shares[] = {0.30, 0.10, 0.26, 0.17};
    int x[5];
    int widths[5];
    x[0] = 4;
    for (int i = 0; i < 4; ++i)
    {
        const int share = static_cast<int>(std::lround(shares[i] * width));
        widths[i] = share - 8;
        x[i + 1] = x[i] + share;
    }
    int last = width - x[4];
    // Keeps the value column at a text width of at least 10 when the list is very narrow, even if
    // it then runs past the edge.
    if (last < 15)
        last = 14;
    widths[4] = last - 4;

    const auto drawCells = [&](const juce::String* texts, int y)
    {
        for (int i = 0; i < 5; ++i)
            g.drawText(texts[i], x[i], y, std::max(0, widths[i]), 20, juce::Justification::centredLeft, true);
    };
    g.setColour(dim);
    const juce::String titles[] = {"Device", "Ch", "Message", "Number", "Value"};
    drawCells(titles, 2);
    g.setColour(text);
    int y = 22;
    for (const auto& row : rows)
    {
        // Stops before a row that would not fit whole. With the titles above y = 22, a height of
        // 62 shows two rows, so the owner must size the list to its row count to show them all.
        if (y + 20 > getHeight())
            break;
        const juce::String texts[] = {row.source, row.channel, row.type, row.number, row.value};
        drawCells(texts, y);
        y += 20;
    }
}
} // namespace ovra::ui
