#include "ui/mixer/MixerViewModel.h"

#include "effects/EffectChainActivity.h"
#include "framework/TellListeners.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/StripValues.h"
#include "padedit/SampleSourceLabels.h"

namespace ovra
{
namespace
{
bool isNeutralStrip(const StripValues& values)
{
    return values == StripValues();
}
} // namespace

MixerViewModel::MixerViewModel(Sources sources)
    : mSources(std::move(sources))
{
    mSources.root.addListener(this);
    if (mSources.pads != nullptr)
        mSources.pads->addBankSwitchListener(this);
}

MixerViewModel::~MixerViewModel()
{
    if (mSources.pads != nullptr)
        mSources.pads->removeBankSwitchListener(this);
    mSources.root.removeListener(this);
}

juce::ValueTree MixerViewModel::chainTreeFor(EffectChainTarget target, int index) const
{
    return mSources.chainTreeFor ? mSources.chainTreeFor(target, index) : juce::ValueTree();
}

bool MixerViewModel::isGroupInUse(int group) const
{
    if (mSources.groups == nullptr)
        return false;
    const auto pads = mSources.groups->padsOfGroup(group);
    if (pads.size() >= 2)
        return true;
    if (pads.empty())
        return false;
    if (!isNeutralStrip(mSources.groups->readStrip(group)))
        return true;
    return mSources.chainTreeFor &&
           chainHasActiveEffect(mSources.chainTreeFor(EffectChainTarget::Group, group));
}

bool MixerViewModel::padHasInstrument(int pad) const
{
    if (mSources.pads == nullptr || !isValidPadNumber(pad))
        return false;
    return mSources.pads->padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid();
}

MixerViewModel::StripList MixerViewModel::buildStripList() const
{
    StripList list;
    list.strips.reserve(65);
    list.strips.push_back({MixerStripRef::Master, -1});
    for (int group = MixerGroups::firstGroup; group <= MixerGroups::lastGroup; ++group)
        if (isGroupInUse(group))
            list.strips.push_back({MixerStripRef::Group, group});
    if (mSources.pads != nullptr)
        for (int pad = 0; pad < numPads; ++pad)
            if (mSources.pads->padParameters(pad).getSampleId().isNotEmpty() || padHasInstrument(pad))
                list.strips.push_back({MixerStripRef::Pad, pad});
    if (mSources.sequencer != nullptr)
        for (int pad = 0; pad < numPads && !list.anyPadSoloed; ++pad)
            list.anyPadSoloed = mSources.sequencer->isPadSoloed(pad);
    return list;
}

juce::String MixerViewModel::stripShortLabel(const MixerStripRef& strip) const
{
    if (strip.kind == MixerStripRef::Group && MixerGroups::isGroupNumber(strip.index))
        return "G" + juce::String(strip.index);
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
    if (pad.getSampleId().isNotEmpty())
        if (const auto label = padSourceLabel(pad); label.isNotEmpty())
            return label;
    if (padHasInstrument(strip.index))
    {
        const auto name = pad.getTree()
                              .getChildWithName(ids::padInstrument)
                              .getChildWithName(ids::hostedPlugin)
                              .getProperty(ids::pluginName)
                              .toString();
        return name.isNotEmpty() ? name : juce::String("Instrument");
    }
    return stripShortLabel(strip);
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
    for (const int pad : mSources.groups->padsOfGroup(strip.index))
        if (mSources.sequencer->isPadSoloed(pad))
            return true;
    return false;
}

void MixerViewModel::notifyChanged(const juce::ValueTree& changed)
{
    if (mSuspended)
        return;
    // Pattern edits never change the mixer.
    for (auto tree = changed; tree.isValid(); tree = tree.getParent())
        if (tree.hasType(ids::segments))
            return;
    tellListeners(mListeners, [](Listener& l) { l.mixerChanged(); });
}

void MixerViewModel::bankChanged(int newActiveBank)
{
    tellListeners(mListeners, [newActiveBank](Listener& l) { l.padBankSelected(newActiveBank); });
}

void MixerViewModel::selectedPadChanged(int selectedPad)
{
    if (isValidPadNumber(selectedPad))
        tellListeners(mListeners, [selectedPad](Listener& l) { l.padBankSelected(selectedPad / 8); });
}

void MixerViewModel::banksRebuilt(int)
{
    mSuspended = false;
    tellListeners(mListeners, [](Listener& l) { l.mixerChanged(); });
    tellListeners(mListeners, [](Listener& l) { l.mixerReset(); });
}
} // namespace ovra
