#pragma once

#include <string>

namespace qoru
{
// The maker's web addresses. Each is a constant of the build that an environment variable
// replaces when it holds a web address (tests point them at a local server; plain http is
// accepted there, for the base only: links read from the feeds must still be https).
//   OVRA_NEWS_BASE_URL    the news service ("/feeds/news.json" below it)
//   OVRA_UPDATE_BASE_URL  the update service ("/feeds/ovra/platforms.json" below it)
//   OVRA_SITE_URL         the maker's site ("/en/downloads", "/en/manuals/ovra/" below it)
std::string newsServiceBaseUrl();
std::string updateServiceBaseUrl();
std::string makerSiteUrl();

inline constexpr const char* newsBaseUrlVariable = "OVRA_NEWS_BASE_URL";
inline constexpr const char* updateBaseUrlVariable = "OVRA_UPDATE_BASE_URL";
inline constexpr const char* siteUrlVariable = "OVRA_SITE_URL";
} // namespace qoru
