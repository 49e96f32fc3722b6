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
// The owner implements what it offers; every other call does nothing and reads as empty (no
// level, no chain, not playing, mode 0, no compare state, light theme). Where the desk shows or
// does something only when a function is offered, it asks the matching question first.
// Message thread only.
class MixerDeskServices
{
public:
    virtual ~MixerDeskServices() = default;

    virtual MeterTap::Reading readMeter(const MixerStripRef& /*strip*/, bool /*preFader*/) { return {}; }
    virtual void clearMeterClip(const MixerStripRef& /*strip*/, bool /*preFader*/) {}
    // Whether the desk can tell that a meter tap measured a level; without it the desk polls its
    // meters at rest as it does at the full rate.
    virtual bool offersMeterSound() { return false; }
    // Whether any meter tap measured a level since the last call (and forgets it).
    virtual bool takeMeterSound() { return false; }
    virtual juce::ValueTree chainTree(EffectChainTarget /*target*/, int /*index*/) { return {}; }
    virtual void openPluginEditor(EffectChainTarget /*target*/, int /*index*/, juce::int64 /*instanceId*/) {}
    virtual void openEffectSlot(EffectChainTarget /*target*/, int /*index*/, int /*slot*/) {}
    virtual void openEffectsRack(EffectChainTarget /*target*/, int /*index*/) {}
    virtual void beginStripEdit(const MixerStripRef& /*strip*/, StripField /*field*/, float /*value*/) {}
    virtual void setStripValue(const MixerStripRef& /*strip*/, StripField /*field*/, float /*value*/) {}
    virtual void endStripEdit(const MixerStripRef& /*strip*/, StripField /*field*/, float /*value*/) {}
    virtual void finishStripEdits() {}
    virtual void togglePlay() {}
    virtual bool isPlaying() { return false; }
    // Whether a pad's group can be stepped from its strip and chosen from its group menu.
    virtual bool offersGroupStep() { return false; }
    virtual bool offersGroupChoice() { return false; }
    virtual void stepPadGroup(int /*pad*/, int /*delta*/) {}
    virtual void setPadGroup(int /*pad*/, int /*group*/) {}
    virtual int currentSp1200Mode() { return 0; }
    virtual void renameStrip(const MixerStripRef& /*strip*/) {}
    virtual void toggleMute(const MixerStripRef& /*strip*/) {}
    virtual void toggleSolo(const MixerStripRef& /*strip*/) {}
    virtual void saveMix() {}
    virtual void compareMix() {}
    // Whether the export menu offers the master mixdown and the stems.
    virtual bool offersExportMixdown() { return false; }
    virtual bool offersExportStems() { return false; }
    virtual void exportMixdown() {}
    virtual void exportStems() {}
    virtual void stepMix(int /*delta*/) {}
    virtual void loadMix() {}
    virtual void renameMix() {}
    virtual MixerHeaderComponent::AbState abState() { return {}; }
    virtual void resetCompare() {}
    virtual void showNotice(const juce::String& /*text*/) {}
    // Whether the header's theme button switches (and stores) the desk's theme.
    virtual bool offersThemeSwitch() { return false; }
    virtual bool readDarkMode() { return false; }
    virtual void writeDarkMode(bool /*dark*/) {}
};
} // namespace ovra::ui
