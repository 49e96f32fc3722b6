#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra
{
// A remote sound is read whole into memory, up to this many bytes (256 MiB); a body of this
// size or more is refused.
inline constexpr int64_t kMaxUrlBodyBytes = 268'435'456;
// How long opening a connection (and a transfer that has stalled) may take before it fails,
// so that a dead host cannot hold a job thread for good.
inline constexpr int kUrlConnectionTimeoutMs = 10'000;

struct UrlBody
{
    juce::MemoryBlock bytes;
    juce::String error; // empty on success
};

// Fetches the body of a URL (parameters in the address, at most 5 redirects). Fails with
// "Could not open URL: ", "Empty URL stream: " or "File too large (>256 MB): " followed by the
// URL's text. A body that announces its size as too large is refused before it is read.
// shouldStop is polled between chunks; when it answers true the read gives up ("Cancelled").
// Runs on the calling thread (a job thread); blocks while the network does.
UrlBody readUrlBody(const juce::URL& url, const std::function<bool()>& shouldStop = {});
} // namespace ovra
