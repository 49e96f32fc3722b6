/*
 * Reads and writes a pad's base speed and pitch, and replays a change of both. perform and undo
 * differ only in the state they hand to apply, which writes the pad's tree and then tells the
 * callback, so whoever listens reads the new speed.
 */
#include "ui/turntable/TurntableSpeedCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/turntable/TurntableViewModel.h"

namespace ovra::ui::turntable
{
TurntableSpeedCommand::TurntableSpeedCommand(IPadManager& pads, int pad, Speed before, Speed after,
                                             Applied applied)
    : mPads(pads)
    , mPad(pad)
    , mBefore(before)
    , mAfter(after)
    , mApplied(std::move(applied))
{
}

TurntableSpeedCommand::Speed TurntableSpeedCommand::read(IPadManager& pads, int pad)
{
    Speed speed;
    // An invalid pad number reads as the defaults, 33 with no pitch.
    if (!isValidPadNumber(pad))
        return speed;
    const auto& parameters = pads.padParameters(pad);
    speed.baseRpm = parameters.getTurntableBaseRpm();
    speed.pitch = parameters.getTurntablePitch();
    return speed;
}

void TurntableSpeedCommand::write(IPadManager& pads, int pad, Speed speed)
{
    if (!isValidPadNumber(pad))
        return;
    auto tree = pads.padParameters(pad).getTree();
    tree.setProperty(ids::turntableBaseRpm, speed.baseRpm, nullptr);
    tree.setProperty(ids::turntablePitch, static_cast<double>(speed.pitch), nullptr);
    // The clean pitch is worked out from the two values just written, so Speed need not carry it
    // and an undo restores all three together.
    tree.setProperty(ids::turntableCleanPitch,
                     TurntableViewModel::cleanPitchSemitones(speed.baseRpm, static_cast<double>(speed.pitch)),
                     nullptr);
}

bool TurntableSpeedCommand::apply(Speed speed)
{
    if (!isValidPadNumber(mPad))
        return false;
    write(mPads, mPad, speed);
    if (mApplied)
        mApplied();
    return true;
}

bool TurntableSpeedCommand::perform()
{
    return apply(mAfter);
}

bool TurntableSpeedCommand::undo()
{
    return apply(mBefore);
}
} // namespace ovra::ui::turntable
