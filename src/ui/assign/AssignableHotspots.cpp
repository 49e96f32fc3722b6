/*
 * Keeps a list of clickable areas, each tied to a control address, and lets them be bound or
 * cleared while the controller is in assign mode. add and attach may come in either order, since
 * both pass the current controller on to the hotspots. Controller notifications refresh the stored
 * labels and states first and then call the owner's callback, so a repaint started there draws the
 * new values. takePress is the entry for mouse presses and relies on hit to find the hotspot.
 */
#include "ui/assign/AssignableHotspots.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/AssignBadgeState.h"

namespace ovra::ui
{
// The listener is taken off here, so an attached controller has to outlive this object or be
// detached with attach(nullptr) first.
AssignableHotspots::~AssignableHotspots()
{
    if (mController != nullptr)
        mController->removeListener(this);
}

void AssignableHotspots::refresh(Hotspot& hotspot) const
{
    const auto badge = assignBadgeOf(mController, hotspot.address);
    hotspot.label = badge.label;
    hotspot.state = badge.state;
}

// The areas and visibility are kept as functions and asked on each hit test and paint, so they
// follow layout changes; whatever they capture must live as long as the hotspot.
void AssignableHotspots::add(ControlAddress address, std::function<juce::Rectangle<int>()> hitBounds,
                             std::function<bool()> isVisible, int shape,
                             std::function<juce::Rectangle<int>()> badgeBounds)
{
    Hotspot hotspot;
    hotspot.controller = mController;
    hotspot.address = std::move(address);
    hotspot.hitBounds = std::move(hitBounds);
    hotspot.isVisible = std::move(isVisible);
    hotspot.shape = shape;
    hotspot.badgeBounds = std::move(badgeBounds);
    refresh(hotspot);
    mHotspots.push_back(std::move(hotspot));
}

void AssignableHotspots::attach(MidiAssignController* controller, std::function<void()> onChanged)
{
    // The old controller is left before the pointer changes; otherwise it would go on notifying
    // this object.
    if (mController != nullptr)
        mController->removeListener(this);
    mController = controller;
    mOnChanged = std::move(onChanged);
    for (auto& hotspot : mHotspots)
        hotspot.controller = controller;
    if (mController != nullptr)
    {
        installAssignMouseQuery(*mController);
        mController->addListener(this);
    }
    refreshLabels();
}

void AssignableHotspots::refreshLabels()
{
    for (auto& hotspot : mHotspots)
        refresh(hotspot);
}

void AssignableHotspots::assignStateChanged()
{
    refreshLabels();
    if (mOnChanged)
        mOnChanged();
}

void AssignableHotspots::assignStatus(const juce::String&, bool)
{
    assignStateChanged();
}

const AssignableHotspots::Hotspot* AssignableHotspots::hit(juce::Point<int> position) const
{
    if (!isAssignMode())
        return nullptr;
    // The first match wins, so where areas overlap the hotspot added earlier gets the press. One
    // without a visibility function counts as visible.
    for (const auto& hotspot : mHotspots)
    {
        if (hotspot.isVisible && !hotspot.isVisible())
            continue;
        if (hotspot.hitBounds && hotspot.hitBounds().contains(position))
            return &hotspot;
    }
    return nullptr;
}

bool AssignableHotspots::handleMouseDown(juce::Point<int> position)
{
    const auto* hotspot = hit(position);
    if (hotspot == nullptr || hotspot->controller == nullptr || !hotspot->controller->isAssignMode())
        return false;
    auto& controller = *hotspot->controller;
    // True means the press is used up: with a macro assigned, it goes no further and no target is
    // clicked.
    if (controller.isMacroAssigned())
        return true;
    if (controller.registry().resolve(hotspot->address) == nullptr)
        return false;
    const auto address = hotspot->address; // the click may rebuild the set
    return controller.targetClicked(address);
}

bool AssignableHotspots::clearAt(juce::Point<int> position)
{
    const auto* hotspot = hit(position);
    if (hotspot == nullptr || hotspot->controller == nullptr || !hotspot->controller->isAssignMode())
        return false;
    auto& controller = *hotspot->controller;
    // A pending or assigned macro uses up the press and leaves the bindings as they are.
    if (controller.pendingMacro() != 0 || controller.isMacroAssigned())
        return true;
    if (controller.registry().resolve(hotspot->address) == nullptr)
        return false;
    const auto address = hotspot->address;
    // The result is taken before cancelArm, which runs whether or not a binding was cleared.
    const bool cleared = controller.clearBindingsFor(address);
    controller.cancelArm();
    return cleared;
}

void AssignableHotspots::paintBadges(juce::Graphics& g) const
{
    if (!isAssignMode())
        return;
    for (const auto& hotspot : mHotspots)
    {
        if ((hotspot.isVisible && !hotspot.isVisible()) || !hotspot.hitBounds)
            continue;
        // Without badge bounds of its own, the badge covers the hit area.
        const auto area = hotspot.badgeBounds ? hotspot.badgeBounds() : hotspot.hitBounds();
        if (area.isEmpty())
            continue;
        paintAssignBadge(g, hotspot.label, hotspot.state, hotspot.shape, area.toFloat());
    }
}

bool AssignableHotspots::takePress(juce::Point<int> position, bool popup)
{
    // In assign mode a popup press is used up even when it misses the hotspots or clears nothing,
    // so the result of clearAt is ignored. Outside it, handleMouseDown returns false because hit
    // finds nothing.
    if (isAssignMode() && popup)
    {
        clearAt(position);
        return true;
    }
    return handleMouseDown(position);
}
} // namespace ovra::ui
