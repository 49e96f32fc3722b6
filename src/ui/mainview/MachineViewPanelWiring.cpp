// The programming panel's services of the main view: the main view's answers (disk and MIDI
// menus, undo history, tempo, knobs, pad verbs) and the sampling pages'.
#include "processor/PluginProcessor.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewToast.h"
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

    // What the LCD asks and tells reaches the user where they are: a full-window view gives way
    // to a question or a wait the panel must answer, and shows the LCD's notices as its own.
    panel.onPromptOpened = [this]
    {
        if (isFullScreenViewShowing())
            closeFullScreenViews(nullptr);
    };
    panel.onNoticeShown = [this](const juce::StringArray& lines, int durationMs)
    {
        if (isFullScreenViewShowing())
            mParts.toast->show(lines.joinIntoString("  "),
                               juce::jmax(MainViewToast::lifeTicks, durationMs / MainViewToast::tickMs));
    };
}
} // namespace ovra::ui::mainview
