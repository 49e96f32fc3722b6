#pragma once

#include "sequencer/TransportSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// The play-head of a plug-in host as a transport: the engine fills it from the host's
// position before each block. The host owns the position, so advancing or nudging it does
// nothing; the next block brings a fresh position. Audio thread only.
class HostTransportSource : public TransportSource
{
public:
    TransportPosition getPosition() const override { return mPosition; }
    void advance(int, double) override {}
    void nudge(double) override {}

    // Maps the host's optional fields: a missing or non-finite position is 0; a missing,
    // non-finite or non-positive tempo is 90 bpm and counts as stopped; a missing or
    // non-positive signature part is 4.
    void update(const juce::AudioPlayHead::PositionInfo& info) noexcept;

private:
    TransportPosition mPosition;
};
} // namespace ovra
