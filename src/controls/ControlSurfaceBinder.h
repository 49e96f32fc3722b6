#pragma once

#include "controls/ControlRegistry.h"
#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/PerformanceModeState.h"
#include "frontpanel/ScreenModeManager.h"

#include <vector>

namespace ovra
{
// Decides which stable target each physical control of an external surface drives and
// installs that positional map in the control registry: the eight pad slots play the pads of
// the active bank (or pads 1..8 when the MIDI trigger mode is absolute), every other slot a
// fixed machine action of the "app" scope. It rebinds when the front panel's fader mode, menu
// or screen mode changes, and when the processor changes the bank or the trigger mode; the
// registry tells its listeners only when the map really changed.
//
// Message thread only.
class ControlSurfaceBinder final : public frontpanel::PerformanceModeState::Listener,
                                   public frontpanel::MenuNavigationManager::Listener,
                                   public frontpanel::ScreenModeManager::Listener
{
public:
    explicit ControlSurfaceBinder(ControlRegistry& registry);
    ~ControlSurfaceBinder() override;

    ControlSurfaceBinder(const ControlSurfaceBinder&) = delete;
    ControlSurfaceBinder& operator=(const ControlSurfaceBinder&) = delete;

    // Leaves the managers attached before, listens to the given ones (any may be null), takes
    // over their current values and rebinds.
    void attach(frontpanel::PerformanceModeState* performance, frontpanel::MenuNavigationManager* menus,
                frontpanel::ScreenModeManager* screen);
    void detach();

    // Computes the positional map and hands it to the registry.
    void rebind();
    // The (positional, stable) pairs for the current bank and trigger mode: 51, or 43 when the
    // bank lies outside 0..3 in bank-relative mode.
    std::vector<ControlRegistry::PositionalPair> positionalPairs() const;

    // The active bank (0..3) and whether pads are addressed absolutely (1); rebinds when
    // either changed.
    void setPadMapping(int activeBank, int absolutePads);
    int getActiveBank() const noexcept { return mActiveBank; }
    int getAbsolutePads() const noexcept { return mAbsolutePads; }

    void performanceModeChanged(int mode) override;
    void faderValueChanged(int, int) override {}
    void menuChanged(frontpanel::MenuNavigationManager::MenuId menu) override;
    void highlightChanged(frontpanel::MenuNavigationManager::MenuId, int) override {}
    void submenuSelected(frontpanel::MenuNavigationManager::MenuId, int) override {}
    void modeChanged(int mode) override;
    void segmentChanged(int) override {}
    void songChanged(int) override {}
    void tempoChanged(double) override {}

private:
    ControlRegistry& mRegistry;
    int mPerformanceMode = 0;
    int mMenu = 0;
    int mScreenMode = 0;
    int mActiveBank = 0;
    int mAbsolutePads = 1;
    frontpanel::PerformanceModeState* mPerformanceManager = nullptr;
    frontpanel::MenuNavigationManager* mMenuManager = nullptr;
    frontpanel::ScreenModeManager* mScreenManager = nullptr;
};
} // namespace ovra
