/*
 * Turns mute, solo and group steps into undoable commands and answers what the strips show. The
 * queries read the flags from the sequencer and the membership from the mixer groups; the edits
 * read the same state and hand commands to the edit history. A group's mute or solo is not stored
 * here but worked out from its pads at each call.
 */
#include "processor/MixerStripSteps.h"

#include "engine/AudioEngine.h"
#include "model/ChannelParamCommand.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixerEditCommand.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParamTarget.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"

#include <algorithm>

namespace ovra
{
bool MixerStripSteps::isMuteSoloOn(bool group, int index, bool mute) const
{
    auto& sequencer = mServices.sequencer;
    const auto flag = [&sequencer, mute](int pad) { return mute ? sequencer.isPadMuted(pad) : sequencer.isPadSoloed(pad); };
    if (!group)
        return isValidPadNumber(index) && flag(index);
    const auto pads = mServices.groups.padsOfGroup(index);
    // all_of is true for an empty range, so the check for pads keeps an empty group from reading
    // as on.
    return !pads.empty() && std::all_of(pads.begin(), pads.end(), flag);
}

bool MixerStripSteps::isLampOn(bool group, int index, bool mute) const
{
    if (!group || mute)
        return isMuteSoloOn(group, index, mute);
    const auto pads = mServices.groups.padsOfGroup(index);
    // One soloed pad lights the lamp, while isMuteSoloOn reports the group as off until all its
    // pads are soloed; a toggle then solos the rest.
    return std::any_of(pads.begin(), pads.end(), [this](int pad) { return mServices.sequencer.isPadSoloed(pad); });
}

void MixerStripSteps::toggleMuteSolo(bool group, int index, bool mute, const std::function<void()>& after)
{
    auto& sequencer = mServices.sequencer;
    auto& history = mServices.history;
    const auto nameFor = [mute](bool on)
    { return mute ? (on ? "Unmute Pad" : "Mute Pad") : (on ? "Unsolo Pad" : "Solo Pad"); };
    const auto flag = [&sequencer, mute](int pad) { return mute ? sequencer.isPadMuted(pad) : sequencer.isPadSoloed(pad); };
    const int kind = mute ? MixerEditCommand::muteKind : MixerEditCommand::soloKind;

    if (!group)
    {
        if (!isValidPadNumber(index))
            return;
        const bool on = flag(index);
        history.perform(new MixerEditCommand(sequencer, index, kind, on, !on, after), index, nameFor(on));
        return;
    }
    const auto pads = mServices.groups.padsOfGroup(index);
    if (pads.empty())
        return;
    // With pads 3 and 4 in the group and only 3 muted, all is false: pad 4 alone gets a command
    // and the step is named "Mute Pad". With both muted, both are unmuted.
    const bool all = std::all_of(pads.begin(), pads.end(), flag);
    history.beginTransaction(nameFor(all));
    for (const int pad : pads)
        if (flag(pad) == all)
            history.perform(new MixerEditCommand(sequencer, pad, kind, all, !all, after), pad, nameFor(all));
    history.endTransaction();
}

int MixerStripSteps::groupOfPad(int pad) const
{
    const auto& tree = mServices.pads.padParameters(pad).getTree();
    return static_cast<int>(tree.getProperty(ids::mixGroup, tree.getProperty(ids::channelAssignment, 1)));
}

void MixerStripSteps::setPadMixGroup(int pad, int group, std::function<void()> after)
{
    if (!isValidPadNumber(pad))
        return;
    const int limit = mServices.engine.getMachineMode() != 0 ? 8 : 32;
    // In a machine mode, a pad in group 8 stepped by 1 asks for 9 and is limited to 8, its current
    // group, so no undo step is made.
    const int target = group < 1 ? 1 : std::min(group, limit);
    auto& tree = mServices.pads.padParameters(pad).getTree();
    const int current = groupOfPad(pad);
    if (target == current)
        return;
    const int channel = static_cast<int>(tree.getProperty(ids::channelAssignment, 1));
    GroupResetContext context{&mServices.groups, &mServices.chains, std::move(after)};
    // The channel goes in unchanged as both old and new, so only the group differs.
    mServices.history.perform(new ChannelParamCommand(&mServices.pads, PadParamTarget::forPad(pad),
                                                      {channel, channel, current, target}, context, false),
                              pad, "Pad Group");
}

void MixerStripSteps::stepPadGroup(int pad, int delta, std::function<void()> after)
{
    // The pad is checked here because groupOfPad looks it up without a range check.
    if (isValidPadNumber(pad))
        setPadMixGroup(pad, groupOfPad(pad) + delta, std::move(after));
}
} // namespace ovra
