#pragma once

#include "midi/PluginBufferMidiOutputPort.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// Made at the start of a chunk, acts when the chunk is left: the chunk's MIDI input has been
// consumed, and the plug-in output port writes what is due in the chunk (or, for a chunk
// that was not rendered, only the note-offs it carried) followed by its immediate messages.
// Audio thread.
class BlockMidiWriter
{
public:
    BlockMidiWriter(juce::MidiBuffer& midi, PluginBufferMidiOutputPort* port) noexcept
        : mMidi(midi)
        , mPort(port)
    {
    }

    ~BlockMidiWriter()
    {
        mMidi.clear();
        if (mPort == nullptr)
            return;
        if (rendered)
            mPort->renderBlock(mMidi, length, delay, ratio);
        else
            mPort->renderBlock(mMidi, 0, 0.0, 1.0);
        mPort->drainInto(mMidi);
    }

    BlockMidiWriter(const BlockMidiWriter&) = delete;
    BlockMidiWriter& operator=(const BlockMidiWriter&) = delete;

    bool rendered = false;
    double ratio = 1.0;
    int length = 0;
    double delay = 0.0; // output samples

private:
    juce::MidiBuffer& mMidi;
    PluginBufferMidiOutputPort* mPort;
};
} // namespace ovra
