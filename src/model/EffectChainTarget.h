#pragma once

namespace ovra
{
// The owner of an effect chain: a pad (index 0..31), a mixer group (index 1..32) or the
// master (index unused).
enum class EffectChainTarget
{
    Pad,
    Group,
    Master
};
} // namespace ovra
