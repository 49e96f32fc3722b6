#pragma once

#include "padedit/PadEditRig.h"
#include "ui/waveform/ShownSound.h"

#include <cmath>

namespace ovra::test
{
// Loads a quiet mono sine of `frames` frames at 26040 Hz onto the pad (from `<stem><pad>.wav`),
// makes the pad the selected one and gives its sound as the waveform editor shows it.
inline ui::waveform::ShownSound showSineOnPad(PadEditRig& pads, int pad, int frames, const juce::String& stem)
{
    pads.load(pad, pads.writeWav(stem + juce::String(pad) + ".wav", 1, frames, 26040.0,
                                 [](int, int i) { return 0.4f * std::sin(0.21f * static_cast<float>(i)); }));
    deliverQueuedMessages();
    pads.processor.getPadManager().setSelectedPad(pad);
    ui::waveform::ShownSound sound;
    sound.id = pads.idOf(pad);
    sound.buffer = pads.cache().getBuffer(sound.id);
    sound.length = sound.buffer != nullptr ? sound.buffer->getNumSamples() : 0;
    sound.rate = 26040.0;
    return sound;
}
} // namespace ovra::test
