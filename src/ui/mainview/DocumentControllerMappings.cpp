// The MIDI menu's controller mappings: the device list, save, load and clear of a device's
// mapping, and its export to and import from a file of the user's choice.
#include "ui/mainview/DocumentController.h"

#include "midi/MidiMappingStore.h"
#include "processor/PluginProcessor.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/mainview/MappingFileTransfer.h"
#include "ui/mainview/PanelServices.h"
#include "ui/midi/MidiSettingsViewModel.h"

namespace ovra::ui::mainview
{
// The verbs work through a MidiSettingsViewModel built afresh for each call from the processor's
// services, so none of them sees stale device rows. Export copies the device's stored file to the
// chosen place, while import reads the chosen file and applies its text through the model. Both
// set mappingChooserOpen while their chooser is up and give their outcome as a short text on the
// LCD.
juce::StringArray DocumentController::listMidiDevices()
{
    ovra::ui::MidiSettingsViewModel model(midiSettingsServices(mProcessor));
    juce::StringArray names;
    // Two devices of the same name give one entry, since the other verbs here tell devices apart
    // by name alone.
    for (const auto& row : model.deviceRows())
        if (!row.isHost && row.name.isNotEmpty())
            names.addIfNotAlreadyThere(row.name);
    return names;
}

// Verb 2 saves, 3 loads and 4 clears; another number does nothing and returns an empty text.
juce::String DocumentController::runMidiMappingVerb(int verb, const juce::String& device)
{
    ovra::ui::MidiSettingsViewModel model(midiSettingsServices(mProcessor));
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
    // The model's own message wins. Without one the text is built from the result: a successful
    // clear of "Keys" gives "Done: Keys".
    if (result.message.isNotEmpty())
        return result.message;
    return (result.ok ? "Done: " : "Failed: ") + device;
}

void DocumentController::exportMidiMappingToFile(const juce::String& device)
{
    // Checked before the chooser opens and before its flag is raised, so this early return has
    // nothing to undo.
    const auto source = mProcessor.getMidiMappingStore().fileForDevice(device);
    if (!source.existsAsFile())
        return lcd({"Export failed"}, 1500);
    mState.mappingChooserOpen = true;
    // A device name may hold characters that a file name cannot, and they are taken out: "Pad/1"
    // is offered as "Pad1.ovramap.json".
    const ovra::ui::ShellDialogs::FileRequest request{
        "Export MIDI Mapping",
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
            .getChildFile(juce::File::createLegalFileName(device) + ".ovramap.json"),
        "*.json", true, true};
    mParts.dialogs->chooseFile(
        request,
        [safe = juce::WeakReference<DocumentController>(this), source](const juce::File& chosen)
        {
            if (safe == nullptr)
                return;
            // Lowered before the choice is looked at, so a cancelled chooser clears it too.
            safe->mState.mappingChooserOpen = false;
            if (chosen.getFullPathName().isNotEmpty())
                safe->lcd({copyMappingFileTo(source, chosen)}, 1500);
            safe->mServices.restoreFocus();
        });
}

void DocumentController::importMidiMappingFromFile(const juce::String& device)
{
    mState.mappingChooserOpen = true;
    const ovra::ui::ShellDialogs::FileRequest request{
        "Load MIDI Mapping", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.json",
        false, false};
    mParts.dialogs->chooseFile(
        request,
        [safe = juce::WeakReference<DocumentController>(this), device](const juce::File& chosen)
        {
            if (safe == nullptr)
                return;
            safe->mState.mappingChooserOpen = false;
            // An empty path means no file was chosen; the mapping stays as it was and only the
            // focus goes back.
            if (chosen.getFullPathName().isNotEmpty())
            {
                // Read in full before the model is touched, so a file that cannot be read leaves
                // the device's mapping unchanged.
                const auto text = readMappingImport(chosen);
                if (!text.has_value())
                    safe->lcd({"Could not read file"}, 1500);
                else
                {
                    // Built when the file has been chosen, not when the chooser opened, because
                    // the devices may change while it is up.
                    ovra::ui::MidiSettingsViewModel model(midiSettingsServices(safe->mProcessor));
                    safe->lcd({applyMappingFileText(model, device, *text)}, 1500);
                }
            }
            safe->mServices.restoreFocus();
        });
}
} // namespace ovra::ui::mainview
