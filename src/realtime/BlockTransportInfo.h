#pragma once

namespace ovra
{
// What one block of the render knows about musical time: handed to every voice and every
// effect chain of the block.
struct BlockTransportInfo
{
    double bpm = 120.0;
    double ppqAtBlockStart = 0.0;
    bool isPlaying = false;
};
} // namespace ovra
