/*
 * Picks the settings fonts afresh at each call, so a font asked for after the assets load or
 * unload follows the change.
 */
#include "ui/kit/SettingsPageLook.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
juce::Font settingsFont(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::regularFont(height);
    return juce::Font(juce::jlimit(0.1f, 10000.0f, height));
}

juce::Font settingsBoldFont()
{
    if (MachineAssets::isLoaded())
        return MachineAssets::boldFont(15.0f);
    return juce::Font(15.0f, juce::Font::bold);
}
} // namespace ovra::ui
