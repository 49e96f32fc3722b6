#pragma once

#include "effects/MixOverlay.h"
#include "sequencer/TransportSource.h"

namespace ovra
{
// What the steps of the block being rendered share (audio thread): set at the block's start,
// the sequencer's end of song and the stored mix once the sequencer has rendered.
struct CurrentBlock
{
    int numSamples = 0;
    double rate = 0.0;
    TransportPosition position;
    bool offline = false;
    bool sequenceEnded = false;
    bool mixBlock = false;
    const MixOverlay* mix = nullptr;
};
} // namespace ovra
