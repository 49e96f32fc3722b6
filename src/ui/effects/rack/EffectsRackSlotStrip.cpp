// The rack's slot strip (the eight rack slots under their rows, the add areas of the empty ones
// and the reveal flash) and its LCD chip button.
#include "ui/effects/rack/EffectsRackComponent.h"

#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/RackColours.h"
#include "ui/effects/rack/RackLcdChip.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/StaticLayer.h"

namespace ovra::ui
{
namespace
{
// Gives the part of a slot that answers the mouse. For a slot of 400 by 100 at the origin the
// click area spans x 50 to 350 and y 12.5 to 97, while the hover area is x 100 to 300 and, in a
// middle slot, y 69 to 100.
juce::Rectangle<float> addArea(juce::Rectangle<int> slot, int index, bool hover)
{
    const auto r = slot.toFloat();
    if (!hover)
        return {r.getX() + 0.125f * r.getWidth(), r.getY() + 0.125f * r.getHeight(), 0.75f * r.getWidth(),
                0.845f * r.getHeight()};
    // Top and bottom of the hover band as fractions of the slot's height. The first and last
    // slots, which have pictures of their own, use 0.72 to 1 and 0.55 to 0.83.
    float a = 0.69f, b = 1.0f;
    if (index == 0)
        a = 0.72f;
    else if (index == EffectsRackComponent::slotCount - 1)
        a = 0.55f, b = 0.83f;
    return {r.getX() + 0.25f * r.getWidth(), r.getY() + a * r.getHeight(), 0.5f * r.getWidth(), (b - a) * r.getHeight()};
}

// Left and top edges count, right and bottom ones do not, so a point on the line between two
// touching areas belongs to one of them only.
bool insideHalfOpen(juce::Rectangle<float> r, juce::Point<int> p)
{
    const auto x = static_cast<float>(p.x);
    const auto y = static_cast<float>(p.y);
    return r.getX() <= x && x < r.getRight() && r.getY() <= y && y < r.getBottom();
}

// `state` is the row (0 empty, 1 lit, 2 filled) and must stay in that range; the column follows
// from the index: first slot, middle slots, last slot.
MachineImage slotPicture(int index, int state)
{
    static constexpr MachineImage pictures[3][3] = {
        {MachineImage::top_png, MachineImage::space_png, MachineImage::bottom_png},
        {MachineImage::tophover_png, MachineImage::spacehover_png, MachineImage::bottomhover_png},
        {MachineImage::topfilled_png, MachineImage::spacefilled_png, MachineImage::bottomfilled_png}};
    const int place = index == 0 ? 0 : index == EffectsRackComponent::slotCount - 1 ? 2 : 1;
    return pictures[state][place];
}
} // namespace

// Returns the empty slot whose add area holds the point, or -1. `hover` chooses which of the two
// areas is tested, so hovering and clicking can give different answers for one point.
int EffectsRackComponent::slotAtPoint(juce::Point<int> p, bool hover) const
{
    // No slot can be added to while a playing mix is shown, nor before the slots have bounds.
    if (mPlayingMix.active || mSlotBounds.empty())
        return -1;
    const int n = juce::jmin(static_cast<int>(mSlotBounds.size()), slotCount);
    for (int i = 0; i < n; ++i)
    {
        const auto s = mSlotBounds[static_cast<size_t>(i)];
        if (!s.contains(p))
            continue;
        // The slot under the point settles the answer: a filled one, or a miss of its add area,
        // ends the search without trying the others.
        if (slotTreeAt(i).isValid())
            return -1;
        return insideHalfOpen(addArea(s, i, hover), p) ? i : -1;
    }
    return -1;
}

EffectsRackComponent::SlotStrip::SlotStrip(EffectsRackComponent& rack) : mRack(rack)
{
    // It paints every pixel it covers: the rack's ground under it is not painted first.
    setOpaque(true);
}

// The hovered slot is kept in the rack, where paint() reads it. Both the slot left and the slot
// entered are repainted, as each changes its picture.
void EffectsRackComponent::SlotStrip::setHover(int slot)
{
    if (slot != mRack.mHoverSlot)
    {
        const int old = mRack.mHoverSlot;
        mRack.mHoverSlot = slot;
        mRack.repaintSlot(old);
        mRack.repaintSlot(slot);
    }
    setMouseCursor(mRack.mHoverSlot >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void EffectsRackComponent::SlotStrip::mouseMove(const juce::MouseEvent& event)
{
    setHover(mRack.slotAtPoint(event.getPosition(), true));
}

void EffectsRackComponent::SlotStrip::mouseExit(const juce::MouseEvent&)
{
    // A point outside the strip finds no slot, which clears the highlight and restores the normal
    // cursor.
    setHover(mRack.slotAtPoint({-1, -1}, true));
}

void EffectsRackComponent::SlotStrip::mouseUp(const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        return;
    // More than 6 pixels of movement makes it a drag, not a click.
    if (juce::roundToInt(event.getDistanceFromDragStart()) > 6)
        return;
    // Press and release must both fall in the add area of the same slot, so sliding from one slot
    // to its neighbour opens nothing.
    const int s = mRack.slotAtPoint(event.getPosition(), false);
    if (s < 0 || mRack.slotAtPoint(event.getMouseDownPosition(), false) != s)
        return;
    if (mRack.mPlayingMix.active || mRack.mPicker == nullptr)
        return;
    mRack.mInsertSlot = s;
    // paint() treats the picker's slot like a hovered one, so it stays lit while the mouse is over
    // the picker.
    mRack.mPickerSlot = s;
    mRack.repaintSlot(s);
    mRack.mPicker->setBounds(mRack.getLocalBounds());
    mRack.mPicker->open();
}

void EffectsRackComponent::SlotStrip::paint(juce::Graphics& g)
{
    const int n = juce::jmin(slotCount, static_cast<int>(mRack.mSlotBounds.size()));
    // Each slot is one opaque layer (the rack's ground under the slot's picture), made once at
    // the physical size it lands at and copied as it is at every paint: no blending of the
    // pictures' alpha per frame. The strip's ground below the slots is filled.
    if (static_cast<int>(mRack.mSlotLayers.size()) < n)
        mRack.mSlotLayers.resize(static_cast<size_t>(n));
    // Lowest edge reached by the slots; the strip is opaque, so what lies below it must be filled
    // further down.
    int covered = 0;
    for (int i = 0; i < n; ++i)
    {
        const bool filled = mRack.slotTreeAt(i).isValid();
        const int state = filled ? 2 : (i == mRack.mHoverSlot || i == mRack.mPickerSlot) ? 1 : 0;
        const auto& image = MachineAssets::image(slotPicture(i, state));
        const auto bounds = mRack.mSlotBounds[static_cast<size_t>(i)];
        covered = juce::jmax(covered, bounds.getBottom());
        // Without a picture the slot still gets the ground colour, since an opaque component may
        // leave no pixel unpainted.
        if (!image.isValid())
        {
            g.setColour(RackColours::background);
            g.fillRect(bounds);
            continue;
        }
        // The key changes with the picture and the state, so a layer made for an empty slot is not
        // reused once the slot is lit or filled.
        const auto key = ui::mixLayerKey(ui::mixLayerKey(ui::layerKeySeed, ui::layerKeyOf(image)),
                                         static_cast<std::uint64_t>(state));
        mRack.mSlotLayers[static_cast<size_t>(i)].draw(
            g, this, bounds, key,
            [&](juce::Graphics& layer)
            {
                layer.setColour(RackColours::background);
                layer.fillRect(bounds);
                // Resampled once for the layer; only the layer is kept.
                ui::ScaledImageCache once;
                once.draw(layer, image, bounds.toFloat(), ui::physicalScaleOf(layer));
            },
            true);
    }
    if (covered < getHeight())
    {
        g.setColour(RackColours::background);
        g.fillRect(0, covered, getWidth(), getHeight() - covered);
    }
    if (mRack.mFlashLevel > 0 && mRack.mFlashSlot >= 0 && mRack.mFlashSlot < n)
    {
        // The flash fades with its level: level 4 gives a = 1, a fill alpha of 0.45 and an outline
        // alpha of 0.95; level 1 gives 0.1875 and 0.6125.
        const float a = static_cast<float>(mRack.mFlashLevel) * 0.25f;
        const auto s = mRack.mSlotBounds[static_cast<size_t>(mRack.mFlashSlot)];
        // The inset of 2 pixels leaves room for the outer half of the 2.5 pixel outline; jmax
        // keeps tiny slots from getting a negative size.
        const auto r = juce::Rectangle<int>(s.getX() + 2, s.getY() + 2, juce::jmax(0, s.getWidth() - 4),
                                            juce::jmax(0, s.getHeight() - 4))
                           .toFloat();
        const juce::Colour accent(0xFF2796DD);
        g.setColour(accent.withAlpha(juce::jlimit(0.0f, 1.0f, 0.35f * a + 0.1f)));
        g.fillRoundedRectangle(r, 4.0f);
        g.setColour(accent.withAlpha(juce::jlimit(0.0f, 1.0f, 0.45f * a + 0.5f)));
        g.drawRoundedRectangle(r, 4.0f, 2.5f);
    }
}

void EffectsRackComponent::SlotStrip::resized()
{
    mRack.layoutSlotRows();
}

HelpTarget EffectsRackComponent::SlotStrip::helpTargetAt(juce::Point<int> point) const
{
    return mRack.stripHelpTargetAt(point);
}

//==============================================================================
EffectsRackComponent::LcdChipButton::LcdChipButton(EffectsRackComponent& owner, juce::String text)
    : mText(std::move(text)), mOwner(owner)
{
    setWantsKeyboardFocus(false);
}

EffectsRackComponent::LcdChipButton::~LcdChipButton() = default;

// One disabled component anywhere above the chip disables it too. Clicks and the dimmed look both
// ask here, so they agree.
bool EffectsRackComponent::LcdChipButton::enabledUpTheTree() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return false;
    return true;
}

void EffectsRackComponent::LcdChipButton::mouseUp(const juce::MouseEvent& event)
{
    if (!enabledUpTheTree() || !onClick)
        return;
    if (!event.mods.isLeftButtonDown() || event.mods.isRightButtonDown() || event.mods.isCtrlDown())
        return;
    const auto p = event.getPosition();
    // Releasing outside the chip cancels the click.
    if (p.x < 0 || p.y < 0 || p.x >= getWidth() || p.y >= getHeight())
        return;
    // The callback comes last, so nothing of the chip is touched after it has run.
    onClick();
}

void EffectsRackComponent::LcdChipButton::paint(juce::Graphics& g)
{
    drawLcdChip(g, getLocalBounds(), mShown.isNotEmpty() ? mShown : mText, !enabledUpTheTree());
}

// Passes the same bounds and text choice as paint(), and has to change together with it.
juce::String EffectsRackComponent::LcdChipButton::drawnText() const
{
    return lcdChipLabel(getLocalBounds(), mShown.isNotEmpty() ? mShown : mText).text;
}

juce::String EffectsRackComponent::LcdChipButton::getTooltip()
{
    return mShown;
}

// The shown text replaces the chip's own text and doubles as its tooltip; an empty one brings the
// own text back. Setting the same text again costs no repaint.
void EffectsRackComponent::LcdChipButton::setShownText(const juce::String& text)
{
    if (text == mShown)
        return;
    mShown = text;
    repaint();
}
} // namespace ovra::ui
