/*
 * Runs the MIDI clock page and the machine mode page of the front panel. Opening a page marks it
 * open in the shared page model and draws it; an edit writes the setting through the service link
 * or the panel and then redraws from the value read back. Closing clears the mark first and then
 * leaves through the menu or the home page.
 */
#include "ui/frontpanel/SyncPageFamily.h"

#include "ui/frontpanel/MappingPageFamily.h"
#include "ui/frontpanel/PanelLcd.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/SyncPages.h"

namespace ovra::ui
{
using frontpanel::Page;

SyncPageFamily::SyncPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const ServiceLink<PanelMidiServices>& midi,
                               Panel panel)
    : mPages(pages)
    , mLcd(lcd)
    , mMidi(midi)
    , mPanel(std::move(panel))
{
}

frontpanel::ClockPageState SyncPageFamily::clockPageState() const
{
    // Taken afresh for each draw and each edit, so changeClockSetting decides on the same row and
    // settings the page is drawn from.
    frontpanel::ClockPageState state;
    state.row = mPages.clockRow;
    state.sourceSelectable = mPanel.clockSourceSelectable();
    state.source = mMidi->getClockSource();
    state.sending = mMidi->getClockSendEnabled();
    return state;
}

bool SyncPageFamily::isClockSourceExternal() const
{
    // Where the source cannot be chosen this is false, whatever source the service reports.
    return mPanel.clockSourceSelectable() && mMidi->getClockSource() == "external";
}

void SyncPageFamily::openClockPage()
{
    mPages.openPages.open(Page::midiClock);
    mPages.clockRow = 0;
    drawClockPage();
}

void SyncPageFamily::drawClockPage()
{
    mLcd.writeRows(frontpanel::clockPageRows(clockPageState()));
}

void SyncPageFamily::toggleClockRow()
{
    // Flips between rows 0 and 1, so the stored row must be one of the two.
    mPages.clockRow = 1 - mPages.clockRow;
    drawClockPage();
}

void SyncPageFamily::changeClockSetting()
{
    using Setting = frontpanel::ClockChange::Setting;
    const auto change = frontpanel::clockPageStep(clockPageState());
    if (change.setting == Setting::none)
        return;
    if (change.setting == Setting::clockSend)
        mMidi->setClockSendEnabled(change.send);
    if (change.setting == Setting::clockSource)
        mMidi->setClockSource(change.source);
    drawClockPage();
}

void SyncPageFamily::closeClockPage()
{
    mPages.openPages.close(Page::midiClock);
    mPages.clockRow = 0;
    // The home page is drawn here only if closeMenuIfOpen found no MIDI menu to close.
    if (!mPanel.closeMenuIfOpen(frontpanel::MenuNavigationManager::midiMenu))
        mPanel.refreshHome();
}

void SyncPageFamily::openMachineModePage()
{
    mPages.openPages.open(Page::machineMode);
    drawMachineModePage();
}

void SyncPageFamily::drawMachineModePage()
{
    mLcd.writeRows(frontpanel::sp1200ModePageRows(mPanel.machineMode()));
}

void SyncPageFamily::stepMachineMode(int direction)
{
    mPanel.setMachineMode(frontpanel::steppedSp1200Mode(mPanel.machineMode(), direction));
    drawMachineModePage();
}

void SyncPageFamily::closeMachineModePage()
{
    mPages.openPages.close(Page::machineMode);
    if (!mPanel.closeMenuIfOpen(frontpanel::MenuNavigationManager::setupMenu))
        mPanel.refreshHome();
}
} // namespace ovra::ui
