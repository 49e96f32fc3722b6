#pragma once

#include "effects/DocumentContext.h"

namespace ovra::hosted
{
// What every hosted plug-in object receives from its owner before it loads: the format
// manager that creates instances, the known-plug-in list filled by scanning and the
// blacklist of file-or-identifier values that must not be loaded. None of them is owned;
// each may be absent (then nothing can be created). The same three references the engine
// hands to its effect chains.
using HostContext = DocumentContext;
} // namespace ovra::hosted
