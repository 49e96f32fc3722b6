#pragma once

namespace ovra::project
{
// Where a real-time capture stands, for the displays that show it.
struct CaptureStatus
{
    enum class Phase
    {
        none,      // no capture runs
        waiting,   // armed: it starts with the transport
        recording, // the transport plays and the output goes into the file
        finishing, // the transport stopped: the tail rings out and the file is finished
    };
    Phase phase = Phase::none;
    // While recording: the seconds taken so far.
    double seconds = 0.0;
};
} // namespace ovra::project
