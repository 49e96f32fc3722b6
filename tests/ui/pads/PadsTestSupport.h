#pragma once

#include "engine/IPadActivitySource.h"
#include "engine/IPadTrigger.h"
#include "model/PadNumbering.h"
#include "support/MessagePump.h"
#include "support/RecordingPadTrigger.h"
#include "ui/pads/PadComponent.h"
#include "ui/padservices/IPadContextActions.h"
#include "ui/padservices/ISampleLoadUI.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace ovra::test
{
// Activity counts a test sets by hand.
struct ScriptedActivity : IPadActivitySource
{
    std::array<int32_t, 32> starts{};
    std::array<int32_t, 32> follows{};
    std::array<int32_t, 32> sounding{};
    int32_t triggerCount(int pad) const override { return isValidPadNumber(pad) ? starts[(size_t)pad] : 0; }
    int32_t heldCount(int pad) const override { return isValidPadNumber(pad) ? sounding[(size_t)pad] : 0; }
    int32_t liveTriggerCount(int pad) const override
    {
        return isValidPadNumber(pad) ? follows[(size_t)pad] : 0;
    }
};

struct RecordingLoadUi : ui::ISampleLoadUI
{
    juce::StringArray messages;
    void showMessage(const juce::String& text) override { messages.add(text); }
};

// Pad verbs that remember what was asked ("mute 3") and answer from fields.
struct RecordingPadActions : ui::IPadContextActions
{
    juce::StringArray calls;
    std::array<bool, 32> muted{};
    bool ready = false;
    juce::String status;
    void note(const char* verb, int pad) { calls.add(juce::String(verb) + " " + juce::String(pad)); }
    void requestLoadSound(int pad) override { note("load", pad); }
    void requestDeleteSound(int pad) override { note("delete", pad); }
    void requestNormalizeSound(int pad) override { note("normalize", pad); }
    void requestReverseSound(int pad) override { note("reverse", pad); }
    void requestResamplePad(int pad) override { note("resample", pad); }
    void requestEditWaveform(int pad) override { note("waveform", pad); }
    void requestMutePad(int pad) override { note("mute", pad); }
    void requestSoloPad(int pad) override { note("solo", pad); }
    bool isPadMuted(int pad) const override { return isValidPadNumber(pad) && muted[(size_t)pad]; }
    bool isPadSoloed(int) const override { return false; }
    void requestRenamePad(int pad) override { note("rename", pad); }
    void requestAssignMidi(int pad) override { note("assign", pad); }
    void requestMidiNote(int pad) override { note("note", pad); }
    void requestLoadInstrument(int pad) override { note("loadInstrument", pad); }
    void requestOpenInstrument(int pad) override { note("openInstrument", pad); }
    void requestClearInstrument(int pad) override { note("clearInstrument", pad); }
    bool isInstrumentReady(int) const override { return ready; }
    juce::String instrumentStatusText(int) const override { return status; }
};

// A short 16-bit WAV of a tone.
inline juce::File writeToneWav(const juce::File& file, int samples = 4000, double rate = 44100.0)
{
    juce::AudioBuffer<float> audio(1, samples);
    for (int i = 0; i < samples; ++i)
        audio.setSample(0, i, 0.4f * std::sin(0.05f * (float)i));
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer(audio, 0, samples);
    return file;
}

// A finger on the screen, through the window's peer. The framework takes no touch on Linux
// (no touch source can be made there), so the pen stands in for the finger: pads under test
// that count pen input as touch (FingerPad) see exactly what a touch would give them.
inline void sendFinger(juce::Component& window, juce::Point<int> at, bool down, juce::int64 time)
{
    auto* peer = window.getPeer();
    jassert(peer != nullptr);
    peer->handleMouseEvent(
        juce::MouseInputSource::InputSourceType::pen, at.toFloat(),
        down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time, {}, 0);
    deliverQueuedMessages();
}
// A finger put down: the source first comes over the point, then touches.
inline void pressFinger(juce::Component& window, juce::Point<int> at, juce::int64 time)
{
    sendFinger(window, at, false, time - 1);
    sendFinger(window, at, true, time);
}

// A pad that takes pen input for a finger (see sendFinger).
struct FingerPad : ui::PadComponent
{
    using ui::PadComponent::PadComponent;

protected:
    bool isTouchInput(const juce::MouseEvent& e) const override
    {
        return e.source.getType() == juce::MouseInputSource::InputSourceType::pen;
    }
};
} // namespace ovra::test
