#pragma once

#include "effects/MixOverlay.h"
#include "sequencer/TransportSource.h"

#include <array>

namespace ovra
{
// What the steps of the block being rendered share (audio thread): set at the block's start,
// the sequencer's end of song and the stored mix once the sequencer has rendered.
struct CurrentBlock
{
    // A stretch of the block that renders with one mix: from its first sample to the next
    // stretch's (or the block's end). A mix block renders with the stored mix's overlay (none
    // and neutral when mix is null), otherwise with the project's own mixer.
    struct MixStretch
    {
        int start = 0;
        bool mixBlock = false;
        const MixOverlay* mix = nullptr;
    };
    static constexpr int maxMixStretches = 9;

    int numSamples = 0;
    double rate = 0.0;
    TransportPosition position;
    bool offline = false;
    bool sequenceEnded = false;
    // The first stretch's mix (the block start's); a song step that begins inside the block
    // adds a stretch at its first sample.
    bool mixBlock = false;
    const MixOverlay* mix = nullptr;
    std::array<MixStretch, maxMixStretches> stretches{};
    int stretchCount = 1;

    // The desk's open pads (mute and solo) as the block began.
    uint32_t deskOpenPads = ~uint32_t{0};
    // The pads stretch i leaves open: the desk's, or its stored mix's (all without a record).
    uint32_t openPadsOf(int i) const noexcept
    {
        const auto& stretch = stretches[static_cast<size_t>(i)];
        if (!stretch.mixBlock)
            return deskOpenPads;
        return stretch.mix != nullptr ? stretch.mix->getOpenPads() : ~uint32_t{0};
    }

    // The end of stretch i (the next one's start, or the block's end).
    int stretchEnd(int i) const noexcept
    {
        return i + 1 < stretchCount ? stretches[static_cast<size_t>(i + 1)].start : numSamples;
    }
    // Whether any stretch is a mix block.
    bool anyMixBlock() const noexcept
    {
        for (int i = 0; i < stretchCount; ++i)
            if (stretches[static_cast<size_t>(i)].mixBlock)
                return true;
        return false;
    }
};
} // namespace ovra
