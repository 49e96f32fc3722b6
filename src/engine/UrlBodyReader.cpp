/*
 * Downloads a URL's body chunk by chunk into one growing memory block and reports each failure as
 * text. The size limit is tested on the announced length and again on the bytes received, because
 * a server may announce no length.
 */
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

    // Read straight into the result, growing it by doubling so that a large body is copied
    // only a few times.
    UrlBody body;
    int64_t total = 0;
    if (announced > 0)
        body.bytes.setSize(static_cast<size_t>(announced), false);
    for (;;)
    {
        if (shouldStop && shouldStop())
            return failure("Cancelled");
        // Shrinks the last chunk so the block never outgrows the limit: with 268,400,000 bytes
        // read, 35,456 are asked for.
        const int wanted = static_cast<int>(std::min<int64_t>(readChunkBytes, kMaxUrlBodyBytes - total));
        const auto needed = static_cast<size_t>(total + wanted);
        // With no announced length and full reads, the block grows 65,536, 131,072, 262,144 and so
        // on.
        if (needed > body.bytes.getSize())
            body.bytes.setSize(
                std::max(needed, std::min(2 * body.bytes.getSize(), static_cast<size_t>(kMaxUrlBodyBytes))),
                false);
        // The data pointer is fetched on every pass because setSize may have moved the block.
        const int got = stream->read(static_cast<char*>(body.bytes.getData()) + total, wanted);
        if (got <= 0)
            break;
        total += got;
        if (total >= kMaxUrlBodyBytes)
            return failure(tooLarge);
    }
    stream.reset();

    if (total == 0)
        return failure("Empty URL stream: " + text);
    // Cuts off the spare room left by doubling, which was never initialised.
    body.bytes.setSize(static_cast<size_t>(total), false);
    return body;
}
} // namespace ovra
