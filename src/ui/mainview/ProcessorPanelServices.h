#pragma once

#include "ui/frontpanel/HomePageFamily.h"
#include "ui/frontpanel/PanelMixServices.h"
#include "ui/frontpanel/PanelServiceProvider.h"
#include "ui/mainview/MainViewForwards.h"

namespace ovra::ui::mainview
{
// The front panel's services the processor answers itself: the tempo, the machine mode, the
// transport and the song clock, the sequence and time signature notices, and the mixer's knobs
// and flags. Each call reaches the processor's objects when it runs. Message thread only.
class ProcessorPanelServices : public PanelServiceProvider, public PanelSequenceClock, public PanelMixServices
{
public:
    explicit ProcessorPanelServices(PluginProcessor& processor)
        : mProcessor(processor)
    {
    }

    // Attaches the processor's models to the panel (sequencer state, songs, edit history,
    // effects, stored mixes, the desk, the sample loader and cache, the derived sounds, the
    // metadata tree with the tempo) and these services; the panel keeps them.
    static void connect(MasterControlComponent& panel, PluginProcessor& processor);

    // PanelSequenceClock
    double getProjectTempo() override;
    void setProjectTempo(double bpm) override;
    bool isExternalClockActive() override;
    int getSp1200Mode() override;
    // Switching the machine mode asks the document's questions first (a fresh project, a kit that
    // must fit the original machine), which only the main view can ask: the processor alone
    // leaves the mode as it is, and the main view's services answer the switch.
    void setSp1200Mode(int mode) override;
    bool isTransportPlaying() override;
    double getTransportPosition() override;
    double getTransportTempo() override;
    long long getSongTickPosition() override;
    std::vector<long long> getSongStepLengths() override;
    bool getSongTimes(long long tick, double& elapsed, double& total) override;
    bool isSequencerRecording() override;
    void onActiveSequenceChanged() override;
    void onTimeSignatureChanged(int numerator, int denominator) override;

    // PanelMixServices
    void onMixVolumeChanged(float gain) override;
    void onMetronomeVolumeChanged(float level) override;
    void onMuteSoloChanged() override;
    void onMixStateChanged() override;

protected:
    // Attaches the panel's clock and mixer links to this object.
    void attachClockAndMixes(MasterControlComponent& panel);

    PluginProcessor& mProcessor;
};
} // namespace ovra::ui::mainview
