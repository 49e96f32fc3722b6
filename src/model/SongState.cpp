#include "model/SongState.h"

#include "model/Identifiers.h"
#include "model/NextId.h"
#include "model/TreeEnsure.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
SongState::SongState(juce::ValueTree& root)
    : mRoot(root)
{
}

SongState::~SongState() = default;

void SongState::ensure()
{
    mSongs = ensureChild(mRoot, ids::songs);
    ensureProperty(mSongs, ids::activeSong, defaultActiveSong);
}

void SongState::reattach()
{
    dropSongCache();
    ensure();
    resetNextStepId();
}

void SongState::dropSongCache()
{
    mSongCache.clear();
}

SongSteps& SongState::song(int number)
{
    number = juce::jlimit(0, songCount - 1, number);
    if (auto cached = mSongCache.find(number); cached != mSongCache.end())
        return *cached->second;

    // An accessor always stands on the project's own nodes, even when asked for
    // before the owner ran ensure().
    if (!mSongs.isValid())
        ensure();

    auto node = findSongNode(number);
    if (!node.isValid())
    {
        node = juce::ValueTree(ids::song);
        node.setProperty(ids::index, number, nullptr);
        mSongs.appendChild(node, nullptr);
    }

    auto& accessor = mSongCache[number];
    accessor = std::make_unique<SongSteps>(node);
    return *accessor;
}

bool SongState::songHasSteps(int number) const
{
    if (number < 0)
        return false;
    const auto node = findSongNode(number);
    return node.isValid() && node.getChildWithName(ids::steps).getNumChildren() > 0;
}

int SongState::getActiveSong() const
{
    return readInt(mSongs, ids::activeSong, defaultActiveSong);
}

std::optional<bool> SongState::storedSongMode(const juce::ValueTree& songs)
{
    if (!songs.hasProperty(ids::songMode))
        return std::nullopt;
    return readInt(songs, ids::songMode, 0) != 0;
}

void SongState::storeSongMode(bool songMode)
{
    if (!mSongs.isValid())
        ensure();
    mSongs.setProperty(ids::songMode, songMode ? 1 : 0, nullptr);
}

int SongState::takeNextStepId() noexcept
{
    return takeId(mNextStepId);
}

void SongState::resetNextStepId()
{
    if (!mSongs.isValid())
    {
        mNextStepId = 1;
        return;
    }

    int64_t largest = 0;
    for (const auto& songNode : mSongs)
    {
        if (!songNode.hasType(ids::song))
            continue;
        for (const auto& step : songNode.getChildWithName(ids::steps))
            largest = std::max<int64_t>(largest, readInt(step, ids::stepId, 0));
    }
    mNextStepId = idAfter(largest);
}

juce::ValueTree SongState::findSongNode(int number) const
{
    for (const auto& child : mSongs)
        if (child.hasType(ids::song) && readInt(child, ids::index, -1) == number)
            return child;
    return {};
}
} // namespace ovra
