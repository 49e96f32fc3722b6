#include "engine/UrlBodyReader.h"

#include <algorithm>

namespace ovra
{
namespace
{
constexpr int readChunkBytes = 1 << 16;

UrlBody failure(const juce::String& text)
{
    UrlBody body;
    body.error = text;
    return body;
}
} // namespace

UrlBody readUrlBody(const juce::URL& url, const std::function<bool()>& shouldStop)
{
    const juce::String text = url.toString(false);
    const auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs(kUrlConnectionTimeoutMs)
                             .withNumRedirectsToFollow(5);
    auto stream = url.createInputStream(options);
    if (stream == nullptr)
        return failure("Could not open URL: " + text);

    const juce::String tooLarge = "File too large (>256 MB): " + text;
    const int64_t announced = stream->getTotalLength();
    if (announced >= kMaxUrlBodyBytes)
        return failure(tooLarge);

    UrlBody body;
    int64_t total = 0;
    {
        // Writes straight into the result's block, which is trimmed to the bytes written when
        // the stream goes.
        juce::MemoryOutputStream out(body.bytes, false);
        if (announced > 0)
            out.preallocate(static_cast<size_t>(announced));

        juce::HeapBlock<char> chunk(readChunkBytes);
        for (;;)
        {
            if (shouldStop && shouldStop())
                return failure("Cancelled");
            const int wanted = static_cast<int>(std::min<int64_t>(readChunkBytes, kMaxUrlBodyBytes - total));
            const int got = stream->read(chunk.get(), wanted);
            if (got <= 0)
                break;
            out.write(chunk.get(), static_cast<size_t>(got));
            total += got;
            if (total >= kMaxUrlBodyBytes)
                return failure(tooLarge);
        }
    }
    stream.reset();

    if (total == 0)
        return failure("Empty URL stream: " + text);
    return body;
}
} // namespace ovra
