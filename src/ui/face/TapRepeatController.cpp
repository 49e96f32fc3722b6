/*
 * Keeps pads repeating while the mode is on. A press works out the pad from position and active
 * bank, starts its repeat and notes the pad number under the position; a release stops the noted
 * number, so it still hits the right pad after a bank change. Ending the mode clears the trigger's
 * repeats and the notes together.
 */
#include "ui/face/TapRepeatController.h"

#include "engine/IPadTrigger.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"

TapRepeatController::TapRepeatController(ovra::IPadTrigger& padTrigger, ovra::SequencerState& sequencerState,
                                         ovra::PadManager& padManager)
    : trigger(padTrigger)
    , sequencer(sequencerState)
    , pads(padManager)
{
}

TapRepeatController::~TapRepeatController()
{
    // Ends a mode that is still on, so the trigger must outlive this object.
    end();
}

int TapRepeatController::intervalFor(int q, int d)
{
    if (d < 1)
        return 0;
    // At d = 960 the cases give 1920, 960, 480, 320, 240, 160, 120 and 80 ticks. Divisions
    // truncate, so a very small d can yield 0, which padPressed treats as no repeat.
    switch (q)
    {
        case 1:
            return 2 * d;
        case 2:
            return d;
        case 3:
            return d / 2;
        case 4:
            return (2 * (d / 2)) / 3;
        case 5:
            return d / 4;
        case 6:
            return (2 * (d / 4)) / 3;
        case 7:
            return d / 8;
        case 8:
            return (2 * (d / 8)) / 3;
        default:
            return 0;
    }
}

int TapRepeatController::interval() const
{
    const int segment = sequencer.getActiveSegment();
    if (!sequencer.hasSegment(segment))
        return 0;
    const auto tree = sequencer.segment(segment).getSegmentTree();
    const int q = static_cast<int>(tree.getProperty(ovra::ids::quantize, 0));
    const int d = static_cast<int>(sequencer.getSequencerTree().getProperty(ovra::ids::ppqResolution, 960));
    return intervalFor(q, d);
}

void TapRepeatController::begin()
{
    active = true;
    trigger.setNoteRepeatTicks(interval());
}

void TapRepeatController::end()
{
    if (!active)
        return;
    trigger.setNoteRepeatTicks(0);
    trigger.clearNoteRepeats();
    heldPads.fill(-1);
    active = false;
}

bool TapRepeatController::padPressed(int position)
{
    if (!active || position < 0 || position > 7)
        return false;
    const int bank = pads.getActiveBank();
    // Position 3 in bank 2 is pad 19; bank 4 would start at 32 and is refused.
    const int pad = position + 8 * bank;
    if (pad >= 32)
        return false;
    const auto playable = [this](int p)
    {
        auto& parameters = pads.padParameters(p);
        return parameters.getSampleId().isNotEmpty() ||
               parameters.getTree().getChildWithName(ovra::ids::padInstrument).isValid();
    };
    bool sounds = playable(pad);
    // A pad with no sound of its own still repeats when its bank's multi mode is active and the
    // source pad is playable.
    if (!sounds)
        if (const auto* multi = pads.bankMultiMode(bank); multi != nullptr && multi->getActiveMode() != 0)
            sounds = playable(multi->getSourcePadNumber());
    if (!sounds)
        return false;
    // Read anew at each press, so a changed quantize value applies to the next pad pressed.
    const int ticks = interval();
    if (ticks <= 0)
        return false;
    auto& held = heldPads[static_cast<size_t>(position)];
    // A second press without a release may come from another bank. The earlier pad is stopped
    // before its number is overwritten, as no release could find it afterwards.
    if (held >= 0 && held != pad)
        trigger.stopNoteRepeat(held);
    trigger.startNoteRepeat(pad, ticks, 1.0f);
    held = pad;
    return true;
}

void TapRepeatController::padReleased(int position)
{
    if (position < 0 || position > 7)
        return;
    auto& held = heldPads[static_cast<size_t>(position)];
    if (held == -1)
        return;
    trigger.stopNoteRepeat(held);
    held = -1;
}
