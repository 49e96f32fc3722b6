/*
 * Builds the preset menus of a slot and of a whole chain, carries out the chosen action, and keeps
 * track of which preset name a slot or chain may still show. Applying and saving go through
 * EffectsController and are followed by remember(), which takes a snapshot of the resulting state,
 * so it has to come after the change. A name is given back only while the present state equals
 * that snapshot or, with no snapshot in memory, while it matches the check kept in the project.
 * Menus and boxes answer later, so their callbacks hold weak references.
 */
#include "ui/effects/rack/RackPresetMenus.h"

#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "model/Identifiers.h"
#include "processor/settings/EffectPresetStore.h"
#include "ui/effects/rack/MenuPlacement.h"
#include "ui/effects/rack/PresetMenuActions.h"
#include "ui/effects/rack/RackPresetDialogs.h"

#include <algorithm>
#include <utility>

namespace ovra::ui
{
namespace
{
juce::String quotedPresetName(const juce::String& name)
{
    return "\"" + name + "\"";
}

// "Remove 2 effects past slot 8": the chain preset menu's item for an older chain's extras.
juce::String hiddenEffectsActionText(int hidden)
{
    return "Remove " + juce::String(hidden) + (hidden == 1 ? " effect" : " effects") + " past slot " +
           juce::String(EffectsController::shownPositions);
}

// The effects a chain preset holds (slots of a type the program knows).
int effectsInChainPreset(const juce::ValueTree& preset)
{
    // Slots with an unknown type id are passed over, so the count can be lower than the number of
    // children in the preset.
    int n = 0;
    for (const auto& child : preset)
        if (child.hasType(ids::effectSlot) && effectTypeFromId(child.getProperty(ids::effectType).toString()) != noEffectType)
            ++n;
    return n;
}

// Applies a chain preset; one that holds more than a chain takes says which were left out.
void applyChainPresetTold(EffectsController& effects, RackPresetDialogs& dialogs, EffectChainTarget target,
                          int index, const juce::ValueTree& preset, const juce::String& name)
{
    effects.applyChainPreset(target, index, preset);
    // A preset that fills the chain exactly gives no message. The box does not wait for its
    // answer, so the caller goes on to remember the name at once.
    if (const int held = effectsInChainPreset(preset); held > EffectsController::shownPositions)
        dialogs.reportChainPresetCut(name, held, EffectsController::shownPositions);
}

juce::ValueTree factoryPresetParamsTree(const std::vector<FactoryParam>& params)
{
    // A new tree that belongs to no project yet, which is why the properties are set without an
    // undo manager.
    juce::ValueTree tree(ids::effectParams);
    for (const auto& p : params)
        tree.setProperty(p.key, static_cast<double>(p.value), nullptr);
    return tree;
}
} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// menu compares the effect type of each entry with that of the slot: a slot of type 20 is offered
// the first three, one of type 21 the last three.
const std::vector<FactoryEffectPreset>& factoryEffectPresets()
{
    static const std::vector<FactoryEffectPreset> presets{
        {"Dusty 45", 20, 1.0f, {{"noise", 30.0f}, {"crackle", 55.0f}, {"tone", 5000.0f}, {"seed", 1.0f}}},
        {"Worn LP", 20, 1.0f, {{"noise", 50.0f}, {"crackle", 35.0f}, {"tone", 3200.0f}, {"seed", 7.0f}}},
        {"Charred", 20, 1.0f, {{"noise", 75.0f}, {"crackle", 85.0f}, {"tone", 2000.0f}, {"seed", 13.0f}}},
        {"Gentle Tape",
         21,
         1.0f,
         {{"wowRate", 0.6f}, {"wowDepth", 20.0f}, {"flutterRate", 6.0f}, {"flutterDepth", 10.0f}, {"drift", 8.0f},
          {"seed", 1.0f}}},
        {"Old Cassette",
         21,
         1.0f,
         {{"wowRate", 1.2f}, {"wowDepth", 45.0f}, {"flutterRate", 8.0f}, {"flutterDepth", 30.0f}, {"drift", 25.0f},
          {"seed", 5.0f}}},
        {"Warped",
         21,
         1.0f,
         {{"wowRate", 2.5f}, {"wowDepth", 80.0f}, {"flutterRate", 11.0f}, {"flutterDepth", 55.0f}, {"drift", 60.0f},
          {"seed", 9.0f}}},
    };
    return presets;
}

// The slots are listed in chain order. "Tape Bus" puts type 21 first and type 8 after it;
// factoryChainPresetTree keeps that order in its children.
const std::vector<FactoryChainPreset>& factoryChainPresets()
{
    static const std::vector<FactoryChainPreset> presets{
        {"Tape Bus",
         {{21, 1.0f, {{"wowDepth", 30.0f}, {"flutterDepth", 20.0f}, {"drift", 20.0f}}},
          {8, 1.0f, {{"threshold", -18.0f}, {"ratio", 3.0f}}}}},
        {"Master Glue", {{8, 1.0f, {{"threshold", -12.0f}, {"ratio", 2.0f}}}, {9, 1.0f, {{"ceiling", -0.5f}}}}},
    };
    return presets;
}

// Gives a factory preset the form of a tree, so that it is applied by the same applyEffectPreset
// call as a preset the user saved.
juce::ValueTree factoryEffectPresetTree(const FactoryEffectPreset& preset)
{
    juce::ValueTree tree(ids::effectPreset);
    tree.setProperty(ids::presetName, preset.name, nullptr);
    tree.setProperty(ids::effectType, effectIdFromType(preset.effectType), nullptr);
    tree.setProperty(ids::wetDry, static_cast<double>(preset.wetDry), nullptr);
    tree.appendChild(factoryPresetParamsTree(preset.params), nullptr);
    return tree;
}

// The type is written as its id, not its number, because effectsInChainPreset reads it back
// through effectTypeFromId. No slot index is set; the order of the children is all that tells the
// position.
juce::ValueTree factoryChainPresetTree(const FactoryChainPreset& preset)
{
    juce::ValueTree tree(ids::chainPreset);
    tree.setProperty(ids::presetName, preset.name, nullptr);
    for (const auto& slot : preset.slots)
    {
        juce::ValueTree child(ids::effectSlot);
        child.setProperty(ids::effectType, effectIdFromType(slot.effectType), nullptr);
        child.setProperty(ids::wetDry, static_cast<double>(slot.wetDry), nullptr);
        child.appendChild(factoryPresetParamsTree(slot.params), nullptr);
        tree.appendChild(child, nullptr);
    }
    return tree;
}

// The look is kept as a plain pointer and may be null. It is not owned here, so it has to outlive
// the menus that are shown with it.
RackPresetMenus::RackPresetMenus(EffectsController& effects, juce::Component& boxOwner,
                                 juce::LookAndFeel* menuLook)
    : mEffects(effects)
    , mMenuLook(menuLook)
    , mDialogs(boxOwner)
{
}

RackPresetMenus::~RackPresetMenus() = default;

namespace
{
// What a slot or chain keeps in the project of the preset last applied to it, so that the name
// comes back with the project: the name, and a check of the state the preset left. The name is
// shown again only while the check still matches.
const juce::Identifier loadedPresetId{"loadedPreset"};
const juce::Identifier loadedPresetCheckId{"loadedPresetCheck"};

// Done without an undo manager, so forgetting a name is no step that the user could undo.
void forgetStoredName(juce::ValueTree& tree)
{
    tree.removeProperty(loadedPresetId, nullptr);
    tree.removeProperty(loadedPresetCheckId, nullptr);
}

// A slot as a preset leaves it, apart from where it stands in the chain and whether it is
// switched off: bypassing a slot keeps the preset it holds.
juce::ValueTree presetSlotState(const juce::ValueTree& slot)
{
    // Works on a copy, so the live slot keeps its properties. An invalid slot gives an invalid
    // copy, which remember() and the name lookups take as "no such slot".
    auto copy = slot.createCopy();
    copy.removeProperty(ids::slotIndex, nullptr);
    copy.removeProperty(ids::bypass, nullptr);
    // The name and its check must not be part of the state they describe: they are written after
    // the check is computed, and it would never match again.
    forgetStoredName(copy);
    return copy;
}

// A chain as a chain preset leaves it, whichever of its slots are switched off.
juce::ValueTree presetChainState(const juce::ValueTree& chain)
{
    // Unlike presetSlotState, this keeps the slot index of each slot, so an effect that changes
    // its position takes the chain's preset name away.
    auto copy = chain.createCopy();
    forgetStoredName(copy);
    for (auto slot : copy)
        if (slot.hasType(ids::effectSlot))
        {
            // A ValueTree is a handle, so the loop variable changes the slot inside the copy. With
            // the slot's own stored name gone as well, saving one slot as an effect preset does
            // not count as a change to the chain.
            slot.removeProperty(ids::bypass, nullptr);
            forgetStoredName(slot);
        }
    return copy;
}

// The state as text that reads the same after the project's round trip through its file: numbers
// by their value (an integer-valued double may come back as an integer), ids left out (a project
// may renumber them when it opens).
void appendCheckText(const juce::ValueTree& tree, juce::String& out)
{
    // The braces mark where a tree begins and ends, so a nested child reads differently from a
    // sibling with the same properties.
    out << tree.getType().toString() << "{";
    juce::StringArray names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add(tree.getPropertyName(i).toString());
    // Sorted, because the order in which properties were set says nothing about the state.
    // Children are not sorted below: their order does count.
    names.sort(false);
    for (const auto& name : names)
    {
        // This holds for the check text only; the snapshots in mLoaded still contain the ids and
        // are compared with them.
        if (name == ids::effectInstanceId.toString())
            continue;
        const auto& value = tree.getProperty(juce::Identifier(name));
        out << name << "=";
        // The letter keeps text and numbers apart. A seed of 1.0, or of integer 1, gives
        // "seed=n1.000000;". Numbers that differ only beyond the sixth decimal can give the same
        // text.
        if (value.isString())
            out << "s" << value.toString();
        else
            out << "n" << juce::String(static_cast<double>(value), 6);
        out << ";";
    }
    for (const auto& child : tree)
        appendCheckText(child, out);
    out << "}";
}

juce::String stateCheck(const juce::ValueTree& state)
{
    juce::String text;
    appendCheckText(state, text);
    // Only the hash goes into the project, not the whole text. Equal states give equal hashes; two
    // different states could in principle share one, which is most unlikely with 64 bits.
    return juce::String::toHexString(text.hashCode64());
}

// The name a slot or chain kept in the project, when its state is still the one it was kept with.
juce::String storedName(const juce::ValueTree& tree, const juce::ValueTree& state)
{
    const auto name = tree.getProperty(loadedPresetId).toString();
    // The state has to be made by the same function that remember() used for this kind of tree,
    // presetSlotState or presetChainState, or the checks cannot agree.
    if (name.isEmpty() || tree.getProperty(loadedPresetCheckId).toString() != stateCheck(state))
        return {};
    return name;
}
} // namespace

// Notes that the slot, or with instanceId 0 the chain as a whole, now holds the named preset. An
// empty name, or a slot or chain that is not found, makes it forget instead.
void RackPresetMenus::remember(EffectChainTarget target, int index, int64_t instanceId, const juce::String& name)
{
    const auto chain = mEffects.findChainTree(target, index);
    juce::ValueTree holds;
    if (chain.isValid())
        holds = instanceId != 0 ? presetSlotState(EffectsController::findSlotById(chain, instanceId))
                                : presetChainState(chain);
    // The old entry goes first in every case, so there is at most one for each target, index and
    // id, and findLoaded can stop at its first match.
    mLoaded.erase(std::remove_if(mLoaded.begin(), mLoaded.end(),
                                 [&](const LoadedPreset& p)
                                 { return p.target == target && p.index == index && p.instanceId == instanceId; }),
                  mLoaded.end());
    if (holds.isValid() && name.isNotEmpty())
        mLoaded.push_back({target, index, instanceId, name, holds});
    // Kept in the project too (outside the history: the step that applied the preset is the edit).
    auto keeper = instanceId != 0 ? EffectsController::findSlotById(chain, instanceId) : chain;
    // The live tree gets the name, while the check comes from the copy taken above, which has
    // neither of the two properties in it.
    if (keeper.isValid() && holds.isValid() && name.isNotEmpty())
    {
        keeper.setProperty(loadedPresetId, name, nullptr);
        keeper.setProperty(loadedPresetCheckId, stateCheck(holds), nullptr);
    }
    else if (keeper.isValid())
        forgetStoredName(keeper);
    // Called after forgetting as well, so a listener has to ask for the name again and not assume
    // that there is one.
    if (onLoadedChanged)
        onLoadedChanged();
}

// The pointer leads into mLoaded and is good only until the next remember(), which erases and adds
// entries.
const RackPresetMenus::LoadedPreset* RackPresetMenus::findLoaded(EffectChainTarget target, int index,
                                                                 int64_t instanceId) const
{
    for (const auto& p : mLoaded)
        if (p.target == target && p.index == index && p.instanceId == instanceId)
            return &p;
    return nullptr;
}

juce::String RackPresetMenus::loadedEffectPresetName(EffectChainTarget target, int index, int64_t instanceId) const
{
    // Id 0 is not looked up here, as it would find the entry of the chain.
    const auto* loaded = instanceId != 0 ? findLoaded(target, index, instanceId) : nullptr;
    const auto slot = EffectsController::findSlotById(mEffects.findChainTree(target, index), instanceId);
    if (!slot.isValid())
        return {};
    // Nothing was remembered for this slot since the menus were made, as after a project is
    // opened, so the name kept in the project is tried.
    if (loaded == nullptr)
        return storedName(slot, presetSlotState(slot));
    // Compared on every call, not cleared on an edit: turn a parameter away and the name goes, set
    // it back to the exact value and the name returns. A mismatch does not fall back to the name
    // in the project.
    return presetSlotState(slot).isEquivalentTo(loaded->holds) ? loaded->name : juce::String();
}

juce::String RackPresetMenus::loadedChainPresetName(EffectChainTarget target, int index) const
{
    const auto* loaded = findLoaded(target, index, 0);
    const auto chain = mEffects.findChainTree(target, index);
    if (!chain.isValid())
        return {};
    // The same two sources as for a slot: the project's name counts only when no entry is in
    // memory.
    if (loaded == nullptr)
        return storedName(chain, presetChainState(chain));
    return presetChainState(chain).isEquivalentTo(loaded->holds) ? loaded->name : juce::String();
}

void RackPresetMenus::written(bool ok)
{
    if (!ok)
        mDialogs.reportNotSaved(mEffects.presetStore().settingsFile());
}

// Fills the menu but does not show it. The caller gets the menu and, in `result`, the function
// that turns the chosen item into its action; the two belong together.
juce::PopupMenu RackPresetMenus::effectPresetMenu(EffectChainTarget target, int index, int64_t instanceId,
                                                  int effectType, std::function<void(int)>& result)
{
    auto& store = mEffects.presetStore();
    juce::PopupMenu menu;
    MenuActionList list(menu);
    // A menu can still be open when this object goes. Each action therefore tests this reference
    // before it does anything.
    juce::WeakReference<RackPresetMenus> self(this);

    // A heading only over presets: an effect without factory presets has no "Factory" section.
    bool factoryHeading = false;
    for (const auto& preset : factoryEffectPresets())
        if (preset.effectType == effectType)
        {
            // std::exchange gives back the old value: false at the first match, which adds the
            // heading, and true at each later one, which does not.
            if (!std::exchange(factoryHeading, true))
                menu.addSectionHeader("Factory");
            list.addAction(preset.name,
                           [self, target, index, instanceId, tree = factoryEffectPresetTree(preset)]
                           {
                               if (auto* menus = self.get())
                               {
                                   // This order is needed: remember() copies the slot as it
                                   // stands, and before the preset is applied that would be the
                                   // old state.
                                   menus->mEffects.applyEffectPreset(target, index, instanceId, tree);
                                   menus->remember(target, index, instanceId, tree[ids::presetName].toString());
                               }
                           });
        }

    // Read once and used twice, for the items that apply a preset and for the Delete items further
    // down. Factory presets are not in this list and so get no Delete item.
    const auto names = store.listPresets(effectType);
    if (!names.isEmpty())
    {
        menu.addSectionHeader("User");
        for (const auto& name : names)
            list.addAction(name,
                           [self, target, index, instanceId, effectType, name]
                           {
                               if (auto* menus = self.get())
                               {
                                   // Looked up at the choice, not when the menu was built. If the
                                   // preset is no longer found, the tree is invalid and its name
                                   // is not remembered.
                                   const auto preset = menus->mEffects.presetStore().findPreset(name, effectType);
                                   menus->mEffects.applyEffectPreset(target, index, instanceId, preset);
                                   if (preset.isValid())
                                       menus->remember(target, index, instanceId, name);
                               }
                           });
    }
    menu.addSeparator();
    // A plain juce::String constructor expects ASCII, and the ellipsis is not, hence fromUTF8.
    list.addAction(juce::String::fromUTF8("Save as\u2026"),
                   [self, target, index, instanceId, effectType]
                   {
                       if (auto* menus = self.get())
                           menus->saveEffectPresetAs(target, index, instanceId, effectType);
                   });
    for (const auto& name : names)
        list.addAction("Delete " + quotedPresetName(name),
                       [self, effectType, name]
                       {
                           if (self.get() == nullptr)
                               return;
                           self->mDialogs.confirmThenRun(
                               "Delete preset?",
                               "Delete the preset " + quotedPresetName(name) + "? This cannot be undone.",
                               [self, effectType, name]
                               {
                                   // Tested a second time, because the answer to the question
                                   // comes later than the menu choice, and the menus may have gone
                                   // in between.
                                   if (auto* menus = self.get())
                                       menus->written(menus->mEffects.deletePreset(name, effectType));
                               });
                       });
    // Taken last, when every item has been added to the list.
    result = list.resultCallback();
    return menu;
}

// Runs in steps that each wait for the user: the name, then a question if the name is in use, then
// the save. The suggested name is the display name of the effect.
void RackPresetMenus::saveEffectPresetAs(EffectChainTarget target, int index, int64_t instanceId, int effectType)
{
    juce::WeakReference<RackPresetMenus> self(this);
    mDialogs.promptPresetName(
        "Save effect preset", effectDisplayName(effectType),
        [self, target, index, instanceId, effectType](const juce::String& name)
        {
            auto* menus = self.get();
            if (menus == nullptr)
                return;
            // Held as a value because it runs either at once or after the overwrite question. In
            // the second case time has passed, so it tests the weak reference again.
            const auto save = [self, target, index, instanceId, name]
            {
                if (auto* m = self.get())
                {
                    const bool ok = m->mEffects.saveEffectPreset(name, target, index, instanceId);
                    // After a failed save the slot keeps the name it showed before, and written()
                    // reports the file.
                    if (ok)
                        m->remember(target, index, instanceId, name);
                    m->written(ok);
                }
            };
            // The lookup takes the effect type along with the name, so the question concerns
            // presets for this type of effect.
            if (menus->mEffects.presetStore().findPreset(name, effectType).isValid())
                menus->mDialogs.confirmThenRun(
                    "Overwrite preset?",
                    "A preset named " + quotedPresetName(name) + " already exists. Overwrite it?", save);
            else
                save();
        });
}

void RackPresetMenus::showEffectPresetMenu(EffectChainTarget target, int index, int64_t instanceId, int effectType,
                                           juce::Component& attachTo)
{
    // An id of 0 stands for the whole chain in remember(), so it must not get into a slot's menu.
    // Without an effect type there are no presets to list.
    if (instanceId == 0 || effectType == noEffectType)
        return;
    std::function<void(int)> result;
    auto menu = effectPresetMenu(target, index, instanceId, effectType, result);
    menu.setLookAndFeel(mMenuLook);
    // Returns at once. The callback is handed over by value, so the local `result` may end with
    // this function.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&attachTo), result);
}

// The counterpart of effectPresetMenu for a whole chain, with the same order of sections and one
// more item when the chain has hidden effects.
juce::PopupMenu RackPresetMenus::chainPresetMenu(EffectChainTarget target, int index, std::function<void(int)>& result)
{
    auto& store = mEffects.presetStore();
    juce::PopupMenu menu;
    MenuActionList list(menu);
    juce::WeakReference<RackPresetMenus> self(this);

    if (!factoryChainPresets().empty())
        menu.addSectionHeader("Factory");
    for (const auto& preset : factoryChainPresets())
        list.addAction(preset.name,
                       [self, target, index, tree = factoryChainPresetTree(preset)]
                       {
                           if (auto* menus = self.get())
                           {
                               applyChainPresetTold(menus->mEffects, menus->mDialogs, target, index, tree,
                                                    tree[ids::presetName].toString());
                               // Comes after the preset was applied, for the same reason as with a
                               // slot. When a preset was cut, the snapshot is of the chain as it
                               // was really filled, so the name is shown all the same.
                               menus->remember(target, index, 0, tree[ids::presetName].toString());
                           }
                       });
    const auto names = store.listChainPresets();
    if (!names.isEmpty())
    {
        menu.addSectionHeader("User");
        for (const auto& name : names)
            list.addAction(name,
                           [self, target, index, name]
                           {
                               if (auto* menus = self.get())
                               {
                                   // Found again by name at the choice; if it is gone, the chain
                                   // is left as it is and so is its remembered name.
                                   const auto preset = menus->mEffects.presetStore().findChainPreset(name);
                                   if (preset.isValid())
                                       applyChainPresetTold(menus->mEffects, menus->mDialogs, target, index,
                                                            preset, name);
                                   if (preset.isValid())
                                       menus->remember(target, index, 0, name);
                               }
                           });
    }
    menu.addSeparator();
    list.addAction(juce::String::fromUTF8("Save chain as\u2026"),
                   [self, target, index]
                   {
                       if (auto* menus = self.get())
                           menus->saveChainPresetAs(target, index);
                   });
    // The count is taken while the menu is built and serves only for the text and for whether the
    // item appears. The removal is given the chain, not the count.
    if (const int hidden = EffectsController::hiddenSlotCount(mEffects.findChainTree(target, index)); hidden > 0)
        list.addAction(hiddenEffectsActionText(hidden),
                       [self, target, index]
                       {
                           if (auto* menus = self.get())
                               menus->mEffects.removeHiddenEffects(target, index);
                       });
    for (const auto& name : names)
        list.addAction("Delete " + quotedPresetName(name),
                       [self, name]
                       {
                           if (self.get() == nullptr)
                               return;
                           self->mDialogs.confirmThenRun("Delete chain preset?",
                                                         "Delete the chain preset " + quotedPresetName(name) +
                                                             "? This cannot be undone.",
                                                         [self, name]
                                                         {
                                                             // The 0 stands where the effect type goes and picks
                                                             // the chain presets; an effect preset is deleted
                                                             // with its own type in that place.
                                                             if (auto* menus = self.get())
                                                                 menus->written(
                                                                     menus->mEffects.deletePreset(name, 0));
                                                         });
                       });
    result = list.resultCallback();
    return menu;
}

// Follows the steps of saveEffectPresetAs, but a chain has no display name to suggest, so the
// field starts with a fixed text.
void RackPresetMenus::saveChainPresetAs(EffectChainTarget target, int index)
{
    juce::WeakReference<RackPresetMenus> self(this);
    mDialogs.promptPresetName("Save chain preset", "My Chain",
                              [self, target, index](const juce::String& name)
                              {
                                  auto* menus = self.get();
                                  if (menus == nullptr)
                                      return;
                                  const auto save = [self, target, index, name]
                                  {
                                      if (auto* m = self.get())
                                      {
                                          const bool ok = m->mEffects.saveChainPreset(name, target, index);
                                          // Remembered under id 0, the entry for the chain itself;
                                          // the entries of its slots stay as they are.
                                          if (ok)
                                              m->remember(target, index, 0, name);
                                          m->written(ok);
                                      }
                                  };
                                  // Chain presets are looked up by name alone, so any chain preset
                                  // with this name brings up the question.
                                  if (menus->mEffects.presetStore().findChainPreset(name).isValid())
                                      self->mDialogs.confirmThenRun("Overwrite chain preset?",
                                                                    "A chain preset named " +
                                                                        quotedPresetName(name) +
                                                                        " already exists. Overwrite it?",
                                                                    save);
                                  else
                                      save();
                              });
}

void RackPresetMenus::showChainPresetMenu(EffectChainTarget target, int index, juce::Rectangle<int> screenArea,
                                          juce::Rectangle<int> window)
{
    std::function<void(int)> result;
    auto menu = chainPresetMenu(target, index, result);
    menu.setLookAndFeel(mMenuLook);
    auto options = juce::PopupMenu::Options().withTargetScreenArea(screenArea);
    // Without a look the width cannot be worked out, and without a window there is nothing to stay
    // inside; the menu then opens at the plain screen area.
    if (mMenuLook != nullptr && !window.isEmpty())
    {
        // Never narrower than the area it opens from: a menu of 180 at an area 240 wide counts as
        // 240, one of 300 stays 300.
        const int width = juce::jmax(popupMenuWidth(menu, *mMenuLook, options), screenArea.getWidth());
        // withTargetScreenArea returns changed options and leaves the old ones alone, so the
        // result has to be assigned.
        options = options.withTargetScreenArea(menuTargetInside(screenArea, width, window));
    }
    menu.showMenuAsync(options, result);
}
} // namespace ovra::ui
