#pragma once

#include "padedit/ResampleService.h"

namespace ovra
{
class AudioEngine;

// The resample service's runner on the engine: renders the pad offline on the engine's pool
// (silence below -72 dB for 50 ms ends it, at most 10 s of tail, a 5 ms fade, 7-bit pitch
// steps) and hands the result to the completion on the message thread.
std::function<void(int pad, ResampleService::Completion completion)>
engineResampleRunner(AudioEngine& engine);
} // namespace ovra
