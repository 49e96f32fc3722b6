#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qoru::news
{
// One news item as shown: UTF-8 texts of the item's English texts.
struct NewsItem
{
    std::string id;
    std::string publishedAt; // YYYY-MM-DD
    std::string title;
    std::string summary;
    std::string body;
    std::string link; // empty when the item has none
};

using NewsLogger = std::function<void(std::string_view)>;

// The largest feed document read, from the network or from the cache.
inline constexpr std::size_t maxNewsFeedBytes = 524288;

// Reads a news feed document. Nothing when the document as a whole is unusable; otherwise the
// valid items for the product (items without a products list are for every product), newest
// first. Each dropped invalid item gets a log line. Never throws.
std::optional<std::vector<NewsItem>> parseNewsFeed(std::string_view text, std::string_view productKey,
                                                   const NewsLogger& logger);

// One texts object ("en" when english, which must also be printable ASCII or line feeds).
bool parseNewsItemTexts(const nlohmann::json& texts, bool english);

bool isValidDate(std::string_view text);
// 1 or more bytes of a-z, 0-9 and '-', not starting with '-'.
bool isValidProductId(std::string_view text);
// An item id: a product id of at most 63 bytes.
bool isValidNewsId(std::string_view text);
bool hasSecureScheme(std::string_view text);
bool isValidSingleLineText(std::string_view text, std::size_t maxUnits);
bool isValidBodyText(std::string_view text);
// The code points of UTF-8 text, or nothing for a bad or cut sequence.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text);
// Newer dates first, then ids in byte order.
bool newerFirst(const NewsItem& a, const NewsItem& b);
} // namespace qoru::news
