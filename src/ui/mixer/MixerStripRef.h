#pragma once

namespace ovra::ui
{
// One strip of the mixer: kind Master (index -1), Group (index 1..32) or Pad (index 0..31,
// bank x 8 + position).
struct MixerStripRef
{
    enum Kind : int
    {
        Master = 0,
        Group = 1,
        Pad = 2
    };

    int kind = Master;
    int index = -1;

    bool operator==(const MixerStripRef& other) const noexcept
    {
        return kind == other.kind && index == other.index;
    }
    bool operator!=(const MixerStripRef& other) const noexcept { return !(*this == other); }
};
} // namespace ovra::ui
