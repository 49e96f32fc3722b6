#pragma once

#include "model/PadNumbering.h"
#include "sequencer/CompiledEvent.h"
#include "sequencer/PadMixOverride.h"
#include "realtime/TimeUnits.h"
#include "sequencer/PatternTiming.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ovra
{
// One compiled song step: where it starts in the song, how long one pass is, how often
// it plays, at which tempo, which hits and which stored mix.
struct SongStepSpan
{
    int64_t startTick = 0;
    int64_t spanTicks = 0;
    int32_t repeats = 1;
    double tempo = 90.0;
    int32_t firstEvent = 0; // into PatternBuffer::songEvents
    int32_t eventCount = 0;
    int32_t mixIndex = -1; // into PatternBuffer::mixes; -1 for none
    int32_t stepIndex = 0; // position among the song's steps, skipped ones counted
    int32_t segment = -1;  // the segment the step plays
};

// A stored mix as a song step applies it: every pad's values, and how many pads it solos.
struct MixSnapshot
{
    std::array<PadMixOverride, numPads> pads{};
    int32_t soloCount = 0;
    int32_t mixId = 0;
};

// One compiled sequence: a segment (no steps) or a whole song. Filled on the message
// thread, read by the render once it is handed over.
struct PatternBuffer
{
    int32_t generation = 0; // stamp of the publish that filled it; 0 = never
    int32_t eventCount = 0; // segment buffers
    int32_t ticksPerQuarter = ovra::ticksPerQuarter;
    int64_t lengthTicks = 0; // segment buffers
    std::array<CompiledEvent, maxCompiledEvents> events{};
    std::vector<SongStepSpan> steps;     // empty in a segment buffer
    std::vector<CompiledEvent> songEvents; // each step's hits, relative to its start
    std::vector<MixSnapshot> mixes;
    int64_t songLengthTicks = 0;
    bool loop = false;
    bool restart = false; // segment buffers: fire the current pass's downbeat hits late

    bool isSong() const noexcept { return !steps.empty(); }
};
} // namespace ovra
