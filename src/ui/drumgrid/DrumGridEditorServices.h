#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ovra
{
class ControlRegistry;
class EditHistory;
class IPadTrigger;
class InternalTransportSource;
class SampleCache;
class SequencerState;
} // namespace ovra

namespace ovra::ui::drumgrid
{
// What the drum grid editor's owner gives it to work with, besides the pad manager, the activity
// wake and the MIDI assign controller (which it listens to, so they have setters). Not owned;
// each may stay unset, and every use tolerates a null pointer or an empty hook. Message thread.
struct DrumGridEditorServices
{
    SequencerState* sequencerState = nullptr;
    EditHistory* editHistory = nullptr;
    InternalTransportSource* transport = nullptr;
    IPadTrigger* padTrigger = nullptr;
    SampleCache* sampleCache = nullptr;
    // Where the editor's assign targets are registered while it is shown.
    ControlRegistry* controlRegistry = nullptr;

    // The editor changed the sequence: the engine takes it up.
    std::function<void()> onSequenceEdited;
    std::function<bool()> isRecording;
    std::function<void()> onStartRecording;
    std::function<void()> onStopRecording;
    std::function<void(const juce::String&)> showToast;
    std::function<bool()> isSp1200Mode;
    std::function<bool()> isPlaying;
    std::function<double()> getPlayPosition;
    std::function<bool()> isExternalTempo;
    std::function<double()> getExternalTempo;
    // Whether the machine is in Song mode: Run/Stop and Rec then play the song.
    std::function<bool()> isSongMode;
    std::function<int()> getSongStep;
    std::function<int(int)> segmentForSongStep;
    // A pad's mute or solo changed: the engine takes it up.
    std::function<void()> onMuteSoloEdited;
    std::function<std::optional<int>(const juce::String&)> createCheckpoint;
    std::function<double()> getProjectTempo;
    std::function<void(double)> setProjectTempo;

    // Whether the owner says it records now (false without the hook).
    bool recording() const { return isRecording && isRecording(); }
    bool songMode() const { return isSongMode && isSongMode(); }
};
} // namespace ovra::ui::drumgrid
