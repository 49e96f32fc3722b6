/*
 * Answers the mixer desk's questions by reading the stores afresh on each call, and tells
 * listeners when to ask again. Changes in the project tree arrive at notifyChanged, which filters
 * them and sends mixerChanged; bank and pad selection come from the pad manager and can also move
 * the bank filter or scroll the desk. buildStripList combines the in-use rules with that filter,
 * and the other queries then describe one strip at a time. A suspend flag silences tree changes
 * while banks are rebuilt or switched, and whoever sets it has to clear it and send the news.
 */
#include "ui/mixer/MixerViewModel.h"

#include "effects/EffectChainActivity.h"
#include "framework/TellListeners.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/StripValues.h"
#include "padedit/SampleSourceLabels.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>

namespace ovra::ui
{
namespace
{
// Neutral means equal to a default StripValues, which is also what stripValues answers for an
// invalid strip.
bool isNeutralStrip(const StripValues& values)
{
    return values == StripValues();
}

// Whether an offered strip passes the bank filter; groupPads holds a group strip's pads.
bool passesBankFilter(int filter, const MixerStripRef& strip, const std::vector<int>& groupPads)
{
    if (filter == MixerViewModel::allPads)
        return true;
    if (strip.kind == MixerStripRef::Pad)
        return filter >= 0 && strip.index / 8 == filter;
    if (filter == MixerViewModel::groupsOnly)
        return true;
    // A group shows in each bank that holds one of its pads: with pads 3 and 12 it passes filters
    // 0 (3 / 8) and 1 (12 / 8).
    return std::any_of(groupPads.begin(), groupPads.end(), [filter](int pad) { return pad / 8 == filter; });
}
} // namespace

MixerViewModel::MixerViewModel(Sources sources)
    : mSources(std::move(sources))
{
    // JUCE ties a listener to the ValueTree object it was added to, not to the shared data, so the
    // model registers on its own member, which lives as long as it does.
    mSources.root.addListener(this);
    if (mSources.pads != nullptr)
        mSources.pads->addBankSwitchListener(this);
}

MixerViewModel::~MixerViewModel()
{
    // The pad manager is called here, so it must outlive the model.
    if (mSources.pads != nullptr)
        mSources.pads->removeBankSwitchListener(this);
    mSources.root.removeListener(this);
}

juce::ValueTree MixerViewModel::chainTreeFor(EffectChainTarget target, int index) const
{
    // Calling an empty std::function would throw, so a missing lookup gives an invalid tree.
    return mSources.chainTreeFor ? mSources.chainTreeFor(target, index) : juce::ValueTree();
}

bool MixerViewModel::isGroupInUse(int group) const
{
    if (mSources.groups == nullptr)
        return false;
    return isGroupInUse(group, mSources.groups->padsOfGroup(group));
}

// Ordered from cheap to costly: the strip values and the effect chain are read just for a group
// with exactly one pad. A group without pads is not in use, even if its strip is off neutral.
bool MixerViewModel::isGroupInUse(int group, const std::vector<int>& pads) const
{
    if (mSources.groups == nullptr)
        return false;
    if (pads.size() >= 2)
        return true;
    if (pads.empty())
        return false;
    if (!isNeutralStrip(mSources.groups->readStrip(group)))
        return true;
    return mSources.chainTreeFor &&
           chainHasActiveEffect(mSources.chainTreeFor(EffectChainTarget::Group, group));
}

bool MixerViewModel::anyGroupInUse() const
{
    for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
        if (isGroupInUse(group))
            return true;
    return false;
}

bool MixerViewModel::padHasInstrument(int pad) const
{
    if (mSources.pads == nullptr || !isValidPadNumber(pad))
        return false;
    // getChildWithName gives an invalid tree when there is no such child and does not create one,
    // so this query leaves the project unchanged.
    return mSources.pads->padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid();
}

MixerViewModel::StripList MixerViewModel::buildStripList() const
{
    StripList list;
    // Room for the longest list: the master, 32 groups and 32 pads.
    list.strips.reserve(65);
    // The master bypasses offer, so no filter can hide it.
    list.strips.push_back({MixerStripRef::Master, -1});
    // Called just for strips that are in use, so hiddenCount leaves out empty pads and unused
    // groups. A group with a single pad, neutral values and no active effect is neither listed nor
    // counted.
    const auto offer = [this, &list](const MixerStripRef& strip, const std::vector<int>& groupPads)
    {
        if (passesBankFilter(mBankFilter, strip, groupPads))
            list.strips.push_back(strip);
        else
            ++list.hiddenCount;
    };
    // The pads of every group, read from the tree once for the whole list.
    if (mSources.groups != nullptr)
    {
        const auto table = mSources.groups->padGroupTable();
        const std::vector<int> none;
        for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
        {
            const auto found = table.find(group);
            // A group missing from the table has no pads. Both branches are const vectors that
            // outlive the reference, so nothing is copied.
            const auto& pads = found != table.end() ? found->second : none;
            if (isGroupInUse(group, pads))
                offer({MixerStripRef::Group, group}, pads);
        }
    }
    if (mSources.pads != nullptr)
        for (int pad = 0; pad < numPads; ++pad)
            if (mSources.pads->padParameters(pad).getSampleId().isNotEmpty() || padHasInstrument(pad))
                offer({MixerStripRef::Pad, pad}, {});
    // Looks at all pads regardless of the bank filter, so a solo on a hidden pad still sets the
    // flag. The loop stops at the first one found.
    if (mSources.sequencer != nullptr)
        for (int pad = 0; pad < numPads && !list.anyPadSoloed; ++pad)
            list.anyPadSoloed = mSources.sequencer->isPadSoloed(pad);
    return list;
}

juce::String MixerViewModel::stripShortLabel(const MixerStripRef& strip) const
{
    if (strip.kind == MixerStripRef::Group && MixerGroups::isGroupNumber(strip.index))
        return "G" + juce::String(strip.index);
    // Eight pads to a bank, counted from 1: pad 31 gives 'A' + 3 and 31 % 8 + 1, so "D8".
    if (strip.kind == MixerStripRef::Pad && isValidPadNumber(strip.index))
        return juce::String::charToString(static_cast<juce::juce_wchar>('A' + strip.index / 8)) +
               juce::String(strip.index % 8 + 1);
    return {};
}

juce::String MixerViewModel::stripDisplayName(const MixerStripRef& strip) const
{
    if (strip.kind == MixerStripRef::Master)
        return "Master";
    if (strip.kind == MixerStripRef::Group)
    {
        if (!MixerGroups::isGroupNumber(strip.index))
            return {};
        return mSources.groups != nullptr ? mSources.groups->displayName(strip.index)
                                          : MixerGroups::defaultName(strip.index);
    }
    if (strip.kind != MixerStripRef::Pad || mSources.pads == nullptr || !isValidPadNumber(strip.index))
        return {};
    const auto& pad = mSources.pads->padParameters(strip.index);
    if (const auto name = pad.getTree().getProperty(ids::padName).toString(); name.isNotEmpty())
        return name;
    // An empty label falls through to the instrument and then to the short label, so a valid pad
    // does not end up nameless.
    if (pad.getSampleId().isNotEmpty())
        if (const auto label = padSourceLabel(pad); label.isNotEmpty())
            return label;
    if (padHasInstrument(strip.index))
    {
        // Each lookup on an invalid tree gives another invalid tree or an empty value, so a
        // missing plugin ends as an empty name without checks in between.
        const auto name = pad.getTree()
                              .getChildWithName(ids::padInstrument)
                              .getChildWithName(ids::hostedPlugin)
                              .getProperty(ids::pluginName)
                              .toString();
        return name.isNotEmpty() ? name : juce::String("Instrument");
    }
    return stripShortLabel(strip);
}

juce::String MixerViewModel::groupMenuLabel(int group) const
{
    juce::String label(group);
    if (mSources.groups != nullptr && MixerGroups::isGroupNumber(group) &&
        mSources.groups->hasCustomName(group))
        label << " - " << mSources.groups->displayName(group);
    return label;
}

StripValues MixerViewModel::stripValues(const MixerStripRef& strip) const
{
    if (strip.kind == MixerStripRef::Master)
        return mSources.master != nullptr ? mSources.master->readStrip() : StripValues();
    if (strip.kind == MixerStripRef::Group)
        return mSources.groups != nullptr && MixerGroups::isGroupNumber(strip.index)
                   ? mSources.groups->readStrip(strip.index)
                   : StripValues();
    if (strip.kind != MixerStripRef::Pad || mSources.pads == nullptr || !isValidPadNumber(strip.index))
        return {};
    // Pad values come from the parameter mirror, field by field. A new StripField needs its own
    // line here, or pads will show its default.
    const auto& mirror = mSources.pads->padParameters(strip.index).mirror();
    StripValues values;
    values[StripField::gain] = 0.0f;
    values[StripField::eqHigh] = mirror.getFloat(PadMirrorField::stripEqHi);
    values[StripField::eqHighMid] = mirror.getFloat(PadMirrorField::stripEqHiMid);
    values[StripField::eqLowMid] = mirror.getFloat(PadMirrorField::stripEqLoMid);
    values[StripField::eqLow] = mirror.getFloat(PadMirrorField::stripEqLow);
    values[StripField::compressor] = mirror.getFloat(PadMirrorField::stripComp);
    values[StripField::fader] = mirror.getFloat(PadMirrorField::stripFader);
    return values;
}

bool MixerViewModel::isStripMuted(const MixerStripRef& strip) const
{
    if (mSources.sequencer == nullptr)
        return false;
    if (strip.kind == MixerStripRef::Pad)
        return isValidPadNumber(strip.index) && mSources.sequencer->isPadMuted(strip.index);
    if (strip.kind != MixerStripRef::Group || mSources.groups == nullptr)
        return false;
    const auto pads = mSources.groups->padsOfGroup(strip.index);
    // Without this check an empty group would pass the loop below and count as muted.
    if (pads.empty())
        return false;
    for (const int pad : pads)
        if (!mSources.sequencer->isPadMuted(pad))
            return false;
    return true;
}

bool MixerViewModel::isStripSoloed(const MixerStripRef& strip) const
{
    if (mSources.sequencer == nullptr)
        return false;
    if (strip.kind == MixerStripRef::Pad)
        return isValidPadNumber(strip.index) && mSources.sequencer->isPadSoloed(strip.index);
    if (strip.kind != MixerStripRef::Group || mSources.groups == nullptr)
        return false;
    // One soloed pad is enough here, while muting needs them all: with pads 2 and 5, acting on pad
    // 2 alone makes the group soloed but not muted. An empty group falls through to false.
    for (const int pad : mSources.groups->padsOfGroup(strip.index))
        if (mSources.sequencer->isPadSoloed(pad))
            return true;
    return false;
}

void MixerViewModel::notifyChanged(const juce::ValueTree& changed)
{
    // Changes that arrive while suspended are dropped, not queued.
    if (mSuspended)
        return;
    // Pattern edits never change the mixer.
    for (auto tree = changed; tree.isValid(); tree = tree.getParent())
        if (tree.hasType(ids::segments))
            return;
    qoru::ui::tellListeners(mListeners, [](Listener& l) { l.mixerChanged(); });
}

void MixerViewModel::setBankFilter(int filter)
{
    if (filter != allPads && filter != groupsOnly)
    {
        // Clamped before the comparison below, so 7 counts as bank 3 and tells nobody if bank 3 is
        // already shown.
        filter = std::clamp(filter, 0, 3);
        if (mSources.pads != nullptr && mSources.pads->getActiveBank() != filter)
        {
            // The bank switch is part of this change: it is not told on its own.
            const auto wasSuspended = mSuspended;
            // The flag holds back tree changes alone; bankChanged still reaches the listeners. The
            // earlier value is restored rather than false, so a switch made during a bank rebuild
            // does not end that suspension early.
            mSuspended = true;
            mSources.pads->setActiveBank(filter);
            mSuspended = wasSuspended;
        }
    }
    // If setActiveBank calls bankChanged before returning, a desk showing one bank has already
    // taken the new filter and told its listeners there; this check prevents a second round.
    if (filter == mBankFilter)
        return;
    mBankFilter = filter;
    qoru::ui::tellListeners(mListeners, [](Listener& l) { l.mixerChanged(); });
}

void MixerViewModel::bankChanged(int newActiveBank)
{
    // A desk that shows one bank follows the machine's.
    if (mBankFilter >= 0)
        setBankFilter(newActiveBank);
    qoru::ui::tellListeners(mListeners, [newActiveBank](Listener& l) { l.padBankSelected(newActiveBank); });
}

void MixerViewModel::selectedPadChanged(int selectedPad)
{
    // The check matters because -1 / 8 is 0 in C++, so an invalid selection would scroll to the
    // first bank.
    if (isValidPadNumber(selectedPad))
        qoru::ui::tellListeners(mListeners, [selectedPad](Listener& l) { l.padBankSelected(selectedPad / 8); });
}

juce::uint32 mixerGroupColour(int group)
{
    static constexpr std::array<juce::uint32, 6> palette{0xFFD82A2A, 0xFF2A62D8, 0xFFE8C42B,
                                                         0xFF35A84C, 0xFFE87A1E, 0xFF8A45C8};
    // Group 15 gives i = 14: cycle 2 and base colour 2. Its hue turns by 0.056, it is darkened by
    // 0.22 and its saturation is multiplied by 0.955. The last group, 32, is in cycle 5.
    const int i = std::clamp(group - firstGroup, 0, numGroups - 1);
    const int cycle = i / 6;
    auto colour = juce::Colour(palette[static_cast<size_t>(i % 6)]);
    if (cycle == 0)
        return colour.getARGB();
    colour = colour.withRotatedHue(0.028f * static_cast<float>(cycle));
    const auto amount = 0.11f * static_cast<float>(cycle);
    colour = cycle % 2 == 1 ? colour.brighter(amount) : colour.darker(amount);
    // Cycle 1 keeps its full saturation (factor 1); the loss starts with cycle 2 and reaches a
    // factor of 0.82 in cycle 5.
    colour = colour.withMultipliedSaturation(1.0f - 0.045f * static_cast<float>(cycle - 1));
    // The cast picks the 8-bit overload; a plain int would be ambiguous with the float one.
    return colour.withAlpha(static_cast<juce::uint8>(0xFF)).getARGB();
}

void MixerViewModel::banksRebuilt(int)
{
    // Cleared first, so tree changes made by listeners during the calls below are heard again.
    // mixerChanged then stands in for everything dropped during the rebuild, and mixerReset
    // follows once listeners have refreshed. The bank filter keeps its value.
    mSuspended = false;
    qoru::ui::tellListeners(mListeners, [](Listener& l) { l.mixerChanged(); });
    qoru::ui::tellListeners(mListeners, [](Listener& l) { l.mixerReset(); });
}
} // namespace ovra::ui
