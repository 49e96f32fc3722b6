#pragma once

#include "ui/pads/PadVerbs.h"

#include <cstdint>
#include <memory>
#include <vector>

class PadGridComponent;

namespace ovra
{
class ISampleLoadUI;
class PluginProcessor;
class ProcessorPadPluginTarget;
class RenamePadDialog;

// Joins a pad grid to the processor: the edit history, the group reset context, the SP-1200
// mode and MIDI reachability queries, the engine's pad activity, the drops of plug-ins, library
// samples and other pads, and the context menu's verbs. Every view that shows the pads (the
// main machine view, the bare pads view) wires its grid through one of these, which must
// outlive the grid's use of it. Message thread only.
class PadGridWiring
{
public:
    PadGridWiring(PluginProcessor& processor, ISampleLoadUI* ui);
    ~PadGridWiring();

    void attach(::PadGridComponent& grid);
    PadVerbs& verbs() noexcept { return mVerbs; }
    // Opens `dialog` on the pad's name; a new name becomes one "Rename Pad" step.
    void openRename(RenamePadDialog& dialog, int pad);

private:
    bool dropLibrarySamples(int pad, const std::vector<int64_t>& ids);

    PluginProcessor& mProcessor;
    ISampleLoadUI* mUi;
    std::unique_ptr<ProcessorPadPluginTarget> mPluginTarget;
    PadVerbs mVerbs;
};
} // namespace ovra
