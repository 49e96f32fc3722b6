#pragma once

#include "platform/SettingsFileSalvage.h"

namespace ovra
{
// Recovery of what can still be read from damaged settings text (see platform/SettingsFileSalvage.h).
using platform::decodeXmlEntities;
using platform::salvagePropertiesValues;
using platform::salvageXmlAttributes;
using platform::setPropertiesInOrder;
} // namespace ovra
