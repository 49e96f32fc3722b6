// Reads arbitrary bytes as the machine settings file, then writes a key back, as the program
// does at start-up and on the first change.
#include "FuzzSupport.h"
#include "support/QueuedMessages.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: torn down at exit it would delete the framework's shut-down objects
    // after their own static list is gone.
    static const auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    (void)juceRuntime;
    const auto& folder = ovra::fuzz::scratchFolder();
    const auto file = folder.getChildFile("daw-Ovra.settings");
    // What an earlier input set aside is no part of this one.
    for (const auto& left :
         folder.findChildFiles(juce::File::findFiles, false, "daw-Ovra.settings.unreadable*"))
        left.deleteFile();
    if (!file.replaceWithData(data, size))
        return 0;

    {
        ovra::SettingsStore store(file);
        for (const auto& descriptor : ovra::settingsSchema())
        {
            const auto value = store.get(descriptor.key);
            if (ovra::SettingsStore::isValidForKey(descriptor.key, value))
                (void)ovra::SettingsStore::coerceToKind(descriptor.key, value);
        }
        store.set(ovra::ids::theme, "light");
        store.save();
        ovra::test::deliverQueuedMessages(); // while the objects live
    }
    ovra::test::deliverQueuedMessages(); // what their destruction posted
    return 0;
}
