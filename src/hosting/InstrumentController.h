#pragma once

#include "model/IPadInstrumentApplier.h"

#include <functional>

namespace ovra
{
class IPadManager;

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

private:
    IPadManager& mPadManager;
    RebuildCallback mOnRebuild;
};
} // namespace ovra
