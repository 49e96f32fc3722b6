#pragma once

#include "ui/mainview/MainViewForwards.h"
#include "ui/mixer/MixerDeskServices.h"

namespace ovra::ui::mainview
{
class MachineView;
struct MachineViewParts;

// What the mixer desk reaches in the main view: the meters, the effects rack and plug-in
// windows, the strip edits, the stored mixes and the exports, through the view's verbs, and the
// transport, the machine's mode and the desk's stored theme through the processor. It offers
// everything the desk asks for. Message thread only.
class MainViewMixerDeskServices final : public ovra::ui::MixerDeskServices
{
public:
    MainViewMixerDeskServices(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);

    MeterTap::Reading readMeter(const MixerStripRef& strip, bool preFader) override;
    void clearMeterClip(const MixerStripRef& strip, bool preFader) override;
    bool offersMeterSound() override { return true; }
    bool takeMeterSound() override;
    juce::ValueTree chainTree(EffectChainTarget target, int index) override;
    void openPluginEditor(EffectChainTarget target, int index, juce::int64 instanceId) override;
    void openEffectSlot(EffectChainTarget target, int index, int slot) override;
    void openEffectsRack(EffectChainTarget target, int index) override;
    void beginStripEdit(const MixerStripRef& strip, StripField field, float value) override;
    void setStripValue(const MixerStripRef& strip, StripField field, float value) override;
    void endStripEdit(const MixerStripRef& strip, StripField field, float value) override;
    void finishStripEdits() override;
    void togglePlay() override;
    bool isPlaying() override;
    bool offersGroupStep() override { return true; }
    bool offersGroupChoice() override { return true; }
    void stepPadGroup(int pad, int delta) override;
    void setPadGroup(int pad, int group) override;
    int currentSp1200Mode() override;
    void renameStrip(const MixerStripRef& strip) override;
    void toggleMute(const MixerStripRef& strip) override;
    void toggleSolo(const MixerStripRef& strip) override;
    void saveMix() override;
    void compareMix() override;
    bool offersExportMixdown() override { return true; }
    bool offersExportStems() override { return true; }
    void exportMixdown() override;
    void exportStems() override;
    void stepMix(int delta) override;
    void loadMix() override;
    void renameMix() override;
    MixerHeaderComponent::AbState abState() override;
    void resetCompare() override;
    void showNotice(const juce::String& text) override;
    bool offersThemeSwitch() override { return true; }
    bool readDarkMode() override;
    void writeDarkMode(bool dark) override;

private:
    MachineView& mView;
    MachineViewParts& mParts;
    PluginProcessor& mProcessor;
};
} // namespace ovra::ui::mainview
