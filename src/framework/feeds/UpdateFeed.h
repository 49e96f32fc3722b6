#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qoru::update
{
// What one update check offers: the newer version's text exactly as the feed gives it and its
// download address; both empty when nothing is offered.
struct UpdateOffer
{
    std::string version;
    std::string link;
};

// The largest update feed body read.
inline constexpr std::size_t maxUpdateFeedBytes = 16384;

// The feed's address for a base address (trailing '/' dropped), or empty when the base is not
// a web address.
std::string updateFeedAddress(std::string_view baseUrl, std::string_view productId);

// Reads an update feed body and decides: offered (true, with the offer filled in) only when the
// whole document is valid, names the product, has an entry for the platform, and that entry's
// version is a release that ranks above the installed version with an https link. Never throws.
bool decideUpdateOffer(std::string_view body, std::string_view productId, std::string_view platformKey,
                       std::string_view installedVersion, UpdateOffer& offer);
} // namespace qoru::update
