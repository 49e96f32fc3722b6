#include "framework/feeds/HardenedJson.h"

#include <algorithm>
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

// What the parser does not check itself, read in one pass of its own before the document is
// built: the depth, and a key named twice in one object. (The parser's callback form checks the
// same while it builds, but walks the whole parent after every value it keeps: a feed of many
// sibling objects takes time growing with the square of their number.)
class StructureCheck final : public nlohmann::json_sax<Json>
{
public:
    explicit StructureCheck(int maxDepth)
        : mMaxDepth(static_cast<std::size_t>(std::max(maxDepth, 0)))
    {
    }

    bool null() override { return inside(); }
    bool boolean(bool) override { return inside(); }
    bool number_integer(number_integer_t) override { return inside(); }
    bool number_unsigned(number_unsigned_t) override { return inside(); }
    bool number_float(number_float_t, const string_t&) override { return inside(); }
    bool string(string_t&) override { return inside(); }
    bool binary(binary_t&) override { return inside(); }

    bool start_object(std::size_t) override
    {
        if (!open())
            return false;
        mKeys.emplace_back();
        return true;
    }
    bool key(string_t& name) override { return inside() && mKeys.back().insert(name).second; }
    bool end_object() override
    {
        mKeys.pop_back();
        return close();
    }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A value, a key or a container's start is allowed within at most mMaxDepth open containers.
    bool inside() const { return mOpen <= mMaxDepth; }
    bool open()
    {
        if (!inside())
            return false;
        ++mOpen;
        return true;
    }
    bool close()
    {
        --mOpen;
        return true;
    }

    const std::size_t mMaxDepth;
    std::size_t mOpen = 0;
    std::vector<std::set<std::string>> mKeys;
};
} // namespace

nlohmann::json parseHardened(std::span<const std::uint8_t> bytes, std::size_t maxBytes, int maxDepth)
{
    if (refusedBeforeParsing(bytes, maxBytes))
        return Json(Json::value_t::discarded);

    try
    {
        StructureCheck check(maxDepth);
        if (!Json::sax_parse(bytes.begin(), bytes.end(), &check, nlohmann::json::input_format_t::json, true, false))
            return Json(Json::value_t::discarded);
        auto result = Json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
        if (result.is_discarded())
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
