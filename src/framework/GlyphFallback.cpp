/*
 * Lays out and draws text with two typefaces behind one juce::Typeface. The width and layout calls
 * first ask mainLacks about the characters; when none is lacking, or there is no second typeface,
 * the main one gets the whole text. Otherwise the text is cut into runs, and the glyph numbers of
 * the second typeface are shifted by fallbackGlyphBase. The two drawing calls see only a glyph
 * number, so that shift is what leads them back to the right typeface. The answers per character
 * and the second typeface are remembered under mLock.
 */
#include "framework/GlyphFallback.h"

#include <mutex>

namespace qoru::ui
{
namespace
{
// A code point of the last private-use plane, which no typeface maps: what the main typeface
// draws for it is its missing glyph.
constexpr juce::juce_wchar unmappedCharacter = 0x10FFFD;
constexpr size_t planeSize = 0x10000;

// Control and blank characters are never handed on: a typeface draws nothing for them, and
// they take part in line breaks and widths the main typeface decides.
bool neverHandedOn(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || juce::CharacterFunctions::isWhitespace(c);
}
} // namespace

// main must not be null, since its name and style are read here. The base class is initialised
// before mMain, so main still holds its pointer at that moment. A fallback passed in counts as
// already looked up, which keeps the system search from replacing it.
GlyphFallbackTypeface::GlyphFallbackTypeface(juce::Typeface::Ptr main, juce::Typeface::Ptr fallback)
    : juce::Typeface(main->getName(), main->getStyle())
    , mMain(std::move(main))
    , mFallback(std::move(fallback))
    , mFallbackLooked(mFallback != nullptr)
    , mPlane(planeSize, 0)
{
}

juce::Path GlyphFallbackTypeface::glyphOutline(juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    mMain->getGlyphPositions(juce::String::charToString(character), glyphs, offsets);
    juce::Path path;
    // A character that gives no glyph, or several, leaves the path empty. mainLacks then counts it
    // as present, because an empty outline cannot equal a missing glyph that has a shape.
    if (glyphs.size() == 1 && !mMain->getOutlineForGlyph(glyphs.getFirst(), path))
        path.clear();
    return path;
}

bool GlyphFallbackTypeface::mainLacks(juce::juce_wchar character)
{
    if (neverHandedOn(character))
        return false;
    const juce::ScopedLock lock(mLock);
    const auto index = static_cast<size_t>(character);
    if (index < planeSize && mPlane[index] != 0)
        return mPlane[index] == 2;
    if (index >= planeSize)
        if (const auto found = mBeyondPlane.find(character); found != mBeyondPlane.end())
            return found->second;

    if (!mMissingKnown)
    {
        mMissingGlyph = glyphOutline(unmappedCharacter);
        mMissingKnown = true;
    }
    // If 0x4E2D is drawn as the box, both outlines are equal and mPlane[0x4E2D] becomes 2. 0x1F600
    // lies beyond the plane, so its answer goes into the map instead.
    const bool lacks = !mMissingGlyph.isEmpty() && glyphOutline(character) == mMissingGlyph;
    if (index < planeSize)
        mPlane[index] = lacks ? 2 : 1;
    else
        mBeyondPlane[character] = lacks;
    return lacks;
}

bool GlyphFallbackTypeface::lacksAny(const juce::String& text)
{
    for (auto t = text.getCharPointer(); !t.isEmpty();)
        if (mainLacks(t.getAndAdvance()))
            return true;
    return false;
}

juce::Typeface::Ptr GlyphFallbackTypeface::fallback()
{
    const juce::ScopedLock lock(mLock);
    if (!mFallbackLooked)
    {
        mFallback = systemFallbackTypeface();
        // Set even when the search gave null: having no second typeface is an answer too, and it
        // is kept.
        mFallbackLooked = true;
    }
    return mFallback;
}

float GlyphFallbackTypeface::getStringWidth(const juce::String& text)
{
    if (!lacksAny(text) || fallback() == nullptr)
        return mMain->getStringWidth(text);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions(text, glyphs, offsets);
    // There is one offset more than there are glyphs, so the last one is the right edge of the
    // text.
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

void GlyphFallbackTypeface::getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs,
                                              juce::Array<float>& xOffsets)
{
    const auto second = lacksAny(text) ? fallback() : nullptr;
    if (second == nullptr)
    {
        mMain->getGlyphPositions(text, glyphs, xOffsets);
        return;
    }

    // Runs of characters of one typeface each, laid end to end.
    xOffsets.add(0.0f);
    float x = 0.0f;
    auto t = text.getCharPointer();
    while (!t.isEmpty())
    {
        const bool handedOn = mainLacks(*t);
        auto end = t;
        // The first character always matches handedOn, so a run is never empty and the outer loop
        // moves on. Blanks stay with the main typeface: two lacking characters with a space
        // between them make three runs.
        while (!end.isEmpty() && mainLacks(*end) == handedOn)
            ++end;
        const juce::String run(t, end);
        t = end;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        (handedOn ? *second : *mMain).getGlyphPositions(run, runGlyphs, runOffsets);
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add(handedOn ? runGlyphs[i] + fallbackGlyphBase : runGlyphs[i]);
            // Entry i + 1 is the right edge of glyph i within its run. Main offsets 0, 0.5, 1.1
            // followed by a handed-on run with 0, 1.0 give 0, 0.5, 1.1, 2.1; each run's leading
            // zero is skipped because the zero added before the loop already marks the left edge.
            xOffsets.add(x + runOffsets[i + 1]);
        }
        if (!runOffsets.isEmpty())
            x += runOffsets.getLast();
    }
}

bool GlyphFallbackTypeface::getOutlineForGlyph(int glyphNumber, juce::Path& path)
{
    // Undoes the shift made in getGlyphPositions: 0x110005 is glyph 5 of the second typeface.
    if (glyphNumber >= fallbackGlyphBase)
    {
        const auto second = fallback();
        return second != nullptr && second->getOutlineForGlyph(glyphNumber - fallbackGlyphBase, path);
    }
    return mMain->getOutlineForGlyph(glyphNumber, path);
}

juce::EdgeTable* GlyphFallbackTypeface::getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform,
                                                             float fontHeight)
{
    // The split has to match getOutlineForGlyph, or one glyph number would draw different shapes
    // as an outline and as an edge table.
    if (glyphNumber >= fallbackGlyphBase)
    {
        const auto second = fallback();
        return second != nullptr ? second->getEdgeTableForGlyph(glyphNumber - fallbackGlyphBase, transform, fontHeight)
                                 : nullptr;
    }
    return mMain->getEdgeTableForGlyph(glyphNumber, transform, fontHeight);
}

juce::Typeface::Ptr withGlyphFallback(juce::Typeface::Ptr main)
{
    // The constructor reads the name of main, so null has to be turned away before it.
    if (main == nullptr)
        return nullptr;
    return new GlyphFallbackTypeface(std::move(main));
}

const juce::StringArray& fallbackFamilies()
{
    static const juce::StringArray families{"Droid Sans Fallback", "WenQuanYi Micro Hei", "Noto Sans CJK JP",
                                            "Noto Sans CJK SC"};
    return families;
}

juce::Typeface::Ptr systemFallbackTypeface()
{
    static std::once_flag once;
    static juce::Typeface::Ptr typeface;
    std::call_once(once,
                   []
                   {
                       const auto installed = juce::Font::findAllTypefaceNames();
                       for (const auto& family : fallbackFamilies())
                           if (installed.contains(family))
                           {
                               const auto styles = juce::Font::findAllTypefaceStyles(family);
                               // A family that lists only other styles is opened with the first of
                               // them; an empty list still tries Regular.
                               const auto style = styles.contains("Regular") || styles.isEmpty()
                                                      ? juce::String("Regular")
                                                      : styles[0];
                               typeface = juce::Typeface::createSystemTypefaceFor(juce::Font(family, style, 12.0f));
                               // An installed family that cannot be opened does not end the
                               // search: the next one is tried.
                               if (typeface != nullptr)
                                   return;
                           }
                   });
    return typeface;
}
} // namespace qoru::ui
