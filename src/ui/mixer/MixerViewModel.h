#pragma once

#include "model/BankSwitchListener.h"
#include "model/EffectChainTarget.h"
#include "model/MixStateHolders.h"
#include "model/StripValues.h"
#include "ui/mixer/MixerStripRef.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace ovra::ui
{
// The mixer desk's model of the mixer. It owns no mixer data: it reads the project through the
// pad manager, the mixer groups, the master strip and the sequencer state, and a chain lookup
// handed to it, and answers which strips exist and in which order, how each is labelled and
// named, what its seven values are and whether it is muted or soloed. It holds the desk's bank
// filter, follows the project tree and the pad manager and tells its listeners when the desk
// must refresh, reset or scroll to a bank. Any store may be missing: the answers are then
// neutral (no strip, empty text, false, neutral values). Message thread only.
class MixerViewModel : private juce::ValueTree::Listener, private BankSwitchListener
{
public:
    struct Sources
    {
        IPadManager* pads = nullptr;
        MixerGroups* groups = nullptr;
        MasterStrip* master = nullptr;
        SequencerState* sequencer = nullptr;
        // The effect chain tree of a pad (0..31), a group (1..32) or the master.
        std::function<juce::ValueTree(EffectChainTarget target, int index)> chainTreeFor;
        // The project tree the model follows.
        juce::ValueTree root;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void mixerChanged() = 0;
        // The project was replaced.
        virtual void mixerReset() {}
        virtual void padBankSelected(int bank) { (void)bank; }
    };

    // The strips in desk order: the master, the groups in use, the pads holding a sample or an
    // instrument, as far as the bank filter lets them through; hiddenCount counts the groups and
    // pads it held back.
    struct StripList
    {
        std::vector<MixerStripRef> strips;
        bool anyPadSoloed = false;
        int hiddenCount = 0;
    };

    // The bank filter's two values besides a bank 0..3.
    static constexpr int allPads = -1;
    static constexpr int groupsOnly = -2;

    explicit MixerViewModel(Sources sources);
    ~MixerViewModel() override;

    MixerViewModel(const MixerViewModel&) = delete;
    MixerViewModel& operator=(const MixerViewModel&) = delete;

    const Sources& sources() const noexcept { return mSources; }

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }

    StripList buildStripList() const;
    // Two or more pads; or one pad and a strip value off neutral or an active effect.
    bool isGroupInUse(int group) const;
    bool anyGroupInUse() const;
    bool padHasInstrument(int pad) const;
    // "G3" for group 3, "B4" for pad 11; empty for the master and anything invalid.
    juce::String stripShortLabel(const MixerStripRef& strip) const;
    // "Master"; the group's name; the pad's name, its sound's label, its instrument's name,
    // else its short label.
    juce::String stripDisplayName(const MixerStripRef& strip) const;
    // "3", or "3 - Drums" for a group with a name of its own.
    juce::String groupMenuLabel(int group) const;
    // Gain, the four bands, comp and fader; a pad's gain is 0 (its level is the pad's volume),
    // the master's fader the engine's master gain. Neutral for anything invalid.
    StripValues stripValues(const MixerStripRef& strip) const;
    // A group is muted when it has pads and all of them are, soloed when any of them is.
    bool isStripMuted(const MixerStripRef& strip) const;
    bool isStripSoloed(const MixerStripRef& strip) const;
    juce::ValueTree chainTreeFor(EffectChainTarget target, int index) const;

    // allPads, groupsOnly or a bank (other values are clamped to 0..3 and made the active bank).
    // Listeners hear mixerChanged when the filter changed.
    void setBankFilter(int filter);
    int bankFilter() const noexcept { return mBankFilter; }

private:
    // isGroupInUse for a group whose pads are known.
    bool isGroupInUse(int group, const std::vector<int>& pads) const;
    void notifyChanged(const juce::ValueTree& changed);
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier&) override
    {
        notifyChanged(tree);
    }
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override { notifyChanged(parent); }
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override
    {
        notifyChanged(parent);
    }
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override { notifyChanged(parent); }
    void valueTreeParentChanged(juce::ValueTree& tree) override { notifyChanged(tree); }
    void bankChanged(int newActiveBank) override;
    void selectedPadChanged(int selectedPad) override;
    void banksWillRebuild() override { mSuspended = true; }
    void banksRebuilt(int activeBank) override;

    Sources mSources;
    juce::ListenerList<Listener> mListeners;
    bool mSuspended = false;
    int mBankFilter = allPads;
};

// The colour of group 1..32 (other numbers are taken as the nearest of them): six base colours,
// each later round of six shifted in hue, brightened and darkened in turn and less saturated.
juce::uint32 mixerGroupColour(int group);
} // namespace ovra::ui
