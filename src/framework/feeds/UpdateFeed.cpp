/*
 * Builds the feed's address and decides from a feed body whether a newer release is offered. The
 * body passes through stages: size, hardened parsing, allowed keys, product name, then every
 * platform entry, and only then the version comparison. Any stage that fails ends with no offer
 * and empty offer fields. Entries are checked even for other platforms, so the feed is accepted or
 * refused as a whole.
 */
#include "framework/feeds/UpdateFeed.h"

#include "framework/feeds/HardenedJson.h"
#include "framework/feeds/SemanticVersion.h"
#include "framework/feeds/WebAddress.h"

#include <array>
#include <optional>

namespace qoru::update
{
namespace
{
using Json = nlohmann::json;

// Each name is paired with its length, so the two must be changed together.
constexpr json::KeyName rootKeys[] = {{"sku", 3}, {"platforms", 9}};
constexpr json::KeyName entryKeys[] = {{"version", 7}, {"url", 3}};
// This list drives the entry loop, while platformKeyNames below decides which keys the feed may
// hold. A new platform belongs in both: with only the second, its entry would be neither checked
// nor matched.
constexpr std::array<std::string_view, 11> platformKeys = {
    "mac_x64",   "mac_arm64",      "mac_legacy_x64",  "mac_legacy_arm64",     "windows",
    "linux_deb", "linux_appimage", "linux_deb_arm64", "linux_appimage_arm64", "ios",
    "android"};
constexpr json::KeyName platformKeyNames[] = {{"mac_x64", 7},
                                              {"mac_arm64", 9},
                                              {"mac_legacy_x64", 14},
                                              {"mac_legacy_arm64", 16},
                                              {"windows", 7},
                                              {"linux_deb", 9},
                                              {"linux_appimage", 14},
                                              {"linux_deb_arm64", 15},
                                              {"linux_appimage_arm64", 20},
                                              {"ios", 3},
                                              {"android", 7}};

// The scheme must be lower case here, although isValidWebAddress alone takes any case and plain
// http too.
bool isSecureAddress(std::string_view url)
{
    return url.size() >= 8 && url.substr(0, 8) == "https://" && net::isValidWebAddress(url);
}

struct Entry
{
    std::string version;
    std::string url;
};

std::optional<Entry> validEntry(const Json& entry)
{
    if (!entry.is_object() || !json::hasOnlyKeys(entry, entryKeys))
        return std::nullopt;
    const auto version = entry.find("version");
    const auto url = entry.find("url");
    // The type tests come before the get calls, which throw on a value that is not a string.
    if (version == entry.end() || url == entry.end() || !version->is_string() || !url->is_string())
        return std::nullopt;
    Entry result{version->get<std::string>(), url->get<std::string>()};
    // A pre-release version passes here; it is refused later, and only for the platform being
    // checked.
    if (!qoru::update::parseVersion(result.version).valid || !isSecureAddress(result.url))
        return std::nullopt;
    return result;
}
} // namespace

std::string updateFeedAddress(std::string_view baseUrl, std::string_view productId)
{
    std::string base(baseUrl);
    if (!net::isValidWebAddress(base + "/x"))
        return {};
    // Every trailing slash goes, so the joined path starts with exactly one.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/feeds/" + std::string(productId) + "/platforms.json";
}

bool decideUpdateOffer(std::string_view body, std::string_view productId, std::string_view platformKey,
                       std::string_view installedVersion, UpdateOffer& offer)
{
    // Cleared first, so each return of false leaves no offer from an earlier call.
    offer = {};
    try
    {
        if (body.empty() || body.size() > maxUpdateFeedBytes)
            return false;
        const auto root = json::parseHardened(body, maxUpdateFeedBytes, 8);
        if (!root.is_object() || !json::hasOnlyKeys(root, rootKeys))
            return false;
        const auto sku = root.find("sku");
        const auto platforms = root.find("platforms");
        if (sku == root.end() || platforms == root.end() || !sku->is_string() || !platforms->is_object())
            return false;
        if (sku->get_ref<const std::string&>() != productId)
            return false;
        if (!json::hasOnlyKeys(*platforms, platformKeyNames))
            return false;

        std::optional<Entry> ours;
        // There is no early exit at our own key: a malformed "windows" entry also withholds the
        // offer from "linux_deb".
        for (auto key : platformKeys)
        {
            const auto entry = platforms->find(std::string(key));
            if (entry == platforms->end())
                continue;
            auto valid = validEntry(*entry);
            if (!valid)
                return false;
            if (key == platformKey)
                ours = std::move(valid);
        }
        if (!ours)
            return false;

        const auto installed = qoru::update::parseVersion(installedVersion);
        const auto offered = qoru::update::parseVersion(ours->version);
        // Validity must be known before compareVersions is called. Only the offered version has to
        // be a release: with 1.2.0-beta installed, 1.2.0 is offered.
        if (!installed.valid || !offered.valid || !offered.preRelease.empty())
            return false;
        // An equal version gives 0 and is no offer, so 1.2.0 is not offered over 1.2.0.
        if (qoru::update::compareVersions(offered, installed) <= 0 || !isSecureAddress(ours->url))
            return false;
        offer.version = ours->version;
        offer.link = ours->url;
        return true;
    }
    catch (...)
    {
        // An exception between the two assignments could leave a version without its link.
        offer = {};
        return false;
    }
}
} // namespace qoru::update
