#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
class AudioEngine;
}

namespace ovra::project
{
// What the exports need of the processor beyond the project: its offline-render entry and
// callback lock, the values that size a render and the flags that stop one. The processor
// implements it.
class IOfflineRenderHost
{
public:
    virtual ~IOfflineRenderHost() = default;

    virtual AudioEngine& getEngine() = 0;

    // Message thread, before a render job is queued: clears the export cancel flag, sets the
    // rendering flag, and under the callback lock stops the internal transport, file previews
    // and pad auditions, resets every effect chain hard, puts the engine in its offline mode
    // and sets the offline-render flag.
    virtual void beginOfflineRender() = 0;
    // The spin lock the audio callback only tries; the render holds it while it drives the
    // engine.
    virtual juce::SpinLock& getCallbackLock() = 0;
    // Render thread, callback lock held, at the end of a render: resets the processor's own
    // rate converter and clears the offline-render flag.
    virtual void leaveOfflineRender() = 0;
    // Render thread, after the callback lock was released: clears the rendering flag.
    virtual void clearRenderingFlag() = 0;
    // Set by the export cancel action on the message thread; polled by the render.
    virtual bool isExportCancelRequested() = 0;
    virtual void requestExportCancel() = 0;
    // Discards MIDI input gathered meanwhile (nothing when there is no MIDI router).
    virtual void flushMidiInputs() = 0;

    // Values that size a render.
    virtual double getProjectBpm() = 0;   // 90 when unset
    virtual int getPreparedBlockSize() const = 0; // below 1 before the first prepare
    virtual bool isSongMode() = 0;
    virtual int getConverterMode() = 0;   // the mode of the processor's own rate converter
    // The active device's output channels once reported, else the processor's own count.
    virtual int getOutputChannelCount() = 0;
    virtual bool isTurntableEngaged() = 0;
    // False while no audio device runs the processor (the standalone program without an
    // output device): a real-time capture would wait for blocks that never come, so exports
    // render offline instead.
    virtual bool isAudioDeviceRunning() const { return true; }
};
} // namespace ovra::project
