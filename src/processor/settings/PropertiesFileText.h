#pragma once

#include "platform/SettingsFileAccess.h"

namespace ovra
{
// The settings file's text and its one way of being saved (see platform/SettingsFileAccess.h).
using platform::propertiesFileText;
using platform::savePropertiesFile;
} // namespace ovra
