#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class IMachineFaceHost;

// Keeps the song that plays the one the project names. Whoever chooses the songs' `activeSong`
// (the song tracker's arrows, the panel, a load, an undo of a clear), in song mode the host
// publishes that song at once, so every Run/Stop plays the song every view names; and the
// Programming mode a project keeps (a load brings it) is the host's song mode. A project that
// keeps no mode leaves the mode as it is. The project tree and the host outlive it. Message
// thread only.
class ActiveSongPublisher final : private juce::ValueTree::Listener
{
public:
    ActiveSongPublisher(juce::ValueTree& project, IMachineFaceHost& host);
    ~ActiveSongPublisher() override;

    ActiveSongPublisher(const ActiveSongPublisher&) = delete;
    ActiveSongPublisher& operator=(const ActiveSongPublisher&) = delete;

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void followStoredMode(const juce::ValueTree& songs);

    juce::ValueTree& mProject;
    IMachineFaceHost& mHost;
};
} // namespace ovra
