#pragma once

#include "model/EventRecord.h"
#include "sequencer/EventDragRules.h"
#include "ui/drumgrid/DrumGridSoundSources.h"

namespace ovra::ui::drumgrid
{
// The sound a start trim of a note moves over: its pad's start and end points (the note's own
// end where it has one) and the length and rate of the pad's sample, played basePitch semitones
// from its own at ticksPerSecond. Without the pads (null) or the samples only what is known.
TrimSound noteTrimSound(const IPadManager* pads, const SampleCache* samples, const EventRecord& event,
                        double basePitch, double ticksPerSecond);
} // namespace ovra::ui::drumgrid
