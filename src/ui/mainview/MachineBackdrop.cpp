// The main view's ground, background picture and machine backing.
#include "ui/mainview/MachineBackdrop.h"

#include "ui/kit/BilinearRescale.h"
#include "ui/mainview/MachineViewLayout.h"

#include <array>
#include <cmath>

namespace ovra::ui::mainview
{
namespace
{
constexpr juce::uint32 viewBackground = 0xFF1A1A1A;
constexpr juce::uint32 machineBacking = 0xFF121212;

// The two rectangles inside the machine's outline `m`, `inset` further in, that its plates alone
// paint.
std::array<juce::Rectangle<int>, 2> machineInsideRects(juce::Rectangle<float> m, float inset)
{
    const auto inside = [](juce::Rectangle<float> r)
    {
        const int left = (int)std::ceil(r.getX());
        const int top = (int)std::ceil(r.getY());
        return juce::Rectangle<int>::leftTopRightBottom(left, top,
                                                        juce::jmax(left, (int)std::floor(r.getRight())),
                                                        juce::jmax(top, (int)std::floor(r.getBottom())));
    };
    const auto c = 16.0f * m.getWidth() / machineFitWidth + 2.0f;
    return {inside(m.reduced(c + inset, 2.0f + inset)), inside(m.reduced(2.0f + inset, c + inset))};
}

void excludeMachineFrom(juce::Graphics& target, juce::Rectangle<float> m, float inset)
{
    for (const auto& inside : machineInsideRects(m, inset))
        target.excludeClipRegion(inside);
}
} // namespace

void MachineBackdrop::paint(juce::Graphics& g, const juce::Component& owner, const State& state)
{
    const auto m = state.machine;
    if (state.machineCovers)
        excludeMachineFrom(g, m, 0.0f);
    paintBackground(g, owner, state);
    if (!state.machineShown)
        return;
    g.setColour(juce::Colour(machineBacking));
    g.fillRect(m.expanded(1.0f));
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(m.getSmallestIntegerContainer());
    const auto s = 16.0f * m.getWidth() / machineFitWidth;
    for (const auto& corner : {juce::Point<float>(m.getX() - 2.0f, m.getY() - 2.0f),
                               juce::Point<float>(m.getRight() - s, m.getY() - 2.0f),
                               juce::Point<float>(m.getX() - 2.0f, m.getBottom() - s),
                               juce::Point<float>(m.getRight() - s, m.getBottom() - s)})
        g.fillRect(corner.x, corner.y, 2.0f + s, 2.0f + s);
}

void MachineBackdrop::paintBackground(juce::Graphics& g, const juce::Component& owner, const State& state)
{
    if (state.picture == nullptr)
        return g.fillAll(juce::Colour(viewBackground));
    const auto m = state.machine;
    // What the machine covers is left out of the layer too, but for a margin of two pixels inside
    // the clip (so the layer's pixels along the clip's edge are whole ones); the layer is made
    // again when the machine moves.
    auto key = mixLayerKey(layerKeySeed, layerKeyOf(*state.picture));
    key = mixLayerKey(key, layerKeyBits(state.pictureScale));
    key = mixLayerKey(key, state.machineCovers ? 1u : 0u);
    for (const float edge : {m.getX(), m.getY(), m.getWidth(), m.getHeight()})
        key = mixLayerKey(key, layerKeyBits(state.machineCovers ? edge : 0.0f));
    const auto bounds = owner.getLocalBounds();
    mLayer.draw(
        g, &owner, bounds, key, [this, &state, bounds](juce::Graphics&) { renderLayer(state, bounds); },
        true);
}

void MachineBackdrop::renderLayer(const State& state, juce::Rectangle<int> bounds)
{
    const auto& picture = *state.picture;
    const auto m = state.machine;
    const bool machineCovers = state.machineCovers;
    const auto W = static_cast<float>(bounds.getWidth());
    const auto H = static_cast<float>(bounds.getHeight());
    const auto iw = static_cast<float>(picture.getWidth());
    const auto ih = static_cast<float>(picture.getHeight());
    const auto c = juce::jmax(W / iw, H / ih);
    const juce::Rectangle<float> area(W / 2.0f - iw * c / 2.0f, H / 2.0f - ih * c / 2.0f, iw * c, ih * c);
    // The picture is rescaled first (in bands of its own), then the ground and the stretch of it
    // land in bands of the layer's rows side by side, each band leaving out what the machine
    // covers. Without a rotation the stretch goes straight into the rows, in the framework's own
    // steps and weights.
    const auto& scaled = mImageCache.scaledFor(picture, area, state.pictureScale);
    const auto toLayer = mLayer.renderTransform();
    const auto stretch = scaled.isValid() ? juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                                                .getTransformToFit(scaled.getBounds().toFloat(), area)
                                                .followedBy(toLayer)
                                          : juce::AffineTransform();
    const bool intoRows = scaled.isValid() && toLayer.mat01 == 0.0f && toLayer.mat10 == 0.0f &&
                          drawsBilinearRows(mLayer.image().getFormat(), scaled, stretch);
    mLayer.drawInBands(
        [&scaled, area, machineCovers, intoRows, m](juce::Graphics& band)
        {
            if (machineCovers)
                excludeMachineFrom(band, m, 2.0f);
            band.fillAll(juce::Colour(viewBackground));
            if (scaled.isValid() && !intoRows)
                band.drawImage(scaled, area, juce::RectanglePlacement::stretchToFit, false);
        });
    if (!intoRows)
        return;
    ++mRowDraws;
    mLayer.fillRowsInBands(
        [&scaled, &stretch, &toLayer, machineCovers, m](const juce::Image::BitmapData& rows, int top,
                                                        int bottom)
        {
            // The band's clip as its context would hold it: its rows but the whole device pixels
            // inside what the machine covers.
            juce::RectangleList<int> clip(juce::Rectangle<int>(0, top, rows.width, bottom - top));
            if (machineCovers)
                for (const auto& inside : machineInsideRects(m, 2.0f))
                {
                    const auto r = inside.toFloat().transformedBy(toLayer);
                    const int x1 = (int)std::ceil(r.getX());
                    const int y1 = (int)std::ceil(r.getY());
                    clip.subtract(juce::Rectangle<int>(x1, y1, (int)std::floor(r.getRight()) - x1,
                                                       (int)std::floor(r.getBottom()) - y1));
                }
            drawBilinearRows(rows, clip, scaled, stretch);
        });
}
} // namespace ovra::ui::mainview
