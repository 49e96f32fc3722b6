/*
 * Runs two kinds of assignment over shared state: a click either maps the waiting Macro slot
 * through the caller's mapper or arms a control, and a learned message text is then bound to the
 * armed one. A successful Macro mapping opens a closing period, in which further clicks and
 * clearing are refused, until CloseTimer or a direct call to finishMacroClose resets the slot.
 * State changes are announced after the fields are updated, so a listener reads the new state.
 */
#include "controls/MidiAssignController.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace ovra
{
class MidiAssignController::CloseTimer : public juce::Timer
{
public:
    explicit CloseTimer(MidiAssignController& owner)
        : mOwner(owner)
    {
    }
    void timerCallback() override
    {
        // A JUCE timer repeats until it is stopped, so this makes the closing run once per start.
        stopTimer();
        mOwner.finishMacroClose();
    }

private:
    MidiAssignController& mOwner;
};

MidiAssignController::MidiAssignController(ControlRegistry& registry)
    : mRegistry(registry)
    , mCloseTimer(std::make_unique<CloseTimer>(*this))
{
}

MidiAssignController::~MidiAssignController()
{
    mCloseTimer->stopTimer();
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

template <typename Call>
void MidiAssignController::callListeners(Call&& call)
{
    // A listener may remove itself or another one while it is told.
    const auto copy = mListeners;
    for (auto* listener : copy)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            call(*listener);
}

void MidiAssignController::notifyStateChanged()
{
    callListeners([](Listener& l) { l.assignStateChanged(); });
}

void MidiAssignController::notifyStatus(const juce::String& message, bool success)
{
    callListeners([&](Listener& l) { l.assignStatusChanged(message, success); });
}

void MidiAssignController::setAssignMode(bool on)
{
    if (on == mAssignMode)
        return;
    mAssignMode = on;
    // The armed target goes with the mode; a waiting Macro slot and the bindings stay.
    if (!on)
        mArmed = {};
    notifyStateChanged();
}

void MidiAssignController::beginMacroAssign(int slot, MacroMapper mapper)
{
    // 0 stands for no waiting slot, so a negative number, such as -3, also means none.
    mPendingMacroSlot = std::max(slot, 0);
    mMacroMapper = std::move(mapper);
    notifyStateChanged();
}

void MidiAssignController::finishMacroClose()
{
    mCloseTimer->stopTimer();
    // With no slot and no closing period there is nothing to reset, so listeners are not told.
    if (!mMacroClosing && mPendingMacroSlot == 0)
        return;
    mMacroClosing = false;
    mPendingMacroSlot = 0;
    mMacroMapper = nullptr;
    notifyStateChanged();
}

bool MidiAssignController::assignMacroTarget(const ControlAddress& address)
{
    // Must come before the slot check: the slot number stays set while closing, so a second click
    // would otherwise map again.
    if (mMacroClosing)
        return false;
    if (mPendingMacroSlot > 0)
    {
        const int slot = mPendingMacroSlot;
        const auto* descriptor = mRegistry.resolve(address);
        const juce::String label = descriptor != nullptr ? descriptor->label : juce::String();
        const juce::String text = "Macro " + juce::String(slot) + " <- " + label;
        const bool mapped = mMacroMapper && mMacroMapper(slot, address);
        if (!mapped)
        {
            // The slot stays pending after a refusal or without a mapper, so the next click can
            // try another control.
            notifyStatus(text + ": map failed", false);
            return false;
        }
        notifyStatus(text, true);
        mMacroClosing = true;
        mCloseTimer->startTimer(macroCloseDelayMs);
        notifyStateChanged();
        return true;
    }
    if (address.kind == ControlAddressKind::none)
        return false;
    mArmed = address;
    notifyStateChanged();
    return true;
}

bool MidiAssignController::isArmed(const ControlAddress& address) const
{
    // The kind check keeps an empty address from matching while nothing is armed.
    return mArmed.kind != ControlAddressKind::none && mArmed == address;
}

void MidiAssignController::cancelArm()
{
    mArmed = {};
    notifyStateChanged();
}

juce::String MidiAssignController::bindingSummary(const ControlAddress& address) const
{
    juce::String first;
    int count = 0;
    for (const auto& [target, text] : mBindings)
    {
        if (target != address)
            continue;
        // The first match in learning order gives the text; three bindings that start with "CC 7"
        // read "CC 7 +2".
        if (count++ == 0)
            first = text;
    }
    if (count == 0)
        return "unbound";
    return count > 1 ? first + " +" + juce::String(count - 1) : first;
}

bool MidiAssignController::clearBindingsFor(const ControlAddress& address)
{
    if (mPendingMacroSlot > 0 || mMacroClosing)
        return false;
    const auto before = mBindings.size();
    mBindings.erase(std::remove_if(mBindings.begin(), mBindings.end(),
                                   [&](const auto& binding) { return binding.first == address; }),
                    mBindings.end());
    if (mBindings.size() == before)
        return false;
    notifyStateChanged();
    return true;
}

bool MidiAssignController::learnMessage(const juce::String& messageText)
{
    if (mArmed.kind == ControlAddressKind::none)
        return false;
    // Appends without replacing, so a second learn on the same address adds to its count.
    mBindings.emplace_back(mArmed, messageText);
    mArmed = {};
    notifyStateChanged();
    return true;
}
} // namespace ovra
