/*
 * Joins MIDI learn, the mapping editor and the host Macro slots into one assign mode. A click goes
 * through targetClicked, which arms learn when no Macro waits and otherwise maps the waiting Macro
 * and schedules a delayed close. The result of a learn comes back through the editor's commit
 * listener, which reports it as status text. Each start, mapping or end of a Macro run raises
 * mGeneration, so a delayed check from an earlier run can tell that it is stale. Delayed and
 * posted calls also hold a weak reference to mAliveToken and do nothing once the controller is
 * gone.
 */
#include "controls/assign/MidiAssignController.h"

#include "controls/HostSlots.h"
#include "midi/MidiLearnController.h"
#include "midi/MidiMappingEditor.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace ovra
{
namespace
{
constexpr int defaultCloseDelayMs = 450;
constexpr int macroCount = 64;
constexpr uint8_t replaceOtherBindings = 1;
} // namespace

// Registry changes reach the badges as one posted notice per turn of the message loop.
class MidiAssignController::RegistryListener final : public ControlRegistry::Listener
{
public:
    explicit RegistryListener(MidiAssignController& owner)
        : mOwner(owner)
    {
    }
    void controlRegistered(const ControlAddress&) override { mOwner.postStateChanged(); }
    void controlUnregistered(const ControlAddress&) override { mOwner.postStateChanged(); }
    void positionalTargetsChanged() override { mOwner.postStateChanged(); }

private:
    MidiAssignController& mOwner;
};

MidiAssignController::MidiAssignController(MidiLearnController& learn, MidiMappingEditor& editor,
                                           ControlRegistry& registry)
    : mLearn(learn)
    , mMappingEditor(editor)
    , mRegistry(registry)
    , mAliveToken(std::make_shared<int>(0))
{
    mRegistryListener = std::make_unique<RegistryListener>(*this);
    mRegistry.addListener(mRegistryListener.get());
    mCommitListenerId = mMappingEditor.addCommitListener(
        [this](const MidiLearnController::LearnCommit& commit, bool applied)
        {
            const auto message =
                describeMessage(static_cast<int>(commit.event.bindingClass), commit.event.number);
            const auto label = labelOf(commit.target);
            // Taken and cleared before the outcome is checked, so a failed commit cannot leave the
            // label for the next one.
            const auto previous = mPreviousTarget;
            mPreviousTarget = {};
            if (!applied)
            {
                notifyStatus("Assign failed: " + label, false);
                return;
            }
            const int slot = commit.event.slot;
            // Without a naming function, or when it returns nothing, slot 0 reads "Host" and slot
            // 2 reads "Slot 2". A full text is then "Pitch <- CC 21 (Slot 2), moved from Pan".
            juce::String slotText = mSlotName ? mSlotName(slot) : juce::String();
            if (slotText.isEmpty())
                slotText = slot == 0 ? juce::String("Host") : "Slot " + juce::String(slot);
            auto text = label + " <- " + message + " (" + slotText + ")";
            if (previous.isNotEmpty())
                text << ", moved from " << previous;
            notifyStateChanged();
            notifyStatus(text, true);
        });
    mLearn.onConflict = [this](const MidiLearnController::LearnConflict& conflict)
    {
        // Set before the commit, because the commit listener reads it and may run inside that
        // call. The conflict is accepted at once, without asking; if the commit is refused, the
        // label is dropped.
        mPreviousTarget = labelOf(conflict.existingTarget);
        if (!mLearn.commitPendingConflict())
            mPreviousTarget = {};
    };
}

MidiAssignController::~MidiAssignController()
{
    // The three callbacks refer to this controller, while the learn, editor and registry objects
    // are held by reference and can live longer, so they are detached here.
    mMappingEditor.removeCommitListener(mCommitListenerId);
    mRegistry.removeListener(mRegistryListener.get());
    mLearn.onConflict = nullptr;
}

void MidiAssignController::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void MidiAssignController::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void MidiAssignController::notifyStateChanged()
{
    // Walks a copy and checks each entry against the live list, so a listener may remove itself or
    // another one during the call.
    const auto copy = mListeners;
    for (auto* listener : copy)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->assignStateChanged();
}

void MidiAssignController::notifyStatus(const juce::String& text, bool ok)
{
    const auto copy = mListeners;
    for (auto* listener : copy)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->assignStatus(text, ok);
}

void MidiAssignController::postStateChanged()
{
    // A burst of registry changes in one turn posts one call; the later ones find the flag set.
    if (mStateNoticePosted)
        return;
    mStateNoticePosted = true;
    std::weak_ptr<int> alive = mAliveToken;
    juce::MessageManager::callAsync(
        [this, alive]
        {
            if (alive.expired())
                return;
            // Cleared before the listeners run, so a registry change made by one of them posts a
            // new notice.
            mStateNoticePosted = false;
            notifyStateChanged();
        });
}

juce::String MidiAssignController::labelOf(const ControlAddress& address) const
{
    if (const auto* resolved = mRegistry.resolve(address))
        return resolved->label;
    if (const auto* exact = mRegistry.find(address))
        return exact->label;
    return address.toString();
}

void MidiAssignController::setAssignMode(bool on)
{
    if (on)
    {
        if (mAssignMode)
            return;
        mAssignMode = true;
        notifyStateChanged();
        return;
    }
    // Switching off during a Macro run ends the run and leaves the mode off, whatever it was
    // before; endMacroAssign restores the earlier mode instead.
    if (mPendingMacro != 0 || mMacroAssigned)
    {
        mPendingMacro = 0;
        mMacroAssigned = false;
        ++mGeneration;
        if (mAssignMode)
        {
            mAssignMode = false;
            mLearn.cancel();
        }
        notifyStateChanged();
        return;
    }
    if (!mAssignMode)
        return;
    mAssignMode = false;
    mLearn.cancel();
    notifyStateChanged();
}

void MidiAssignController::beginMacroAssign(int macro)
{
    if (macro < 1 || macro > macroCount)
        return;
    // Saved at the start of a run only. Choosing Macro 5 while Macro 3 waits would otherwise save
    // the true set below, and the mode would stay on after the run.
    if (mPendingMacro == 0 && !mMacroAssigned)
        mModeBeforeMacro = mAssignMode;
    ++mGeneration;
    mMacroAssigned = false;
    mPendingMacro = macro;
    // Drops an armed learn, so that an incoming message is not bound while the Macro waits.
    mLearn.cancel();
    mAssignMode = true;
    notifyStateChanged();
}

void MidiAssignController::restoreModeAfterMacro()
{
    mAssignMode = mModeBeforeMacro;
    if (!mAssignMode)
        mLearn.cancel();
}

void MidiAssignController::endMacroAssign()
{
    if (mPendingMacro == 0 && !mMacroAssigned)
        return;
    mPendingMacro = 0;
    mMacroAssigned = false;
    ++mGeneration;
    restoreModeAfterMacro();
    notifyStateChanged();
}

bool MidiAssignController::targetClicked(const ControlAddress& address)
{
    if (mMacroAssigned)
        return true;
    if (mPendingMacro == 0)
    {
        if (mLearn.arm(address, replaceOtherBindings))
            notifyStateChanged();
        return true;
    }

    const int macro = mPendingMacro;
    const auto failed = "Macro " + juce::String(macro) + ": map failed";
    // A positional address is replaced by the control it stands for now, because the Macro is
    // mapped by that control's scope and id.
    const auto target = address.kind == ControlAddressKind::positionalSlot ? mRegistry.stableTargetFor(address)
                                                                             : address;
    if (mHostSlots == nullptr || !mMapMacro)
    {
        notifyStatus(failed, false);
        return true;
    }
    // The one path that leaves the click untaken; the Macro goes on waiting.
    if (!mHostSlots->canMapAddress(target))
        return false;

    // Looked up before mapping, since the mapping may move the target away from its old Macro. 0
    // means that no Macro holds it.
    int current = 0;
    for (int m = 1; m <= macroCount && current == 0; ++m)
        if (mHostSlots->macroScope(m) == target.scope && mHostSlots->macroId(m) == target.id)
            current = m;
    const bool mapped = mMapMacro(macro, target.scope, target.id);
    // A refusal still counts as success when this Macro already holds the target.
    if (!mapped && current != macro)
    {
        notifyStatus(failed, false);
        return true;
    }
    auto text = "Macro " + juce::String(macro) + " <- " + labelOf(target);
    if (current != 0 && current != macro)
        text << " (was Macro " << current << ")";
    mPendingMacro = 0;
    mMacroAssigned = true;
    // Time limit up to which a held mouse button can put off the close.
    mMacroDeadlineMs = juce::Time::getMillisecondCounterHiRes() + mMacroHoldLimitMs;
    ++mGeneration;
    notifyStateChanged();
    notifyStatus(text, true);
    scheduleMacroClose(mGeneration);
    return true;
}

bool MidiAssignController::armTarget(const ControlAddress& address)
{
    const bool armed = mLearn.arm(address, replaceOtherBindings);
    if (armed)
        notifyStateChanged();
    return armed;
}

bool MidiAssignController::clearBindingsFor(const ControlAddress& address)
{
    if (mPendingMacro != 0 || mMacroAssigned)
        return false;
    bool removed = false;
    // removeBinding stands left of the "or" so that it runs for each binding; the other way round,
    // nothing more would be removed after the first success.
    for (const auto& binding : mLearn.bindingsForTarget(address))
        removed = mMappingEditor.removeBinding(binding.location()) || removed;
    return removed;
}

void MidiAssignController::cancelArm()
{
    mLearn.cancel();
    notifyStateChanged();
}

bool MidiAssignController::isArmed(const ControlAddress& address) const
{
    // The phase is checked as well, so a target counts as armed only while learn is active.
    return mLearn.getPhase() != MidiLearnController::Phase::idle && mLearn.getTarget() == address;
}

bool MidiAssignController::positionalMatches(const ControlAddress& positional, const ControlAddress& stable) const
{
    const auto target = mRegistry.stableTargetFor(positional);
    return target.isValid() && target == stable;
}

juce::String MidiAssignController::bindingSummary(const ControlAddress& address) const
{
    const auto bindings = mLearn.bindingsForTarget(address);
    if (bindings.empty())
        return "unbound";
    auto text = describeMessage(static_cast<int>(bindings.front().bindingClass), bindings.front().number);
    if (bindings.size() >= 2)
        text << " +" << static_cast<int>(bindings.size() - 1);
    return text;
}

juce::String MidiAssignController::describeMessage(int messageClass, int number)
{
    // The case numbers have to match the values of the binding class, which callers cast to int.
    // Classes 2 to 4 show no number.
    switch (messageClass)
    {
        case 0:
            return juce::String(number);
        case 1:
            return "CC " + juce::String(number);
        case 2:
            return "Program";
        case 3:
            return "Pressure";
        case 4:
            return "Pitch Bend";
        default:
            return "?";
    }
}

bool MidiAssignController::mouseButtonHeld() const
{
    // This function takes precedence when set. With neither function the button counts as up, and
    // the first check closes.
    if (mMouseButtonHeld)
        return mMouseButtonHeld();
    return mPlatformMouseButtonHeld && mPlatformMouseButtonHeld();
}

void MidiAssignController::scheduleMacroClose(int generation)
{
    std::weak_ptr<int> alive = mAliveToken;
    // The delayed call cannot be cancelled, so it carries the generation it was made for. A
    // negative delay selects the default; 0 is used as it is.
    juce::Timer::callAfterDelay(mCloseDelayMs < 0 ? defaultCloseDelayMs : mCloseDelayMs,
                                [this, alive, generation]
                                {
                                    if (!alive.expired())
                                        runMacroCloseCheck(generation);
                                });
}

void MidiAssignController::runMacroCloseCheck(int generation)
{
    if (generation != mGeneration || !mMacroAssigned)
        return;
    // A held button repeats the check after another full delay: with 450 ms, a release at 1000 ms
    // closes at about 1350 ms, unless the deadline passes first.
    if (mouseButtonHeld() && juce::Time::getMillisecondCounterHiRes() < mMacroDeadlineMs)
    {
        scheduleMacroClose(generation);
        return;
    }
    mMacroAssigned = false;
    ++mGeneration;
    restoreModeAfterMacro();
    notifyStateChanged();
}
} // namespace ovra
