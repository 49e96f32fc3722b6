#pragma once

#include <cstdint>

namespace ovra
{
// Where the music stands at one moment: returned by every transport.
struct TransportPosition
{
    bool isPlaying = false;
    double ppqPosition = 0.0; // quarter notes from the song start; negative during a count-in
    double bpm = 90.0;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
};

// A source of musical position: the machine's own clock, a plug-in host's play-head or
// incoming MIDI clock. Once per block the engine takes a snapshot with getPosition, and
// after rendering moves the active transport on with nudge.
class TransportSource
{
public:
    virtual ~TransportSource() = default;

    virtual TransportPosition getPosition() const = 0;

    // Moves forward by a block measured in samples.
    virtual void advance(int numSamples, double sampleRate) = 0;

    // Moves the position by a signed number of quarter notes.
    virtual void nudge(double deltaQuarters) = 0;
};
} // namespace ovra
