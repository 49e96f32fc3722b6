// The MIDI menu's controller mappings: the device list, save, load and clear of a device's
// mapping, and its export to and import from a file of the user's choice.
#include "midi/MidiMappingStore.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MappingFileTransfer.h"
#include "ui/mainview/PanelServices.h"
#include "ui/midi/MidiSettingsViewModel.h"

namespace ovra::ui
{
juce::StringArray MachineView::listMidiDevices()
{
    // A temporary model reads the rows anew on each call. The list leaves out host rows and empty
    // names and keeps the first of equal names; the comparison is case-sensitive, so names
    // differing only in case both stay.
    ovra::ui::MidiSettingsViewModel model(ovra::ui::mainview::midiSettingsServices(mProcessor));
    juce::StringArray names;
    for (const auto& row : model.deviceRows())
        if (!row.isHost && row.name.isNotEmpty())
            names.addIfNotAlreadyThere(row.name);
    return names;
}

// Returns the text to show for the outcome. An empty string means the verb is not one of 2, 3 or 4
// and nothing was done.
juce::String MachineView::runMidiMappingVerb(int verb, const juce::String& device)
{
    ovra::ui::MidiSettingsViewModel model(ovra::ui::mainview::midiSettingsServices(mProcessor));
    ovra::ui::MidiSettingsViewModel::ActionResult result;
    switch (verb)
    {
        case 2:
            result = model.saveMappingFile(device);
            break;
        case 3:
            result = model.loadMappingFile(device);
            break;
        case 4:
            result = model.clearMapping(device);
            break;
        default:
            return {};
    }
    // The model's own message wins; the general text with the device name is only the fallback.
    if (result.message.isNotEmpty())
        return result.message;
    return (result.ok ? "Done: " : "Failed: ") + device;
}

void MachineView::exportMidiMappingToFile(const juce::String& device)
{
    const auto source = mProcessor.getMidiMappingStore().fileForDevice(device);
    // Without a mapping file on disk there is nothing to copy, so this leaves before the chooser
    // flag is set.
    if (!source.existsAsFile())
        return lcdLines({"Export failed"}, 1500);
    mVerbs.mappingChooserOpen = true;
    // The device name may hold characters that file names can't, so these are removed: "Pad/8"
    // suggests "Pad8.ovramap.json".
    const ovra::ui::ShellDialogs::FileRequest request{
        "Export MIDI Mapping",
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
            .getChildFile(juce::File::createLegalFileName(device) + ".ovramap.json"),
        "*.json", true, true};
    // The answer can come after the view is gone, hence the weak reference, tested before any
    // member is touched. The source file is captured by copy, so the export uses the path found
    // before the chooser opened.
    mParts.dialogs->chooseFile(request,
                         [safe = juce::WeakReference<MachineView>(this), source](const juce::File& chosen)
                         {
                             if (safe == nullptr)
                                 return;
                             // Cleared before the answer is looked at, so that a cancelled
                             // chooser, which gives an empty path, resets it too.
                             safe->mVerbs.mappingChooserOpen = false;
                             if (chosen.getFullPathName().isNotEmpty())
                                 safe->lcdLines({ovra::ui::mainview::copyMappingFileTo(source, chosen)},
                                                1500);
                             safe->grabFocusIfShowing();
                         });
}

void MachineView::importMidiMappingFromFile(const juce::String& device)
{
    mVerbs.mappingChooserOpen = true;
    const ovra::ui::ShellDialogs::FileRequest request{
        "Load MIDI Mapping", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.json",
        false, false};
    // The closure keeps its own copy of the device name, because the caller's reference may have
    // ended by the time a file is chosen.
    mParts.dialogs->chooseFile(
        request,
        [safe = juce::WeakReference<MachineView>(this), device](const juce::File& chosen)
        {
            if (safe == nullptr)
                return;
            safe->mVerbs.mappingChooserOpen = false;
            if (chosen.getFullPathName().isNotEmpty())
            {
                // Reading and applying are separate steps: a file that gives no text is reported
                // and never reaches the model.
                const auto text = ovra::ui::mainview::readMappingImport(chosen);
                if (!text.has_value())
                    safe->lcdLines({"Could not read file"}, 1500);
                else
                {
                    // Built only now, so that it starts from the processor's state at the time of
                    // the answer, not from when the chooser opened.
                    ovra::ui::MidiSettingsViewModel model(
                        ovra::ui::mainview::midiSettingsServices(safe->mProcessor));
                    safe->lcdLines({ovra::ui::mainview::applyMappingFileText(model, device, *text)}, 1500);
                }
            }
            safe->grabFocusIfShowing();
        });
}
} // namespace ovra::ui
