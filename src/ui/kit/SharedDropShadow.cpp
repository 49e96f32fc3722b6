/*
 * Draws drop shadows from one program-wide store of blurred masks. A draw works out the clipped
 * area, builds a key from the path's exact geometry and looks it up; on a miss it fills and blurs
 * a new mask, then keeps it. Colour is applied only when the mask is drawn, so shadows that differ
 * in colour alone share one. The store and its counters are used under one mutex, while a separate
 * atomic count of live scopes sends draws to the framework's shadow instead.
 */
#include "ui/kit/SharedDropShadow.h"

#include "ui/kit/DirectBlit.h"
#include "ui/kit/ShadowBlur.h"
#include "ui/kit/StaticLayer.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace ovra::ui
{
namespace
{
// What the blurred shape is made from, exactly: the path's elements and winding, where it is
// drawn within the shape's image, the image's size and the radius.
struct ShapeKey
{
    std::vector<float> words;
    std::uint64_t hash = layerKeySeed;

    void add(float value)
    {
        words.push_back(value);
        hash = mixLayerKey(hash, layerKeyBits(value));
    }
    // The hash turns away unequal keys cheaply and the words settle a collision. The comparison is
    // of bits, so 0.0f and -0.0f count as different, which costs another blur but cannot pick a
    // wrong shape.
    bool operator==(const ShapeKey& other) const
    {
        return hash == other.hash && words.size() == other.words.size() &&
               std::memcmp(words.data(), other.words.data(), words.size() * sizeof(float)) == 0;
    }
};

// The area enters by size alone; its position counts only through the translation. The path's own
// coordinates are added as given.
ShapeKey keyOf(const juce::Path& path, juce::Point<float> translation, juce::Rectangle<int> area, int radius)
{
    ShapeKey key;
    key.words.reserve(64);
    key.add((float)radius);
    key.add((float)area.getWidth());
    key.add((float)area.getHeight());
    key.add(translation.x);
    key.add(translation.y);
    key.add(path.isUsingNonZeroWinding() ? 1.0f : 0.0f);
    for (juce::Path::Iterator it(path); it.next();)
    {
        key.add((float)it.elementType);
        // The cases fall through so that an element adds just the points it has: three for a
        // cubic, two for a quadratic, one for a line or a start, none for a close. The iterator's
        // other coordinates are not set for that element and would make equal paths differ.
        switch (it.elementType)
        {
        case juce::Path::Iterator::cubicTo:
            key.add(it.x3);
            key.add(it.y3);
            [[fallthrough]];
        case juce::Path::Iterator::quadraticTo:
            key.add(it.x2);
            key.add(it.y2);
            [[fallthrough]];
        case juce::Path::Iterator::startNewSubPath:
        case juce::Path::Iterator::lineTo:
            key.add(it.x1);
            key.add(it.y1);
            break;
        case juce::Path::Iterator::closePath:
            break;
        }
    }
    return key;
}

struct Shape
{
    ShapeKey key;
    juce::Image image;
    std::uint64_t lastUse = 0;
};

struct Shapes
{
    std::mutex lock;
    std::vector<Shape> kept;
    std::size_t bytes = 0;
    std::uint64_t uses = 0;
    int blurs = 0;

    // One byte per pixel, as the masks are single channel; padding at the end of rows is not
    // counted.
    static std::size_t bytesOf(const juce::Image& image)
    {
        return (std::size_t)image.getWidth() * (std::size_t)image.getHeight();
    }

    juce::Image find(const ShapeKey& key)
    {
        for (auto& shape : kept)
            if (shape.key == key)
            {
                shape.lastUse = ++uses;
                return shape.image;
            }
        return {};
    }

    void keep(ShapeKey key, const juce::Image& image)
    {
        const auto size = bytesOf(image);
        // A mask over the whole budget is not kept, as the loop below would empty the store for
        // it. The caller still draws its own copy.
        if (size > SharedDropShadows::maxBytes)
            return;
        // Removes the entry with the lowest use number until both a slot and the bytes are free.
        // It ends at the latest with an empty store, where any size let through above fits.
        while (!kept.empty() && ((int)kept.size() >= SharedDropShadows::maxShapes ||
                                 bytes + size > SharedDropShadows::maxBytes))
        {
            auto oldest = kept.begin();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            bytes -= bytesOf(oldest->image);
            kept.erase(oldest);
        }
        kept.push_back({std::move(key), image, ++uses});
        bytes += size;
    }
};

Shapes& shapes()
{
    static Shapes instance;
    return instance;
}

std::atomic<int> unsharedScopes{0};
} // namespace

ScopedUnsharedDropShadows::ScopedUnsharedDropShadows() noexcept
{
    // A count rather than a flag, so scopes may nest: sharing resumes when the last one ends.
    ++unsharedScopes;
}

ScopedUnsharedDropShadows::~ScopedUnsharedDropShadows()
{
    --unsharedScopes;
}

void drawSharedDropShadow(juce::Graphics& g, juce::Colour colour, int radius, juce::Point<int> offset,
                          const juce::Path& path)
{
    if (unsharedScopes.load() > 0)
    {
        juce::DropShadow(colour, radius, offset).drawForPath(g, path);
        return;
    }
    // The area and the placement of the path within it are the framework's drop shadow's.
    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset)
                          .expanded(radius + 1)
                          .getIntersection(g.getClipBounds().expanded(radius + 1));
    // Leaves when the clip hides the shadow, and ensures the 3 x 3 pixels that blurShadowShape
    // needs.
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;
    // For a 40 x 40 path at (0, 0), offset (0, 3) and radius 4, unclipped, the area is 50 x 50 at
    // (-5, -2), so the path is filled at (5, 5) within the mask.
    const juce::Point<float> translation((float)(offset.x - area.getX()), (float)(offset.y - area.getY()));
    auto key = keyOf(path, translation, area, radius);
    auto& kept = shapes();
    juce::Image blurred;
    {
        // The lock covers only the lookup, not the blur. The image is a counted handle, so the
        // pixels outlive an eviction while this draw holds them.
        const std::lock_guard<std::mutex> guard(kept.lock);
        blurred = kept.find(key);
    }
    if (!blurred.isValid())
    {
        blurred = juce::Image(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics shape(blurred);
            shape.setColour(juce::Colours::white);
            shape.fillPath(path, juce::AffineTransform::translation(translation.x, translation.y));
        }
        // Radius 4 means 8 passes along the rows and 8 along the columns. The temporary BitmapData
        // ends with this statement, so pixel access is over before the mask is kept or drawn.
        blurShadowShape(juce::Image::BitmapData(blurred, juce::Image::BitmapData::readWrite), 2 * radius);
        const std::lock_guard<std::mutex> guard(kept.lock);
        ++kept.blurs;
        kept.keep(std::move(key), blurred);
    }
    // Set before either way of drawing, since the mask holds only coverage and the fallback fills
    // it with the context's current colour.
    g.setColour(colour);
    const auto place = juce::AffineTransform::translation((float)area.getX(), (float)area.getY());
    if (!fillThroughMaskDirectly(g, blurred, place))
        g.drawImageTransformed(blurred, place, true);
}

int SharedDropShadows::blurCount()
{
    const std::lock_guard<std::mutex> guard(shapes().lock);
    return shapes().blurs;
}

int SharedDropShadows::shapeCount()
{
    const std::lock_guard<std::mutex> guard(shapes().lock);
    return (int)shapes().kept.size();
}

std::size_t SharedDropShadows::keptBytes()
{
    const std::lock_guard<std::mutex> guard(shapes().lock);
    return shapes().bytes;
}

// The byte total must drop to zero with the shapes, or later calls to keep would evict too early.
// The blur and use counts run on.
void SharedDropShadows::clear()
{
    const std::lock_guard<std::mutex> guard(shapes().lock);
    shapes().kept.clear();
    shapes().bytes = 0;
}
} // namespace ovra::ui
