#pragma once

#include "engine/LoadResult.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra
{
// Puts sounds on pads and takes them off (on-screen pads and their drops, pad editing, the
// stock kit). Message thread only.
class ISampleLoader
{
public:
    virtual ~ISampleLoader() = default;

    // Decodes and conditions the file on the calling thread and gives it to the pad.
    virtual LoadResult loadSampleFile(int pad, const juce::File& file) = 0;
    // Gives the file or URL to the pad at once and decodes it in the background. The
    // completion is called later on the message thread (never from within this call), once,
    // unless the request was superseded by a success of a newer one or the engine went away.
    virtual void assignSampleToPadAsync(int pad, const juce::URL& url,
                                        std::function<void(LoadResult)> completion) = 0;
    // Takes the sample off the pad and cuts its voices; the sound stays cached.
    virtual void clearPadSample(int pad) = 0;
    // Does whatever clearPadSample does in the object it is called on.
    virtual void deletePadSample(int pad) = 0;
};
} // namespace ovra
