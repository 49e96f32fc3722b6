/*
 * Keeps one shadow picture in a StaticLayer, whose bounds are the control's size grown by the
 * margin. Both draw overloads meet in drawFor, and prepare builds the same bounds and key, so a
 * draw that follows with equal arguments asks for the same layer.
 */
#include "ui/kit/ShadowCache.h"

namespace ovra::ui
{
namespace
{
// Adding 128 fits a signed offset into eight bits: -3 is stored as 125. Offsets beyond -128 or 127
// share the key of that limit.
std::uint64_t packedOffset(int offset)
{
    return static_cast<std::uint64_t>(juce::jlimit(0, 255, offset + 128));
}
} // namespace

std::uint64_t ShadowCache::makeKey(int width, int height, int offsetX, int offsetY, Kind kind)
{
    // Width fills bits 0 to 15, height 16 to 31, the offsets 32 to 47 and the kind starts at 48.
    // The listed kinds leave bit 63 clear, so their keys cannot equal emptyKey.
    return (static_cast<std::uint64_t>(width) & 0xFFFFu) |
           ((static_cast<std::uint64_t>(height) & 0xFFFFu) << 16) | (packedOffset(offsetX) << 32) |
           (packedOffset(offsetY) << 40) | (static_cast<std::uint64_t>(kind) << 48);
}

void ShadowCache::draw(juce::Graphics& g, int width, int height, int margin, std::uint64_t key,
                       const std::function<void(juce::Graphics&)>& render)
{
    drawFor(g, nullptr, {}, width, height, margin, key, render);
}

void ShadowCache::draw(juce::Graphics& g, const juce::Component& owner, juce::Point<int> origin, int width,
                       int height, int margin, std::uint64_t key,
                       const std::function<void(juce::Graphics&)>& render)
{
    drawFor(g, &owner, origin, width, height, margin, key, render);
}

void ShadowCache::prepare(const juce::Graphics& g, const juce::Component& owner, juce::Point<int> origin, int width,
                          int height, int margin, std::uint64_t key, std::function<void(juce::Graphics&)> render,
                          std::vector<PendingLayerRender>& pending)
{
    if (width <= 0 || height <= 0)
        return;
    const int m = juce::jmax(0, margin);
    mKey = key;
    // The closure owns render because it may run from pending after this call has returned.
    mLayer.prepare(g, &owner, {origin.x - m, origin.y - m, width + 2 * m, height + 2 * m}, key,
                   [render = std::move(render), origin](juce::Graphics& shadow)
                   {
                       shadow.setOrigin(origin);
                       if (render)
                           render(shadow);
                   },
                   pending);
}

void ShadowCache::drawFor(juce::Graphics& g, const juce::Component* owner, juce::Point<int> origin, int width,
                          int height, int margin, std::uint64_t key,
                          const std::function<void(juce::Graphics&)>& render)
{
    if (width <= 0 || height <= 0)
        return;
    const int m = juce::jmax(0, margin);
    mKey = key;
    mLayer.draw(g, owner, {origin.x - m, origin.y - m, width + 2 * m, height + 2 * m}, key,
                [&render, origin](juce::Graphics& shadow)
                {
                    shadow.setOrigin(origin);
                    if (render)
                        render(shadow);
                });
}
} // namespace ovra::ui
