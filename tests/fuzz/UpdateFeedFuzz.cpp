// The update feed decision on any bytes, and version parsing and precedence on pairs of
// texts: an offer is always a newer release with an https link, and the comparison is
// antisymmetric.
#include "FuzzSupport.h"

#include "framework/feeds/SemanticVersion.h"
#include "framework/feeds/UpdateFeed.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qoru::update::UpdateOffer offer;
    if (qoru::update::decideUpdateOffer(text, "ovra", "linux_deb", "3.0.0", offer))
    {
        const auto version = qoru::update::parseVersion(offer.version);
        if (!version.valid || !version.preRelease.empty() ||
            qoru::update::compareVersions(version, qoru::update::parseVersion("3.0.0")) <= 0 ||
            offer.link.rfind("https://", 0) != 0)
            __builtin_trap();
    }
    else if (!offer.version.empty() || !offer.link.empty())
    {
        __builtin_trap();
    }

    // Two versions separated by the first newline.
    const auto split = text.find('\n');
    if (split != std::string_view::npos)
    {
        const auto a = qoru::update::parseVersion(text.substr(0, split));
        const auto b = qoru::update::parseVersion(text.substr(split + 1));
        if (a.valid && b.valid)
        {
            const int ab = qoru::update::compareVersions(a, b);
            if (ab != -qoru::update::compareVersions(b, a) || ab < -1 || ab > 1)
                __builtin_trap();
            if (qoru::update::compareVersions(a, a) != 0)
                __builtin_trap();
        }
    }
    return 0;
}
