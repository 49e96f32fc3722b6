/*
 * Turns pad presses into note repeats that the trigger runs by itself, at a step derived from the
 * active segment's quantize setting. Arming opens the gate; pressPad then starts a repeat and
 * notes the pad in heldPad, one slot per channel, and the release methods stop what that slot
 * names. Disarming, also done on destruction, ends the repeats and empties the slots.
 */
#include "ui/face/PadRepeatState.h"

#include "engine/IPadTrigger.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
constexpr int channelsPerBank = 8;
constexpr int multiPitchMode = 1;

bool hostsInstrument(const PadParameters& pad)
{
    return pad.getTree().getChildWithName(ids::padInstrument).isValid();
}
} // namespace

int repeatIntervalTicks(int quantize, int ppq)
{
    if (ppq <= 0)
        return 0;
    const int whole = 4 * ppq;
    switch (quantize)
    {
        case 1:
            return whole / 2;
        case 2:
            return whole / 4;
        case 3:
            return whole / 8;
        case 4:
            // A triplet takes two thirds of the straight step: at 960 ticks per quarter, whole is
            // 3840, so setting 4 gives 2 * 480 / 3 = 320. Integer division can reach 0 at very low
            // resolutions, which pressPad treats as no repeat.
            return 2 * (whole / 8) / 3;
        case 5:
            return whole / 16;
        case 6:
            return 2 * (whole / 16) / 3;
        case 7:
            return whole / 32;
        case 8:
            return 2 * (whole / 32) / 3;
        default:
            return 0;
    }
}

PadRepeatState::PadRepeatState(IPadTrigger& padTrigger, SequencerState& sequencerState,
                               PadManager& padManager)
    : trigger(&padTrigger)
    , sequencer(&sequencerState)
    , pads(&padManager)
{
}

PadRepeatState::~PadRepeatState()
{
    disarm();
}

int PadRepeatState::currentIntervalTicks() const
{
    // Read without creating the active segment when it does not exist yet (no quantize then).
    const int segment = std::clamp(sequencer->getActiveSegment(), 0, SequencerState::segmentCount - 1);
    const int quantize =
        sequencer->hasSegment(segment)
            ? static_cast<int>(sequencer->segment(segment).getSegmentTree().getProperty(ids::quantize, 0))
            : 0;
    const int ppq = static_cast<int>(sequencer->getSequencerTree().getProperty(ids::ppqResolution, 960));
    return repeatIntervalTicks(quantize, ppq);
}

void PadRepeatState::arm()
{
    armed = true;
    trigger->setNoteRepeatTicks(currentIntervalTicks());
}

void PadRepeatState::disarm()
{
    // An object that was never armed leaves the trigger alone, also when it is destroyed.
    if (!armed)
        return;
    trigger->setNoteRepeatTicks(0);
    trigger->clearNoteRepeats();
    heldPad.fill(-1);
    armed = false;
}

bool PadRepeatState::isPlayable(int pad) const
{
    const int bank = pad / channelsPerBank;
    const auto* multi = pads->bankMultiMode(bank);
    const int mode = multi != nullptr ? multi->getActiveMode() : 0;
    const int source = multi != nullptr ? multi->getSourcePadNumber() : pad;
    const int soundPad = mode != 0 ? source : pad;
    if (pads->padParameters(soundPad).getSampleId().isNotEmpty())
        return true;
    if (hostsInstrument(pads->padParameters(pad)))
        return true;
    return mode == multiPitchMode && hostsInstrument(pads->padParameters(source));
}

bool PadRepeatState::pressChannel(int channel)
{
    // Without the upper bound, channel 8 would reach the first pad of the next bank.
    if (channel < 0 || channel >= channelsPerBank)
        return false;
    return pressPad(pads->getActiveBank() * channelsPerBank + channel, 1.0f);
}

bool PadRepeatState::pressPad(int pad, float velocity)
{
    if (!armed || !isValidPadNumber(pad))
        return false;
    const int ticks = currentIntervalTicks();
    if (ticks <= 0 || !isPlayable(pad))
        return false;
    // Pads of the same channel in different banks share a slot: with 3 held, pressing 11 stops 3
    // before 11 starts. A refused press has returned by now, so it leaves the held pad repeating.
    auto& held = heldPad[static_cast<size_t>(pad % channelsPerBank)];
    if (held >= 0 && held != pad)
        trigger->stopNoteRepeat(held);
    trigger->startNoteRepeat(pad, ticks, velocity);
    held = pad;
    return true;
}

void PadRepeatState::releasePad(int pad)
{
    // A late release is ignored once another pad took the channel: after 3 and then 11, letting go
    // of 3 must not stop 11.
    if (isValidPadNumber(pad) && heldPad[static_cast<size_t>(pad % channelsPerBank)] == pad)
        releaseChannel(pad % channelsPerBank);
}

void PadRepeatState::releaseChannel(int channel)
{
    if (channel < 0 || channel >= channelsPerBank)
        return;
    auto& held = heldPad[static_cast<size_t>(channel)];
    if (held == -1)
        return;
    trigger->stopNoteRepeat(held);
    held = -1;
}
} // namespace ovra::ui
