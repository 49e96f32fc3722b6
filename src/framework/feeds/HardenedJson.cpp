#include "framework/feeds/HardenedJson.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace qoru::json
{
namespace
{
using Json = nlohmann::json;

bool refusedBeforeParsing(std::span<const std::uint8_t> bytes, std::size_t maxBytes)
{
    if (bytes.empty() || bytes.size() > maxBytes)
        return true;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return true;
    return std::memchr(bytes.data(), 0, bytes.size()) != nullptr;
}
} // namespace

nlohmann::json parseHardened(std::span<const std::uint8_t> bytes, std::size_t maxBytes, int maxDepth)
{
    if (refusedBeforeParsing(bytes, maxBytes))
        return Json(Json::value_t::discarded);

    bool aborted = false;
    std::vector<std::set<std::string>> openObjects;
    const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json& parsed)
    {
        if (depth > maxDepth)
        {
            aborted = true;
            return false;
        }
        switch (event)
        {
            case Json::parse_event_t::object_start:
                openObjects.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!openObjects.empty())
                    openObjects.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!openObjects.empty() &&
                    !openObjects.back().insert(parsed.get_ref<const std::string&>()).second)
                    aborted = true;
                break;
            default:
                break;
        }
        return true;
    };

    try
    {
        auto result = Json::parse(bytes.begin(), bytes.end(), check, false, false);
        if (aborted || result.is_discarded())
            return Json(Json::value_t::discarded);
        return result;
    }
    catch (...)
    {
        // Only allocation failures can get here with exceptions switched off in the parser.
        return Json(Json::value_t::discarded);
    }
}

nlohmann::json parseHardened(std::string_view text, std::size_t maxBytes, int maxDepth)
{
    return parseHardened(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        maxBytes, maxDepth);
}

bool hasOnlyKeys(const nlohmann::json& object, const KeyName* names, std::size_t count)
{
    for (const auto& member : object.items())
    {
        const auto& key = member.key();
        bool known = false;
        for (std::size_t i = 0; i < count && !known; ++i)
            known = key.size() == names[i].length && std::memcmp(key.data(), names[i].text, key.size()) == 0;
        if (!known)
            return false;
    }
    return true;
}
} // namespace qoru::json
