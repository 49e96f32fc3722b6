#pragma once

#include "engine/VoiceRenderer.h"
#include "model/PadParameters.h"

#include <optional>

namespace ovra
{
// The one reading of a pad's voice settings: pitch, envelope steps, filter and playback
// settings, all from one consistent copy of the pad's mirror (the channel and mix group from
// its routing word, so a channel change is never seen half done). Empty when no consistent
// copy could be had. Any thread; only reads.
std::optional<VoiceRenderer::VoiceSettings> readPadVoiceSettings(const PadParameters& params) noexcept;
} // namespace ovra
