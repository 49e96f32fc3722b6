/*
 * Picks each service address from its environment variable, or from the built-in constant when the
 * variable is unset, empty or not a usable web address.
 */
#include "framework/feeds/ServiceAddresses.h"

#include "framework/feeds/WebAddress.h"

#include <cstdlib>

namespace qoru
{
namespace
{
std::string fromEnvironmentOr(const char* variable, const char* builtIn)
{
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
    {
        std::string text(value);
        // The value is tested with a path behind it, as callers will use it, but returned without
        // that path.
        if (net::isValidWebAddress(text + "/x"))
            return text;
    }
    return builtIn;
}
} // namespace

std::string newsServiceBaseUrl()
{
    return fromEnvironmentOr(newsBaseUrlVariable, "https://feeds.velmorsystems.com");
}

std::string updateServiceBaseUrl()
{
    return fromEnvironmentOr(updateBaseUrlVariable, "https://feeds.velmorsystems.com");
}

std::string makerSiteUrl()
{
    return fromEnvironmentOr(siteUrlVariable, "https://www.velmorsystems.com");
}
} // namespace qoru
