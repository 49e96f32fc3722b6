#pragma once

#include "ui/pads/PadGridServices.h"
#include "ui/pads/PadVerbs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
class PadGridComponent;
} // namespace ovra::ui

namespace ovra::ui
{
class ILibraryDropSource;
class ISampleLoadUI;
class IPadPluginTarget;
class RenamePadDialog;

// Joins a pad grid to the machine's services: the edit history, the group reset context, the SP-1200
// mode and MIDI reachability queries, the engine's pad activity, the drops of plug-ins, library
// samples and other pads, and the context menu's verbs. Every view that shows the pads (the
// main machine view, the bare pads view) wires its grid through one of these, which must
// outlive the grid's use of it. Message thread only.
class PadGridWiring
{
public:
    // pluginTarget takes the plug-ins dropped on the pads.
    PadGridWiring(const PadGridServices& services, std::unique_ptr<IPadPluginTarget> pluginTarget,
                  ISampleLoadUI* ui);
    ~PadGridWiring();

    void attach(ovra::ui::PadGridComponent& grid);
    PadVerbs& verbs() noexcept { return mVerbs; }
    // Opens `dialog` on the pad's name; a new name becomes one "Rename Pad" step.
    void openRename(RenamePadDialog& dialog, int pad);
    // The library browser that library samples are dropped from (none by default): its preview
    // stops when a drop loads, and it writes the content hash of a sample whose analysis was
    // still running once the analysis ends. Held weakly.
    void setLibraryBrowser(ILibraryDropSource* browser);
    // Library samples dropped on a pad: loaded onto it and the pads after it; false when none
    // could be planned.
    bool dropLibrarySamples(int pad, const std::vector<int64_t>& ids);
    // After a hosted effect dropped on a pad joined its chain: the pad and the new effect.
    std::function<void(int pad, int64_t instanceId)> onHostedEffectAdded;
    // A hosted effect dropped on a pad that its chain refused, with the reason for the user.
    std::function<void(const juce::String& reason)> onHostedEffectRefused;

private:
    PadGridServices mServices;
    ISampleLoadUI* mUi;
    std::unique_ptr<IPadPluginTarget> mPluginTarget;
    PadVerbs mVerbs;
    std::function<ILibraryDropSource*()> mLibraryBrowser;
};
} // namespace ovra::ui
