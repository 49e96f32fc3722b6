#pragma once

#include <juce_events/juce_events.h>

namespace ovra
{
class AudioEngine;
class EditHistory;
class IMachineFaceHost;
class Recorder;
class SequencerState;

// Tells the engine what the document now holds after every perform, undo and redo of the edit
// history, and after it is cleared: the sequencer mixer's mute and solo flags, and the sequence
// the machine plays. The processor owns it, so the engine follows every edit whichever views
// are open, in the program and in the plug-in with its editor closed. Commands and views do not
// publish again.
//
// While a pass is recorded the recorder publishes the hits it writes itself (once, when the pass
// ends); every other edit during the pass, and an undo or redo, is published here at once.
// Message thread only.
class EditPublisher : private juce::ChangeListener
{
public:
    EditPublisher(EditHistory& history, const Recorder& recorder, const SequencerState& sequencer,
                  AudioEngine& engine, IMachineFaceHost& publisher);
    ~EditPublisher() override;

    EditPublisher(const EditPublisher&) = delete;
    EditPublisher& operator=(const EditPublisher&) = delete;

    // Gives the engine each pad's mute and solo flag as the sequencer mixer holds them.
    static void copyMuteSoloToEngine(const SequencerState& sequencer, AudioEngine& engine);

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    EditHistory& mHistory;
    const Recorder& mRecorder;
    const SequencerState& mSequencer;
    AudioEngine& mEngine;
    IMachineFaceHost& mPublisher;
};
} // namespace ovra
