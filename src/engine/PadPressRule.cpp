/*
 * Asks the modes in a fixed order what a press means, notes the answer per source and pad, and
 * lets the release act on that note instead of on the modes as they stand by then.
 */
#include "engine/PadPressRule.h"

#include "engine/IPadPressModes.h"

namespace ovra
{
namespace
{
size_t sourceIndex(PadPressSource source)
{
    // Relies on the enumerators counting up from 0 (screen 0 to control 3), so a new source also
    // needs a larger padPressSourceCount.
    return static_cast<size_t>(source);
}

bool promptHearsPressesOf(PadPressSource source)
{
    // The engine's own presses reach a waiting prompt once played (follow).
    return source == PadPressSource::screen || source == PadPressSource::key;
}
} // namespace

PadPressRule::PadPressRule(IPadPressModes& modes)
    : mModes(modes)
{
    // Needed because the enum's zero value is learn, not none: a zeroed table would read as held
    // learn presses.
    for (auto& pads : mHeld)
        pads.fill(PadPressMeaning::none);
}

PadPressMeaning PadPressRule::decide(PadPressSource source, int pad, float velocity)
{
    if (mModes.learnPress(pad))
        return PadPressMeaning::learn;
    if (mModes.erasing())
    {
        // A press that erasePress turns down goes on to the pick and repeat checks, but no prompt
        // hears it.
        if (mModes.erasePress(pad))
            return PadPressMeaning::erase;
    }
    else if (promptHearsPressesOf(source))
        mModes.answerPrompt(pad);
    if (mModes.panelPick(pad))
        return PadPressMeaning::panelPick;
    if (mModes.repeatArmed() && mModes.repeatPress(pad, velocity))
    {
        // The engine does not play a repeat it did not start: a waiting prompt hears it here.
        if (!mModes.erasing() && !promptHearsPressesOf(source))
            mModes.answerPrompt(pad);
        return PadPressMeaning::repeat;
    }
    return PadPressMeaning::play;
}

PadPressMeaning PadPressRule::press(PadPressSource source, int pad, float velocity)
{
    if (!isValidPadNumber(pad))
        return PadPressMeaning::play;
    // Decided once per press: a key press of pad 5 that became erase still ends in eraseRelease(5)
    // after erasing is switched off.
    const auto meaning = decide(source, pad, velocity);
    // What plays the source holds itself.
    mHeld[sourceIndex(source)][static_cast<size_t>(pad)] =
        meaning == PadPressMeaning::play ? PadPressMeaning::none : meaning;
    return meaning;
}

PadPressMeaning PadPressRule::release(PadPressSource source, int pad)
{
    if (!isValidPadNumber(pad))
        return PadPressMeaning::none;
    auto& held = mHeld[sourceIndex(source)][static_cast<size_t>(pad)];
    const auto meaning = held;
    // Cleared before the modes are called, so a second release finds none and ends nothing twice.
    held = PadPressMeaning::none;
    if (meaning == PadPressMeaning::erase)
        mModes.eraseRelease(pad);
    else if (meaning == PadPressMeaning::repeat)
        mModes.repeatRelease(pad);
    return meaning;
}

void PadPressRule::follow(int pad)
{
    if (isValidPadNumber(pad))
        mModes.answerPrompt(pad);
}

bool PadPressRule::longPressOpensMenu() const
{
    return !mModes.panelPickHeld() && !mModes.repeatArmed();
}

PadPressMeaning PadPressRule::held(PadPressSource source, int pad) const
{
    return isValidPadNumber(pad) ? mHeld[sourceIndex(source)][static_cast<size_t>(pad)]
                                 : PadPressMeaning::none;
}
} // namespace ovra
