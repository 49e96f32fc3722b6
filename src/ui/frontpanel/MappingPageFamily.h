#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelConfirm.h"
#include "ui/frontpanel/ServiceLink.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::ui
{
// The MIDI menu's work: assign mode, devices, controller mappings and the clock page. The owner
// answers every verb; its Unattached answers stand in while nobody is attached.
class PanelMidiServices : public LinkedService
{
public:
    virtual ~PanelMidiServices() = default;

    virtual void toggleMidiAssign() = 0;
    virtual juce::StringArray listMidiDevices() = 0;
    virtual void openBluetoothMidi() = 0;
    // Runs a mapping verb on a device and answers its message (empty: none to show).
    virtual juce::String runMidiMapping(int verb, const juce::String& device) = 0;
    // A saved mapping may also go to a file the user chooses, where the program offers it.
    virtual bool offersMappingExport() = 0;
    virtual void exportMidiMappingToFile(const juce::String& device) = 0;
    virtual void importMidiMappingFromFile(const juce::String& device) = 0;
    // The clock page: "internal" or "external", and whether the clock is sent.
    virtual juce::String getClockSource() = 0;
    virtual void setClockSource(juce::String source) = 0;
    virtual bool getClockSendEnabled() = 0;
    virtual void setClockSendEnabled(bool on) = 0;

    // What the panel's link answers while no owner is attached.
    class Unattached;
};

// Nobody attached (a panel on its own): there are no devices, mappings or clock to reach, so
// every verb does nothing, every reading answers empty and the clock reads internal, unsent.
class PanelMidiServices::Unattached final : public PanelMidiServices
{
public:
    void toggleMidiAssign() override {}
    juce::StringArray listMidiDevices() override { return {}; }
    void openBluetoothMidi() override {}
    juce::String runMidiMapping(int /*verb*/, const juce::String& /*device*/) override { return {}; }
    bool offersMappingExport() override { return false; }
    void exportMidiMappingToFile(const juce::String& /*device*/) override {}
    void importMidiMappingFromFile(const juce::String& /*device*/) override {}
    juce::String getClockSource() override { return "internal"; }
    void setClockSource(juce::String /*source*/) override {}
    bool getClockSendEnabled() override { return false; }
    void setClockSendEnabled(bool /*on*/) override {}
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
