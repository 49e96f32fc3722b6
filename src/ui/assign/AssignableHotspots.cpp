#include "ui/assign/AssignableHotspots.h"

namespace ovra
{
AssignableHotspots::~AssignableHotspots()
{
    detach();
}

void AssignableHotspots::add(ControlAddress address, std::function<juce::Rectangle<int>()> bounds,
                             std::function<bool()> visible)
{
    mHotspots.push_back({std::move(address), std::move(bounds), std::move(visible)});
}

void AssignableHotspots::attach(MidiAssignController* controller, std::function<void()> changed)
{
    detach();
    mController = controller;
    mChanged = std::move(changed);
    if (mController != nullptr)
        mController->addListener(this);
}

void AssignableHotspots::detach()
{
    if (mController != nullptr)
        mController->removeListener(this);
    mController = nullptr;
}

const AssignableHotspots::Hotspot* AssignableHotspots::hotspotAt(juce::Point<int> point) const
{
    for (const auto& hotspot : mHotspots)
        if ((!hotspot.visible || hotspot.visible()) && hotspot.bounds && hotspot.bounds().contains(point))
            return &hotspot;
    return nullptr;
}

bool AssignableHotspots::handleMouseDown(juce::Point<int> point)
{
    if (!isAssignMode())
        return false;
    const auto* hotspot = hotspotAt(point);
    return hotspot != nullptr && mController->assignMacroTarget(hotspot->address);
}

void AssignableHotspots::handleSecondaryClick(juce::Point<int> point)
{
    if (!isAssignMode())
        return;
    const auto* hotspot = hotspotAt(point);
    if (hotspot == nullptr || mController->registry().resolve(hotspot->address) == nullptr)
        return;
    mController->clearBindingsFor(hotspot->address);
    mController->cancelArm();
}

juce::String AssignableHotspots::badgeText(const Hotspot& hotspot) const
{
    if (mController == nullptr)
        return {};
    if (mController->registry().resolve(hotspot.address) == nullptr)
        return "no target yet";
    return mController->bindingSummary(hotspot.address);
}

void AssignableHotspots::assignStateChanged()
{
    if (mChanged)
        mChanged();
}

void AssignableHotspots::assignStatusChanged(const juce::String&, bool)
{
    if (mChanged)
        mChanged();
}
} // namespace ovra
