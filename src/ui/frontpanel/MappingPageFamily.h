#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelConfirm.h"
#include "ui/frontpanel/ServiceLink.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::ui
{
// The MIDI menu's work: assign mode, devices, controller mappings and the clock page. The owner
// implements it; nobody attached, every verb does nothing and every reading answers empty.
class PanelMidiServices
{
public:
    virtual ~PanelMidiServices() = default;

    virtual void toggleMidiAssign() {}
    virtual juce::StringArray listMidiDevices() { return {}; }
    virtual void openBluetoothMidi() {}
    // Runs a mapping verb on a device and answers its message (empty: none to show).
    virtual juce::String runMidiMapping(int /*verb*/, const juce::String& /*device*/) { return {}; }
    // A saved mapping may also go to a file the user chooses, where the program offers it.
    virtual bool offersMappingExport() { return false; }
    virtual void exportMidiMappingToFile(const juce::String& /*device*/) {}
    virtual void importMidiMappingFromFile(const juce::String& /*device*/) {}
    // The clock page: "internal" or "external", and whether the clock is sent.
    virtual juce::String getClockSource() { return "internal"; }
    virtual void setClockSource(juce::String /*source*/) {}
    virtual bool getClockSendEnabled() { return false; }
    virtual void setClockSendEnabled(bool /*on*/) {}
};

// The front panel's MIDI mapping pages: the list of devices a mapping verb (save, load, clear)
// asks for, the list of sources a load reads from, and the verbs with their questions and
// messages. Their state is the page model's; the mappings are the MIDI services'. Message
// thread only.
class MappingPageFamily
{
public:
    // What the pages ask of the panel they sit on.
    struct Panel
    {
        // Draws the home page (a page closed).
        std::function<void()> refreshHome;
        // Closes the MIDI menu when it is open; false when it was not.
        std::function<bool()> closeMidiMenu;
        PanelConfirm confirm;
    };

    // Reads the services as they stand at each call.
    MappingPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const ServiceLink<PanelMidiServices>& services,
                      Panel panel);
    ~MappingPageFamily();

    // A mapping verb of the MIDI menu for the device (the load verb asks for its source first).
    void runVerb(int verb, const juce::String& device);
    // The device list of a mapping verb; a message when there is no device.
    void openDevicePage(int verb);
    void draw();
    void digit(int digit);

private:
    void openLoadFromPage(const juce::String& device);
    void loadSaved(const juce::String& device);
    void close();

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const ServiceLink<PanelMidiServices>& mServices;
    Panel mPanel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MappingPageFamily)
};
} // namespace ovra::ui
