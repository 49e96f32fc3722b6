// The stored search of a smart collection (library.db, column query_json). Whatever the reader
// accepts, the writer writes back as a text the reader accepts again with the same query; after
// that one round the text no longer changes.
#include "FuzzSupport.h"

#include "library/SmartQueryJson.h"
#include "platform/Utf8Text.h"

#include <cmath>

namespace
{
// Numbers pass the writer's 15 significant digits; everything else must be exact.
bool nearlyEqual(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return std::abs(*a - *b) <= 1e-13 * std::max(std::abs(*a), std::abs(*b)) + 1e-300;
}

bool sameQuery(const ovra::library::SmartQuery& a, const ovra::library::SmartQuery& b)
{
    auto exact = a;
    exact.bpmMin = b.bpmMin;
    exact.bpmMax = b.bpmMax;
    exact.durMin = b.durMin;
    exact.durMax = b.durMax;
    return exact == b && nearlyEqual(a.bpmMin, b.bpmMin) && nearlyEqual(a.bpmMax, b.bpmMax) &&
           nearlyEqual(a.durMin, b.durMin) && nearlyEqual(a.durMax, b.durMax);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // Stored texts reach the reader through the checked door from outside bytes.
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text)
        return 0;
    const auto query = ovra::library::readSmartQueryJson(*text);
    if (!query)
        return 0;
    const auto written = ovra::library::writeSmartQueryJson(*query);
    const auto back = ovra::library::readSmartQueryJson(written);
    if (!back || !sameQuery(*query, *back))
        __builtin_trap();
    const auto rewritten = ovra::library::writeSmartQueryJson(*back);
    const auto again = ovra::library::readSmartQueryJson(rewritten);
    if (!again || !(*again == *back) || rewritten != ovra::library::writeSmartQueryJson(*again))
        __builtin_trap();
    return 0;
}
