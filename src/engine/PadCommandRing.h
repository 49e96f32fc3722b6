#pragma once

#include "engine/PadCommand.h"
#include "realtime/SpscRing.h"

namespace ovra
{
// The ring of pad commands between the message thread (producer) and the audio thread
// (consumer): 256 slots, at most 255 commands wait; a full ring drops the new command.
using PadCommandRing = SpscRing<PadCommand, 256>;
} // namespace ovra
