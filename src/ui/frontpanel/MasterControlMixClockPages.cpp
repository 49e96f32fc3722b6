// The MIDI clock page, the SP-1200 mode page, the mix-select page and the define-mix verb.
#include "ui/frontpanel/MasterControlComponent.h"

#include "effectcontrol/EffectsController.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "model/MixPool.h"

#include "frontpanel/SyncPages.h"

namespace ovra::ui
{
// Each page is drawn from a fresh reading of the owner's or the pool's state, which functions in
// ovra::frontpanel turn into LCD rows. A change goes to the owner first and the page is then read
// and drawn again, so the LCD shows what was accepted. Applying and defining a mix are commands
// run through performPanelEdit, and their onApplied callback brings the result back to the panel.
// The owner's callbacks are optional and are tested before use.
ovra::frontpanel::ClockPageState MasterControlComponent::clockPageState() const
{
    ovra::frontpanel::ClockPageState state;
    state.row = mPages.clockRow;
    state.sourceSelectable = mClockSourceSelectable;
    // Without a callback from the owner the page names the internal clock as its source, and
    // sending reads as off.
    state.source = services.midi.getClockSource ? services.midi.getClockSource()
                                                : juce::String(ovra::frontpanel::internalClock);
    state.sending = services.midi.getClockSendEnabled && services.midi.getClockSendEnabled();
    return state;
}

void MasterControlComponent::drawClockPage()
{
    mLcdWriter.writeRows(ovra::frontpanel::clockPageRows(clockPageState()));
}

// The direction is ignored: clockPageStep works out the change from the page state alone, so a
// step either way has the same effect.
void MasterControlComponent::changeClockSetting(int)
{
    using Setting = ovra::frontpanel::ClockChange::Setting;
    const auto change = ovra::frontpanel::clockPageStep(clockPageState());
    if (change.setting == Setting::none)
        return;
    if (change.setting == Setting::clockSend && services.midi.setClockSendEnabled)
        services.midi.setClockSendEnabled(change.send);
    if (change.setting == Setting::clockSource && services.midi.setClockSource)
        services.midi.setClockSource(change.source);
    // Drawn from a new reading and not from the change, so a missing setter leaves the old value
    // on the LCD.
    drawClockPage();
}

void MasterControlComponent::drawSp1200ModePage()
{
    mLcdWriter.writeRows(ovra::frontpanel::sp1200ModePageRows(services.sequence.getSp1200Mode ? services.sequence.getSp1200Mode()
                                                                                       : 0));
}

// Reads the mode, steps it and writes it back. A missing getter counts as mode 0, and
// steppedSp1200Mode decides what happens at either end of the range.
void MasterControlComponent::stepSp1200Mode(int direction)
{
    const int mode = services.sequence.getSp1200Mode ? services.sequence.getSp1200Mode() : 0;
    if (services.sequence.setSp1200Mode)
        services.sequence.setSp1200Mode(ovra::frontpanel::steppedSp1200Mode(mode, direction));
    drawSp1200ModePage();
}

//==============================================================================
juce::ValueTree MasterControlComponent::mixesTree() const
{
    // Without a pool this is an invalid tree, which the apply and define verbs test for before
    // they go on.
    return mModels.mixPool != nullptr ? mModels.mixPool->getMixesTree() : juce::ValueTree();
}

void MasterControlComponent::drawMixSelectPage()
{
    const auto mixes = mixesTree();
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    int mixId = 0;
    juce::String name;
    if (count > 0)
    {
        // The highlight is fitted to the present count before the lookup and before it is drawn,
        // since the list may have shrunk since the last visit. With no mixes the lookup is skipped
        // and the name stays empty.
        ovra::MixPool::findStoredMixAt(mixes, mPages.mixList.keepWithin(count), mixId, name);
    }
    mLcdWriter.writeRows(ovra::frontpanel::mixSelectPageRows(name, mPages.mixList.highlight(), count));
}

void MasterControlComponent::applyHighlightedMix()
{
    const auto mixes = mixesTree();
    if (!mixes.isValid() || mModels.padManager == nullptr || mModels.sequencerState == nullptr)
        return;
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    if (count == 0)
        return;
    int mixId = 0;
    juce::String name;
    // The list position is turned into the mix's stored id, and it is the id that the command
    // works with.
    if (!ovra::MixPool::findStoredMixAt(mixes, mPages.mixList.keepWithin(count), mixId, name))
        return;
    auto command = ovra::MixApplyCommand::create(mModels.mixPool, mModels.padManager, mModels.sequencerState, mixId, mModels.effects,
                                                 mModels.mixerGroups, mModels.masterStrip);
    if (command == nullptr)
        return;
    juce::WeakReference<MasterControlComponent> self(this);
    // The command can outlive this call, so it holds the panel weakly. The owner hears of the mute
    // and solo change and of the mix state before the LCD is redrawn.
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
    // release gives up ownership of the command, so it must not be touched after this line.
    performPanelEdit(mModels, command.release(), "Apply Mix");
}

void MasterControlComponent::defineMixFromDesk()
{
    if (!mixesTree().isValid() || mModels.padManager == nullptr || mModels.sequencerState == nullptr)
        return;
    // A pool that holds mostMixes entries is full, so the test refuses at equality, before a
    // command is created.
    if (ovra::MixDefineCommand::countMixes(mixesTree()) >= ovra::MixDefineCommand::mostMixes)
    {
        closeOpenMenu();
        return showLcdMessageTransient("Mix pool full", transientMs);
    }
    auto command = ovra::MixDefineCommand::create(mModels.mixPool, mModels.padManager, mModels.sequencerState, mModels.effects, mModels.mixerGroups,
                                                  mModels.masterStrip);
    // The number is read now because release below leaves the pointer null, and the closing
    // message still needs it.
    const int number = command->ordinal();
    juce::WeakReference<MasterControlComponent> self(this);
    command->onApplied = [self]
    {
        if (auto* panel = self.get())
            panel->refreshLcd();
    };
    performPanelEdit(mModels, command.release(), "Define Mix");
    // The menu closes before the message is written, so the message is the last thing put on the
    // LCD.
    closeOpenMenu();
    showLcdMessageTransient("Defined Mix " + juce::String(number), transientMs);
}

// Sets the desk parts handed to both mix commands; a mix applied or defined later uses the last
// pair given here.
void MasterControlComponent::setMixerDesk(ovra::MixerGroups* groups, ovra::MasterStrip* master)
{
    mModels.mixerGroups = groups;
    mModels.masterStrip = master;
}
} // namespace ovra::ui
