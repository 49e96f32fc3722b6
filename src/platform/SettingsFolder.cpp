#include "platform/SettingsFolder.h"

#include <cstdlib>

namespace ovra::platform
{
juce::File settingsFolder()
{
    if (const char* overridden = std::getenv(settingsFolderOverrideVariable);
        overridden != nullptr && *overridden != '\0')
        return juce::File(juce::String::fromUTF8(overridden));

#if JUCE_LINUX || JUCE_BSD
    // The framework's per-user application data folder is the home folder itself here;
    // settings belong in $XDG_CONFIG_HOME (~/.config when unset) instead. A relative
    // XDG_CONFIG_HOME is invalid and ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        return juce::File(juce::String::fromUTF8(config)).getChildFile("daw-Ovra");
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".config")
        .getChildFile("daw-Ovra");
#else
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("daw-Ovra");
#endif
}

juce::File settingsFile()
{
    return settingsFolder().getChildFile("daw-Ovra.settings");
}
} // namespace ovra::platform
