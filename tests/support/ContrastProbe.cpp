/*
 * Measures the contrast of text and controls on a rendered JUCE component tree. A snapshot of the
 * root is taken first; then each shown, enabled component is painted again into a recorder that
 * keeps glyph outlines instead of drawing them. The glyphs are grouped into runs, and each run is
 * looked up on the snapshot to compare its ink with the pixels around it; small clickable
 * components are also read for their strongest marks. Readings that fall short are checked against
 * a second render with later-painted components made clear. All geometry is held in snapshot
 * pixels, which are root coordinates times the scale.
 */
#include "support/ContrastProbe.h"

#include "ui/kit/ColourContrast.h"
#include "ui/kit/FaceLabel.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <typeinfo>

namespace ovra::test
{
namespace
{
// A glyph as a paint drew it: its outline in the snapshot's pixels, the colour it was filled with
// (opacities applied) and what of it the clip let through.
struct DrawnGlyph
{
    juce::Path outline;
    juce::Colour colour;
    juce::Rectangle<float> clip;
    float height = 0.0f;
    juce::juce_wchar character = 0;
};

// The character a glyph number of a typeface stands for, for the report (the printable ASCII
// range and a few signs the program draws); 0 when none of them.
juce::juce_wchar characterOf(juce::Typeface& typeface, int glyph)
{
    static std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> tables;
    auto& table = tables[&typeface];
    // Built once per typeface, on the first glyph asked for, and looked up from then on.
    if (table.empty())
    {
        juce::String text;
        for (juce::juce_wchar c = 0x21; c < 0x7f; ++c)
            text += juce::String::charToString(c);
        text += juce::String(juce::CharPointer_UTF8("\xc2\xb0\xc3\x97\xe2\x80\xa2\xe2\x80\xa6\xe2\x96\xb6\xe2\x86\x92"));
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions(text, glyphs, offsets);
        // Both lengths bound the loop because a typeface need not give one glyph per character.
        // The emplace keeps the first entry, so when two characters share a glyph the one earlier
        // in the text is reported.
        for (int i = 0; i < glyphs.size() && i < text.length(); ++i)
            table.emplace(glyphs[i], text[i]);
        // Keeps the table from staying empty when the typeface gives no glyphs, so that the
        // empty() test above does not build it again at each call.
        table.emplace(-1, 0);
    }
    const auto found = table.find(glyph);
    return found != table.end() ? found->second : 0;
}

// A graphics context that draws nothing and keeps the glyphs drawn through it, with the
// transforms, clips, fills and opacities a software renderer would apply to them.
class GlyphRecorder final : public juce::LowLevelGraphicsContext
{
public:
    // The starting state carries everything the ancestors contribute: the transform to snapshot
    // pixels, the area that shows and the product of the alphas. What the component's paint adds
    // is composed on top of it.
    GlyphRecorder(const juce::AffineTransform& toSnapshot, juce::Rectangle<float> clip, float alpha)
    {
        mState.transform = toSnapshot;
        mState.clip = clip;
        mState.layer = alpha;
    }

    std::vector<DrawnGlyph> glyphs;

    bool isVectorDevice() const override { return false; }
    void setOrigin(juce::Point<int> o) override
    {
        // The new translation comes first and the existing transform after it, because drawing
        // coordinates are in the innermost space and must pass outwards to the snapshot. The other
        // order would move by unscaled units in the snapshot's space.
        mState.transform = juce::AffineTransform::translation((float)o.x, (float)o.y).followedBy(mState.transform);
    }
    void addTransform(const juce::AffineTransform& t) override { mState.transform = t.followedBy(mState.transform); }
    float getPhysicalPixelScaleFactor() override
    {
        // The determinant is the factor by which areas grow, so its root is the mean scale of
        // lengths: a scale of 2 has determinant 4 and gives 2, while a pure rotation gives 1.
        return (float)std::sqrt(std::abs(mState.transform.getDeterminant()));
    }
    bool clipToRectangle(const juce::Rectangle<int>& r) override
    {
        // The clip is a single upright rectangle in snapshot pixels. Under a rotation the
        // transformed rectangle is its bounding box, so the clip can be larger than the true
        // region but not smaller.
        mState.clip = mState.clip.getIntersection(r.toFloat().transformedBy(mState.transform));
        return !mState.clip.isEmpty();
    }
    bool clipToRectangleList(const juce::RectangleList<int>& list) override
    {
        // Only the bounds of the list are kept, so gaps between its rectangles count as inside the
        // clip.
        return clipToRectangle(list.getBounds());
    }
    // A rectangle with a hole cannot be held in the single clip rectangle, so exclusions leave the
    // clip as it is. Whether a glyph really shows is settled later by readRun, from the snapshot's
    // pixels.
    void excludeClipRectangle(const juce::Rectangle<int>&) override {}
    void clipToPath(const juce::Path& path, const juce::AffineTransform& t) override
    {
        mState.clip = mState.clip.getIntersection(path.getBoundsTransformed(t.followedBy(mState.transform)));
    }
    void clipToImageAlpha(const juce::Image& image, const juce::AffineTransform& t) override
    {
        mState.clip =
            mState.clip.getIntersection(image.getBounds().toFloat().transformedBy(t.followedBy(mState.transform)));
    }
    bool clipRegionIntersects(const juce::Rectangle<int>& r) override
    {
        return mState.clip.intersects(r.toFloat().transformedBy(mState.transform));
    }
    juce::Rectangle<int> getClipBounds() const override
    {
        // Callers expect the clip in their own coordinates, so it goes back through the inverse
        // transform and is rounded outwards.
        return mState.clip.transformedBy(mState.transform.inverted()).getSmallestIntegerContainer();
    }
    bool isClipEmpty() const override { return mState.clip.isEmpty(); }
    void saveState() override { mStack.push_back(mState); }
    void restoreState() override
    {
        if (mStack.empty())
            return;
        mState = mStack.back();
        mStack.pop_back();
    }
    void beginTransparencyLayer(float opacity) override
    {
        // The layer's opacity lives in the saved state, so ending the layer is a plain restore.
        // Nested layers multiply: 0.5 inside 0.5 leaves 0.25.
        saveState();
        mState.layer *= opacity;
    }
    void endTransparencyLayer() override { restoreState(); }
    void setFill(const juce::FillType& fill) override { mState.fill = fill; }
    void setOpacity(float opacity) override { mState.opacity = opacity; }
    void setInterpolationQuality(juce::Graphics::ResamplingQuality) override {}
    void fillRect(const juce::Rectangle<int>&, bool) override {}
    void fillRect(const juce::Rectangle<float>&) override {}
    void fillRectList(const juce::RectangleList<float>&) override {}
    void fillPath(const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage(const juce::Image&, const juce::AffineTransform&) override {}
    void drawLine(const juce::Line<float>&) override {}
    void setFont(const juce::Font& font) override { mState.font = font; }
    const juce::Font& getFont() override { return mState.font; }

    void drawGlyph(int glyphNumber, const juce::AffineTransform& t) override
    {
        // Nothing is recorded for an empty clip, nor for an image fill, which has no one colour to
        // compare.
        if (mState.clip.isEmpty() || mState.fill.isTiledImage())
            return;
        auto typeface = mState.font.getTypefacePtr();
        if (typeface == nullptr)
            return;
        juce::Path outline;
        typeface->getOutlineForGlyph(glyphNumber, outline);
        if (outline.isEmpty())
            return;
        const float height = mState.font.getHeight();
        // A typeface gives outlines for a font of height 1, so they are scaled to the font first,
        // then placed by the glyph's own transform, and last taken to the snapshot. Scaling after
        // placing would also scale the glyph's position.
        outline.applyTransform(juce::AffineTransform::scale(height * mState.font.getHorizontalScale(), height)
                                   .followedBy(t)
                                   .followedBy(mState.transform));
        // A colour fill carries its alpha; a gradient's opacity is kept as the fill's alpha.
        juce::Colour colour = mState.fill.colour;
        // A gradient is reduced to the colour halfway between its first and last stops; stops in
        // between have no part in it. Black to white counts as a middle grey.
        if (mState.fill.isGradient() && mState.fill.gradient != nullptr)
        {
            const auto& gradient = *mState.fill.gradient;
            colour = gradient.getColour(0)
                         .interpolatedWith(gradient.getColour(gradient.getNumColours() - 1), 0.5f)
                         .withMultipliedAlpha(mState.fill.getOpacity());
        }
        colour = colour.withMultipliedAlpha(mState.opacity * mState.layer);
        // The height is stored in snapshot pixels like the outline, so a font 14 high at scale 2
        // is recorded as 28. runsOf and textOf measure their gaps against it.
        glyphs.push_back({std::move(outline), colour, mState.clip, height * getPhysicalPixelScaleFactor(),
                          characterOf(*typeface, glyphNumber)});
    }

private:
    // Everything that saveState copies and restoreState brings back. The recorded glyphs stay
    // outside it, so they survive a restore.
    struct State
    {
        juce::AffineTransform transform;
        juce::Rectangle<float> clip;
        juce::FillType fill{juce::Colours::black};
        float opacity = 1.0f;
        float layer = 1.0f;
        juce::Font font;
    };
    State mState;
    std::vector<State> mStack;
};

// The demangler allocates its result with malloc, hence std::free as the deleter. If it fails, the
// raw type name is used. The namespace is dropped, so "ovra::ui::Knob" becomes "Knob"; a name
// without "::" is kept whole.
juce::String classNameOf(const juce::Component& component)
{
    int status = 0;
    const char* mangled = typeid(component).name();
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    juce::String name = status == 0 && demangled != nullptr ? juce::String(demangled.get()) : juce::String(mangled);
    return name.fromLastOccurrenceOf("::", false, false);
}

// The component ID wins, then the class with the component's name in quotes, then the class alone.
juce::String nameOf(const juce::Component& component)
{
    if (component.getComponentID().isNotEmpty())
        return component.getComponentID();
    if (component.getName().isNotEmpty())
        return classNameOf(component) + "'" + component.getName() + "'";
    return classNameOf(component);
}

// Walks up from the component and puts each name in front, so the path reads from the root down.
// The root itself is not named, and its own path is empty.
juce::String pathOf(const juce::Component& component, const juce::Component& root)
{
    juce::StringArray parts;
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        parts.insert(0, nameOf(*c));
    return parts.joinIntoString("/");
}

// From the component's coordinates to the root's, through every position and transform between.
juce::AffineTransform toRoot(const juce::Component& component, const juce::Component& root)
{
    juce::AffineTransform t;
    // At each level the position comes before the component's own transform, because JUCE applies
    // that transform in the parent's space. For the root the loop does not run and the identity is
    // returned.
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        t = t.followedBy(juce::AffineTransform::translation((float)c->getX(), (float)c->getY())
                             .followedBy(c->getTransform()));
    return t;
}

// The part of the component that shows through its ancestors, in the snapshot's pixels; empty when
// it or an ancestor is hidden.
juce::Rectangle<float> visibleArea(const juce::Component& component, const juce::Component& root, float scale)
{
    // Starts from the whole snapshot, which is also the answer for the root. With a root of 400 by
    // 300 at scale 2, a child at x 350 and 100 wide spans 700 to 900 and is cut to 700 to 800.
    juce::Rectangle<float> area = root.getLocalBounds().toFloat() * scale;
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
    {
        if (!c->isVisible() || c->getWidth() <= 0 || c->getHeight() <= 0)
            return {};
        area = area.getIntersection(c->getLocalBounds().toFloat().transformedBy(
            toRoot(*c, root).followedBy(juce::AffineTransform::scale(scale))));
    }
    return area;
}

// Alphas multiply down the tree: a child at 0.5 in a parent at 0.5 is painted at 0.25. The root's
// own alpha is not counted.
float alphaOf(const juce::Component& component, const juce::Component& root)
{
    float alpha = 1.0f;
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        alpha *= c->getAlpha();
    return alpha;
}

// The pixel of median luminance among the colours (the list is reordered).
juce::Colour medianColour(std::vector<juce::Colour>& colours)
{
    // The list must not be empty, since the middle element is dereferenced. With an even count the
    // upper of the two middle ones is taken: index 2 of 4.
    const auto middle = colours.begin() + static_cast<long>(colours.size() / 2);
    std::nth_element(colours.begin(), middle, colours.end(),
                     [](juce::Colour a, juce::Colour b) { return ui::relativeLuminance(a) < ui::relativeLuminance(b); });
    return *middle;
}

// The largest difference over red, green and blue, from 0 to 255; alpha is not compared.
int channelDistance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}

// Glyphs of one line in one colour, next to each other, make a run.
std::vector<std::vector<const DrawnGlyph*>> runsOf(const std::vector<DrawnGlyph>& glyphs)
{
    // The runs point into the vector passed in, so it must outlive them and must not grow or be
    // reassigned while they are in use.
    std::vector<std::vector<const DrawnGlyph*>> runs;
    for (const auto& glyph : glyphs)
    {
        const auto bounds = glyph.outline.getBounds();
        if (!runs.empty())
        {
            // A glyph is compared only with the one drawn just before it, so paint order decides
            // the runs: text drawn in between splits a line in two.
            const auto& last = *runs.back().back();
            const auto lastBounds = last.outline.getBounds();
            const float overlap = std::min(bounds.getBottom(), lastBounds.getBottom()) -
                                  std::max(bounds.getY(), lastBounds.getY());
            // The two must share more than 30 percent of the lower one's height: glyphs 10 and 20
            // pixels high need over 3 pixels in common.
            const bool sameLine = overlap > 0.3f * std::min(bounds.getHeight(), lastBounds.getHeight());
            // The gap must be under one font height, and the glyph may start at most a pixel left
            // of the last one's start. A jump back to the left, as at a line break, therefore
            // begins a new run.
            const bool near = bounds.getX() - lastBounds.getRight() < last.height &&
                              bounds.getX() >= lastBounds.getX() - 1.0f;
            if (last.colour == glyph.colour && std::abs(last.height - glyph.height) < 0.5f && sameLine && near)
            {
                runs.back().push_back(&glyph);
                continue;
            }
        }
        runs.push_back({&glyph});
    }
    return runs;
}

// Reads a run of glyphs on the snapshot. False when it does not show as drawn (clipped away,
// too small to have a pixel of its own, or covered by what was painted later).
bool readRun(const std::vector<const DrawnGlyph*>& run, const juce::Image& snapshot, ContrastReading& reading)
{
    juce::Rectangle<float> inkBounds;
    // The union of the clips only bounds the area to look at; each glyph is still cut by its own
    // clip when the mask is drawn.
    auto clip = run.front()->clip;
    for (const auto* glyph : run)
    {
        inkBounds = inkBounds.isEmpty() ? glyph->outline.getBounds() : inkBounds.getUnion(glyph->outline.getBounds());
        clip = clip.getUnion(glyph->clip);
    }
    // The margin of 3 pixels leaves room for the ground, which is taken two pixels out from the
    // glyphs.
    const auto area = inkBounds.expanded(3.0f)
                          .getSmallestIntegerContainer()
                          .getIntersection(clip.getSmallestIntegerContainer())
                          .getIntersection(snapshot.getBounds());
    if (area.getWidth() < 2 || area.getHeight() < 2)
        return false;
    // The run is drawn again, alone, into a mask of the same pixel grid. Its alpha tells how far
    // the glyphs cover each pixel, and so which snapshot pixels are ink, blended edge or ground.
    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(mask);
        g.setColour(juce::Colours::white);
        for (const auto* glyph : run)
        {
            juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(glyph->clip.getSmallestIntegerContainer().translated(-area.getX(), -area.getY()));
            g.fillPath(glyph->outline, juce::AffineTransform::translation((float)-area.getX(), (float)-area.getY()));
        }
    }
    const juce::Image::BitmapData coverage(mask, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixels(snapshot, juce::Image::BitmapData::readOnly);
    // Coverage from 0 to 255. Points outside the mask count as uncovered, which lets the
    // neighbourhood search below run over the edges.
    const auto covered = [&](int x, int y)
    {
        if (x < 0 || y < 0 || x >= area.getWidth() || y >= area.getHeight())
            return 0;
        return (int)coverage.getPixelColour(x, y).getAlpha();
    };
    int most = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            most = std::max(most, covered(x, y));
    // Without one pixel covered to at least 96 of 255, about 38 percent, the strokes are too thin
    // for the snapshot to tell their colour.
    if (most < 96)
        return false;
    std::vector<juce::Colour> core;
    std::vector<juce::Colour> ground;
    std::vector<int> coreCoverage;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const int c = covered(x, y);
            const auto colour = pixels.getPixelColour(area.getX() + x, area.getY() + y);
            // The core is measured against the best covered pixel, not full coverage, so thin text
            // has one too. With a best of 200, pixels from 160 up belong to it.
            if (c * 5 >= most * 4)
            {
                core.push_back(colour);
                coreCoverage.push_back(c);
                continue;
            }
            // The ground is what lies right round the glyphs: two pixels out, clear of their
            // blended edge.
            const auto nearWithin = [&](int radius)
            {
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                        if (covered(x + dx, y + dy) > 0)
                            return true;
                return false;
            };
            // Uncovered, with nothing covered one pixel away but something two away: a ring one
            // pixel wide that follows the shape of the glyphs, the holes of large letters
            // included.
            if (c == 0 && !nearWithin(1) && nearWithin(2))
                ground.push_back(colour);
        }
    if (core.empty() || ground.size() < 4)
        return false;
    // The ground is made opaque so that laying the ink over it gives an opaque colour. A
    // translucent ink is thus judged as it appears: white at half alpha on black counts as a
    // middle grey.
    const auto groundColour = medianColour(ground).withAlpha((juce::uint8)255);
    const auto ink = groundColour.overlaidWith(run.front()->colour);
    // What the core pixels show must be the ink laid over the ground as far as they are covered.
    std::sort(coreCoverage.begin(), coreCoverage.end());
    // Core pixels are often only partly covered, so the snapshot shows less than the full ink. A
    // median coverage of 204 gives a share of 0.8, and the expected colour lies 80 percent of the
    // way from ground to ink.
    const float share = (float)coreCoverage[coreCoverage.size() / 2] / 255.0f;
    const auto expected = groundColour.interpolatedWith(ink, share);
    const auto seen = medianColour(core);
    // Up to 48 of 255 in a channel is allowed for rounding, blending and uneven grounds. The ratio
    // below uses the full ink, not the paler colour seen in thin strokes.
    if (channelDistance(seen, expected) > 48)
        return false;
    reading.ink = ink;
    reading.ground = groundColour;
    reading.ratio = ui::contrastRatio(ink, groundColour);
    reading.area = inkBounds.getSmallestIntegerContainer();
    return true;
}

// Spaces have no outline and so are not recorded; they are put back wherever a gap is wider than a
// quarter of the font height, over 5 pixels at height 20. Starting at the first glyph's left edge
// avoids a leading space, and characters not in the table show as "?".
juce::String textOf(const std::vector<const DrawnGlyph*>& run)
{
    juce::String text;
    float lastRight = run.front()->outline.getBounds().getX();
    for (const auto* glyph : run)
    {
        const auto bounds = glyph->outline.getBounds();
        if (bounds.getX() - lastRight > 0.25f * glyph->height)
            text << " ";
        text << (glyph->character != 0 ? juce::String::charToString(glyph->character) : juce::String("?"));
        lastRight = bounds.getRight();
    }
    return text;
}

// The strongest marks of a control: among its pixels, the contrast that at least a few of them
// (one in two hundred, or one for every 50 pixels of its outline if fewer; at least four) reach
// against a ground, read against the ground around the
// control and against the ground it fills most; the better of the two.
bool readMarks(juce::Rectangle<int> area, const juce::Image& snapshot, juce::Rectangle<int> around,
               ContrastReading& reading)
{
    area = area.getIntersection(snapshot.getBounds());
    if (area.getWidth() < 3 || area.getHeight() < 3)
        return false;
    const juce::Image::BitmapData pixels(snapshot, juce::Image::BitmapData::readOnly);
    std::vector<juce::Colour> inside;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            inside.push_back(pixels.getPixelColour(x, y));
    std::vector<juce::Colour> ring;
    // The ring reaches up to 3 pixels outside the control but stays within the area given, so
    // pixels beyond the parent are not taken for its ground. A control that fills that area has no
    // ring.
    const auto outer = area.expanded(3).getIntersection(around).getIntersection(snapshot.getBounds());
    for (int y = outer.getY(); y < outer.getBottom(); ++y)
        for (int x = outer.getX(); x < outer.getRight(); ++x)
            if (!area.contains(x, y))
                ring.push_back(pixels.getPixelColour(x, y));
    // Marks grow with a control's outline more than with its area: a long, thin grip or a wide
    // row of text marks as much as its edges and its words take.
    const size_t perimeter = static_cast<size_t>(2 * (area.getWidth() + area.getHeight()));
    // For 200 by 100 pixels the area gives 100 and the outline 600 / 50 = 12, so 12 pixels must
    // reach the contrast. For 40 by 20 the outline gives 2, and the minimum of 4 applies.
    const size_t enough = std::max<size_t>(4, std::min(inside.size() / 200, perimeter / 50));
    // Sorts the pixels by contrast with the ground, strongest first, just far enough to find the
    // one at the required count. Its ratio is reached by at least that many pixels, so one stray
    // pixel cannot decide the reading.
    const auto strongest = [&](juce::Colour ground, juce::Colour& mark)
    {
        const double l = ui::relativeLuminance(ground);
        std::vector<std::pair<double, juce::Colour>> ratios;
        ratios.reserve(inside.size());
        for (const auto c : inside)
            ratios.emplace_back(ui::contrastRatio(ui::relativeLuminance(c), l), c);
        const auto nth = ratios.begin() + static_cast<long>(std::min(enough, ratios.size()) - 1);
        std::nth_element(ratios.begin(), nth, ratios.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        mark = nth->second;
        return nth->first;
    };
    auto copy = inside;
    // The median stands for the ground the control fills most. It is taken from a copy because
    // medianColour reorders its list.
    const auto own = medianColour(copy);
    juce::Colour markOwn;
    const double onOwn = strongest(own, markOwn);
    double best = onOwn;
    reading.ground = own;
    reading.ink = markOwn;
    // Covers controls that are one flat area: a plain white button has a ratio of 1 against
    // itself, but 21 against a black surround. Fewer than 8 ring pixels are too few to name a
    // ground.
    if (ring.size() >= 8)
    {
        const auto ringGround = medianColour(ring);
        juce::Colour markRing;
        if (const double onRing = strongest(ringGround, markRing); onRing > best)
        {
            best = onRing;
            reading.ground = ringGround;
            reading.ink = markRing;
        }
    }
    reading.ratio = best;
    reading.area = area;
    return true;
}

// Tells whether a click at the component's centre would land on it. It must take clicks itself,
// and the root's hit test must return it and not a child or something lying over it. This works in
// root coordinates, without the snapshot's scale.
bool takesClicksAtItsMiddle(juce::Component& component, juce::Component& root)
{
    bool self = false;
    bool children = false;
    component.getInterceptsMouseClicks(self, children);
    if (!self)
        return false;
    const auto middle = root.getLocalPoint(&component, component.getLocalBounds().getCentre());
    return root.getComponentAt(middle) == &component;
}

// A reading with what it was read from, to read it again on another render.
struct Pending
{
    // The shared pointer keeps alive the glyphs that the run points into, since one component's
    // runs share one vector. For marks it is null and the run is empty.
    ContrastReading reading;
    juce::Component* component = nullptr;
    std::shared_ptr<std::vector<DrawnGlyph>> glyphs;
    std::vector<const DrawnGlyph*> run;
    juce::Rectangle<int> around;
};

void visit(juce::Component& component, juce::Component& root, const juce::Image& snapshot, float scale,
           std::vector<Pending>& out)
{
    const auto shown = visibleArea(component, root, scale);
    // Children are clipped to their parent, so when nothing of a component shows its whole subtree
    // is passed over. The root is exempt and is visited regardless.
    if (&component != &root && shown.isEmpty())
        return;
    if (component.isEnabled())
    {
        const auto where = pathOf(component, root);
        const auto toSnapshot = toRoot(component, root).followedBy(juce::AffineTransform::scale(scale));
        GlyphRecorder recorder(toSnapshot, shown.isEmpty() ? snapshot.getBounds().toFloat() : shown,
                               alphaOf(component, root));
        auto glyphs = std::make_shared<std::vector<DrawnGlyph>>();
        {
            // paint is called directly, which draws the component without its children, so each
            // glyph recorded belongs to this component. paintOverChildren follows into the same
            // recorder. Both must draw as they did for the snapshot, or readRun will not find the
            // colours.
            juce::Graphics g(recorder);
            component.paint(g);
        }
        {
            juce::Graphics g(recorder);
            component.paintOverChildren(g);
        }
        // A component that lists face labels has them drawn through the same recorder, in its own
        // coordinates, so they are read just like text it paints.
        if (auto* source = dynamic_cast<ui::FaceLabelSource*>(&component))
            for (const auto& label : source->faceLabels())
            {
                if (label.text.trim().isEmpty())
                    continue;
                juce::Graphics g(recorder);
                ui::drawFaceLabel(g, label);
            }
        *glyphs = std::move(recorder.glyphs);
        // The runs are cut only after the glyphs have moved to their shared vector, which is not
        // changed again. A run that cannot be read is dropped here and does not count as covered.
        for (const auto& run : runsOf(*glyphs))
        {
            ContrastReading reading;
            reading.kind = ContrastReading::Kind::text;
            reading.where = where;
            reading.required = ContrastProbe::textRatio;
            if (!readRun(run, snapshot, reading))
                continue;
            reading.text = textOf(run);
            out.push_back({reading, &component, glyphs, run, {}});
        }

        const auto rootArea = root.getLocalBounds();
        // Marks are read only for components that show on at most a quarter of the root: 120000
        // pixels for 800 by 600 at scale 1. Both sides are in snapshot pixels, hence the scale
        // squared.
        const bool smallEnough = shown.getWidth() * shown.getHeight() <=
                                 0.25f * (float)rootArea.getWidth() * (float)rootArea.getHeight() * scale * scale;
        if (&component != &root && smallEnough && takesClicksAtItsMiddle(component, root))
        {
            ContrastReading reading;
            reading.kind = ContrastReading::Kind::marks;
            reading.where = where;
            reading.required = ContrastProbe::marksRatio;
            // The surround may be taken from anywhere on the snapshot for a child of the root, and
            // otherwise only from the part of the parent that shows.
            juce::Rectangle<int> around = (rootArea.toFloat() * scale).getSmallestIntegerContainer();
            if (auto* parent = component.getParentComponent(); parent != nullptr && parent != &root)
                around = visibleArea(*parent, root, scale).getSmallestIntegerContainer();
            if (readMarks(shown.getSmallestIntegerContainer(), snapshot, around, reading))
                out.push_back({reading, &component, nullptr, {}, around});
        }
    }
    for (auto* child : component.getChildren())
        visit(*child, root, snapshot, scale, out);
}
// The components painted after `component` (later siblings of it and of its ancestors, and what
// they hold) whose shown area takes in the point, in the snapshot's pixels.
void laterOver(juce::Component& component, juce::Component& root, juce::Point<float> point, float scale,
               juce::Array<juce::Component*>& out)
{
    // JUCE paints siblings in child order, so at each level up to the root whatever has a higher
    // index than the branch holding the component is painted after it.
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
    {
        auto* parent = c->getParentComponent();
        if (parent == nullptr)
            break;
        const int index = parent->getIndexOfChildComponent(c);
        for (int i = index + 1; i < parent->getNumChildComponents(); ++i)
        {
            auto* sibling = parent->getChildComponent(i);
            // A hidden sibling has an empty area, which contains no point, so it is left out here.
            if (!visibleArea(*sibling, root, scale).contains(point))
                continue;
            // The deepest shown components there paint last; hiding the sibling hides them all.
            out.addIfNotAlreadyThere(sibling);
        }
    }
}

// True when no pixel of the area differs by more than 8 in a channel, a margin for small rendering
// differences. An area outside either image compares as equal.
bool sameCore(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance(a.getPixelAt(x, y), b.getPixelAt(x, y)) > 8)
                return false;
    return true;
}
} // namespace

// Gives one line such as: 3.10:1 (needs 4.5) text panel/title "Gain", followed by ink, ground and
// area. The words appear only when there are some, and the colours are written without alpha.
juce::String ContrastReading::describe() const
{
    juce::String s;
    s << juce::String(ratio, 2) << ":1 (needs " << juce::String(required, 1) << ") "
      << (kind == Kind::text ? "text " : "marks ") << where;
    if (text.isNotEmpty())
        s << " \"" << text << "\"";
    s << " ink #" << ink.toDisplayString(false) << " on #" << ground.toDisplayString(false) << " at "
      << area.toString();
    return s;
}

ContrastProbe::Result ContrastProbe::measure(juce::Component& root, float scale)
{
    Result result;
    result.snapshot = root.createComponentSnapshot(root.getLocalBounds(), true, scale);
    std::vector<Pending> pending;
    visit(root, root, result.snapshot, scale, pending);
    for (auto& entry : pending)
    {
        // Only readings that fall short are checked for cover, as each check may cost another full
        // render. Those that pass are kept as they are.
        if (!entry.reading.passes())
        {
            // A reading that falls short is of something shown: whatever was painted over it is
            // made clear and the screen rendered again; when its pixels change, what was read lay
            // under something else and is no reading of the screen.
            juce::Array<juce::Component*> over;
            // The centre of the reading stands for the whole of it: something that covers only a
            // corner is not looked for.
            laterOver(*entry.component, root, entry.reading.area.toFloat().getCentre(), scale, over);
            if (!over.isEmpty())
            {
                // Made clear rather than hidden: hiding would tell the views, which lay out again.
                std::vector<std::pair<juce::Component*, float>> cleared;
                // Each alpha is noted before it is set to 0, so components that were already
                // translucent get their own value back.
                for (auto* c : over)
                {
                    cleared.emplace_back(c, c->getAlpha());
                    c->setAlpha(0.0f);
                }
                const auto bare = root.createComponentSnapshot(root.getLocalBounds(), true, scale);
                // Put back before the comparison and the next entry, so that each check starts
                // from the tree as the caller left it.
                for (const auto& [c, alpha] : cleared)
                    c->setAlpha(alpha);
                if (!sameCore(result.snapshot, bare, entry.reading.area))
                {
                    ++result.covered;
                    continue;
                }
            }
        }
        result.readings.push_back(entry.reading);
    }
    return result;
}

// The list is taken by value, so sorting and erasing leave the caller's own list alone.
std::vector<ContrastReading> ContrastProbe::weakestFirst(std::vector<ContrastReading> readings, bool all)
{
    if (!all)
        std::erase_if(readings, [](const ContrastReading& r) { return r.passes(); });
    // Sorted by the share of the requirement reached, so that text and marks compare fairly: text
    // at 3.6 of 4.5 is 0.8 and comes before marks at 2.7 of 3, which is 0.9. Equal shares keep the
    // order in which they were visited.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const ContrastReading& a, const ContrastReading& b)
                     { return a.ratio / a.required < b.ratio / b.required; });
    return readings;
}
} // namespace ovra::test
