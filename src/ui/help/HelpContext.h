#pragma once

#include <cstdint>

namespace ovra::ui::help
{
// What the machine is doing, as far as the help texts depend on it. The defaults are the
// state before the front panel exists: faders in Mix, nothing open.
struct HelpContext
{
    // Open front-panel menu: 0 none, 1 Setup, 2 Disk, 3 MIDI, 4 Sample.
    std::int32_t menu = 0;
    // The performance section's fader mode, 0..15 (0 faders off, 1 Tune, 2 Mix, ...).
    std::int32_t faderMode = 2;
    // 1 in Song mode, 0 in Segment mode.
    std::int32_t songMode = 0;
    // Multi mode of the selected pad's bank: 0 none, 1 Multi-Pitch, 2 Multi-Level, 3 Multi-Chop.
    std::int32_t multiMode = 0;
    // The full-size view that shows, 0 when only the machine shows.
    std::int32_t openView = 0;
    bool songEditOpen = false;
    bool recording = false;
};
} // namespace ovra::ui::help
