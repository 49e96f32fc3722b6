#pragma once

#include "ui/frontpanel/PageFamilyParts.h"

#include <functional>

namespace ovra::frontpanel
{
struct ClockPageState;
struct LcdPageModel;
} // namespace ovra::frontpanel

namespace ovra::ui
{
class PanelMidiServices;
template <typename Interface>
class ServiceLink;

// The front panel's MIDI clock page (the clock source, where the program offers a choice, and
// whether the clock is sent) and the machine mode page of the set-up menu. Their state is the
// page model's; the settings are the services'. Message thread only.
class SyncPageFamily
{
public:
    // What the pages ask of the panel they sit on.
    struct Panel
    {
        // Draws the home page (a page closed).
        std::function<void()> refreshHome;
        // Closes the menu when it is the one with the id; false when another or none is open.
        std::function<bool(int)> closeMenuIfOpen;
        // Whether the clock source can be chosen (only in the standalone program).
        std::function<bool()> clockSourceSelectable;
        // The machine mode (0 off) and its setter.
        std::function<int()> machineMode;
        std::function<void(int)> setMachineMode;
    };

    // Reads the services as they stand at each call.
    SyncPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const ServiceLink<PanelMidiServices>& midi,
                   Panel panel);

    void openClockPage();
    void drawClockPage();
    void changeClockSetting();
    void toggleClockRow();
    void closeClockPage();
    // The external clock source is chosen.
    bool isClockSourceExternal() const;

    void openMachineModePage();
    void drawMachineModePage();
    void stepMachineMode(int direction);
    void closeMachineModePage();

private:
    frontpanel::ClockPageState clockPageState() const;

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const ServiceLink<PanelMidiServices>& mMidi;
    Panel mPanel;
};
} // namespace ovra::ui
