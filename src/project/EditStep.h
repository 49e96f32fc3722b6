#pragma once

#include "project/EditTags.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace ovra::project
{
// The values of the steps a derived sample was made with. The edit list itself
// (EditList, EditTags.h) keeps each step as its sample-id tag; these are the fields the
// project file's JSON form spells out. Values are kept exactly as read from a file; code
// that applies a step to audio clamps it first (clampedForAudio in EditList.h).
namespace edit
{
struct Normalize
{
    bool operator==(const Normalize&) const = default;
};

struct Reverse
{
    bool operator==(const Reverse&) const = default;
};

struct InputGain
{
    int32_t db = 0;
    bool operator==(const InputGain&) const = default;
};

// Written by the derived-sample actions right after an input-gain step.
struct NoMakeup
{
    bool operator==(const NoMakeup&) const = default;
};

struct TimeStretch
{
    int32_t permille = 1000;
    bool algo = false; // false: "c", true: "v"
    std::optional<int32_t> cycleMs;
    bool mono = false;
    bool operator==(const TimeStretch&) const = default;
};

struct Truncate
{
    int32_t s = 0;
    int32_t e = 0;
    bool operator==(const Truncate&) const = default;
};

struct Trim
{
    int32_t s = 0;
    int32_t e = 0;
    bool operator==(const Trim&) const = default;
};

struct Chop
{
    int32_t i = 1;
    int32_t s = 0;
    int32_t e = 0;
    bool operator==(const Chop&) const = default;
};

struct Resample
{
    int32_t gen = 0;
    bool operator==(const Resample&) const = default;
};
} // namespace edit

// The order of the alternatives follows EditKind: a step's index is its kind.
using EditStepFields = std::variant<edit::Normalize, edit::Reverse, edit::InputGain, edit::NoMakeup,
                                    edit::TimeStretch, edit::Truncate, edit::Trim, edit::Chop,
                                    edit::Resample>;
} // namespace ovra::project
