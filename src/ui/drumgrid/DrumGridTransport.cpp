/*
 * Answers the grid's questions about play state, position and tempo from the services' hooks first
 * and from the internal transport's atomics after them. The isPlaying hook decides the source for
 * both play state and position, so the two are not mixed. Pressing play writes the internal
 * transport alone, while recording goes through the start and stop hooks.
 */
#include "ui/drumgrid/DrumGridTransport.h"

#include "sequencer/InternalTransportSource.h"
#include "ui/drumgrid/DrumGridGeometry.h"

namespace ovra::ui::drumgrid
{
bool Transport::known() const noexcept
{
    return mServices.isPlaying || mServices.transport != nullptr;
}

bool Transport::playing() const
{
    if (mServices.isPlaying)
        return mServices.isPlaying();
    return mServices.transport != nullptr && mServices.transport->playing.load();
}

double Transport::position() const
{
    if (mServices.isPlaying)
        return mServices.getPlayPosition ? mServices.getPlayPosition() : 0.0;
    return mServices.transport != nullptr ? mServices.transport->position.load() : 0.0;
}

double Transport::tempo() const
{
    if (mServices.isExternalTempo && mServices.isExternalTempo() && mServices.getExternalTempo)
        return mServices.getExternalTempo();
    return ownTempo();
}

double Transport::ownTempo() const
{
    if (mServices.getProjectTempo)
        return mServices.getProjectTempo();
    if (mServices.transport != nullptr)
        return mServices.transport->bpm.load();
    return defaultTempo;
}

bool Transport::recording() const
{
    return mServices.recording();
}

void Transport::pressPlay() const
{
    auto* transport = mServices.transport;
    if (transport == nullptr)
        return;
    if (transport->playing.load())
    {
        // Ended while the transport still plays, so the hook runs before the playing flag drops.
        if (recording() && mServices.onStopRecording)
            mServices.onStopRecording();
        transport->playing.store(false);
    }
    else
    {
        // Rewound before the flag rises, so a reader that sees playing does not start from the old
        // position.
        transport->position.store(0.0);
        transport->playing.store(true);
    }
}

void Transport::pressRecord() const
{
    const auto& hook = recording() ? mServices.onStopRecording : mServices.onStartRecording;
    if (hook)
        hook();
}
} // namespace ovra::ui::drumgrid
