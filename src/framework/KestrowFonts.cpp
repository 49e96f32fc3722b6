#include "framework/KestrowFonts.h"

#include "framework/KestrowUiData.h"

#include <mutex>

namespace qoru::ui
{
namespace
{
// One typeface per resource, parsed on first use and kept until the process exits. A resource
// that cannot be parsed leaves a null pointer, so its fonts fall back to the default.
const juce::Typeface::Ptr& cachedKestrowTypeface(const char* data, int size, std::once_flag& once,
                                                 juce::Typeface::Ptr& slot)
{
    std::call_once(once,
                   [&]
                   {
                       if (data != nullptr && size > 0)
                           slot = juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size));
                   });
    return slot;
}
} // namespace

juce::Font fontFromTypeface(const juce::Typeface::Ptr& typeface, float height)
{
    const float clamped = juce::jmax(1.0f, height);
    if (typeface == nullptr)
        return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", clamped);
    return juce::Font(typeface).withHeight(clamped);
}

juce::Font kestrowFont(float height)
{
    static std::once_flag once;
    static juce::Typeface::Ptr typeface;
    return fontFromTypeface(cachedKestrowTypeface(QoruKestrowUiData::EuropaGroteskSHCon_ttf,
                                                  QoruKestrowUiData::EuropaGroteskSHCon_ttfSize, once,
                                                  typeface),
                            height);
}

juce::Font kestrowBoldFont(float height)
{
    static std::once_flag once;
    static juce::Typeface::Ptr typeface;
    return fontFromTypeface(cachedKestrowTypeface(QoruKestrowUiData::EuropaGroteskSHBolCon_ttf,
                                                  QoruKestrowUiData::EuropaGroteskSHBolCon_ttfSize, once,
                                                  typeface),
                            height);
}
} // namespace qoru::ui
