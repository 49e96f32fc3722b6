#include "platform/SettingsFolder.h"

#include "platform/Utf8Text.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace ovra::platform
{
namespace
{
// An environment variable's text; empty when unset or not UTF-8 text.
juce::String environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? platform::utf8TextFromBytes(value, std::strlen(value)).value_or(juce::String())
                            : juce::String();
}
} // namespace

juce::File settingsFolder()
{
    // The environment is outside input: a value that is not UTF-8 text is ignored.
    if (const auto overridden = environmentText(settingsFolderOverrideVariable); overridden.isNotEmpty())
        return juce::File(overridden);

#if JUCE_LINUX || JUCE_BSD
    // The framework's per-user application data folder is the home folder itself here;
    // settings belong in $XDG_CONFIG_HOME (~/.config when unset) instead. A relative
    // XDG_CONFIG_HOME is invalid and ignored.
    if (const auto config = environmentText("XDG_CONFIG_HOME"); config.startsWithChar('/'))
        return juce::File(config).getChildFile("daw-Ovra");
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".config")
        .getChildFile("daw-Ovra");
#else
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("daw-Ovra");
#endif
}

juce::String settingsFolderWriteProblem()
{
    const auto folder = settingsFolder();
    if (const auto made = folder.createDirectory(); made.failed())
        return "the folder " + folder.getFullPathName() + " cannot be made (" + made.getErrorMessage() + ")";
    // A name no user picks, marked with this process, so that only this probe is ever removed.
    const auto probe = folder.getChildFile(".write-probe-" + juce::String(static_cast<int>(::getpid())) + "-" +
                                           juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    juce::String problem;
    {
        juce::FileOutputStream out(probe);
        if (out.failedToOpen() || !out.writeText("probe", false, false, nullptr) || (out.flush(), out.getStatus().failed()))
            problem = "the folder " + folder.getFullPathName() + " cannot be written (" +
                      (out.getStatus().failed() ? out.getStatus().getErrorMessage() : juce::String("write refused")) + ")";
    }
    if (probe.existsAsFile())
        probe.deleteFile();
    return problem;
}

juce::File settingsFile()
{
    return settingsFolder().getChildFile("daw-Ovra.settings");
}
juce::File makerDataFolder()
{
#if JUCE_LINUX || JUCE_BSD
    if (const auto data = environmentText("XDG_DATA_HOME"); data.startsWithChar('/'))
        return juce::File(data).getChildFile("Velmor Systems");
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".local")
        .getChildFile("share")
        .getChildFile("Velmor Systems");
#else
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Velmor Systems");
#endif
}
} // namespace ovra::platform
