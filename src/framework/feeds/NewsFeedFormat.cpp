/*
 * Turns an outside feed document into a checked, sorted list of items for one product. Failure has
 * two levels: a bad root, version or items array refuses the document, while a bad item is logged
 * and dropped alone. Each item passes its checks before any of its text is copied, and later steps
 * rely on the types those checks proved. The text rules work on decoded code points and count
 * length in UTF-16 units, not bytes.
 */
#include "framework/feeds/NewsFeedFormat.h"

#include "framework/feeds/HardenedJson.h"
#include "framework/feeds/WebAddress.h"

#include <algorithm>
#include <set>

namespace qoru::news
{
namespace
{
using Json = nlohmann::json;

// Each number is the byte length of the name beside it, 13 for "schemaVersion", and must change
// with it. A member not listed here is an error: at the root it refuses the whole document,
// further down it drops the item.
constexpr json::KeyName rootKeys[] = {{"schemaVersion", 13}, {"items", 5}};
constexpr json::KeyName itemKeys[] = {
    {"id", 2}, {"publishedAt", 11}, {"products", 8}, {"link", 4}, {"text", 4}};
constexpr json::KeyName languageKeys[] = {{"en", 2}, {"fr", 2}};
constexpr json::KeyName textKeys[] = {{"title", 5}, {"summary", 7}, {"body", 4}};

constexpr std::size_t maxTitleUnits = 120;
constexpr std::size_t maxSummaryUnits = 400;
constexpr std::size_t maxBodyUnits = 20000;

// Takes in line ends and the byte-order mark U+FEFF, but not the zero-width space U+200B, which
// therefore counts as visible text.
bool isWhitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// Code points above U+FFFF take a surrogate pair: U+1F600 counts 2, U+00E9 counts 1 although it
// has two bytes in UTF-8.
std::size_t utf16Units(const std::vector<char32_t>& codePoints)
{
    std::size_t units = 0;
    for (char32_t c : codePoints)
        units += c > 0xFFFF ? 2 : 1;
    return units;
}

bool isPrintableAsciiOrLineFeed(std::string_view text)
{
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative, below 0x20,
    // or above 0x7E.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '\n' || (c >= 0x20 && c <= 0x7E); });
}

bool isPrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Null means missing or not a string alike, so a caller with an optional member must test for its
// presence first. The pointer looks into the object and lasts as long as that value stays
// unchanged.
const std::string* stringMember(const Json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return nullptr;
    return &it->get_ref<const std::string&>();
}

bool isValidProducts(const Json& products)
{
    // An empty list is an error, unlike a missing one, which stands for every product.
    if (!products.is_array() || products.empty())
        return false;
    std::set<std::string> seen;
    for (const auto& product : products)
    {
        if (!product.is_string())
            return false;
        const auto& id = product.get_ref<const std::string&>();
        // The insert fails on a repeated id, so a list naming one product twice drops the item.
        if (!isValidProductId(id) || !seen.insert(id).second)
            return false;
    }
    return true;
}

bool isValidLink(std::string_view link)
{
    return hasSecureScheme(link) && isPrintableAscii(link) && net::isValidWebAddress(link);
}

// The checks of one item in their order; the kept item when it passes.
std::optional<NewsItem> validItem(const Json& item)
{
    if (!item.is_object() || !json::hasOnlyKeys(item, itemKeys))
        return std::nullopt;
    const auto* id = stringMember(item, "id");
    if (id == nullptr || !isValidNewsId(*id))
        return std::nullopt;
    const auto* date = stringMember(item, "publishedAt");
    if (date == nullptr || !isValidDate(*date))
        return std::nullopt;
    if (const auto products = item.find("products"); products != item.end() && !isValidProducts(*products))
        return std::nullopt;
    const std::string* link = nullptr;
    // Presence is tested apart from type, so a link that is a number or null drops the item
    // instead of passing as absent.
    if (item.contains("link"))
    {
        link = stringMember(item, "link");
        if (link == nullptr || !isValidLink(*link))
            return std::nullopt;
    }
    const auto text = item.find("text");
    if (text == item.end() || !text->is_object() || !json::hasOnlyKeys(*text, languageKeys))
        return std::nullopt;
    const auto english = text->find("en");
    if (english == text->end() || !parseNewsItemTexts(*english, true))
        return std::nullopt;
    // The French texts are not kept, yet a faulty set drops the item; leaving them out is fine.
    if (const auto french = text->find("fr"); french != text->end() && !parseNewsItemTexts(*french, false))
        return std::nullopt;

    NewsItem kept;
    kept.id = *id;
    kept.publishedAt = *date;
    // parseNewsItemTexts has shown that these three members exist and are strings, so at() and
    // get() don't throw here.
    kept.title = english->at("title").get<std::string>();
    kept.summary = english->at("summary").get<std::string>();
    kept.body = english->at("body").get<std::string>();
    if (link != nullptr)
        kept.link = *link;
    return kept;
}

// Call it after validItem has accepted the item: get_ref throws on an entry that isn't a string.
bool listsProduct(const Json& item, std::string_view productKey)
{
    const auto products = item.find("products");
    if (products == item.end())
        return true;
    return std::any_of(products->begin(), products->end(),
                       [productKey](const Json& p) { return p.get_ref<const std::string&>() == productKey; });
}

std::string labelOf(const Json& item)
{
    if (!item.is_object())
        return "?";
    const auto* id = stringMember(item, "id");
    // The label goes into a log line, so an id with line feeds or control characters is replaced
    // by "?" and a long one is cut to 64 bytes.
    if (id == nullptr || !isPrintableAscii(*id))
        return "?";
    return id->substr(0, 64);
}

// The month must be 1 to 12, as it indexes the table. Leap years follow the Gregorian rule: 2024
// and 2000 have 29 days in February, 1900 has 28.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}
} // namespace

std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text)
{
    std::vector<char32_t> codePoints;
    codePoints.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        int followers = 0;
        char32_t value = 0;
        if (lead < 0x80)
            value = lead;
        else if (lead >= 0xC0 && lead <= 0xDF)
            followers = 1, value = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            followers = 2, value = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF7)
            followers = 3, value = lead & 0x07;
        else
            return std::nullopt;
        // Tested before the followers are read, so the loop below stays inside the text: a lone
        // 0xC3 gives 0 + 1 >= 1 and is refused.
        if (i + static_cast<std::size_t>(followers) >= text.size())
            return std::nullopt; // cut off by the end
        for (int f = 1; f <= followers; ++f)
        {
            const auto follower = static_cast<unsigned char>(text[i + static_cast<std::size_t>(f)]);
            if (follower < 0x80 || follower > 0xBF)
                return std::nullopt;
            // Each follower adds six bits: 0xC3 0xA9 starts as 3, then 3 * 64 + 0x29 = 233, which
            // is U+00E9.
            value = (value << 6) | (follower & 0x3F);
        }
        codePoints.push_back(value);
        i += static_cast<std::size_t>(followers) + 1;
    }
    return codePoints;
}

bool isValidDate(std::string_view text)
{
    // The fixed width with leading zeros is also what lets newerFirst compare dates as plain text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return false;
    auto number = [text](std::size_t from, std::size_t count)
    {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // The month is checked before daysInMonth is called, which keeps its table index in range. The
    // year starts at 100, so "0099-12-31" is refused.
    return year >= 100 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

bool isValidProductId(std::string_view text)
{
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // A dash may stand anywhere but first: "a-" and "a--b" pass, "-a" doesn't.
        if (!alnum && (i == 0 || c != '-'))
            return false;
    }
    return true;
}

bool isValidNewsId(std::string_view text)
{
    return text.size() <= 63 && isValidProductId(text);
}

bool hasSecureScheme(std::string_view text)
{
    // Compares bytes, so a scheme in capitals is refused.
    return text.size() >= 8 && text.substr(0, 8) == "https://";
}

bool isValidSingleLineText(std::string_view text, std::size_t maxUnits)
{
    const auto codePoints = decodeUtf8(text);
    if (!codePoints || codePoints->empty())
        return false;
    const auto units = utf16Units(*codePoints);
    if (units < 1 || units > maxUnits)
        return false;
    // Needed for the middle of the text, since the last check looks at the two ends alone. It also
    // refuses the line feed that the English character check lets through; a tab inside is
    // allowed.
    if (std::any_of(codePoints->begin(), codePoints->end(),
                    [](char32_t c) { return c == '\n' || c == '\r'; }))
        return false;
    return !isWhitespace(codePoints->front()) && !isWhitespace(codePoints->back());
}

bool isValidBodyText(std::string_view text)
{
    const auto codePoints = decodeUtf8(text);
    if (!codePoints)
        return false;
    const auto units = utf16Units(*codePoints);
    if (units < 1 || units > maxBodyUnits)
        return false;
    // Refuses what could open an HTML tag, comment or closing tag: "<b" and "</" fail, while "a <
    // b", "<3" and a final "<" pass. Scanning bytes is enough, because the bytes of a longer UTF-8
    // sequence are all 0x80 or above and can't match.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
    {
        const char next = text[i + 1];
        const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
        if (text[i] == '<' && (letter || next == '!' || next == '/' || next == '?'))
            return false;
    }
    // Unlike a title, a body may begin or end with blanks, but it must hold something besides
    // them.
    return std::any_of(codePoints->begin(), codePoints->end(), [](char32_t c) { return !isWhitespace(c); });
}

bool parseNewsItemTexts(const nlohmann::json& texts, bool english)
{
    if (!texts.is_object() || !json::hasOnlyKeys(texts, textKeys))
        return false;
    const auto* title = stringMember(texts, "title");
    const auto* summary = stringMember(texts, "summary");
    const auto* body = stringMember(texts, "body");
    // All three texts are required in either language; an empty string counts as present here and
    // fails the length checks below.
    if (title == nullptr || summary == nullptr || body == nullptr)
        return false;
    if (english && (!isPrintableAsciiOrLineFeed(*title) || !isPrintableAsciiOrLineFeed(*summary) ||
                    !isPrintableAsciiOrLineFeed(*body)))
        return false;
    return isValidSingleLineText(*title, maxTitleUnits) && isValidSingleLineText(*summary, maxSummaryUnits) &&
           isValidBodyText(*body);
}

bool newerFirst(const NewsItem& a, const NewsItem& b)
{
    // Text order equals date order for checked dates. On equal dates the smaller id comes first,
    // so the order doesn't depend on the feed's own.
    if (a.publishedAt != b.publishedAt)
        return a.publishedAt > b.publishedAt;
    return a.id < b.id;
}

std::optional<std::vector<NewsItem>> parseNewsFeed(std::string_view text, std::string_view productKey,
                                                   const NewsLogger& logger)
{
    try
    {
        if (text.empty())
            return std::nullopt;
        // A well-formed feed nests five containers deep (root, items, item, text, language), so 8
        // leaves room. A refused input comes back discarded, which is not an object and ends at
        // the next test.
        const auto root = json::parseHardened(text, maxNewsFeedBytes, 8);
        if (!root.is_object() || !json::hasOnlyKeys(root, rootKeys))
            return std::nullopt;
        const auto version = root.find("schemaVersion");
        // Compared as a double, so both 1 and 1.0 are accepted, but the string "1" is not.
        if (version == root.end() || !version->is_number() || version->get<double>() != 1.0)
            return std::nullopt;
        const auto items = root.find("items");
        if (items == root.end() || !items->is_array())
            return std::nullopt;

        std::vector<NewsItem> kept;
        std::set<std::string> keptIds;
        std::size_t index = 0;
        for (const auto& item : *items)
        {
            auto valid = validItem(item);
            if (!valid)
            {
                if (logger)
                    logger("qoru::news: skipped invalid feed item #" + std::to_string(index) + " (" +
                           labelOf(item) + ")");
            }
            else if (listsProduct(item, productKey) && keptIds.insert(valid->id).second)
            {
                // The product is tested before the id is recorded, so an item for another product
                // doesn't use up its id. Of two matching items with one id the first in the feed
                // wins, and the second goes without a log line.
                kept.push_back(std::move(*valid));
            }
            // Counts dropped items too, so the number in the log is the item's zero-based place in
            // the feed.
            ++index;
        }
        std::stable_sort(kept.begin(), kept.end(), newerFirst);
        // May be empty, which is still a good result: the client then caches the feed and shows no
        // items.
        return kept;
    }
    catch (...)
    {
        // An exception from the logger ends here too and makes the whole document count as
        // unusable.
        return std::nullopt;
    }
}
} // namespace qoru::news
