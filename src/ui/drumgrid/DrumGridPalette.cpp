/*
 * Picks the machine's fonts or a plain sans serif fallback, which serves the monospaced and bold
 * requests too, and checks on each call whether the assets are loaded.
 */
#include "ui/drumgrid/DrumGridPalette.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui::drumgrid::palette
{
namespace
{
juce::Font fallbackFont(float height)
{
    // The limits turn a height of 0 or less into 0.1.
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", juce::jlimit(0.1f, 10000.0f, height));
}
} // namespace

juce::Font editorFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::regularFont(height) : fallbackFont(height);
}

juce::Font editorMonoFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::monoFont(height) : fallbackFont(height);
}

juce::Font editorBoldFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::boldFont(height) : fallbackFont(height);
}
} // namespace ovra::ui::drumgrid::palette
