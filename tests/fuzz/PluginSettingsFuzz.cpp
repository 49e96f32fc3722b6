// Reads arbitrary bytes as the settings file's plug-in keys and as the scan's crash marker, then
// changes the plug-in settings as a scan would: blacklists the marker's items and saves.
#include "FuzzSupport.h"
#include "support/QueuedMessages.h"

#include "hosting/CrashMarkerFile.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanRunner.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    (void)juceRuntime;
    const auto& folder = ovra::fuzz::scratchFolder();
    const auto file = folder.getChildFile("daw-Ovra.settings");
    const auto marker = folder.getChildFile(ovra::hosted::crashmarker::fileName);
    for (const auto& left : folder.findChildFiles(juce::File::findFiles, false, "*.unreadable*"))
        left.deleteFile();

    // The first half is the settings file, the second the crash marker.
    const size_t half = size / 2;
    if (!file.replaceWithData(data, half) || !marker.replaceWithData(data + half, size - half))
        return 0;

    {
        ovra::PluginSettings settings(file);
        (void)settings.knownPlugins().getNumTypes();
        ovra::ScanRunner runner(settings);
        runner.applyCrashMarker();
        settings.setFavourite("Maker", "Name", true);
        settings.save();
        ovra::PluginSettings reread(file);
        (void)reread.blacklistCopy();
        ovra::test::deliverQueuedMessages(); // while the objects live
    }
    ovra::test::deliverQueuedMessages(); // what their destruction posted
    return 0;
}
