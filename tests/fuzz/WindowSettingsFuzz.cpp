// Fuzz target: the window's placement and the recent projects as read from the settings file.
// The settings file itself has a target of its own; here its values are the bytes: the first
// five lines are the stored x, y, width, height and full-screen texts, the rest is the stored
// recent-projects text. The placement is read against one of three display layouts, the Open
// Recent candidates are listed, and the list is updated as opening a project does.
#include "FuzzSupport.h"

#include "app/WindowSettings.h"
#include "platform/RecentProjectList.h"
#include "platform/Utf8Text.h"
#include "processor/settings/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // The settings reader hands on text only (it checks the file's bytes first).
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text)
        return 0;
    juce::StringArray lines;
    lines.addLines(*text);
    const char* keys[] = {ovra::app::windowKeys::x, ovra::app::windowKeys::y, ovra::app::windowKeys::width,
                          ovra::app::windowKeys::height, ovra::app::windowKeys::fullscreen};

    juce::PropertiesFile settings(ovra::fuzz::scratchFolder().getChildFile("window.settings"),
                                  ovra::settingsFileOptions());
    int line = 0;
    for (const auto* key : keys)
        if (line < lines.size())
            settings.setValue(key, lines[line++]);
    juce::StringArray rest;
    for (; line < lines.size(); ++line)
        rest.add(lines[line]);
    settings.setValue(ovra::app::windowKeys::recentProjects, rest.joinIntoString("\n"));

    const std::vector<juce::Rectangle<int>> layouts[] = {
        {{0, 0, 1920, 1080}}, {{-1280, -200, 3200, 1440}, {1920, 0, 1280, 1024}}, {}};
    const auto placement = ovra::app::restoredWindowPlacement(&settings, layouts[size % 3]);
    const auto& bounds = placement.bounds;
    if (bounds.getWidth() < ovra::app::minWindowWidth || bounds.getWidth() > ovra::app::maxWindowWidth ||
        bounds.getHeight() < ovra::app::minWindowHeight || bounds.getHeight() > ovra::app::maxWindowHeight)
        std::abort();
    if (placement.centred && bounds.getPosition() != juce::Point<int>())
        std::abort();

    const auto stored = ovra::platform::splitNonEmptyLines(settings.getValue(ovra::app::windowKeys::recentProjects));
    const auto candidates = ovra::platform::existingFilesOf(stored, {});
    if (candidates.size() > ovra::platform::maxRecentProjects)
        std::abort();
    const auto updated = ovra::platform::updatedRecentList(stored, "/tmp/opened.ovra");
    if (updated.isEmpty() || updated[0] != "/tmp/opened.ovra" || updated.size() > ovra::platform::maxRecentProjects)
        std::abort();
    // Nothing of this run is written: the file would be saved as the object goes.
    settings.setNeedsToBeSaved(false);
    return 0;
}
