#pragma once

#include "controls/ControlRegistry.h"
#include "model/StripParamCommand.h"

#include <functional>

namespace ovra
{
// Every mixer strip field as a continuous control target: EQ, compressor and fader of each pad
// ("pad.<n>", the pad's gain is its own volume target), all seven fields of each group
// ("group.<n>") and of the master ("master"). A target writes its strip directly, with no undo
// step, then calls onChange (the processor pushes the mix to the engine). Only tiers whose
// store is present are registered. Message thread only.
void registerStripParams(ControlRegistry& registry, const StripParamStores& stores, std::function<void()> onChange);

// Builds and registers the one target of a strip field.
void registerOne(ControlRegistry& registry, const StripParamStores& stores, StripParamCommand::Tier tier, int index,
                 int field, std::function<void()> onChange);

// The master fader's controller curve: 0..1 onto 0..+12 dB of linear gain with unity at 64/127.
float masterFaderFromNormalized(float position);
float masterFaderToNormalized(float gain);
} // namespace ovra
