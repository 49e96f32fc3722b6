/*
 * Forwards the browser's regular and bold font requests to MachineAssets, passing the height
 * unchanged.
 */
#include "ui/library/LibraryBrowserStyle.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui::libraryui
{
juce::Font regularFont(float height)
{
    return MachineAssets::regularFont(height);
}

juce::Font boldFont(float height)
{
    return MachineAssets::boldFont(height);
}
} // namespace ovra::ui::libraryui
