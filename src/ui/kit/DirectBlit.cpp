#include "ui/kit/DirectBlit.h"

#include "ui/kit/BilinearRescale.h"
#include "ui/kit/RowBands.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra::ui
{
namespace
{
using SoftwareState = juce::RenderingHelpers::SoftwareRendererSavedState;
using StackContext = juce::RenderingHelpers::StackBasedLowLevelGraphicsContext<SoftwareState>;
using RectangleClip = juce::RenderingHelpers::ClipRegions<SoftwareState>::RectangleListRegion;

// The state the software renderer draws with now: its stack is kept for its subclasses, and a
// pointer to that member reaches it on the renderer itself.
struct RendererState : StackContext
{
    static SoftwareState* of(juce::LowLevelGraphicsContext& context) noexcept
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&context);
        if (renderer == nullptr)
            return nullptr;
        constexpr auto stackOf = &RendererState::stack;
        return (static_cast<StackContext&>(*renderer).*stackOf).operator->();
    }
};

// The fewest pixels of a copy worth handing to the band workers.
constexpr std::int64_t bandedCopyPixels = 1 << 20;

// The renderer's blend of a premultiplied pixel onto one without alpha: each channel becomes
// min(255, source + ((target x (256 - alpha)) >> 8)), which leaves the target as it is under an
// empty pixel and puts the pixel's colour there under an opaque one.
void blendPixel(juce::PixelRGB& target, const juce::PixelARGB& source) noexcept
{
    const auto argb = source.getNativeARGB();
    if (argb == 0)
        return;
    if ((argb >> 24) == 0xFFu)
        target.set(source);
    else
        target.blend(source);
}

#if defined(__SSE2__)
// Four pixels without alpha (twelve bytes) as four 32-bit lanes, their top bytes zero, and back.
forcedinline __m128i loadFourRGB(const juce::uint8* from) noexcept
{
    std::uint64_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, from, sizeof low);
    std::memcpy(&high, from + sizeof low, sizeof high);
    const auto p0 = (std::uint32_t)(low & 0xFFFFFFu);
    const auto p1 = (std::uint32_t)((low >> 24) & 0xFFFFFFu);
    const auto p2 = (std::uint32_t)(((low >> 48) | ((std::uint64_t)high << 16)) & 0xFFFFFFu);
    const auto p3 = high >> 8;
    return _mm_set_epi32((int)p3, (int)p2, (int)p1, (int)p0);
}

forcedinline void storeFourRGB(juce::uint8* to, __m128i pixels) noexcept
{
    const auto p0 = (std::uint32_t)_mm_cvtsi128_si32(pixels);
    const auto p1 = (std::uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(pixels, 4));
    const auto p2 = (std::uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8));
    const auto p3 = (std::uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(pixels, 12));
    const std::uint64_t low = (std::uint64_t)(p0 & 0xFFFFFFu) | ((std::uint64_t)(p1 & 0xFFFFFFu) << 24) |
                              ((std::uint64_t)p2 << 48);
    const std::uint32_t high = ((p2 >> 16) & 0xFFu) | (p3 << 8);
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + sizeof low, &high, sizeof high);
}

// That blend for two pixels' channels in 16-bit lanes: every product fits (at most 255 x 256)
// and packing the sums back to bytes saturates them at 255 as the renderer clamps them.
forcedinline __m128i blendTwo(__m128i source, __m128i target) noexcept
{
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i remaining = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
    return _mm_add_epi16(source, _mm_srli_epi16(_mm_mullo_epi16(target, remaining), 8));
}

// That blend for four premultiplied pixels onto four others (their bytes in 32-bit lanes).
forcedinline __m128i blendFour(__m128i source, __m128i target) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(blendTwo(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(target, zero)),
                            blendTwo(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(target, zero)));
}
#endif

// Blends a row of premultiplied pixels onto a row without alpha. Four at a time: four empty
// ones are left alone, four opaque ones copied and any others blended in 16-bit lanes, each
// channel as the renderer works it out.
void blendRow(juce::uint8* to, const juce::uint8* from, int width) noexcept
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32((int)0xFF000000u);
    for (; x + 4 <= width; x += 4)
    {
        auto* target = to + 3 * x;
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, zero)) == 0xFFFF)
            continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, alphaBytes), alphaBytes)) == 0xFFFF)
        {
            storeFourRGB(target, source);
            continue;
        }
        storeFourRGB(target, blendFour(source, loadFourRGB(target)));
    }
#endif
    auto* target = reinterpret_cast<juce::PixelRGB*>(to) + x;
    const auto* source = reinterpret_cast<const juce::PixelARGB*>(from) + x;
    for (; x < width; ++x, ++target, ++source)
        blendPixel(*target, *source);
}
} // namespace

bool blitDirectly(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part,
                  const juce::AffineTransform& transform)
{
    auto* state = RendererState::of(g.getInternalContext());
    if (state == nullptr || state->clip == nullptr)
        return false;
    const auto* clip = dynamic_cast<const RectangleClip*>(state->clip.get());
    if (clip == nullptr || state->fillType.colour.getAlpha() != 0xFF || state->image.getFormat() != juce::Image::RGB)
        return false;
    const auto format = image.getFormat();
    if (format != juce::Image::RGB && format != juce::Image::ARGB)
        return false;
    // Where the renderer puts an image drawn through a translation at the lowest quality, to
    // the nearest whole pixel as it rounds.
    const auto t = state->transform.getTransformWith(transform);
    if (!SoftwareState::isOnlyTranslationAllowingError(t, 0.002f))
        return false;
    const int tx = ((int)(t.getTranslationX() * 256.0f) + 128) >> 8;
    const int ty = ((int)(t.getTranslationY() * 256.0f) + 128) >> 8;
    const auto area = juce::Rectangle<int>(tx, ty, part.getWidth(), part.getHeight())
                          .getIntersection(state->image.getBounds());
    if (area.isEmpty())
        return true;
    const juce::Image::BitmapData to(state->image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from(image, juce::Image::BitmapData::readOnly);
    const int dx = part.getX() - tx, dy = part.getY() - ty;
    for (const auto& rectangle : clip->clip)
    {
        const auto r = rectangle.getIntersection(area);
        if (r.isEmpty())
            continue;
        // Each row on its own: a layer of a megapixel or more (the background and the plates at
        // 2x) is copied in bands of rows side by side; a smaller one costs less than waking the
        // band workers.
        const bool banded = (std::int64_t)r.getWidth() * r.getHeight() >= bandedCopyPixels;
        inRowBands(r.getHeight(), banded ? rowBandsFor(r.getWidth(), r.getHeight()) : 1,
                   [&](int top, int bottom)
                   {
                       for (int y = r.getY() + top; y < r.getY() + bottom; ++y)
                       {
                           auto* target = to.getPixelPointer(r.getX(), y);
                           const auto* source = from.getPixelPointer(r.getX() + dx, y + dy);
                           if (format == juce::Image::RGB)
                               std::memcpy(target, source, (size_t)(r.getWidth() * from.pixelStride));
                           else
                               blendRow(target, source, r.getWidth());
                       }
                   });
    }
    return true;
}
namespace
{
// The renderer's state and the transform it resamples the image through, where the image can be
// resampled straight into the target's rows as the renderer would; null otherwise.
struct ResamplingTarget
{
    SoftwareState* state = nullptr;
    const RectangleClip* clip = nullptr;
    juce::AffineTransform transform;
};

ResamplingTarget resamplingTargetOf(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    auto* state = RendererState::of(g.getInternalContext());
    if (state == nullptr || state->clip == nullptr || !image.isValid())
        return {};
    const auto* clip = dynamic_cast<const RectangleClip*>(state->clip.get());
    if (clip == nullptr || state->fillType.colour.getAlpha() != 0xFF ||
        state->interpolationQuality == juce::Graphics::lowResamplingQuality ||
        state->image.getFormat() != juce::Image::ARGB || image.getFormat() != juce::Image::ARGB)
        return {};
    // A translation by whole pixels (to within an eighth), which the renderer copies pixels
    // through instead, is left to it.
    const auto t = state->transform.getTransformWith(transform);
    if (!drawsBilinearRows(juce::Image::ARGB, image, t))
        return {};
    return {state, clip, t};
}

// The renderer's blend of premultiplied pixels onto premultiplied ones: each channel, alpha too,
// becomes min(255, source + ((target x (256 - source alpha)) >> 8)).
void blendArgbRow(juce::uint8* to, const juce::uint8* from, int width) noexcept
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4)
    {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, zero)) == 0xFFFF)
            continue;
        auto* target = reinterpret_cast<__m128i*>(to + 4 * x);
        _mm_storeu_si128(target, blendFour(source, _mm_loadu_si128(target)));
    }
#endif
    auto* target = reinterpret_cast<juce::PixelARGB*>(to) + x;
    const auto* source = reinterpret_cast<const juce::PixelARGB*>(from) + x;
    for (; x < width; ++x, ++target, ++source)
        target->blend(*source);
}

// An ARGB image of at least the size asked for, its pixels left as they are: the scratch the
// message thread resamples pictures onto before blending them.
juce::Image& scratchOfAtLeast(int width, int height)
{
    static thread_local juce::Image scratch;
    if (!scratch.isValid() || scratch.getWidth() < width || scratch.getHeight() < height)
        scratch = juce::Image(juce::Image::ARGB, juce::jmax(width, scratch.isValid() ? scratch.getWidth() : 0),
                              juce::jmax(height, scratch.isValid() ? scratch.getHeight() : 0), false,
                              juce::SoftwareImageType());
    return scratch;
}
} // namespace

bool drawOntoEmptyDirectly(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    const auto target = resamplingTargetOf(g, image, transform);
    if (target.state == nullptr)
        return false;
    const juce::Image::BitmapData to(target.state->image, juce::Image::BitmapData::readWrite);
    return drawBilinearRows(to, target.clip->clip, image, target.transform);
}

bool drawImageDirectly(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    const auto target = resamplingTargetOf(g, image, transform);
    if (target.state == nullptr)
        return false;
    const auto& destination = target.state->image;
    // The device pixels the renderer may touch: the image's outline through the transform, a
    // pixel to spare, under the clip.
    auto area = image.getBounds()
                    .toFloat()
                    .transformedBy(target.transform)
                    .getSmallestIntegerContainer()
                    .expanded(1)
                    .getIntersection(target.clip->clip.getBounds())
                    .getIntersection(destination.getBounds());
    if (area.isEmpty())
        return true;
    auto& scratch = scratchOfAtLeast(destination.getWidth(), destination.getHeight());
    const juce::Image::BitmapData rows(scratch, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memset(rows.getPixelPointer(area.getX(), y), 0, (size_t)area.getWidth() * 4u);
    // Under the whole clip, as the renderer builds its edge table: what the outline covers lies
    // within the area cleared.
    if (!drawBilinearRows(rows, target.clip->clip, image, target.transform))
        return false;
    const juce::Image::BitmapData to(destination, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        blendArgbRow(to.getPixelPointer(area.getX(), y), rows.getPixelPointer(area.getX(), y), area.getWidth());
    return true;
}

bool fillThroughMaskDirectly(juce::Graphics& g, const juce::Image& mask, const juce::AffineTransform& transform)
{
    auto& context = g.getInternalContext();
    auto* state = RendererState::of(context);
    if (state == nullptr || state->clip == nullptr || !state->fillType.isColour() ||
        state->interpolationQuality == juce::Graphics::lowResamplingQuality)
        return false;
    using EdgeTableClip = juce::RenderingHelpers::ClipRegions<SoftwareState>::EdgeTableRegion;
    const auto* rectangles = dynamic_cast<const RectangleClip*>(state->clip.get());
    const auto* edges = dynamic_cast<const EdgeTableClip*>(state->clip.get());
    const auto t = state->transform.getTransformWith(transform);
    if ((rectangles == nullptr && edges == nullptr) || !clipsToAlphaBilinear(mask, t))
        return false;
    // What the renderer does: its clip, as an edge table (a copy of the one it holds), narrowed to
    // the mask's alpha, then the whole of it filled, in a state of its own.
    juce::ReferenceCountedObjectPtr<EdgeTableClip> narrowed(
        rectangles != nullptr ? new EdgeTableClip(rectangles->clip) : new EdgeTableClip(edges->edgeTable));
    clipToAlphaBilinear(narrowed->edgeTable, mask, t);
    context.saveState();
    if (auto* inner = RendererState::of(context))
        inner->clip = narrowed->edgeTable.isEmpty() ? nullptr : narrowed.get();
    context.fillAll();
    context.restoreState();
    return true;
}

void drawImageOntoEmpty(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    if (!image.isValid() || g.isClipEmpty())
        return;
    if (!drawOntoEmptyDirectly(g, image, transform))
        g.drawImageTransformed(image, transform);
}

void drawImageOntoEmpty(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (!image.isValid())
        return;
    drawImageOntoEmpty(g, image,
                       juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                           .getTransformToFit(image.getBounds().toFloat(), area));
}

void drawImageStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (!image.isValid() || g.isClipEmpty())
        return;
    const auto transform = juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit(image.getBounds().toFloat(), area);
    if (!drawImageDirectly(g, image, transform))
        g.drawImageTransformed(image, transform);
}
} // namespace ovra::ui
