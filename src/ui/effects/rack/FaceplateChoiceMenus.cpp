/*
 * Builds the popup menus for a faceplate's choices and turns the picked item into one call on the
 * effects controller. Each menu builder looks the effect up by chain and instance id, fills the
 * menu and hands back a callback; the show functions pass both to one asynchronous popup. Because
 * the answer comes later, the callback holds a weak reference and the ids, not the slot or the
 * effect, and looks everything up again before it writes. An empty callback means there is nothing
 * to open.
 */
#include "ui/effects/rack/FaceplateChoiceMenus.h"

#include "effectcontrol/EffectsController.h"
#include "effects/Effect.h"
#include "effects/EffectChain.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"
#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
// Item ids start at 1 because JUCE reports a dismissed menu as 0. Pads take 2 to 33 and groups 34
// to 65; the group range must follow the pad range directly, as the ticks in sidechainMenu() count
// sources straight through both.
constexpr int sidechainNoneItem = 1;
constexpr int sidechainFirstPadItem = 2;
constexpr int sidechainFirstGroupItem = 34;
constexpr int sidechainPadSources = numPads;
constexpr int sidechainGroupSources = 32;

// Sources below the pad count are pads and the rest are groups counted from 1, so source 32 reads
// "Group 1".
juce::String defaultSidechainSourceLabel(int source)
{
    if (source < sidechainPadSources)
        return "Pad " + padDisplayName(source);
    return "Group " + juce::String(source - sidechainPadSources + 1);
}

// Makes a throwaway effect of the slot's type, only to read its parameter table and abilities; it
// never joins a chain. The result is null for a slot whose type text is not known.
std::unique_ptr<Effect> temporaryEffectOfSlot(const juce::ValueTree& slot)
{
    const int type = effectTypeFromId(slot.getProperty(ids::effectType).toString());
    return type != noEffectType ? createEffect(static_cast<EffectType>(type)) : nullptr;
}

bool slotHasSidechainInput(const juce::ValueTree& slot)
{
    const auto effect = slot.isValid() ? temporaryEffectOfSlot(slot) : nullptr;
    return effect != nullptr && effect->usesSidechain();
}

// The source text an item of the sidechain menu writes.
juce::String sidechainSourceOfItem(int item)
{
    // Pads are written from 0 and channels from 1: item 2 gives "pad:0", item 33 "pad:31", item 34
    // "channel:1" and item 65 "channel:32". The "None" item matches neither range and gives an
    // empty text.
    if (item >= sidechainFirstPadItem && item < sidechainFirstPadItem + sidechainPadSources)
        return "pad:" + juce::String(item - sidechainFirstPadItem);
    if (item >= sidechainFirstGroupItem && item < sidechainFirstGroupItem + sidechainGroupSources)
        return "channel:" + juce::String(item - sidechainFirstGroupItem + 1);
    return {};
}

// The pointer leads into the effect's own table, so callers keep the effect alive while they read
// it. Null when no parameter has this id.
const EffectParamDescriptor* choiceDescriptorOf(const Effect& effect, const juce::String& key)
{
    const auto& table = effect.getParameterTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&key](const EffectParamDescriptor& d) { return d.id == key; });
    return found != table.end() ? &*found : nullptr;
}

// The parameter ids on the hosted effect's knobs, in knob order (at most six).
juce::StringArray hostedKnobIdsOf(const HostedEffect& hosted)
{
    juce::StringArray knobs;
    const auto& table = hosted.getParameterTable();
    for (size_t i = 0; i < table.size() && knobs.size() < HostedEffect::knobCount; ++i)
        knobs.add(table[i].id);
    return knobs;
}
} // namespace

FaceplateChoiceMenus::FaceplateChoiceMenus(EffectsController& effects, juce::LookAndFeel* menuLook)
    : mEffects(effects), mMenuLook(menuLook)
{
}

FaceplateChoiceMenus::~FaceplateChoiceMenus() = default;

// Looks the slot up anew on each call, so an effect that was removed or moved to another chain
// comes back as an invalid tree. Id 0 stands for no effect.
juce::ValueTree FaceplateChoiceMenus::liveSlot(EffectChainTarget target, int index, int64_t instanceId) const
{
    if (instanceId == 0)
        return {};
    return EffectsController::findSlotById(mEffects.findChainTree(target, index), instanceId);
}

// The effect must be in the chain's stored tree and also run as a loaded hosted effect; otherwise
// the result is null. Callers use the pointer at once and do not keep it in a callback, since the
// effect may go while a menu is open.
HostedEffect* FaceplateChoiceMenus::loadedHostedEffect(EffectChainTarget target, int index, int64_t instanceId) const
{
    if (!liveSlot(target, index, instanceId).isValid())
        return nullptr;
    auto* hosted = dynamic_cast<HostedEffect*>(mEffects.runningChain(target, index).findEffect(instanceId));
    return hosted != nullptr && hosted->isLoaded() ? hosted : nullptr;
}

void FaceplateChoiceMenus::show(juce::PopupMenu menu, juce::Rectangle<int> screenArea, std::function<void(int)> result)
{
    // The builders leave the callback empty when they have no menu to offer, so no empty popup
    // appears.
    if (!result)
        return;
    menu.setLookAndFeel(mMenuLook);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(screenArea), std::move(result));
}

juce::PopupMenu FaceplateChoiceMenus::sidechainMenu(EffectChainTarget target, int index, int64_t instanceId,
                                                    std::function<void(int)>& result, std::function<void()> onApplied)
{
    // Cleared first, so each early return leaves the caller an empty callback along with the empty
    // menu.
    result = {};
    const auto slot = liveSlot(target, index, instanceId);
    if (!slotHasSidechainInput(slot))
        return {};
    const int source = EffectChain::parseChainId(slot.getProperty(ids::sidechainSource).toString());
    const auto label = sourceLabel ? sourceLabel : std::function<juce::String(int)>(defaultSidechainSourceLabel);

    juce::PopupMenu menu;
    menu.addItem(sidechainNoneItem, "None", true, source < 0);
    juce::PopupMenu pads;
    // The tick compares item ids: source 5 ticks item 7, the sixth pad. The groups below use the
    // same offset, so source 33 ticks item 35, the second group.
    for (int p = 0; p < sidechainPadSources; ++p)
        pads.addItem(sidechainFirstPadItem + p, label(p), true, sidechainFirstPadItem + p == source + sidechainFirstPadItem);
    menu.addSubMenu("Pad", pads);
    juce::PopupMenu groups;
    for (int g = 0; g < sidechainGroupSources; ++g)
        groups.addItem(sidechainFirstGroupItem + g, label(sidechainPadSources + g), true, sidechainFirstGroupItem + g == source + sidechainFirstPadItem);
    menu.addSubMenu("Group", groups);

    juce::WeakReference<FaceplateChoiceMenus> self(this);
    result = [self, target, index, instanceId, onApplied](int item)
    {
        auto* menus = self.get();
        // The answer may come after this object or the effect has gone, or with 0 for a dismissed
        // menu; in these cases nothing is written.
        if (menus == nullptr || item <= 0 || !slotHasSidechainInput(menus->liveSlot(target, index, instanceId)))
            return;
        menus->mEffects.setSidechainSource(target, index, instanceId, sidechainSourceOfItem(item));
        // Runs after the write, so a repaint started here already finds the new source.
        if (onApplied)
            onApplied();
    };
    return menu;
}

juce::PopupMenu FaceplateChoiceMenus::enumMenu(EffectChainTarget target, int index, int64_t instanceId,
                                               const juce::String& key, std::function<void(int)>& result,
                                               std::function<void(const juce::String&)> onApplied)
{
    result = {};
    const auto slot = liveSlot(target, index, instanceId);
    const auto effect = slot.isValid() && key.isNotEmpty() ? temporaryEffectOfSlot(slot) : nullptr;
    const auto* descriptor = effect != nullptr ? choiceDescriptorOf(*effect, key) : nullptr;
    if (descriptor == nullptr || descriptor->choices.isEmpty())
        return {};
    const int n = descriptor->choices.size();
    // A parameter that was never stored counts as its default. The value is rounded and held to
    // the list, so with three choices a stored 5 ticks the last one.
    const auto stored = slot.getChildWithName(ids::effectParams).getProperty(key, descriptor->defaultValue);
    const int current = juce::jlimit(0, n - 1, juce::roundToInt(static_cast<float>(stored)));

    juce::PopupMenu menu;
    // Item ids are the choice index plus one, which keeps 0 free for a dismissed menu.
    for (int i = 0; i < n; ++i)
        menu.addItem(i + 1, descriptor->choices[i], true, i == current);

    juce::WeakReference<FaceplateChoiceMenus> self(this);
    result = [self, target, index, instanceId, key, onApplied](int item)
    {
        auto* menus = self.get();
        if (menus == nullptr || item < 1)
            return;
        const auto now = menus->liveSlot(target, index, instanceId);
        // The choices are read again from a fresh effect, because the one used to build the menu
        // was destroyed when enumMenu() returned.
        const auto fresh = now.isValid() ? temporaryEffectOfSlot(now) : nullptr;
        const auto* d = fresh != nullptr ? choiceDescriptorOf(*fresh, key) : nullptr;
        if (d == nullptr || d->choices.isEmpty())
            return;
        // Item 3 writes the value 2; the upper limit keeps the index inside the list as it is now.
        const int choice = std::min(d->choices.size() - 1, item - 1);
        menus->mEffects.setParam(target, index, instanceId, key, static_cast<float>(choice));
        if (onApplied)
            onApplied(d->choices[choice]);
    };
    return menu;
}

juce::PopupMenu FaceplateChoiceMenus::hostedKnobParamMenu(EffectChainTarget target, int index, int64_t instanceId,
                                                          int knob, std::function<void(int)>& result)
{
    result = {};
    if (knob < 0 || knob >= HostedEffect::knobCount)
        return {};
    const auto* hosted = loadedHostedEffect(target, index, instanceId);
    if (hosted == nullptr)
        return {};
    const auto knobs = hostedKnobIdsOf(*hosted);
    // A plug-in with fewer parameters than knobs leaves the last knobs without one, and those open
    // no menu.
    if (knob >= knobs.size())
        return {};
    const auto shown = knobs[knob];
    // The ids are copied into the callback in menu order, so that an item still means the
    // parameter it showed even if the plug-in's list changes meanwhile.
    juce::StringArray ids;
    juce::StringArray names;
    for (const auto& parameter : hosted->getKnobChoices())
    {
        ids.add(parameter.id);
        names.add(parameter.name.isNotEmpty() ? parameter.name : parameter.id);
    }
    const int count = ids.size();

    juce::PopupMenu menu;
    if (count <= paramsPerSubmenu)
    {
        for (int i = 0; i < count; ++i)
            menu.addItem(i + 1, names[i], true, ids[i] == shown);
    }
    else
    {
        // With 100 parameters this gives "Parameters 1-40", "41-80" and "81-100". Item ids run on
        // across the submenus, so item 41 is the first of the second one and ids[item - 1] fits
        // them all.
        for (int first = 0; first < count; first += paramsPerSubmenu)
        {
            const int last = std::min(count, first + paramsPerSubmenu);
            juce::PopupMenu part;
            bool holdsShown = false;
            for (int i = first; i < last; ++i)
            {
                part.addItem(i + 1, names[i], true, ids[i] == shown);
                holdsShown = holdsShown || ids[i] == shown;
            }
            // Ticks the submenu that holds the knob's present parameter, so it can be found
            // without opening each one.
            menu.addSubMenu("Parameters " + juce::String(first + 1) + "-" + juce::String(last), part, true, nullptr,
                            holdsShown);
        }
    }

    juce::WeakReference<FaceplateChoiceMenus> self(this);
    result = [self, target, index, instanceId, knob, ids](int item)
    {
        auto* menus = self.get();
        if (menus == nullptr || item <= 0 || item > ids.size())
            return;
        const auto chosen = ids[item - 1];
        const auto* now = chosen.isNotEmpty() ? menus->loadedHostedEffect(target, index, instanceId) : nullptr;
        if (now == nullptr)
            return;
        const auto knobsNow = hostedKnobIdsOf(*now);
        if (knob >= knobsNow.size())
            return;
        // The controller gets one entry for each knob; knobs without a parameter are passed as
        // empty texts.
        juce::StringArray list;
        for (int j = 0; j < HostedEffect::knobCount; ++j)
            list.add(j < knobsNow.size() ? knobsNow[j] : juce::String());
        const auto old = list[knob];
        const auto table = now->getKnobChoices();
        const bool stillThere = std::any_of(table.begin(), table.end(),
                                            [&chosen](const EffectParamDescriptor& d) { return d.id == chosen; });
        // Picking the parameter already on the knob makes no edit, nor does one the plug-in no
        // longer offers.
        if (chosen == old || !stillThere)
            return;
        // Swaps instead of duplicating: with A B C on the first three knobs, choosing C for the
        // first gives C B A.
        if (const int other = list.indexOf(chosen); other >= 0)
            list.set(other, old);
        list.set(knob, chosen);
        menus->mEffects.setHostedKnobParams(target, index, instanceId, list);
    };
    return menu;
}

void FaceplateChoiceMenus::showSidechainMenu(EffectChainTarget target, int index, int64_t instanceId,
                                             juce::Rectangle<int> screenArea, std::function<void()> onApplied)
{
    std::function<void(int)> result;
    auto menu = sidechainMenu(target, index, instanceId, result, std::move(onApplied));
    // The builder has to run first, in its own statement, as it fills `result`, which is then
    // moved into the popup. The other two show functions work the same way.
    show(std::move(menu), screenArea, std::move(result));
}

void FaceplateChoiceMenus::showEnumMenu(EffectChainTarget target, int index, int64_t instanceId,
                                        const juce::String& key, juce::Rectangle<int> screenArea,
                                        std::function<void(const juce::String&)> onApplied)
{
    std::function<void(int)> result;
    auto menu = enumMenu(target, index, instanceId, key, result, std::move(onApplied));
    show(std::move(menu), screenArea, std::move(result));
}

void FaceplateChoiceMenus::showHostedKnobParamMenu(EffectChainTarget target, int index, int64_t instanceId, int knob,
                                                   juce::Rectangle<int> screenArea)
{
    std::function<void(int)> result;
    auto menu = hostedKnobParamMenu(target, index, instanceId, knob, result);
    show(std::move(menu), screenArea, std::move(result));
}
} // namespace ovra::ui
