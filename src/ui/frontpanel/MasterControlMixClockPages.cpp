// The MIDI clock page, the SP-1200 mode page, the mix-select page and the define-mix verb.
#include "ui/frontpanel/MasterControlComponent.h"

#include "effectcontrol/EffectsController.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "model/MixPool.h"

void MasterControlComponent::drawClockPage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "MIDI Sync", alignCentre);
    const auto marker = [this](int row) { return juce::String(mClockPageRow == row ? ">" : " "); };
    if (mClockSourceSelectable)
    {
        const bool external = services.midi.getClockSource && services.midi.getClockSource() == "external";
        mLcd->setLine(1, marker(0) + "Source: <" + (external ? "External" : "Internal") + ">", alignLeft);
    }
    else
        mLcd->setLine(1, marker(0) + "Source: Host", alignLeft);
    const bool sending = services.midi.getClockSendEnabled && services.midi.getClockSendEnabled();
    mLcd->setLine(2, marker(1) + "Send Clk: <" + (sending ? "On" : "Off") + ">", alignLeft);
    mLcd->setLine(3, "Tempo=Exit", alignCentre);
}

void MasterControlComponent::changeClockSetting(int)
{
    if (mClockPageRow == 1)
    {
        const bool next = services.midi.getClockSendEnabled ? !services.midi.getClockSendEnabled() : true;
        if (services.midi.setClockSendEnabled)
            services.midi.setClockSendEnabled(next);
    }
    else
    {
        if (!mClockSourceSelectable)
            return;
        const auto current = services.midi.getClockSource ? services.midi.getClockSource() : juce::String("internal");
        if (services.midi.setClockSource)
            services.midi.setClockSource(current == "external" ? "internal" : "external");
    }
    drawClockPage();
}

void MasterControlComponent::drawSp1200ModePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "SP-1200 Mode", alignCentre);
    const int mode = services.sequence.getSp1200Mode ? services.sequence.getSp1200Mode() : 0;
    mLcd->setLine(1,
                  juce::String("SP1200 MODE:") + (mode == 1   ? "ORIGINAL"
                                                  : mode == 2 ? "REISSUE"
                                                              : "OFF"),
                  alignLeft);
    mLcd->setLine(3, "Tempo=Exit", alignCentre);
}

void MasterControlComponent::stepSp1200Mode(int direction)
{
    const int mode = services.sequence.getSp1200Mode ? services.sequence.getSp1200Mode() : 0;
    if (services.sequence.setSp1200Mode)
        services.sequence.setSp1200Mode(direction < 0 ? (mode + 2) % 3 : (mode + 1) % 3);
    drawSp1200ModePage();
}

//==============================================================================
juce::ValueTree MasterControlComponent::mixesTree() const
{
    return mMixPool != nullptr ? mMixPool->getMixesTree() : juce::ValueTree();
}

void MasterControlComponent::drawMixSelectPage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Select Mix", alignCentre);
    const auto mixes = mixesTree();
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    if (count == 0)
        return mLcd->setLine(2, "No mixes defined", alignCentre);
    mMixHighlight = juce::jlimit(0, count - 1, mMixHighlight);
    int mixId = 0;
    juce::String name;
    ovra::MixPool::findStoredMixAt(mixes, mMixHighlight, mixId, name);
    mLcd->setLine(1, name, alignCentre);
    mLcd->setLine(2, juce::String(mMixHighlight + 1) + " / " + juce::String(count), alignCentre);
    mLcd->setLine(3, "< Apply Enter >", alignCentre);
}

void MasterControlComponent::applyHighlightedMix()
{
    const auto mixes = mixesTree();
    if (!mixes.isValid() || mPadManager == nullptr || mSequencerState == nullptr)
        return;
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    if (count == 0)
        return;
    mMixHighlight = juce::jlimit(0, count - 1, mMixHighlight);
    int mixId = 0;
    juce::String name;
    if (!ovra::MixPool::findStoredMixAt(mixes, mMixHighlight, mixId, name))
        return;
    auto command = ovra::MixApplyCommand::create(mMixPool, mPadManager, mSequencerState, mixId, mEffects,
                                                 mMixerGroups, mMasterStrip);
    if (command == nullptr)
        return;
    juce::WeakReference<MasterControlComponent> self(this);
    command->onApplied = [self]
    {
        auto* panel = self.get();
        if (panel == nullptr)
            return;
        if (panel->services.mixes.onMuteSoloChanged)
            panel->services.mixes.onMuteSoloChanged();
        if (panel->services.mixes.onMixStateChanged)
            panel->services.mixes.onMixStateChanged();
        panel->refreshLcd();
    };
    performSegmentCommand(command.release(), "Apply Mix");
}

void MasterControlComponent::defineMixFromDesk()
{
    if (!mixesTree().isValid() || mPadManager == nullptr || mSequencerState == nullptr)
        return;
    if (ovra::MixDefineCommand::countMixes(mixesTree()) >= ovra::MixDefineCommand::mostMixes)
    {
        closeOpenMenu();
        return showLcdMessageTransient("Mix pool full", transientMs);
    }
    auto command = ovra::MixDefineCommand::create(mMixPool, mPadManager, mSequencerState, mEffects, mMixerGroups,
                                                  mMasterStrip);
    const int number = command->ordinal();
    juce::WeakReference<MasterControlComponent> self(this);
    command->onApplied = [self]
    {
        if (auto* panel = self.get())
            panel->refreshLcd();
    };
    performSegmentCommand(command.release(), "Define Mix");
    closeOpenMenu();
    showLcdMessageTransient("Defined Mix " + juce::String(number), transientMs);
}

void MasterControlComponent::setMixerDesk(ovra::MixerGroups* groups, ovra::MasterStrip* master)
{
    mMixerGroups = groups;
    mMasterStrip = master;
}
