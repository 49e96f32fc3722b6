// The programming panel's services of the main view: the main view's answers (disk and MIDI
// menus, undo history, tempo, knobs, pad verbs) and the sampling pages'.
#include "processor/PluginProcessor.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewPanelServices.h"
#include "ui/mainview/PanelSampling.h"

namespace ovra::ui::mainview
{
void MachineView::wireProgrammingPanel(MasterControlComponent& panel)
{
    // The tempo, the knobs and the mixer flags, the disk and MIDI menus, the undo history and
    // the pad verbs: the main view's panel services.
    ovra::ui::mainview::MainViewPanelServices::connect(panel, *this, mParts, mProcessor);

    ovra::ui::mainview::PanelSampling::Services sampling;
    sampling.showMemoryFull = [this] { showMemoryFull(); };
    sampling.checkpoint = [this](const juce::String& label) { document().createCheckpoint(label, true); };
    sampling.closeFullScreenViews = [this] { closeFullScreenViews(nullptr); };
    auto& p = mProcessor;
    ovra::ui::mainview::PanelSampling::Machine machine{p.getEngine(), p.getPadManager(), p.getProjectState(),
                                                       p.getLiveSamplingInput(), p.isStandalone()};
    mSampling = std::make_unique<ovra::ui::mainview::PanelSampling>(machine, std::move(sampling));
    mSampling->connect(panel);
}
} // namespace ovra::ui::mainview
