/*
 * Computes the results of the waveform editor's cut, paste, crop and silence edits on plain
 * buffers. Selections arrive with an inclusive end, while spans and splices use an exclusive one,
 * and the conversion by one happens here. pasteSpan yields the span that pasteFrames replaces;
 * cropSpan and loudSpan yield a stretch to keep, which copyFrames can take as a start and a count.
 * Refusals come back as an empty optional or a failure text.
 */
#include "padedit/SelectionEdits.h"

#include "engine/SampleCache.h"
#include "padedit/BufferSplice.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra
{
const char* undoNameOf(SampleEdit edit)
{
    switch (edit)
    {
    case SampleEdit::cut:
        return "Cut";
    case SampleEdit::remove:
        return "Delete";
    case SampleEdit::paste:
        return "Paste";
    case SampleEdit::trim:
        return "Trim";
    case SampleEdit::trimSilence:
        return "Trim Silence";
    }
    return "";
}

juce::AudioBuffer<float> copyFrames(const juce::AudioBuffer<float>& source, int64_t first, int64_t count)
{
    const auto n = static_cast<int>(count);
    juce::AudioBuffer<float> out(source.getNumChannels(), n);
    // A new AudioBuffer has undefined contents, so it must be either cleared or filled in every
    // channel.
    if (source.hasBeenCleared())
        out.clear();
    else
        for (int c = 0; c < source.getNumChannels(); ++c)
            out.copyFrom(c, 0, source, c, static_cast<int>(first), n);
    return out;
}

std::optional<juce::AudioBuffer<float>> removeFrames(const juce::AudioBuffer<float>& source, int64_t start,
                                                     int64_t end)
{
    // The splice end is exclusive, hence the added one: start 10 and end 19 remove ten samples.
    // The replacement has the source's channels but no samples, so the splice only takes away.
    auto remainder = spliceBuffer(source, start, end + 1, juce::AudioBuffer<float>(source.getNumChannels(), 0));
    if (!remainder || remainder->getNumSamples() == 0)
        return std::nullopt;
    return remainder;
}

std::optional<SelectionSpan> pasteSpan(int64_t start, int64_t end, int64_t cursor, int64_t length)
{
    if (start >= 0)
        return SelectionSpan{start, end + 1};
    if (cursor < 0)
        return std::nullopt;
    // A cursor past the end is pulled back to the length, which makes the paste an append.
    const int64_t at = std::min(cursor, length);
    return SelectionSpan{at, at};
}

PasteResult pasteFrames(const juce::AudioBuffer<float>& target, double targetRate, int64_t from, int64_t to,
                        const juce::AudioBuffer<float>& clip, double clipRate)
{
    PasteResult result;
    result.failure = "Paste failed";
    if (!(targetRate > 0.0))
        return result;
    // Nothing longer than the engine can hold is made, so a huge clip allocates nothing.
    const int64_t clipFrames = conformedLength(clip, clipRate, targetRate);
    if (clipFrames < 0)
        return result;
    const int64_t n = target.getNumSamples();
    // Head, clip and remaining tail: replacing [200, 300) of 1000 samples by 50 gives 200 + 50 +
    // 700 = 950. A "to" before "from" counts as "from", so nothing is replaced. The clamp needs
    // "from" to be no greater than n.
    const int64_t resultFrames = from + clipFrames + (n - std::clamp<int64_t>(to, from, n));
    if (clipFrames > SampleCache::maxFrames || resultFrames > SampleCache::maxFrames)
    {
        result.failure = "Paste failed: sample too long";
        return result;
    }
    try
    {
        const auto converted = conformClipBuffer(clip, target.getNumChannels(), clipRate, targetRate);
        if (!converted)
            return result;
        auto spliced = spliceBuffer(target, from, to, *converted);
        if (!spliced)
        {
            // The splice gives no reason for refusing, so the length is worked out again to choose
            // the message.
            if (splicedLength(target, from, to, *converted) >= maxSpliceFrames)
                result.failure = "Paste failed: sample too long";
            return result;
        }
        const int64_t frames = converted->getNumSamples();
        if (frames < 1)
            return result;
        result.audio = std::move(spliced);
        result.inserted = frames;
        // The failure text was set at the top and is cleared here alone, so each early return
        // reports a failure.
        result.failure = nullptr;
    }
    catch (const std::bad_alloc&)
    {
        result.audio.reset();
        result.failure = "Paste failed";
    }
    return result;
}

std::optional<SelectionSpan> cropSpan(int64_t length, int64_t start, int64_t end)
{
    const int64_t first = std::min<int64_t>(std::max<int64_t>(length, 1) - 1, start);
    // With a length of 100, start 150 and end 200 give [99, 100). An end at or before the start
    // keeps one sample: 40 and 30 give [40, 41). A negative start is refused below.
    const int64_t last = first < end ? std::min(length, end) : first + 1;
    if (last - first <= 0 || first < 0)
        return std::nullopt;
    return SelectionSpan{first, last};
}

std::optional<SelectionSpan> loudSpan(const juce::AudioBuffer<float>& buffer, float threshold)
{
    const int frames = buffer.getNumSamples();
    if (frames < 1 || buffer.getNumChannels() < 1 || buffer.hasBeenCleared())
        return std::nullopt;
    const auto loudAt = [&buffer, threshold](int i)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            if (std::abs(buffer.getSample(c, i)) >= threshold)
                return true;
        return false;
    };
    int first = 0;
    while (first < frames && !loudAt(first))
        ++first;
    if (first == frames)
        return std::nullopt;
    int last = frames - 1;
    // The sample at first is known to be loud, so the backward search stops there at the latest
    // and the stretch holds at least one sample.
    while (last > first && !loudAt(last))
        --last;
    if (first == 0 && last == frames - 1)
        return std::nullopt;
    // Loud from sample 100 to 899 of 1000 gives [100, 900).
    return SelectionSpan{first, last + 1};
}
} // namespace ovra
