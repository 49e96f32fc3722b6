#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelConfirm.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::ui
{
// The MIDI menu's work: assign mode, devices, controller mappings and the clock page; an empty
// function does nothing.
struct PanelMidiServices
{
    std::function<void()> toggleMidiAssign;
    std::function<juce::StringArray()> listMidiDevices;
    std::function<void()> openBluetoothMidi;
    std::function<juce::String(int, const juce::String&)> runMidiMapping;
    std::function<void(const juce::String&)> exportMidiMappingToFile;
    std::function<void(const juce::String&)> importMidiMappingFromFile;
    std::function<juce::String()> getClockSource;
    std::function<void(juce::String)> setClockSource;
    std::function<bool()> getClockSendEnabled;
    std::function<void(bool)> setClockSendEnabled;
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
    MappingPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelMidiServices& services,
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
    const PanelMidiServices& mServices;
    Panel mPanel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MappingPageFamily)
};
} // namespace ovra::ui
