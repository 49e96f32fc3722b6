#pragma once

#include "engine/MeterTap.h"
#include "model/EffectChainTarget.h"
#include "model/StripField.h"
#include "ui/mixer/MixerHeaderComponent.h"
#include "ui/mixer/MixerStripRef.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::ui
{
// What the mixer desk asks of the application: the meters, the effects rack and plug-in
// windows, the strip edits, the transport, the stored mixes, the exports and the desk's theme.
// The owner answers every call; its Unattached answers stand in while nobody is attached. Where
// the desk shows or does something only when a function is offered, it asks the matching
// question first.
// Message thread only.
class MixerDeskServices
{
public:
    virtual ~MixerDeskServices() = default;

    virtual MeterTap::Reading readMeter(const MixerStripRef& strip, bool preFader) = 0;
    virtual void clearMeterClip(const MixerStripRef& strip, bool preFader) = 0;
    // Whether the desk can tell that a meter tap measured a level; without it the desk polls its
    // meters at rest as it does at the full rate.
    virtual bool offersMeterSound() = 0;
    // Whether any meter tap measured a level since the last call (and forgets it).
    virtual bool takeMeterSound() = 0;
    virtual juce::ValueTree chainTree(EffectChainTarget target, int index) = 0;
    virtual void openPluginEditor(EffectChainTarget target, int index, juce::int64 instanceId) = 0;
    virtual void openEffectSlot(EffectChainTarget target, int index, int slot) = 0;
    virtual void openEffectsRack(EffectChainTarget target, int index) = 0;
    virtual void beginStripEdit(const MixerStripRef& strip, StripField field, float value) = 0;
    virtual void setStripValue(const MixerStripRef& strip, StripField field, float value) = 0;
    virtual void endStripEdit(const MixerStripRef& strip, StripField field, float value) = 0;
    virtual void finishStripEdits() = 0;
    virtual void togglePlay() = 0;
    virtual bool isPlaying() = 0;
    // Whether a pad's group can be stepped from its strip and chosen from its group menu.
    virtual bool offersGroupStep() = 0;
    virtual bool offersGroupChoice() = 0;
    virtual void stepPadGroup(int pad, int delta) = 0;
    virtual void setPadGroup(int pad, int group) = 0;
    virtual int currentSp1200Mode() = 0;
    virtual void renameStrip(const MixerStripRef& strip) = 0;
    virtual void toggleMute(const MixerStripRef& strip) = 0;
    virtual void toggleSolo(const MixerStripRef& strip) = 0;
    virtual void saveMix() = 0;
    virtual void compareMix() = 0;
    // Whether the export menu offers the master mixdown and the stems.
    virtual bool offersExportMixdown() = 0;
    virtual bool offersExportStems() = 0;
    virtual void exportMixdown() = 0;
    virtual void exportStems() = 0;
    virtual void stepMix(int delta) = 0;
    virtual void loadMix() = 0;
    virtual void renameMix() = 0;
    virtual MixerHeaderComponent::AbState abState() = 0;
    virtual void resetCompare() = 0;
    virtual void showNotice(const juce::String& text) = 0;
    // Whether the header's theme button switches (and stores) the desk's theme.
    virtual bool offersThemeSwitch() = 0;
    virtual bool readDarkMode() = 0;
    virtual void writeDarkMode(bool dark) = 0;

    // What the desk uses while no owner is attached.
    class Unattached;
};

// Nobody attached (a desk on its own): there are no meters, chains, transport, mixes or exports
// to reach, so every call does nothing and reads as empty (no level, no chain, not playing,
// mode 0, no compare state, light theme) and nothing is offered.
class MixerDeskServices::Unattached final : public MixerDeskServices
{
public:
    MeterTap::Reading readMeter(const MixerStripRef& /*strip*/, bool /*preFader*/) override { return {}; }
    void clearMeterClip(const MixerStripRef& /*strip*/, bool /*preFader*/) override {}
    bool offersMeterSound() override { return false; }
    bool takeMeterSound() override { return false; }
    juce::ValueTree chainTree(EffectChainTarget /*target*/, int /*index*/) override { return {}; }
    void openPluginEditor(EffectChainTarget /*target*/, int /*index*/, juce::int64 /*instanceId*/) override {}
    void openEffectSlot(EffectChainTarget /*target*/, int /*index*/, int /*slot*/) override {}
    void openEffectsRack(EffectChainTarget /*target*/, int /*index*/) override {}
    void beginStripEdit(const MixerStripRef& /*strip*/, StripField /*field*/, float /*value*/) override {}
    void setStripValue(const MixerStripRef& /*strip*/, StripField /*field*/, float /*value*/) override {}
    void endStripEdit(const MixerStripRef& /*strip*/, StripField /*field*/, float /*value*/) override {}
    void finishStripEdits() override {}
    void togglePlay() override {}
    bool isPlaying() override { return false; }
    bool offersGroupStep() override { return false; }
    bool offersGroupChoice() override { return false; }
    void stepPadGroup(int /*pad*/, int /*delta*/) override {}
    void setPadGroup(int /*pad*/, int /*group*/) override {}
    int currentSp1200Mode() override { return 0; }
    void renameStrip(const MixerStripRef& /*strip*/) override {}
    void toggleMute(const MixerStripRef& /*strip*/) override {}
    void toggleSolo(const MixerStripRef& /*strip*/) override {}
    void saveMix() override {}
    void compareMix() override {}
    bool offersExportMixdown() override { return false; }
    bool offersExportStems() override { return false; }
    void exportMixdown() override {}
    void exportStems() override {}
    void stepMix(int /*delta*/) override {}
    void loadMix() override {}
    void renameMix() override {}
    MixerHeaderComponent::AbState abState() override { return {}; }
    void resetCompare() override {}
    void showNotice(const juce::String& /*text*/) override {}
    bool offersThemeSwitch() override { return false; }
    bool readDarkMode() override { return false; }
    void writeDarkMode(bool /*dark*/) override {}
};
} // namespace ovra::ui
