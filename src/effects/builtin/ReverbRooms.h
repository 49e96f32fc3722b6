#pragma once

#include <array>

namespace ovra
{
// One of the reverb's stored rooms: an embedded stereo 44.1 kHz WAV file, whole (header
// included), and its display name.
struct ReverbRoom
{
    const char* wavData = nullptr;
    int wavBytes = 0;
    const char* name = nullptr;
};

inline constexpr int reverbRoomCount = 18;

// The 18 rooms in `ir` order, filled once on first use (from any thread) and never changed.
const std::array<ReverbRoom, reverbRoomCount>& reverbRooms();
} // namespace ovra
