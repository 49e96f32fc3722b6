/*
 * Turns requests to play, record and change the swing into calls on the transport, the recorder
 * and the published sequence. Where a face has set its callbacks they are asked first, and may
 * take over play and record. Without them the recorder and the transport are driven directly.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "processor/MachineSwing.h"
#include "processor/Recorder.h"

namespace ovra
{
void PluginProcessor::setPlaying(bool want)
{
    mActivityWake->raise();
    auto& transport = mEngine->getInternalTransport();
    // Past this check the request is a real change, so the code below can go by the current state
    // alone.
    if (want == transport.playing.load())
        return;
    if (faceRunStopOverride && faceRunStopOverride())
    {
        stopAllPads();
        return;
    }
    if (mRecorder->isRecording())
    {
        mRecorder->stop();
        transport.playing.store(false);
        transport.position.store(0.0);
        return;
    }
    if (transport.playing.load())
    {
        transport.playing.store(false);
        transport.position.store(0.0);
        return;
    }
    transport.position.store(0.0);
    transport.playing.store(true);
}

bool PluginProcessor::isPlaying()
{
    return mEngine->getInternalTransport().playing.load();
}

void PluginProcessor::setRecordArmed(bool want)
{
    mActivityWake->raise();
    if (want == isRecordArmed())
        return;
    // The toggle carries no wanted state, so it relies on the comparison above, which asks the
    // face's own query when one is set.
    if (faceRecordToggle)
    {
        faceRecordToggle();
        return;
    }
    if (mRecorder->isRecording())
        mRecorder->stop();
    else
        mRecorder->start();
}

bool PluginProcessor::isRecordArmed()
{
    if (faceRecordQuery)
        return faceRecordQuery();
    return mRecorder != nullptr && mRecorder->isRecording();
}

int PluginProcessor::swingIndex()
{
    return activeSegmentSwingIndex(*mSequencerState);
}

void PluginProcessor::setSwingIndex(int index)
{
    if (!setActiveSegmentSwingIndex(*mSequencerState, index))
        return;
    publishSequence();
    if (faceSwingChanged)
        faceSwingChanged();
}
} // namespace ovra
