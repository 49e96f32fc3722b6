/*
 * Listens to the project tree for as long as it lives and turns property changes of the songs node
 * directly under the project into host calls. A changed mode is set on the host before the
 * sequence is published; a changed active song only publishes.
 */
#include "processor/ActiveSongPublisher.h"

#include "model/Identifiers.h"
#include "model/SongState.h"
#include "processor/IMachineFaceHost.h"

namespace ovra
{
ActiveSongPublisher::ActiveSongPublisher(juce::ValueTree& project, IMachineFaceHost& host)
    : mProject(project)
    , mHost(host)
{
    mProject.addListener(this);
}

ActiveSongPublisher::~ActiveSongPublisher()
{
    mProject.removeListener(this);
}

void ActiveSongPublisher::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (!tree.hasType(ids::songs) || tree.getParent() != mProject)
        return;
    if (property == ids::songMode)
        followStoredMode(tree);
    else if (property == ids::activeSong && mHost.isSongModeOn())
        mHost.publishSequence();
}

void ActiveSongPublisher::followStoredMode(const juce::ValueTree& songs)
{
    const auto stored = SongState::storedSongMode(songs);
    // A stored mode equal to the host's ends here, so writing the same mode back publishes
    // nothing.
    if (!stored.has_value() || *stored == mHost.isSongModeOn())
        return;
    mHost.setSongModeOn(*stored);
    mHost.publishSequence();
}
} // namespace ovra
