#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <vector>

namespace qoru::ui
{
// A typeface that draws each character its main typeface lacks (CJK names, for one, which the
// embedded typefaces do not cover) with a typeface of the system that has it, and everything
// else exactly as the main typeface draws it: text whose every character the main typeface has
// is handed to it whole. The metrics (ascent, descent, points) are the main typeface's, so the
// lines sit where they sat; a character of the second typeface stands on the same baseline at
// the same height.
//
// A character counts as lacking when the main typeface gives it the glyph it gives a character
// no typeface maps (its "missing" glyph, the box); a main typeface whose missing glyph is blank
// lacks nothing. The second typeface is asked for only once a lacking character is met; without
// one on the system the text draws as the main typeface alone draws it.
//
// Its own state is kept under a lock; the typefaces behind it are used as they were.
class GlyphFallbackTypeface : public juce::Typeface
{
public:
    // `fallback` null: the system's typeface for the characters (systemFallbackTypeface).
    explicit GlyphFallbackTypeface(juce::Typeface::Ptr main, juce::Typeface::Ptr fallback = nullptr);

    float getAscent() const override { return mMain->getAscent(); }
    float getDescent() const override { return mMain->getDescent(); }
    float getHeightToPointsFactor() const override { return mMain->getHeightToPointsFactor(); }
    bool isHinted() const override { return mMain->isHinted(); }
    float getStringWidth(const juce::String& text) override;
    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph(int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform,
                                          float fontHeight) override;

    // True when the main typeface has no glyph of its own for the character.
    bool mainLacks(juce::juce_wchar character);
    // The typeface that draws what the main one lacks; null when the system has none.
    juce::Typeface::Ptr fallback();
    const juce::Typeface::Ptr& main() const noexcept { return mMain; }

    // The glyph numbers of the second typeface's glyphs start here (above every code point).
    static constexpr int fallbackGlyphBase = 0x110000;

private:
    bool lacksAny(const juce::String& text);
    juce::Path glyphOutline(juce::juce_wchar character);

    juce::Typeface::Ptr mMain;
    juce::Typeface::Ptr mFallback;
    bool mFallbackLooked = false;
    juce::CriticalSection mLock;
    bool mMissingKnown = false;
    juce::Path mMissingGlyph;
    // Per character of the basic plane: 0 not yet asked, 1 the main typeface has it, 2 it lacks it.
    std::vector<std::uint8_t> mPlane;
    std::map<juce::juce_wchar, bool> mBeyondPlane; // true: lacks
};

// The main typeface with the system's fallback behind it; null stays null.
juce::Typeface::Ptr withGlyphFallback(juce::Typeface::Ptr main);

// The system's typeface for characters the embedded typefaces lack: the first installed of a
// few families with wide CJK coverage (Droid Sans Fallback from fonts-droid-fallback first).
// Looked up once, on first use; null when none is installed.
juce::Typeface::Ptr systemFallbackTypeface();
// The families looked for, in order.
const juce::StringArray& fallbackFamilies();
} // namespace qoru::ui
