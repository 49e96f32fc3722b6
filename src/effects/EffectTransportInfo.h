#pragma once

namespace ovra
{
// Musical time as an effect sees it for one block: the tempo, the position in quarter notes
// at the block's first sample and whether the transport plays.
struct EffectTransportInfo
{
    double bpm = 120.0;
    double ppqPosition = 0.0;
    bool isPlaying = false;
};
} // namespace ovra
