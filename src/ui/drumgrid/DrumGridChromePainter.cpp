// The drum grid's chrome: the header's title and captions, the grid's lines, and the image the
// window, header, rows and lines are painted from.
#include "ui/drumgrid/DrumGridChromePainter.h"

#include "ui/drumgrid/DrumGridHeaderControls.h"
#include "ui/drumgrid/DrumGridPalette.h"
#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ovra::ui::drumgrid
{
namespace
{
namespace pal = palette;

// Gives callers one null test for two cases: assets not loaded, and a slot without a valid image.
// The pointer refers to the image the assets hold, not to a copy.
const juce::Image* chromeImage(MachineImage slot)
{
    if (!MachineAssets::isLoaded())
        return nullptr;
    const auto& image = MachineAssets::image(slot);
    return image.isValid() ? &image : nullptr;
}

// Captions need a different ink over the background texture than over the plain background, so the
// colour follows whether that image is available.
juce::Colour gridCaptionInk()
{
    return MachineAssets::isLoaded() && chromeImage(MachineImage::bgtexture_png) != nullptr
               ? juce::Colour(pal::captionOnTexture)
               : pal::colour(pal::caption);
}

// True only if nothing behind the image could show through. RGB has no alpha and passes without a
// scan, formats other than ARGB fail, and ARGB fails at the first pixel whose alpha is below 0xff.
bool coversEveryPixel(const juce::Image& image)
{
    const juce::Image::BitmapData pixels(image, 0, 0, image.getWidth(), image.getHeight());
    if (image.getFormat() != juce::Image::ARGB)
        return image.getFormat() == juce::Image::RGB;
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* line = pixels.getLinePointer(y);
        for (int x = 0; x < pixels.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*>(line + x * pixels.pixelStride)->getAlpha() != 0xff)
                return false;
    }
    return true;
}

// Puts one image into another at a position, replacing pixels without blending. The bytes are
// copied raw, so differing formats copy nothing.
void copyPixels(const juce::Image& from, juce::Image& to, juce::Point<int> at)
{
    const auto area = from.getBounds().translated(at.x, at.y).getIntersection(to.getBounds());
    if (area.isEmpty() || from.getFormat() != to.getFormat())
        return;
    // The clipped target area is shifted back into the source's coordinates. A source 50 wide
    // placed at x -10 fills target columns 0 to 39 from its own columns 10 to 49.
    const juce::Image::BitmapData source(from, area.getX() - at.x, area.getY() - at.y, area.getWidth(), area.getHeight());
    juce::Image::BitmapData target(to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   juce::Image::BitmapData::writeOnly);
    // Copied row by row because the two images may have different line strides. At 4 bytes a
    // pixel, 40 pixels are 160 bytes.
    const auto rowBytes = static_cast<size_t>(area.getWidth() * source.pixelStride);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy(target.getLinePointer(y), source.getLinePointer(y), rowBytes);
}

// Sets each word with a bold first letter and a regular rest. The pen moves by the measured width
// of each piece, and the space between words belongs to the regular piece: "P", "iano ", "R",
// "oll".
void paintTitle(juce::Graphics& g, bool piano)
{
    const auto bold = pal::editorBoldFont(27.0f);
    const auto regular = pal::editorFont(27.0f);
    // Centres the bold font's height in a strip of 46 and goes down to its baseline. A height of
    // 30 with an ascent of 23 gives 8 + 23 = 31. The regular pieces share this baseline.
    const float baseline = (46.0f - bold.getHeight()) / 2.0f + bold.getAscent();
    juce::GlyphArrangement glyphs;
    float x = 16.0f;
    const auto words = juce::StringArray::fromTokens(piano ? "Piano Roll" : "Sequencer Grid", " ", {});
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        const juce::String head = word.substring(0, 1);
        const juce::String tail = word.substring(1) + (i + 1 < words.size() ? " " : "");
        glyphs.addLineOfText(bold, head, x, baseline);
        x += bold.getStringWidthFloat(head);
        glyphs.addLineOfText(regular, tail, x, baseline);
        x += regular.getStringWidthFloat(tail);
    }
    g.setColour(pal::colour(pal::headerInk));
    glyphs.draw(g);
}

void paintTransportLabels(juce::Graphics& g, const HeaderAreas& a)
{
    g.setColour(gridCaptionInk());
    g.setFont(pal::editorFont(13.0f));
    // The label is 14 wider than the button and stays centred on it: a button at x 100, width 40,
    // gets a box from 93 to 147.
    g.drawText("Run/Stop", a.play.getX() + a.play.getWidth() / 2 - (a.play.getWidth() + 14) / 2, a.play.getBottom() + 2,
               a.play.getWidth() + 14, 14, juce::Justification::centred, true);
    // Hung from the play button's bottom, not the record button's, so that both labels stand on
    // one line.
    g.drawText("Rec", a.record.getX(), a.play.getBottom() + 2, a.record.getWidth(), 14, juce::Justification::centred,
               true);
    if (!a.songLamp.isEmpty())
        g.drawText("Song", a.songLamp.getCentreX() - 30, a.songLamp.getBottom() + 6, 60, 14,
                   juce::Justification::centred, true);
}

void paintCaptions(juce::Graphics& g, const HeaderAreas& a, bool piano, bool hasEvents)
{
    const std::pair<juce::Rectangle<int>, const char*> captions[] = {
        {a.undo, "Undo"},
        {a.redo, "Redo"},
        {a.segmentReadout, "Segment #"},
        {a.lengthReadout, "Seg Length"},
        {a.zoomIn, "Zoom +"},
        {a.zoomOut, "Zoom -"},
        {a.scroll, "Scroll"},
        {a.clear, "Clear"},
        {a.copy, "Copy"},
        {a.select, "Select"},
        {a.paste, hasEvents ? "Append" : "Paste"},
        {a.bankReadout, piano ? "Pad" : "Bank"},
        {a.divisionReadout, "Grid"},
        {a.swingReadout, "Swing"},
        {a.tempoReadout, "Tempo"},
    };
    g.setColour(gridCaptionInk());
    g.setFont(pal::editorFont(14.72f));
    // Each caption gets a box 200 wide centred over its control, so a text wider than the control
    // is not cut: an area at x 300, width 40, gives 220 to 420. Controls without an area in this
    // layout get no caption.
    for (const auto& [area, text] : captions)
        if (area.getWidth() > 0 && area.getHeight() > 0)
            g.drawText(text, area.getX() + area.getWidth() / 2 - 100, area.getY() - 20, 200, 18,
                       juce::Justification::centred, false);
}
} // namespace

void paintHeaderCaptions(juce::Graphics& g, const HeaderAreas& areas, bool pianoRoll, bool segmentHoldsNotes)
{
    paintTitle(g, pianoRoll);
    paintTransportLabels(g, areas);
    paintCaptions(g, areas, pianoRoll, segmentHoldsNotes);
}

void paintGridLines(juce::Graphics& g, const GridLinesScene& scene)
{
    const int64_t length = scene.length;
    if (length <= 0)
        return;
    const auto& grid = scene.gridArea;
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(grid);
    const auto& axis = scene.axis;
    const auto top = static_cast<float>(grid.getY());
    const auto height = static_cast<float>(grid.getHeight());
    // The step is a divisor and the loop's increment below, so zero or less must not get through.
    const int64_t step = std::max<int64_t>(1, scene.step);
    const int64_t quarter = scene.quarter;
    // Draws one line a pixel wide, centred on its tick, and skips ticks more than a pixel outside
    // the grid.
    const auto line = [&](int64_t t)
    {
        const double x = axis.xOf(t);
        if (x < grid.getX() - 1.0 || x > grid.getRight() + 1.0)
            return;
        g.fillRect(static_cast<float>(x - 0.5), top, 1.0f, height);
    };
    // Only the lines that can fall inside the view are visited.
    const int64_t first = std::max<int64_t>(0, axis.tickAt(grid.getX()) - step);
    // A step of margin on each side keeps lines at the edges. The limit includes the segment's
    // length, so its end gets a line when it falls on a step or quarter.
    const int64_t last = std::min<int64_t>(length, axis.tickAt(grid.getRight()) + step);
    // A segment of more than 512 steps gets no division lines, however far it is zoomed in: length
    // 1536 with step 3 still has them, step 2 does not.
    if (length / step <= 512)
    {
        g.setColour(pal::withAlphaByte(pal::caption, 0x1a));
        // Starts on the multiple of the step at or before the first tick: 130 with step 48 starts
        // at 96. Quarter ticks are left out because they get a stronger line below, and two
        // translucent lines would add up.
        for (int64_t t = first - first % step; t <= last; t += step)
            if (quarter < 1 || t % quarter != 0)
                line(t);
    }
    // A quarter of 0 would never advance the loop.
    if (quarter > 0)
    {
        const int64_t bar = scene.bar;
        for (int64_t t = first - first % quarter; t <= last; t += quarter)
        {
            // A bar's line is stronger than a quarter's. With a quarter of 96 and a bar of 384,
            // tick 384 is a bar and 480 a quarter. Testing the bar first keeps a bar of 0 out of
            // the remainder.
            g.setColour(pal::withAlphaByte(pal::caption, bar >= 1 && t % bar == 0 ? 0x73 : 0x3d));
            line(t);
        }
    }
    g.setColour(pal::withAlphaByte(pal::caption, 0x1a));
    for (const float y : scene.rowLines)
        g.fillRect(static_cast<float>(grid.getX()), y, static_cast<float>(grid.getWidth()), 1.0f);
}

// Takes one of three paths: a new key redraws everything, a new time scroll alone restores the
// ground and redraws the lines, and otherwise the kept image is drawn as it is.
void ChromeLayer::paint(juce::Graphics& g, Pass pass)
{
    const float scale = pass.scale;
    const auto lines = [&pass, scale](juce::Image& image)
    {
        juce::Graphics on(image);
        on.addTransform(juce::AffineTransform::scale(scale));
        pass.drawLines(on);
    };
    // Only the key is compared, so a change of scale, bounds or grid area must change the key as
    // well.
    if (!mImage.isValid() || pass.key != mKey)
    {
        // Rounded up so that the last partial pixel is covered: 801 at scale 1.25 is 1001.25 and
        // takes 1002. At least 1, since an image needs a size.
        const int w = std::max(1, static_cast<int>(std::ceil(pass.bounds.getWidth() * scale)));
        const int h = std::max(1, static_cast<int>(std::ceil(pass.bounds.getHeight() * scale)));
        // An opaque chrome was turned into RGB last time and fails the format test, so it gets a
        // new ARGB image. A reused image is cleared because the chrome may not paint every pixel.
        if (!mImage.isValid() || mImage.getWidth() != w || mImage.getHeight() != h ||
            mImage.getFormat() != juce::Image::ARGB)
            mImage = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        else
            mImage.clear(mImage.getBounds());
        {
            // This context ends with its block, so drawing is finished before the pixels are read
            // below.
            juce::Graphics on(mImage);
            on.addTransform(juce::AffineTransform::scale(scale));
            pass.drawChrome(on);
        }
        // An opaque chrome is kept without alpha: painting it is then a copy, not a blend, of
        // the same pixels (and the lines blend onto it as onto opaque pixels).
        if (coversEveryPixel(mImage))
            mImage = mImage.convertedToFormat(juce::Image::RGB);
        // Every pixel the lines can touch, in the image's pixels.
        mGroundArea = pass.gridArea.toFloat()
                          .transformedBy(juce::AffineTransform::scale(scale))
                          .getSmallestIntegerContainer()
                          .getIntersection(mImage.getBounds());
        // The clipped image shares its pixels with the whole one, so without the copy the lines
        // drawn next would end up in the ground too. It is taken after the conversion because
        // copyPixels needs equal formats.
        mGround = mGroundArea.isEmpty() ? juce::Image() : mImage.getClippedImage(mGroundArea).createCopy();
        lines(mImage);
        mKey = std::move(pass.key);
        mLinesScroll = pass.timeScroll;
    }
    else if (mLinesScroll != pass.timeScroll)
    {
        // The old lines must go first; otherwise they would stay at the previous scroll beside the
        // new ones.
        if (mGround.isValid())
            copyPixels(mGround, mImage, mGroundArea.getPosition());
        lines(mImage);
        mLinesScroll = pass.timeScroll;
    }
    juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(1.0f);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    // Undoes the image's scale: at scale 2, an image 1600 wide covers 800 units. On a display of
    // that same scale, pixels map one to one and cheap resampling loses nothing.
    g.drawImageTransformed(mImage, juce::AffineTransform::scale(1.0f / scale));
}
} // namespace ovra::ui::drumgrid
