#pragma once

#include "ui/kit/FrameClock.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ovra::ui
{
// The machine's 4 x 20 character display drawn over a picture of an LCD module. It stores what
// its owner writes (any character per cell, eight bar heights, the note glyph, an overlay
// pattern in eighths of a cell on one row, a blinking cursor) and draws it; its look (glare,
// backlight hue and saturation, character colour, inverted screen) comes from providers read
// at every paint. Out-of-range rows and columns are ignored. Message thread only.
class LCDDisplayComponent : public juce::Component, private FrameTimer
{
public:
    static constexpr int rows = 4;
    static constexpr int columns = 20;
    static constexpr float defaultHue = 0.338f;
    static constexpr juce::juce_wchar noteGlyph = 0x266A;
    static constexpr int blinkPeriodMs = 500;

    LCDDisplayComponent();
    ~LCDDisplayComponent() override;

    std::function<void()> onClick;
    // After the characters, the input field, the cursor's place or its blinking changed (not
    // after a blink).
    std::function<void()> onContentChanged;

    void clear();
    // align: 0 left, 1 centred, 2 right, anything else left.
    void setLine(int row, const juce::String& text, int align);
    void setCell(int column, int row, juce::juce_wchar character);
    // Level below 1 blanks the cell, 1..7 give U+2581..U+2587, 8 or more the full block.
    void setBarCell(int column, int row, int level);
    void setInputField(int row, int startColumn, std::vector<std::uint8_t> pattern);
    void clearInputField();
    // Clamps to the grid.
    void setCursor(int column, int row);
    void setBlinking(bool on);

    void setGlareProvider(std::function<bool()> provider);
    void setBackgroundHueProvider(std::function<float()> provider);
    void setBackgroundSaturationProvider(std::function<float()> provider);
    void setTextColourProvider(std::function<juce::Colour()> provider);
    void setInvertProvider(std::function<bool()> provider);

    juce::juce_wchar cellAt(int column, int row) const;
    juce::String rowText(int row) const;
    int cursorColumn() const noexcept { return mCursorColumn; }
    int cursorRow() const noexcept { return mCursorRow; }
    bool isBlinking() const noexcept { return mBlinking; }
    bool isCursorShowing() const noexcept { return mBlinking && mBlinkPhase; }
    int inputFieldRow() const noexcept { return mInputRow; }
    int inputFieldStartColumn() const noexcept { return mInputStart; }
    const std::vector<std::uint8_t>& inputFieldPattern() const noexcept { return mInputPattern; }
    // How often the picture was recoloured (for tests and benchmarks).
    int recolourCount() const noexcept { return mRecolourCount; }
    // The glass area and the text origin and row height for the current size.
    juce::Rectangle<float> glassArea() const;
    juce::Rectangle<int> rowStrip(int row) const;

    juce::Colour backgroundColour{0xFF459A90};
    juce::Colour textColour{0xFF020202};

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void mouseUp(const juce::MouseEvent& e) override;

    // The pictures a paint uses, recoloured for a hue and saturation and inverted as asked.
    static juce::Image recolouredPicture(const juce::Image& picture, bool invert, float hue,
                                         float saturation);

private:
    void contentChanged();
    // What the characters of a paint are drawn with: the text area, the row height, the font,
    // the cell width and the colours.
    struct TextLook
    {
        bool glare = true;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float rowHeight = 0.0f;
        juce::Font font;
        float cellWidth = 0.0f;
        float unit = 0.0f;
        juce::Colour colour;
        juce::Colour highlight;
        juce::Colour dim;
    };

    void timerCallback() override;
    TextLook textLook(bool glare, bool invert) const;
    void paintGlass(juce::Graphics& g, bool glare, bool invert, float hue, float saturation);
    void paintRow(juce::Graphics& g, int row, const TextLook& look) const;
    // A row's characters with a margin above and below, across the whole display.
    juce::Rectangle<int> rowArea(int row) const;
    bool storeRow(int row, const std::array<juce::juce_wchar, columns>& cells);
    void dropInputFieldCovering(int column, int row);
    void drawStartupScreen();
    float rowHeight() const;

    std::array<std::array<juce::juce_wchar, columns>, rows> mCells{};
    std::function<bool()> mGlareProvider;
    std::function<float()> mHueProvider;
    std::function<float()> mSaturationProvider;
    std::function<juce::Colour()> mTextColourProvider;
    std::function<bool()> mInvertProvider;
    juce::Image mRecoloured;
    // The picture resampled to the display's size: the full-size picture is large.
    ovra::ui::ScaledImageCache mPictureCache;
    // The glass and each row's characters, made once per look, text and scale.
    ovra::ui::StaticLayer mGlassLayer;
    std::array<ovra::ui::StaticLayer, rows> mRowLayers;
    bool mCacheGlare = true;
    bool mCacheInvert = false;
    float mCacheHue = defaultHue;
    float mCacheSaturation = 1.0f;
    bool mCacheValid = false;
    int mRecolourCount = 0;
    int mInputRow = -1;
    int mInputStart = 0;
    std::vector<std::uint8_t> mInputPattern;
    int mCursorColumn = 0;
    int mCursorRow = 0;
    bool mBlinking = false;
    bool mBlinkPhase = false;
};
} // namespace ovra::ui
