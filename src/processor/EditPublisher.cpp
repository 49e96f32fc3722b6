/*
 * Follows the edit history through its change messages and passes the document's state on to the
 * engine. The mute and solo flags go straight to the engine, while the sequence goes through the
 * host, which publishes it.
 */
#include "processor/EditPublisher.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/SequencerState.h"
#include "processor/IMachineFaceHost.h"
#include "processor/Recorder.h"

namespace ovra
{
EditPublisher::EditPublisher(EditHistory& history, const Recorder& recorder, const SequencerState& sequencer,
                             AudioEngine& engine, IMachineFaceHost& publisher)
    : mHistory(history)
    , mRecorder(recorder)
    , mSequencer(sequencer)
    , mEngine(engine)
    , mPublisher(publisher)
{
    mHistory.addChangeListener(this);
}

EditPublisher::~EditPublisher()
{
    mHistory.removeChangeListener(this);
}

void EditPublisher::copyMuteSoloToEngine(const SequencerState& sequencer, AudioEngine& engine)
{
    for (int pad = 0; pad < AudioEngine::numPads; ++pad)
    {
        engine.setPadMuted(pad, sequencer.isPadMuted(pad));
        engine.setPadSoloed(pad, sequencer.isPadSoloed(pad));
    }
}

void EditPublisher::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The flags are copied on every change, even when the sequence is held back. That happens only
    // while recording, with no replay running and the take's run still open; a replay during the
    // same pass publishes at once.
    copyMuteSoloToEngine(mSequencer, mEngine);
    // The take's newest step holds the last edit when it is still open to its hits.
    if (!mRecorder.isRecording() || mHistory.isReplaying() || !mHistory.isRunOpen(mRecorder.takeSteps()))
        mPublisher.publishSequence();
}
} // namespace ovra
