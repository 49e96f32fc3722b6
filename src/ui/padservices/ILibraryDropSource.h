#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::ui
{
// The library view that samples are dropped onto the pads from, as the pads' drop sees it: its
// preview stops when a drop loads, and it writes the content hash of a loaded sample whose
// analysis was still running once the analysis ends. Held weakly. Message thread.
class ILibraryDropSource
{
public:
    virtual ~ILibraryDropSource() = default;

    virtual void stopPreview() = 0;
    // A pad loaded from the library's sample with that id; padSampleId is the pad's sample then.
    virtual void notePadLoadedFromLibrary(int pad, int64_t sampleId, const juce::String& padSampleId) = 0;
    // The library's sample with that id could not be loaded: its file is gone.
    virtual void noteSampleFileMissing(int64_t sampleId) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(ILibraryDropSource)
};
} // namespace ovra::ui
