#pragma once

#include "model/EventRecord.h"
#include "model/StepRecord.h"

namespace ovra
{
// The sequencer's names for the model's records of one `event` and one `step` node.
using SequenceEvent = EventRecord;
using SongStep = StepRecord;
} // namespace ovra
