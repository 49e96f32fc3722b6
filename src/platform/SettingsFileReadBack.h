#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::platform
{
// Whether the properties, saved now through savePropertiesFile (platform/SettingsFileAccess.h),
// would be written whole and read back: false when the save would have to leave a value out. A
// store checks its change with it before it saves, to refuse that one change instead of losing
// its whole value.
bool propertiesReadBackWhole(juce::PropertiesFile& properties);
} // namespace ovra::platform
