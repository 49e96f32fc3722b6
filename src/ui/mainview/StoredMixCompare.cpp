/*
 * Runs the mixer header's stored-mix actions by building a command, reading from it what will
 * change, and handing it to the edit history. The target id and the comparing flag are the state
 * these actions share, and the target is checked against the pool before it is used, since a mix
 * can vanish between two actions. Commands carry an onApplied callback that brings the engine and
 * desk in line and reaches this object only through a weak reference. The helpers at the top turn
 * a command's chain changes into the wording of notices and questions.
 */
#include "ui/mainview/StoredMixCompare.h"

#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixAbSwapCommand.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "model/MixPool.h"
#include "model/PadManager.h"
#include "model/StripNameCommand.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/mainview/MixerStripEdits.h"

#include <algorithm>

namespace ovra::ui::mainview
{
namespace
{
// The tag passed to the history with define, swap, apply and rename alike.
constexpr int noMixStep = -1;

// The position step places on from current among n stored mixes, wrapping both ways.
int wrappedPosition(int current, int step, int n)
{
    // step % n lies between -(n - 1) and n - 1, so adding n keeps the sum positive before the last
    // modulo: current 0, step -1, n 3 gives 2. n must not be 0; stepCompareTarget returns before
    // calling with an empty pool.
    return (current + step % n + n) % n;
}

// The strip a chain belongs to, as the desk labels it: "A1".."D8", "G1".."G32", "Master".
juce::String chainStripLabel(const ChainChange& change)
{
    // Pads run eight to a letter from index 0: index 11 is letter 11 / 8 = 1 and number 11 % 8 + 1
    // = 4, so "B4". A group's index is printed unchanged.
    if (change.target == EffectChainTarget::Pad)
        return juce::String::charToString(static_cast<juce::juce_wchar>('A' + change.index / 8)) +
               juce::String(change.index % 8 + 1);
    if (change.target == EffectChainTarget::Group)
        return "G" + juce::String(change.index);
    return "Master";
}

// A slot's name: the hosted plug-in's own, else the effect's menu name.
juce::String mixSlotName(const juce::ValueTree& slot)
{
    // The type is stored as an id string. For a hosted plug-in the type alone says nothing about
    // which one it is, so its name is read from the child node, with a generic name when that is
    // empty.
    const int type = effectTypeFromId(slot.getProperty(ids::effectType).toString());
    if (type != hostedPluginEffectType)
        return effectMenuName(type);
    const auto name = slot.getChildWithName(ids::hostedPlugin).getProperty(ids::pluginName).toString();
    return name.isNotEmpty() ? name : juce::String("Hosted Plugin");
}

bool holdsSlot(const juce::ValueTree& chain, const juce::ValueTree& slot)
{
    // Instance id and type must both match, but the place in the chain does not count: an effect
    // that only moved to another slot is still held.
    for (const auto& other : chain)
        if (other.hasType(ids::effectSlot) &&
            other.getProperty(ids::effectInstanceId) == slot.getProperty(ids::effectInstanceId) &&
            other.getProperty(ids::effectType) == slot.getProperty(ids::effectType))
            return true;
    return false;
}

// The live effects a recall takes away (in no slot of the chain it installs), each with its
// strip: "ZamDelay (A4)".
juce::StringArray effectsTakenAway(const std::vector<ChainChange>& changes)
{
    juce::StringArray taken;
    // Slots whose type resolves to 0 are skipped, as they hold no effect to lose. An effect counts
    // as taken when its own strip's new chain lacks it, even if another strip's chain gains a
    // similar one.
    for (const auto& change : changes)
        for (const auto& slot : change.before)
            if (slot.hasType(ids::effectSlot) && effectTypeFromId(slot.getProperty(ids::effectType).toString()) != 0 &&
                !holdsSlot(change.after, slot))
                taken.add(mixSlotName(slot) + " (" + chainStripLabel(change) + ")");
    return taken;
}

// The live hosted plug-ins a recall keeps in their slots but whose settings the mix does not hold
// (a mix stored before it kept them): they keep their own. "; ZamTube (A2) keeps its settings
// (the mix holds none)", or nothing.
juce::String settingsLeftAsTheyAre(const std::vector<ChainChange>& changes)
{
    juce::StringArray kept;
    // Walks the incoming chain rather than the live one, since the missing settings are a property
    // of the stored slot; holdsSlot then confirms that the same plug-in is already live on that
    // strip.
    for (const auto& change : changes)
        for (const auto& slot : change.after)
            if (slot.hasType(ids::effectSlot) &&
                effectTypeFromId(slot.getProperty(ids::effectType).toString()) == hostedPluginEffectType &&
                !slot.hasProperty(ids::opaqueState) && holdsSlot(change.before, slot))
                kept.add(mixSlotName(slot) + " (" + chainStripLabel(change) + ")");
    if (kept.isEmpty())
        return {};
    // The leading "; " lets callers append the result to a notice as it is, and an empty result
    // adds nothing.
    return "; " + kept.joinIntoString(", ") +
           (kept.size() == 1 ? " keeps its settings (the mix holds none)" : " keep their settings (the mix holds none)");
}

// The strips whose chains a recall replaces: "A4, G2, Master".
juce::String stripsOfChanges(const std::vector<ChainChange>& changes)
{
    juce::StringArray strips;
    // A strip that occurs in more than one change is named once.
    for (const auto& change : changes)
        strips.addIfNotAlreadyThere(chainStripLabel(change));
    return strips.joinIntoString(", ");
}

// What a load did to the chains it changed, strip by strip: "; effects replaced on A3, A5;
// removed from A4; added to Master", or nothing when it changed none.
juce::String chainOutcomes(const std::vector<ChainChange>& changes)
{
    const auto holdsEffects = [](const juce::ValueTree& chain)
    { return chain.getChildWithName(ids::effectSlot).isValid(); };
    juce::StringArray replaced;
    juce::StringArray removed;
    juce::StringArray added;
    for (const auto& change : changes)
    {
        // A strip with effects before and after counts as replaced, one with effects only before
        // as removed: A4 going from one slot to none ends up in "removed from A4".
        const bool had = holdsEffects(change.before);
        const bool has = holdsEffects(change.after);
        (had && has ? replaced : had ? removed : added).addIfNotAlreadyThere(chainStripLabel(change));
    }
    juce::StringArray parts;
    if (!replaced.isEmpty())
        parts.add("replaced on " + replaced.joinIntoString(", "));
    if (!removed.isEmpty())
        parts.add("removed from " + removed.joinIntoString(", "));
    if (!added.isEmpty())
        parts.add("added to " + added.joinIntoString(", "));
    // Starts with "; " because loadCompareTarget puts it straight after the mix's name.
    return parts.isEmpty() ? juce::String() : "; effects " + parts.joinIntoString("; ");
}
} // namespace

StoredMixCompare::StoredMixCompare(MixStepServices services)
    : mServices(std::move(services))
{
}

StoredMixCompare::~StoredMixCompare() = default;

void StoredMixCompare::refreshDesk()
{
    if (refreshDeskStrips)
        refreshDeskStrips();
}

void StoredMixCompare::notice(const juce::String& text)
{
    if (onNotice)
        onNotice(text);
}

int StoredMixCompare::storedMixCount() const
{
    return MixDefineCommand::countMixes(mServices.mixes.getMixesTree());
}

juce::String StoredMixCompare::compareTargetName() const
{
    const auto& pool = mServices.mixes;
    // The index is negative when the target is not in the pool; the name lookup then gets position
    // 0 instead.
    const int position = std::max(0, MixPool::storedMixIndexOf(pool.getMixesTree(), mMixCompareTargetId));
    return MixPool::storedMixName(pool.findMix(mMixCompareTargetId), position);
}

void StoredMixCompare::chooseTarget(int mixId)
{
    mMixCompareTargetId = mixId;
    // The choice is the user's view of the mixes, not an edit: no history step, no change mark.
    auto mixes = mServices.mixes.getMixesTree();
    // Writing only on a difference spares the tree's listeners a needless change message. The null
    // undo manager keeps the write out of undo.
    if (mixes.isValid() && static_cast<int>(mixes.getProperty(ids::mixCompareTarget, 0)) != mixId)
        mixes.setProperty(ids::mixCompareTarget, mixId, nullptr);
}

// Settles the target in order of preference: the project's choice, the remembered id, the first
// stored mix, none. A fallback is kept only in the member and not written to the project, so
// reading the header state through abState leaves the project as it was.
void StoredMixCompare::ensureMixCompareTarget()
{
    const auto& pool = mServices.mixes;
    // The project's choice wins over a remembered one: another project may have been opened.
    const int chosen = static_cast<int>(pool.getMixesTree().getProperty(ids::mixCompareTarget, 0));
    // 0 stands for no choice. The type check catches an id whose mix is no longer in the pool, for
    // which the lookup yields no mix node.
    if (chosen != 0 && pool.findMix(chosen).hasType(ids::mix))
    {
        mMixCompareTargetId = chosen;
        return;
    }
    if (mMixCompareTargetId != 0 && pool.findMix(mMixCompareTargetId).hasType(ids::mix))
        return;
    int id = 0;
    juce::String name;
    if (MixPool::findStoredMixAt(pool.getMixesTree(), 0, id, name))
    {
        mMixCompareTargetId = id;
        return;
    }
    // With no stored mix left there is nothing to swap back to, so the comparison ends too.
    mMixCompareTargetId = 0;
    mMixComparing = false;
}

void StoredMixCompare::saveMixerMix()
{
    // deskExists has to come first: calling an unset std::function throws.
    if (deskExists() && deskListsOnlyMaster())
        return notice("Nothing to save");
    // Counted before the command runs, because the same number is used afterwards to find the new
    // mix.
    const int n = storedMixCount();
    if (n >= MixDefineCommand::mostMixes)
        return notice("Mix pool full");

    auto& p = mServices;
    auto command = MixDefineCommand::create(&p.mixes, &p.pads, &p.sequencer,
                                            &p.effects, &p.groups, &p.master);
    juce::WeakReference<StoredMixCompare> self(this);
    // The command stays in the history and may run its callback after this object is gone, hence
    // the weak reference.
    command->onApplied = [self]
    {
        if (auto* compare = self.get())
            compare->refreshDesk();
    };
    // When the history turns the command down, the old target and the comparing flag stay as they
    // were.
    if (!p.history.perform(command.release(), noMixStep, "Define Mix"))
        return;

    int id = 0;
    juce::String name;
    // Positions start at 0 and the new mix follows the n existing ones: with 3 stored mixes it is
    // found at position 3.
    if (MixPool::findStoredMixAt(p.mixes.getMixesTree(), n, id, name))
    {
        chooseTarget(id);
        mMixComparing = false;
        notice("Saved " + name);
    }
    // Refreshed here as well, now that the new target and the cleared flag are in place.
    refreshDesk();
}

void StoredMixCompare::toggleMixerAb()
{
    ensureMixCompareTarget();
    if (mMixCompareTargetId == 0)
        return notice("No mix to compare");

    auto& p = mServices;
    // The current comparing flag goes into the command and so tells it which way to swap: false
    // brings the target in, true brings the set-aside live mix back.
    auto command = MixAbSwapCommand::create(&p.mixes, &p.pads, &p.sequencer,
                                            mMixCompareTargetId, mMixComparing, &p.effects,
                                            &p.groups, &p.master);
    if (command == nullptr)
        return notice("No mix to compare");

    // The history outlives the view: the engine hand-overs hold the processor, the rest only this
    // object while it lives.
    juce::WeakReference<StoredMixCompare> self(this);
    // The flag is flipped rather than set, so that an undo or redo of the swap, which goes the
    // opposite way, also leaves it right. It changes before the desk refresh, which would
    // otherwise show the old side. The weak reference is looked up again after push, since that
    // runs code from elsewhere.
    command->onApplied = [self, &sequencer = p.sequencer, &engine = p.engine, push = p.pushMixToEngine]
    {
        if (auto* compare = self.get())
            compare->mMixComparing = !compare->mMixComparing;
        MixerStripEdits::copyMuteSoloToEngine(sequencer, engine);
        if (push)
            push();
        if (auto* compare = self.get())
            compare->refreshDesk();
    };
    // These texts must be gathered before perform: release() empties the pointer, and the command
    // then belongs to the history.
    const auto taken = effectsTakenAway(command->chainChanges());
    const auto swapped = stripsOfChanges(command->chainChanges());
    const auto kept = settingsLeftAsTheyAre(command->chainChanges());
    if (!p.history.perform(command.release(), noMixStep, "A/B Mix"))
        return;
    // Lost effects take precedence over the plain list of strips. A swap that changed no chain
    // gives no notice; kept is empty then too, so nothing goes unsaid.
    if (!taken.isEmpty())
        notice("A/B sets aside " + taken.joinIntoString(", ") + kept);
    else if (swapped.isNotEmpty())
        notice("A/B: effects of " + swapped + kept);
}

void StoredMixCompare::stepCompareTarget(int step)
{
    // Swapping back uses the current target id, so the target must stay put while its mix is live.
    if (mMixComparing)
        return;
    const int n = storedMixCount();
    if (n == 0)
    {
        // Clears the choice in the project as well, so that it does not keep naming a mix that is
        // gone.
        chooseTarget(0);
        return refreshDesk();
    }
    ensureMixCompareTarget();
    const auto& mixes = mServices.mixes.getMixesTree();
    const int current = MixPool::storedMixIndexOf(mixes, mMixCompareTargetId);
    // From the last of 3 mixes, position 2, a step of 1 lands on 0. A target not found in the pool
    // starts over at the first mix.
    const int position = current < 0 ? 0 : wrappedPosition(current, step, n);
    int id = 0;
    juce::String name;
    if (MixPool::findStoredMixAt(mixes, position, id, name))
        chooseTarget(id);
    refreshDesk();
}

void StoredMixCompare::applyMixerCompareTarget()
{
    ensureMixCompareTarget();
    if (mMixCompareTargetId == 0)
        return notice("No mix to load");
    auto& p = mServices;
    // This command is never performed. It serves only to learn which effects the load would take
    // away, and loadCompareTarget builds its own from the state at that time, which may have moved
    // on while the question was open.
    const auto command = MixApplyCommand::create(&p.mixes, &p.pads, &p.sequencer, mMixCompareTargetId,
                                                 &p.effects, &p.groups, &p.master);
    if (command == nullptr)
        return notice("No mix to load");
    const auto taken = effectsTakenAway(command->chainChanges());
    // A load that takes nothing away needs no question, and without a confirmRemoval hook there is
    // no one to ask.
    if (taken.isEmpty() || !confirmRemoval)
        return loadCompareTarget();

    juce::WeakReference<StoredMixCompare> self(this);
    // For one delay on A4 the question reads "... does not hold ZamDelay (A4). Loading it removes
    // that effect (Undo brings it back)."
    confirmRemoval(compareTargetName() + " does not hold " + taken.joinIntoString(", ") +
                       ". Loading it removes " +
                       (taken.size() == 1 ? "that effect (Undo brings it back)." : "these effects (Undo brings them back)."),
                   [self]
                   {
                       if (auto* compare = self.get())
                           compare->loadCompareTarget();
                   });
}

void StoredMixCompare::loadCompareTarget()
{
    // Checked again because this may run from the answer to a question, by which time the target's
    // mix may have been deleted.
    ensureMixCompareTarget();
    if (mMixCompareTargetId == 0)
        return notice("No mix to load");
    const auto name = compareTargetName();

    auto& p = mServices;
    auto command = MixApplyCommand::create(&p.mixes, &p.pads, &p.sequencer,
                                           mMixCompareTargetId, &p.effects, &p.groups,
                                           &p.master);
    if (command == nullptr)
        return notice("No mix to load");
    // Read while the command is still owned here; perform takes it away.
    const auto outcomes = chainOutcomes(command->chainChanges());
    const auto kept = settingsLeftAsTheyAre(command->chainChanges());

    juce::WeakReference<StoredMixCompare> self(this);
    // Unlike a swap, a load sets the flag to false outright, since whichever side was live has
    // been overwritten. Mute and solo are copied before push, and the desk is rebuilt last.
    command->onApplied = [self, &sequencer = p.sequencer, &engine = p.engine, push = p.pushMixToEngine]
    {
        if (auto* compare = self.get())
            compare->mMixComparing = false;
        MixerStripEdits::copyMuteSoloToEngine(sequencer, engine);
        if (push)
            push();
        if (auto* compare = self.get())
            compare->refreshDesk();
    };
    if (!p.history.perform(command.release(), noMixStep, "Apply Mix"))
        return;
    // The comparison is over: its set-aside live mix goes, outside the undo step.
    p.mixes.removeFirstOfType();
    // The parts bring their own separators: "Loaded Mix 2; effects replaced on A3; removed from
    // A4".
    notice("Loaded " + name + outcomes + kept);
    refreshDesk();
}

void StoredMixCompare::requestRenameMixerCompareTarget(RenamePadDialog* dialog)
{
    ensureMixCompareTarget();
    if (mMixCompareTargetId == 0 || dialog == nullptr)
        return notice("No mix to rename");
    const auto name = compareTargetName();
    const int mixId = mMixCompareTargetId;
    juce::WeakReference<StoredMixCompare> self(this);
    // The id and name are captured by value, so the rename hits the mix the dialog was opened for
    // even if the target changes in the meantime.
    dialog->onRename = [self, mixId, name](const juce::String& newName)
    {
        if (auto* compare = self.get())
            compare->commitRename(mixId, name, newName);
    };
    dialog->show("Rename Mix", name);
}

void StoredMixCompare::commitRename(int mixId, const juce::String& currentName, const juce::String& newName)
{
    // Confirming the name unchanged adds no undo step.
    if (newName == currentName)
        return;
    auto& p = mServices;
    auto command = StripNameCommand::create(StripNameCommand::Target::mix, mixId, newName, &p.pads,
                                            &p.groups, &p.mixes);
    if (command == nullptr)
        return;
    p.history.perform(command.release(), noMixStep, "Rename Mix");
    refreshDesk();
}

MixerHeaderComponent::AbState StoredMixCompare::abState()
{
    // Must run before the fields are filled, as it can change both the target and the comparing
    // flag.
    ensureMixCompareTarget();
    MixerHeaderComponent::AbState state;
    state.comparing = mMixComparing;
    const int n = storedMixCount();
    state.hasMix = n > 0 && mMixCompareTargetId != 0;
    // Stepping needs a second mix to go to and follows the same ban during a comparison as
    // stepCompareTarget.
    state.canStep = state.hasMix && !mMixComparing && n >= 2;
    if (!deskExists())
        state.canSave = true;
    else
        state.canSave = !deskListsOnlyMaster() && n < MixDefineCommand::mostMixes;
    if (state.hasMix)
        state.mixName = compareTargetName();
    return state;
}

void StoredMixCompare::resetCompareState()
{
    // The remembered id is cleared before the target is settled again: ids can coincide between
    // projects, and a leftover one could pick a mix in the new project that nobody chose.
    mMixCompareTargetId = 0;
    mMixComparing = false;
    mServices.mixes.removeFirstOfType();
    ensureMixCompareTarget();
}
} // namespace ovra::ui::mainview
