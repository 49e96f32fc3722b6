// Fuzz target: the edit tag parser and writer, the values read back from tags and the short
// labels of sample ids.
#include "model/EditTags.h"
#include "padedit/SampleSourceLabels.h"
#include "padedit/TimestretchTags.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Sample ids are texts: a String holds valid UTF-8 only.
    const auto* chars = reinterpret_cast<const char*>(data);
    if (size > 100'000 || !juce::CharPointer_UTF8::isValidString(chars, static_cast<int>(size)))
        return 0;
    const auto text = juce::String::fromUTF8(chars, static_cast<int>(size));
    const auto tags = ovra::parseEditTags(text);
    // The written id reads back as the same base name and steps (the text itself may differ:
    // "#ig007" is written "#ig7").
    const auto again = ovra::parseEditTags(ovra::withEditTags(tags.baseName, tags.steps));
    if (again.baseName != tags.baseName || again.steps != tags.steps)
        std::abort();
    ovra::tagsThroughLastStretch(tags);
    ovra::editsThroughLastStretch(tags);
    ovra::withResampleTag(tags);

    // Values read back stay in their ranges, and the stretch read back writes a tag that parses.
    const double percent = ovra::timestretchPercentOfTags(text);
    if (!(percent >= 10.0 && percent <= 800.0))
        std::abort();
    const auto options = ovra::readTimestretchTag(text);
    if (!(options.percent >= 10.0f && options.percent <= 800.0f && options.cycleMs >= 5.0f &&
          options.cycleMs <= 50.0f))
        std::abort();
    const auto stretched = ovra::parseEditTags("x" + ovra::formatTimestretchTag(options));
    if (stretched.steps.size() != 1 || stretched.steps[0].kind != ovra::EditStep::Kind::ts)
        std::abort();
    ovra::inputGainOfTags(tags);
    ovra::sampleIdLabel(text);
    return 0;
}
