// The texts of a sample row: name, BPM, key, length, and the pending and low-confidence marks.
#include "ui/library/LibraryBrowserViewModel.h"

#include "dsp/KeyNames.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::libraryui
{
namespace
{
// The value rounded to the nearest whole number, an exact half to the even neighbour; nothing
// for a value that is not finite or whose rounding does not fit 64 bits (a damaged library file
// may hold any double).
std::optional<int64_t> roundedWhole(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(rounded >= -limit && rounded < limit))
        return std::nullopt;
    return static_cast<int64_t>(rounded);
}

juce::String durationText(const std::optional<double>& seconds)
{
    if (!seconds)
        return "-";
    // Below a minute a length reads in seconds with one decimal: a one-shot is a fraction of a
    // second, which whole seconds would all show as 0:00.
    if (*seconds < 59.95 && roundedWhole(*seconds))
    {
        const auto tenths = roundedWhole(std::max(*seconds, 0.0) * 10.0);
        if (tenths)
            return juce::String(*tenths / 10) + "." + juce::String(*tenths % 10) + "s";
    }
    const auto total = roundedWhole(*seconds);
    if (!total)
        return "-";
    const int64_t whole = std::max<int64_t>(*total, 0);
    const int64_t rest = whole % 60;
    return juce::String(whole / 60) + ":" + (rest < 10 ? "0" : "") + juce::String(rest);
}
} // namespace

LibraryBrowserViewModel::RowTexts
LibraryBrowserViewModel::formatRowTexts(const library::LibraryStore::Record& record)
{
    RowTexts texts;
    texts.name = record.name;
    texts.bpm = "-";
    if (record.bpm)
        if (const auto bpm = roundedWhole(*record.bpm))
            texts.bpm = juce::String(*bpm);
    texts.key = "-";
    if (record.keyPc && record.tonal && *record.tonal != 0)
        texts.key = keyName(*record.keyPc, record.keyMode && *record.keyMode == 1);
    texts.duration = durationText(record.durationSeconds);
    texts.analysisPending = record.analysisStatus != "done";
    texts.unreadable = record.analysisStatus == "failed";
    texts.className = record.sampleClass.value_or(juce::String());
    texts.lowConfidence = record.classConfidence && *record.classConfidence < 0.35;
    return texts;
}

juce::String LibraryBrowserViewModel::classTagText(const RowTexts& texts)
{
    if (texts.unreadable)
        return unreadableTag;
    if (texts.className.isEmpty())
        return {};
    return texts.lowConfidence ? texts.className + "?" : texts.className;
}
} // namespace ovra::ui::libraryui
