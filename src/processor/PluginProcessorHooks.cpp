#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/SequencerState.h"
#include "processor/Recorder.h"
#include "sequencer/ProjectSequencingLookups.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// The index of the machine swing value nearest to the percentage; a tie keeps the lower one.
int nearestSwingIndex(double swing) noexcept
{
    int best = 0;
    double bestDistance = std::min(std::abs(swing - machineSwingValues[0]), 1e9);
    for (int i = 1; i < static_cast<int>(machineSwingValues.size()); ++i)
    {
        const double distance = std::abs(swing - machineSwingValues[static_cast<size_t>(i)]);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

void PluginProcessor::setPlaying(bool want)
{
    mActivityWake->raise();
    auto& transport = mEngine->getInternalTransport();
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
    const int active = mSequencerState->getActiveSegment();
    if (!mSequencerState->hasSegment(active))
        return 0;
    const auto segment = activeSegmentTree(*mSequencerState);
    return nearestSwingIndex(static_cast<double>(segment.getProperty(ids::swing, 50.0)));
}

void PluginProcessor::setSwingIndex(int index)
{
    index = std::clamp(index, 0, static_cast<int>(machineSwingValues.size()) - 1);
    if (index == swingIndex())
        return;
    auto segment = activeSegmentTree(*mSequencerState);
    const double value = std::clamp(static_cast<double>(machineSwingValues[static_cast<size_t>(index)]), 0.0, 100.0);
    segment.setProperty(ids::swing, value, nullptr);
    publishSequence();
    if (faceSwingChanged)
        faceSwingChanged();
}
} // namespace ovra
