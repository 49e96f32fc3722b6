#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra
{
// Plays a file once on a voice of its own that belongs to no pad (the library browser's
// preview). Message thread only.
class IPreviewPlayback
{
public:
    virtual ~IPreviewPlayback() = default;

    // Starts a preview of the file; nothing for a missing file or a folder. A newer preview
    // replaces an older one.
    virtual void previewFile(const juce::File& file) = 0;
    virtual void stopPreview() = 0;
    // The preview voice sounded in the last block.
    virtual bool isPreviewPlaying() const = 0;
    // Grows with every start of the preview voice.
    virtual int32_t previewStartCount() const = 0;
};
} // namespace ovra
