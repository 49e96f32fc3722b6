#pragma once

#include "model/IPadInstrumentApplier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ovra
{
class IPadManager;
class PadInstrumentHost;

// The pads' hosted instruments, tree side: keeps each pad's `padInstrument` child and
// tells whoever builds the instruments (through the rebuild callback) which pad changed.
// Message thread only. Writes pass no undo manager.
class InstrumentController : public IPadInstrumentApplier
{
public:
    // Called after a pad's instrument tree changed, with the pad number.
    using RebuildCallback = std::function<void(int pad)>;

    explicit InstrumentController(IPadManager& padManager);

    void setRebuildCallback(RebuildCallback callback) { mOnRebuild = std::move(callback); }

    void applyInstrument(int pad, const juce::ValueTree& instrument) override;

    // Puts the described plug-in on the pad: its `padInstrument` node (created with root note
    // 60 when missing) gets the description in its `hostedPlugin` child; then the pad is
    // rebuilt.
    void setInstrument(int pad, const juce::PluginDescription& description);
    // Asks for the pad's instruments to be built from their trees again (pads 0..31 in order).
    void rebuildPad(int pad);
    void rebuildAllPads();
    // Before a save: each pad's running plug-in state as its node's `opaqueState`. A pad whose
    // plug-in is not running keeps the text it was given.
    void captureInstrumentState(PadInstrumentHost& host);

private:
    IPadManager& mPadManager;
    RebuildCallback mOnRebuild;
};
} // namespace ovra
