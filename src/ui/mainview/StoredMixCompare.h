#pragma once

#include "ui/mainview/MixStepServices.h"
#include "ui/mixer/MixerHeaderComponent.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::ui
{
class RenamePadDialog;
} // namespace ovra::ui

namespace ovra::ui::mainview
{

// The stored mixes as the mixer desk's header uses them: store the live mix as a new stored mix,
// choose one stored mix as the compare target, swap the live mix (A) with the target (B), load
// the target for good and rename it. Each change is one step of the processor's edit history
// (tag -1); refusals are notices. The chosen target's mixId is kept in the project's `mixes` node
// (`mixCompareTarget`, written outside the history and not counted as a change, so a reopened
// project shows the mix the user chose); whether the live state holds the B side is kept here and
// follows undo and redo of the swaps.
//
// The desk hooks are optional: while refreshDeskStrips and deskListsOnlyMaster are unset the
// desk counts as absent (nothing to refresh, the live mix may always be stored).
// Message thread only.
class StoredMixCompare
{
public:
    explicit StoredMixCompare(MixStepServices services);
    ~StoredMixCompare();

    StoredMixCompare(const StoredMixCompare&) = delete;
    StoredMixCompare& operator=(const StoredMixCompare&) = delete;

    // Shows a notice to the user (the main view's toast).
    std::function<void(const juce::String& text)> onNotice;
    // Asks the user before a load removes effects the mix does not hold (the text says which);
    // `load` runs when the user agrees. Unset: the load goes ahead.
    std::function<void(const juce::String& text, std::function<void()> load)> confirmRemoval;
    // Rebuilds the desk's strips.
    std::function<void()> refreshDeskStrips;
    // The desk lists no strip but the master (no group in use, no pad holding a sound). Set only
    // while the desk exists.
    std::function<bool()> deskListsOnlyMaster;

    // Stores the live mix as "Mix n" ("Define Mix") and makes it the target; refused with
    // "Nothing to save" on a desk that lists only the master and with "Mix pool full" at 99.
    void saveMixerMix();
    // Swaps between the live mix and the target ("A/B Mix"); "No mix to compare" without one.
    // The notice names the effects a swap sets aside and the strips whose effects it swapped.
    void toggleMixerAb();
    // Another stored mix becomes the target, step positions on, wrapping; not while comparing.
    void stepCompareTarget(int step);
    // Loads the target onto the live state ("Apply Mix"), ending any comparison; "No mix to
    // load" without one. A mix that does not hold effects of the live chains asks first (they
    // go with the load); the notice names the strips whose effects the mix replaced.
    void applyMixerCompareTarget();
    // Opens the dialog titled "Rename Mix" on the target's name; "No mix to rename" without a
    // target or a dialog. A committed new name is one step ("Rename Mix").
    void requestRenameMixerCompareTarget(RenamePadDialog* dialog);
    // The header's state; makes the target valid first.
    MixerHeaderComponent::AbState abState();
    // Forgets the comparison and drops the scratch mix; the target is the one the project holds
    // (a new project's: the first stored mix).
    void resetCompareState();
    // Keeps a target that names a stored mix; otherwise the first stored mix becomes the target,
    // or none (which also ends the comparison).
    void ensureMixCompareTarget();

    int compareTargetId() const noexcept { return mMixCompareTargetId; }
    bool isComparing() const noexcept { return mMixComparing; }

private:
    bool deskExists() const { return static_cast<bool>(deskListsOnlyMaster); }
    void refreshDesk();
    void notice(const juce::String& text);
    int storedMixCount() const;
    juce::String compareTargetName() const;
    void commitRename(int mixId, const juce::String& currentName, const juce::String& newName);
    // Loads the target with no question asked.
    void loadCompareTarget();
    // Makes mixId the target and writes it into the project when it differs from what it holds.
    void chooseTarget(int mixId);

    MixStepServices mServices;
    int mMixCompareTargetId = 0;
    bool mMixComparing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(StoredMixCompare)
};
} // namespace ovra::ui::mainview
