/*
 * Keeps the registry's positional map in step with the pad mapping, so each physical control leads
 * to a stable target. attach subscribes to up to three state sources, records their current values
 * and installs the first map; later notifications and setPadMapping store the new value and
 * rebind. Each rebind builds the complete list of pairs, and the registry tells its listeners only
 * when the resulting map differs.
 */
#include "controls/ControlSurfaceBinder.h"

namespace ovra
{
namespace
{
ControlAddress appTarget(const juce::String& id)
{
    return ControlAddress::stable("app", id);
}

// The machine action each of the 29 surface buttons drives, by slot.
juce::String buttonTargetId(int slot)
{
    static const char* const fixed[] = {"bank",     "menuSetup", "menuDisk", "menuMidi", "menuSample",
                                        "navTempo", "navLeft",   "navRight", "navEnter"};
    // The table has nine entries, for slots 0..8; the caller never passes a negative slot.
    if (slot < 9)
        return fixed[slot];
    if (slot < 19)
        return "numpad" + juce::String(slot - 9);
    if (slot == 19)
        return "mode";
    if (slot == 20)
        return "songSegment";
    return "prog" + juce::String(slot - 20);
}
} // namespace

ControlSurfaceBinder::ControlSurfaceBinder(ControlRegistry& registry)
    : mRegistry(registry)
{
}

ControlSurfaceBinder::~ControlSurfaceBinder()
{
    detach();
}

void ControlSurfaceBinder::attach(frontpanel::PerformanceModeState* performance,
                                  frontpanel::MenuNavigationManager* menus,
                                  frontpanel::ScreenModeManager* screen)
{
    // Drops earlier subscriptions first, so attaching again leaves no listener behind on the old
    // sources. Any of the three pointers may be null and is then skipped.
    detach();
    mPerformanceManager = performance;
    mMenuManager = menus;
    mScreenManager = screen;
    if (performance != nullptr)
    {
        mPerformanceMode = performance->getMode();
        performance->addListener(this);
    }
    if (menus != nullptr)
    {
        mMenu = menus->getCurrentMenu();
        menus->addListener(this);
    }
    if (screen != nullptr)
    {
        mScreenMode = screen->mode;
        screen->addListener(this);
    }
    rebind();
}

void ControlSurfaceBinder::detach()
{
    // Calls into the sources, so they must still exist when detach or the destructor runs. The
    // positional map stays as last installed.
    if (mPerformanceManager != nullptr)
        mPerformanceManager->removeListener(this);
    if (mMenuManager != nullptr)
        mMenuManager->removeListener(this);
    if (mScreenManager != nullptr)
        mScreenManager->removeListener(this);
    // Cleared so that a second detach, such as the destructor's, does nothing.
    mPerformanceManager = nullptr;
    mMenuManager = nullptr;
    mScreenManager = nullptr;
}

std::vector<ControlRegistry::PositionalPair> ControlSurfaceBinder::positionalPairs() const
{
    std::vector<ControlRegistry::PositionalPair> pairs;
    // 8 pads, 8 faders, 3 transport controls, 29 buttons and 3 knobs.
    pairs.reserve(51);
    const auto at = [](ControlFamily family, int slot) { return ControlAddress::positional(family, slot); };

    const bool bankInRange = mActiveBank >= 0 && mActiveBank <= 3;
    // With a bank outside 0..3 and no absolute mapping the pad pairs are left out, so the pads
    // drive nothing until the next rebind.
    if (mAbsolutePads == 1 || bankInRange)
        for (int slot = 0; slot < 8; ++slot)
        {
            // Bank 2, slot 3 gives pad 19, and the four banks cover pads 0..31. In absolute mode
            // the slots stay on pads 0..7 whatever the bank.
            const int pad = mAbsolutePads == 1 ? slot : mActiveBank * 8 + slot;
            pairs.emplace_back(at(ControlFamily::pad, slot), ControlAddress::stable(padScope(pad), "pad"));
        }
    for (int slot = 0; slot < 8; ++slot)
        pairs.emplace_back(at(ControlFamily::fader, slot), appTarget("fader" + juce::String(slot)));
    pairs.emplace_back(at(ControlFamily::transport, 0), appTarget("tapTempo"));
    pairs.emplace_back(at(ControlFamily::transport, 1), appTarget("runStop"));
    pairs.emplace_back(at(ControlFamily::transport, 2), appTarget("recArm"));
    for (int slot = 0; slot < positionalSlotCount(ControlFamily::button); ++slot)
        pairs.emplace_back(at(ControlFamily::button, slot), appTarget(buttonTargetId(slot)));
    pairs.emplace_back(at(ControlFamily::knob, 0), appTarget("mixVolume"));
    pairs.emplace_back(at(ControlFamily::knob, 1), appTarget("metronomeVolume"));
    pairs.emplace_back(at(ControlFamily::knob, 2), appTarget("sampleGain"));
    return pairs;
}

void ControlSurfaceBinder::rebind()
{
    mRegistry.setPositionalTargets(positionalPairs());
}

void ControlSurfaceBinder::setPadMapping(int activeBank, int absolutePads)
{
    if (activeBank == mActiveBank && absolutePads == mAbsolutePads)
        return;
    // Both values are stored before rebind, because positionalPairs reads them.
    mActiveBank = activeBank;
    mAbsolutePads = absolutePads;
    rebind();
}

void ControlSurfaceBinder::performanceModeChanged(int mode)
{
    if (mode == mPerformanceMode)
        return;
    // Stored before rebind, which may call registry listeners synchronously; a repeated
    // notification of this mode then returns early.
    mPerformanceMode = mode;
    rebind();
}

void ControlSurfaceBinder::menuChanged(frontpanel::MenuNavigationManager::MenuId menu)
{
    if (static_cast<int>(menu) == mMenu)
        return;
    mMenu = static_cast<int>(menu);
    rebind();
}

void ControlSurfaceBinder::modeChanged(int mode)
{
    if (mode == mScreenMode)
        return;
    mScreenMode = mode;
    rebind();
}
} // namespace ovra
