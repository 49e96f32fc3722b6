#pragma once

#include "platform/SettingsFileAccess.h"

#include <memory>

namespace ovra
{
// The settings file's text and its ways of being opened and saved (see platform/SettingsFileAccess.h).
using platform::openPropertiesFile;
using platform::propertiesFileText;
using platform::reloadPropertiesFile;
using platform::savePropertiesFile;
} // namespace ovra
