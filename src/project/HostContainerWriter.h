#pragma once

#include "project/PreparedContainer.h"

namespace ovra::project
{
// The project container's preparation and writers as the host state drives them: the
// parts prepared by prepareContainer, handed over as a PreparedContainer, and written by the
// container writer.
class HostContainerWriter final : public IHostContainerWriter
{
public:
    void prepareHostContainer(LoadResult& result, const ProjectBundle& bundle, PreparedContainer& prepared,
                              EntryEncodeCache* cache, int mode, const juce::String* storeFolder,
                              bool* fellBack) override;
    void writeZipEntries(LoadResult& result, const ProjectBundle& bundle, const PreparedContainer& prepared,
                         juce::OutputStream& out) override;
    void writeContainerToMemory(LoadResult& result, const ProjectBundle& bundle, juce::MemoryBlock& out) override;
};
} // namespace ovra::project
