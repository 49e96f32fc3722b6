#pragma once

namespace ovra
{
// What the model's commands and the master strip reach of the sound engine (the engine
// implements it): cutting a pad, the master output gain and the engine's own transport.
// Message thread.
class IProjectEngine
{
public:
    virtual ~IProjectEngine() = default;

    // Queues a cut of the pad's voices for the next block (never lost; pads outside 0..31
    // are ignored).
    virtual void cutPad(int pad) = 0;
    // The master output gain, linear; setting floors it at 0 (NaN gives 0).
    virtual float getMasterOutputGain() const noexcept = 0;
    virtual void setMasterOutputGain(float gain) = 0;
    // True when the last block followed the host's transport or a MIDI clock.
    virtual bool isTransportExternal() const noexcept = 0;
    // The engine's own transport stops and goes back to the start.
    virtual void stopInternalTransportAtStart() noexcept = 0;
    // Tells whoever keeps the document that the project changed outside the edit history
    // (a new live master gain).
    virtual void notifyExternalEdit() {}
};
} // namespace ovra
