#include "framework/KestrowFonts.h"

#include "framework/GlyphFallback.h"
#include "framework/KestrowUiData.h"

#include <mutex>

namespace qoru::ui
{
namespace
{
enum KestrowTypefaceSlot
{
    kestrowRegular = 0,
    kestrowBold = 1
};

// The two typefaces, each parsed from its resource on first use and kept until the process
// exits. A resource that cannot be parsed leaves a null pointer, so its fonts fall back to the
// default.
const juce::Typeface::Ptr& kestrowTypeface(KestrowTypefaceSlot slot)
{
    static std::once_flag once[2];
    static juce::Typeface::Ptr typefaces[2];
    static const std::pair<const char*, int> resources[2] = {
        {QoruKestrowUiData::EuropaGroteskSHCon_ttf, QoruKestrowUiData::EuropaGroteskSHCon_ttfSize},
        {QoruKestrowUiData::EuropaGroteskSHBolCon_ttf, QoruKestrowUiData::EuropaGroteskSHBolCon_ttfSize}};
    std::call_once(once[slot],
                   [slot]
                   {
                       const auto& [data, size] = resources[slot];
                       if (data != nullptr && size > 0)
                           typefaces[slot] = withGlyphFallback(
                               juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size)));
                   });
    return typefaces[slot];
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
    return fontFromTypeface(kestrowTypeface(kestrowRegular), height);
}

juce::Font kestrowBoldFont(float height)
{
    return fontFromTypeface(kestrowTypeface(kestrowBold), height);
}
} // namespace qoru::ui
