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
    // settings belong in ~/.config instead.
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".config")
        .getChildFile("daw-Ovra");
#else
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("daw-Ovra");
#endif
}
} // namespace ovra::platform
