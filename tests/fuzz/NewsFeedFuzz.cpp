// The news feed reader on any bytes: a result holds only valid items, distinct, newest first.
#include "FuzzSupport.h"

#include "framework/feeds/NewsFeedFormat.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

// Treats a refused feed as a normal outcome; an accepted one is walked once, and a broken promise
// traps, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // The input has no terminating zero, so the view carries its length.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 0;
    const auto items = qoru::news::parseNewsFeed(text, "ovra", [&lines](std::string_view) { ++lines; });
    if (!items)
        return 0;
    std::set<std::string> ids;
    for (size_t i = 0; i < items->size(); ++i)
    {
        const auto& item = (*items)[i];
        // The insert yields false for an id already seen, so duplicates trap too; an empty link
        // passes.
        if (!qoru::news::isValidNewsId(item.id) || !ids.insert(item.id).second ||
            !qoru::news::isValidDate(item.publishedAt) ||
            !qoru::news::isValidSingleLineText(item.title, 120) || !qoru::news::isValidBodyText(item.body) ||
            (!item.link.empty() && !qoru::news::hasSecureScheme(item.link)))
            __builtin_trap();
        // The later item goes first: true means it belongs before its predecessor.
        if (i > 0 && qoru::news::newerFirst(item, (*items)[i - 1]))
            __builtin_trap();
    }
    return 0;
}
