#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The render of a layer made ready on the message thread (its image made, a context of it set up
// as StaticLayer::draw sets one up) and run later, beside the renders of other layers
// (renderLayersTogether).
struct PendingLayerRender
{
    std::unique_ptr<juce::Graphics> context;
    std::function<void(juce::Graphics&)> render;
};

// Runs the renders side by side, each on one thread (the calling thread and the band workers),
// then frees their contexts and empties the list. A render may only draw into its own layer
// (fills, pictures and the shared shadows, which lock what they keep): it runs beside the others,
// may not draw in bands, and the layer is not marked as rendering.
void renderLayersTogether(std::vector<PendingLayerRender>& pending);

// Physical pixels per logical pixel of what a graphics context draws now: its transform's scale
// (the component's own transforms, the desktop scale and the display's or a snapshot's scale).
float physicalScaleOf(const juce::Graphics& g);

// One static layer of a view (a texture, a drop shadow, captions, a picture of glass) kept as an
// image at the physical pixel size it shows at and copied 1:1 onto the device pixels: an
// unchanged frame costs one copy of pixels, whatever scale the view is painted through. The image
// is made again only when the layer's area, the physical scale, its place within a device pixel
// or the owner's content key change; the owner renders it in its own coordinates, exactly as it
// would paint it directly, and the copy lands where that paint would have.
//
// Where its pixels fall within a device pixel is worked out from the owner's place in its window
// (for snapshots of a whole window or editor as well); without an owner, or in a snapshot of a
// part of a window, the layer lands on the nearest whole pixel. It suits views painted through
// translations and uniform scales, the transforms of the machine and of the full-screen views.
// A plain value member of its view; used inside paint on the message thread.
class StaticLayer
{
public:
    // Draws the layer of `area` (in the owner's coordinates, which the context draws in now),
    // rendering it first through render(juce::Graphics&) when it is not current. An opaque layer
    // is kept without alpha (black where render leaves it empty), so render must cover its whole
    // area. The current opacity applies, as to any image drawn.
    template <typename Render>
    void draw(juce::Graphics& g, const juce::Component* owner, juce::Rectangle<int> area, std::uint64_t key,
              Render&& render, bool opaque = false)
    {
        if (area.isEmpty())
            return;
        const auto place = placementOf(g, owner, area.getPosition().toFloat());
        if (!isCurrent(area, place, key, opaque))
        {
            juce::Graphics layer(begin(area, place, key, opaque));
            const RenderingScope rendering(*this, juce::AffineTransform::translation((float)-area.getX(),
                                                                                     (float)-area.getY())
                                                      .scaled(place.scale)
                                                      .translated(place.phase));
            layer.addTransform(mRenderTransform);
            render(layer);
        }
        blitAt(g, area.getPosition().toFloat());
    }

    // Makes the image ready as draw does when the layer is not current, and hands render on to
    // `pending` instead of running it: once the renders have run, a draw through a context of
    // the same scale with the same area and key finds the layer current and only copies it.
    // Nothing when the layer is current.
    template <typename Render>
    void prepare(const juce::Graphics& g, const juce::Component* owner, juce::Rectangle<int> area, std::uint64_t key,
                 Render render, std::vector<PendingLayerRender>& pending, bool opaque = false)
    {
        if (area.isEmpty())
            return;
        const auto place = placementOf(g, owner, area.getPosition().toFloat());
        if (isCurrent(area, place, key, opaque))
            return;
        handOn(area, place, key, opaque,
               juce::AffineTransform::translation((float)-area.getX(), (float)-area.getY())
                   .scaled(place.scale)
                   .translated(place.phase),
               std::move(render), pending);
    }

    // Whether a draw through g with that area and key would find the layer current and only copy
    // it.
    bool isCurrentFor(const juce::Graphics& g, const juce::Component* owner, juce::Rectangle<int> area,
                      std::uint64_t key, bool opaque = false) const
    {
        return !area.isEmpty() &&
               isCurrent(area, placementOf(g, owner, area.getPosition().toFloat()), key, opaque);
    }

    // Makes the image ready as drawAt does when the layer is not current, handing render on to
    // `pending` as prepare does.
    template <typename Render>
    void prepareAt(const juce::Graphics& g, const juce::Component* owner, juce::Rectangle<float> where,
                   std::uint64_t key, Render render, std::vector<PendingLayerRender>& pending)
    {
        const auto size = sizeOf(where);
        if (size.isEmpty())
            return;
        const auto place = placementOf(g, owner, where.getPosition());
        if (isCurrent(size, place, key, false))
            return;
        handOn(size, place, key, false, juce::AffineTransform::scale(place.scale).translated(place.phase),
               std::move(render), pending);
    }

    // Draws a layer whose picture does not depend on where it lies (a fader's cap): render draws
    // it in the layer's own coordinates, from (0, 0) to the size of `where`, and the image is made
    // again only when that size, the scale, the place within a device pixel or the key change: a
    // move by whole device pixels reuses it.
    template <typename Render>
    void drawAt(juce::Graphics& g, const juce::Component* owner, juce::Rectangle<float> where,
                std::uint64_t key, Render&& render)
    {
        const auto size = sizeOf(where);
        if (size.isEmpty())
            return;
        const auto place = placementOf(g, owner, where.getPosition());
        if (!isCurrent(size, place, key, false))
        {
            juce::Graphics layer(begin(size, place, key, false));
            const RenderingScope rendering(*this, juce::AffineTransform::scale(place.scale).translated(place.phase));
            layer.addTransform(mRenderTransform);
            render(layer);
        }
        blitAt(g, where.getPosition());
    }

    // Only while render runs: draws into the layer through draw, in bands of rows side by side on
    // several threads at once (one band for a small layer), each band in the coordinates render
    // draws in but clipped to its rows alone, not to what render's context was clipped to; each
    // pixel gets what one context would give it. draw runs on every band at the same time, so it
    // may only draw (fills and pictures that no one changes meanwhile): no caches, no callbacks.
    // What render draws before and after lands before and after it. Returns the bands drawn.
    int drawInBands(const std::function<void(juce::Graphics&)>& draw);
    // Only while render runs: hands the layer's rows (its device pixels) to fill in bands side by
    // side on several threads at once, as drawInBands does, [top, bottom) each; fill may only
    // write those rows. A fill weighs every pixel it writes, so a smaller layer than drawInBands
    // bands is filled in bands (weighingRowBandsFor). Returns the bands filled.
    int fillRowsInBands(const std::function<void(const juce::Image::BitmapData& rows, int top, int bottom)>& fill);
    // The same for a fill that writes every pixel of its rows without reading one: the layer's
    // pixels are not cleared for it first.
    int fillEveryRowInBands(const std::function<void(const juce::Image::BitmapData& rows, int top, int bottom)>& fill);
    // Only while render runs: the transform from the coordinates render draws in to the layer's
    // device pixels.
    const juce::AffineTransform& renderTransform() const noexcept { return mRenderTransform; }
    // How many bands the last drawInBands drew in (for tests and benchmarks).
    int lastBandCount() const noexcept { return mLastBands; }

    // Forgets the image: the next draw renders it again.
    void invalidate() noexcept;

    const juce::Image& image() const noexcept { return mImage; }
    float scale() const noexcept { return mPlace.scale; }
    // Where the layer's origin falls within its first device pixel (0 to 1 on each axis).
    juce::Point<float> phase() const noexcept { return mPlace.phase; }
    std::uint64_t key() const noexcept { return mKey; }
    // How often the image was made (for tests and benchmarks).
    int renderCount() const noexcept { return mRenders; }
    // How many of its pixels the last draw handed on to be copied: those under the clip, with a
    // pixel to spare around them (for tests and benchmarks).
    int copiedPixels() const noexcept { return mCopiedPixels; }

private:
    struct Placement
    {
        float scale = 0.0f;
        juce::Point<float> phase;
        bool operator==(const Placement&) const = default;
    };

    static Placement placementOf(const juce::Graphics& g, const juce::Component* owner,
                                 juce::Point<float> origin);
    bool isCurrent(juce::Rectangle<int> area, Placement place, std::uint64_t key, bool opaque) const noexcept;
    juce::Image& begin(juce::Rectangle<int> area, Placement place, std::uint64_t key, bool opaque);
    void blitAt(juce::Graphics& g, juce::Point<float> origin) const;
    // The layer's own area for a picture drawn at `where`, whatever its place.
    static juce::Rectangle<int> sizeOf(juce::Rectangle<float> where) noexcept
    {
        return {0, 0, (int)std::ceil(where.getWidth()), (int)std::ceil(where.getHeight())};
    }
    // Starts the image for a render that runs later (renderLayersTogether), through toLayer.
    template <typename Render>
    void handOn(juce::Rectangle<int> area, Placement place, std::uint64_t key, bool opaque,
                juce::AffineTransform toLayer, Render render, std::vector<PendingLayerRender>& pending)
    {
        auto context = std::make_unique<juce::Graphics>(begin(area, place, key, opaque));
        context->addTransform(toLayer);
        pending.push_back({std::move(context), std::function<void(juce::Graphics&)>(std::move(render))});
    }

    // Marks the layer as being rendered through the transform, for drawInBands.
    struct RenderingScope
    {
        RenderingScope(StaticLayer& layer, juce::AffineTransform transform) noexcept
            : mOwner(layer)
        {
            mOwner.mRenderTransform = transform;
            mOwner.mRendering = true;
        }
        ~RenderingScope() { mOwner.mRendering = false; }
        RenderingScope(const RenderingScope&) = delete;
        RenderingScope& operator=(const RenderingScope&) = delete;
        StaticLayer& mOwner;
    };

    juce::Image mImage;
    juce::AffineTransform mRenderTransform;
    bool mRendering = false;
    int mLastBands = 0;
    juce::Rectangle<int> mArea;
    Placement mPlace;
    std::uint64_t mKey = 0;
    bool mOpaque = false;
    int mRenders = 0;
    mutable int mCopiedPixels = 0;
};

// Mixes a value into a layer's content key (an FNV-1a step over the value's 64 bits).
constexpr std::uint64_t mixLayerKey(std::uint64_t key, std::uint64_t value) noexcept
{
    for (int byte = 0; byte < 8; ++byte)
        key = (key ^ ((value >> (8 * byte)) & 0xFFu)) * 0x100000001B3ull;
    return key;
}
inline constexpr std::uint64_t layerKeySeed = 0xCBF29CE484222325ull;

// The bits of a float and the address of an image's pixels, for layer keys.
std::uint64_t layerKeyBits(float value) noexcept;
std::uint64_t layerKeyOf(const juce::Image& image) noexcept;
} // namespace ovra::ui
