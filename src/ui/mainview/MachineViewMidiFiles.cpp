// The MIDI menu's controller mappings: the device list, save, load and clear of a device's
// mapping, and its export to and import from a file of the user's choice.
#include "midi/MidiDeviceManager.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MappingFileTransfer.h"

juce::StringArray MachineView::listMidiDevices()
{
    juce::StringArray names;
    for (const auto& record : mProcessor.getMidiRouter().getDeviceManager().getDevices())
        if (record.slot != 0 && record.name.isNotEmpty())
            names.addIfNotAlreadyThere(record.name);
    return names;
}

juce::String MachineView::runMidiMappingVerb(int verb, const juce::String& device)
{
    auto& store = mProcessor.getMidiMappingStore();
    bool ok = false;
    switch (verb)
    {
        case 2:
            ok = store.saveUserMap(device);
            break;
        case 3:
            ok = store.applyMapForDevice(device);
            break;
        case 4:
            ok = store.clearMapForDevice(device);
            break;
        default:
            return {};
    }
    return (ok ? "Done: " : "Failed: ") + device;
}

void MachineView::exportMidiMappingToFile(const juce::String& device)
{
    const auto source = mProcessor.getMidiMappingStore().fileForDevice(device);
    if (!source.existsAsFile())
        return lcdLines({"Export failed"}, 1500);
    mMappingChooserOpen = true;
    const ovra::ShellDialogs::FileRequest request{
        "Save MIDI Mapping",
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(source.getFileName()),
        "*.json", true, true};
    mDialogs->chooseFile(request,
                         [safe = juce::WeakReference<MachineView>(this), source](const juce::File& chosen)
                         {
                             if (safe == nullptr)
                                 return;
                             safe->mMappingChooserOpen = false;
                             if (chosen.getFullPathName().isNotEmpty())
                                 safe->lcdLines({ovra::mainview::copyMappingFileTo(source, chosen)}, 1500);
                             safe->grabFocusIfShowing();
                         });
}

void MachineView::importMidiMappingFromFile(const juce::String& device)
{
    mMappingChooserOpen = true;
    const ovra::ShellDialogs::FileRequest request{
        "Load MIDI Mapping", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.json",
        false, false};
    mDialogs->chooseFile(
        request,
        [safe = juce::WeakReference<MachineView>(this), device](const juce::File& chosen)
        {
            if (safe == nullptr)
                return;
            safe->mMappingChooserOpen = false;
            if (chosen.getFullPathName().isNotEmpty())
            {
                const auto text = ovra::mainview::readMappingImport(chosen);
                safe->lcdLines({text.has_value() ? ovra::mainview::applyMappingFileText(
                                                       safe->mProcessor.getMidiMappingStore(), device, *text)
                                                 : juce::String("Could not read file")},
                               1500);
            }
            safe->grabFocusIfShowing();
        });
}
