/*
 * Keeps a grid of characters, a cursor and an optional input field, and paints them over a picture
 * of a display. Text changes go through storeRow, or through clear and setInputField, which edit
 * cells in place; each repaints the rows it touched and reports a change only if something
 * differed. Painting asks the look providers afresh, then draws one layer for the glass and one
 * per row, each under a key built from what it shows. The cursor goes on top, outside the layers,
 * so blinking leaves the keys as they are.
 */
#include "ui/kit/LCDDisplayComponent.h"

#include "ui/kit/MachineAssets.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr juce::juce_wchar blank = 0x20;
// The insets are fractions of the component's size: at 1000 pixels wide the glass runs from 49 to
// 953.
constexpr float insetLeft = 0.049f;
constexpr float insetTop = 0.141f;
constexpr float insetRight = 0.047f;
constexpr float insetBottom = 0.145f;

bool isBarGlyph(juce::juce_wchar c)
{
    // These are the Unicode lower block characters, from one eighth of a cell up to the full
    // block.
    return c >= 0x2581 && c <= 0x2588;
}

bool isCellGlyph(juce::juce_wchar c)
{
    // Glyphs that paintRow leaves out of the row's text and draws cell by cell.
    return isBarGlyph(c) || c == LCDDisplayComponent::noteGlyph;
}

bool validRow(int row)
{
    return row >= 0 && row < LCDDisplayComponent::rows;
}

bool validColumn(int column)
{
    return column >= 0 && column < LCDDisplayComponent::columns;
}

juce::Colour rgbInverted(juce::Colour c)
{
    return juce::Colour(static_cast<juce::uint8>(255 - c.getRed()),
                        static_cast<juce::uint8>(255 - c.getGreen()),
                        static_cast<juce::uint8>(255 - c.getBlue()), c.getAlpha());
}

juce::Colour perChannel(juce::Colour c, int (*map)(int), bool invert)
{
    // The inversion comes after the mapping, so a shade lightened on the normal display is
    // darkened by the same amount on the inverted one.
    const juce::Colour mapped(static_cast<juce::uint8>(map(c.getRed())),
                              static_cast<juce::uint8>(map(c.getGreen())),
                              static_cast<juce::uint8>(map(c.getBlue())), c.getAlpha());
    return invert ? rgbInverted(mapped) : mapped;
}

int nearest(double x)
{
    return static_cast<int>(std::round(x));
}

float wrapped(float hue)
{
    // Brings a shifted hue back into 0 to 1: 1.1 becomes 0.1 and -0.2 becomes 0.8.
    return hue - std::floor(hue);
}

// The machine's monospaced font at the height; the free face that stands in for the display's
// pixel font is narrower, so it is widened until twenty cells fill the text width (never
// narrowed, at most 2.5 times).
juce::Font lcdFontFor(float height, float textWidth)
{
    auto font = ovra::ui::MachineAssets::monoFont(height);
    const float natural = font.getStringWidthFloat("W");
    // With a "W" 6 pixels wide and 240 pixels of text width the scale is 240 / (20 * 6) = 2. A
    // zero width on either side leaves the font as it is.
    if (natural > 0.0f && textWidth > 0.0f)
        font = font.withHorizontalScale(
            juce::jlimit(1.0f, 2.5f, textWidth / (LCDDisplayComponent::columns * natural)));
    return font;
}
} // namespace

LCDDisplayComponent::LCDDisplayComponent()
{
    // The cells must be blank first, because the startup screen sets single cells and leaves
    // others in the row untouched.
    for (auto& row : mCells)
        row.fill(blank);
    setComponentID("lcd-display");
    drawStartupScreen();
}

LCDDisplayComponent::~LCDDisplayComponent()
{
    stopTimer();
}

void LCDDisplayComponent::drawStartupScreen()
{
    // The TUNE fader page with eight level bars in the odd columns 5 to 19.
    setLine(0, "TUNE", 0);
    setLine(1, "<  >", 0);
    // Pairs of column and level for the topmost part of the taller bars. Column 9 gets level 3
    // here and full blocks in the three rows below, so it stands 27 eighths high; column 5 reaches
    // only 9.
    const int row0[][2] = {{9, 3}, {11, 2}, {13, 6}, {15, 1}, {17, 7}, {19, 5}};
    for (const auto& cell : row0)
        setBarCell(cell[0], 0, cell[1]);
    setBarCell(7, 1, 4);
    setBarCell(5, 2, 1);
    for (int column = 5; column <= 19; column += 2)
    {
        if (column >= 9)
            setBarCell(column, 1, 8);
        if (column >= 7)
            setBarCell(column, 2, 8);
        setBarCell(column, 3, 8);
    }
}

juce::juce_wchar LCDDisplayComponent::cellAt(int column, int row) const
{
    // Returns 0 outside the grid, which differs from the blank that an empty cell holds.
    return validRow(row) && validColumn(column) ? mCells[(size_t)row][(size_t)column] : 0;
}

juce::String LCDDisplayComponent::rowText(int row) const
{
    juce::String text;
    if (validRow(row))
        for (auto c : mCells[(size_t)row])
            text += juce::String::charToString(c);
    return text;
}

bool LCDDisplayComponent::storeRow(int row, const std::array<juce::juce_wchar, columns>& cells)
{
    // Equal content stops here, so rewriting the same text costs no repaint and no callback. The
    // row is used as an index unchecked; callers validate it first.
    if (mCells[(size_t)row] == cells)
        return false;
    mCells[(size_t)row] = cells;
    repaint(rowArea(row));
    contentChanged();
    return true;
}

void LCDDisplayComponent::contentChanged()
{
    if (onContentChanged)
        onContentChanged();
}

void LCDDisplayComponent::clear()
{
    // The callback can run several times in one clear: once for an open input field and once for
    // each row that held text. While it runs for row 0, the rows below still hold their old text.
    clearInputField();
    for (int row = 0; row < rows; ++row)
    {
        bool changed = false;
        for (auto& cell : mCells[(size_t)row])
            if (cell != blank)
            {
                cell = blank;
                changed = true;
            }
        if (changed)
        {
            repaint(rowArea(row));
            contentChanged();
        }
    }
}

void LCDDisplayComponent::setLine(int row, const juce::String& text, int align)
{
    if (!validRow(row))
        return;
    // A whole new line replaces the input field on its row, even if the text turns out to be
    // unchanged.
    if (mInputRow == row)
        clearInputField();
    const auto kept = text.substring(0, columns);
    const int n = kept.length();
    // With 20 columns, "TUNE" starts at 0, at 8 when align is 1 and at 16 when it is 2. Longer
    // text has been cut to the row, so start cannot go negative; unused cells become blank.
    int start = 0;
    if (align == 2)
        start = columns - n;
    else if (align == 1)
        start = (columns - n) / 2;
    std::array<juce::juce_wchar, columns> cells;
    cells.fill(blank);
    auto p = kept.getCharPointer();
    for (int column = start; column < columns && !p.isEmpty(); ++column)
        cells[(size_t)column] = p.getAndAdvance();
    storeRow(row, cells);
}

void LCDDisplayComponent::dropInputFieldCovering(int column, int row)
{
    // The field reaches from its start column to the end of the row, so a write to its left leaves
    // it open.
    if (mInputRow == row && column >= mInputStart)
        clearInputField();
}

void LCDDisplayComponent::setCell(int column, int row, juce::juce_wchar character)
{
    if (!validRow(row) || !validColumn(column))
        return;
    dropInputFieldCovering(column, row);
    // Works on a copy of the row, so that storeRow can still compare it with the old content.
    auto cells = mCells[(size_t)row];
    cells[(size_t)column] = character;
    storeRow(row, cells);
}

void LCDDisplayComponent::setBarCell(int column, int row, int level)
{
    // Level 4 gives 0x2584, the half block. Levels above 8 are held at the full block, and those
    // below 1 blank the cell.
    const juce::juce_wchar glyph =
        level < 1 ? blank : static_cast<juce::juce_wchar>(0x2580 + juce::jmin(level, 8));
    setCell(column, row, glyph);
}

void LCDDisplayComponent::setInputField(int row, int startColumn, std::vector<std::uint8_t> pattern)
{
    // An invalid position or an empty pattern closes the field that is open, wherever it is.
    if (!validRow(row) || !validColumn(startColumn) || pattern.empty())
    {
        clearInputField();
        return;
    }
    bool changed = false;
    // The field is painted over the row's text, so the cells under it are emptied. This bypasses
    // storeRow, hence the separate changed flag.
    for (int column = startColumn; column < columns; ++column)
    {
        auto& cell = mCells[(size_t)row][(size_t)column];
        if (cell != blank)
        {
            cell = blank;
            changed = true;
        }
    }
    if (!changed && mInputRow == row && mInputStart == startColumn && mInputPattern == pattern)
        return;
    // The old row is kept because moving the field must also repaint the row it leaves; it is -1
    // when no field was open, which the validRow test below filters out.
    const int previousRow = mInputRow;
    mInputRow = row;
    mInputStart = startColumn;
    mInputPattern = std::move(pattern);
    if (validRow(previousRow) && previousRow != row)
        repaint(rowStrip(previousRow));
    repaint(rowStrip(row));
    contentChanged();
}

void LCDDisplayComponent::clearInputField()
{
    if (!validRow(mInputRow))
        return;
    const int row = mInputRow;
    // A row of -1 stands for no field; mInputStart keeps its old value, so it means something only
    // while mInputRow is valid.
    mInputRow = -1;
    mInputPattern.clear();
    repaint(rowStrip(row));
    contentChanged();
}

void LCDDisplayComponent::setCursor(int column, int row)
{
    const int previousRow = mCursorRow;
    const int previousColumn = mCursorColumn;
    // Unlike setCell, which ignores a position outside the grid, this pulls it to the nearest
    // edge: column 25 becomes 19.
    mCursorColumn = juce::jlimit(0, columns - 1, column);
    mCursorRow = juce::jlimit(0, rows - 1, row);
    // Only the rows the cursor leaves and enters change.
    repaint(rowArea(previousRow));
    if (mCursorRow != previousRow)
        repaint(rowArea(mCursorRow));
    if (mCursorRow != previousRow || mCursorColumn != previousColumn)
        contentChanged();
}

void LCDDisplayComponent::setBlinking(bool on)
{
    if (on == mBlinking)
        return;
    mBlinking = on;
    if (on)
    {
        // The phase starts at true and flips on each tick. Calling again with the same state
        // returns above, so it does not restart the rhythm.
        mBlinkPhase = true;
        startTimer(blinkPeriodMs);
    }
    else
    {
        stopTimer();
        mBlinkPhase = false;
    }
    repaint();
    contentChanged();
}

void LCDDisplayComponent::timerCallback()
{
    // A blink is not a change of content, so onContentChanged is not called.
    mBlinkPhase = !mBlinkPhase;
    // Only the cursor's row changes.
    repaint(rowStrip(mCursorRow));
}

void LCDDisplayComponent::setGlareProvider(std::function<bool()> provider)
{
    // The providers are called during paint, so a value that changes later shows only with the
    // next repaint. An empty provider is allowed and selects the default there.
    mGlareProvider = std::move(provider);
    repaint();
}

void LCDDisplayComponent::setBackgroundHueProvider(std::function<float()> provider)
{
    mHueProvider = std::move(provider);
    repaint();
}

void LCDDisplayComponent::setBackgroundSaturationProvider(std::function<float()> provider)
{
    mSaturationProvider = std::move(provider);
    repaint();
}

void LCDDisplayComponent::setTextColourProvider(std::function<juce::Colour()> provider)
{
    mTextColourProvider = std::move(provider);
    repaint();
}

void LCDDisplayComponent::setInvertProvider(std::function<bool()> provider)
{
    mInvertProvider = std::move(provider);
    repaint();
}

void LCDDisplayComponent::mouseUp(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Only a release inside the component counts, so dragging off before letting go cancels the
    // click.
    if (onClick && p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight())
        onClick();
}

juce::Rectangle<float> LCDDisplayComponent::glassArea() const
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    return {insetLeft * w, insetTop * h, w - insetLeft * w - insetRight * w,
            h - insetTop * h - insetBottom * h};
}

float LCDDisplayComponent::rowHeight() const
{
    const auto glass = glassArea();
    // Takes 6 pixels off the glass at top and bottom. textLook computes the same height, and the
    // two must agree, or repaints would miss the rows as drawn. At a height of 200: (142.8 - 12) /
    // 4 = 32.7.
    return juce::jmax(juce::jmax(glass.getHeight() - 6.0f, 0.0f) - 6.0f, 0.0f) / 4.0f;
}

juce::Rectangle<int> LCDDisplayComponent::rowStrip(int row) const
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    const float rowH = rowHeight();
    const int x0 = juce::jlimit(0, getWidth(), (int)std::floor(insetLeft * w));
    const int x1 = juce::jlimit(0, getWidth(), (int)std::ceil(w - insetRight * w));
    // The strip starts one pixel above the row and ends one below, and the edges are rounded
    // outwards, so fractional row heights leave no unpainted seam. Neighbouring strips therefore
    // overlap.
    const float top = insetTop * h + 6.0f + (float)row * rowH - 1.0f;
    const int y0 = juce::jlimit(0, getHeight(), (int)std::floor(top));
    const int y1 = juce::jlimit(0, getHeight(), (int)std::ceil(top + rowH + 2.0f));
    return {x0, y0, juce::jmax(0, x1 - x0), juce::jmax(0, y1 - y0)};
}

juce::Image LCDDisplayComponent::recolouredPicture(const juce::Image& picture, bool invert, float hue,
                                                   float saturation)
{
    // A juce::Image shares its pixels when assigned, so a real copy is needed to leave the asset
    // untouched.
    auto copy = picture.createCopy();
    const bool shiftColour = std::abs(hue - defaultHue) >= 0.0001f || std::abs(saturation - 1.0f) >= 0.0001f;
    juce::Image::BitmapData pixels(copy, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            auto c = pixels.getPixelColour(x, y);
            if (shiftColour)
            {
                // The hue is moved by its distance from the default instead of being replaced, so
                // pixels keep their differences in hue. Saturation is scaled afterwards and capped
                // at 1.
                const auto shifted =
                    juce::Colour::fromHSV(wrapped(c.getHue() + (hue - defaultHue)), c.getSaturation(),
                                          c.getBrightness(), c.getAlpha());
                c = juce::Colour::fromHSV(shifted.getHue(),
                                          juce::jmin(shifted.getSaturation() * saturation, 1.0f),
                                          shifted.getBrightness(), c.getAlpha());
            }
            if (invert)
                c = rgbInverted(c);
            pixels.setPixelColour(x, y, c);
        }
    return copy;
}

juce::Rectangle<int> LCDDisplayComponent::rowArea(int row) const
{
    const auto strip = rowStrip(row);
    // Wider than the strip: the full component width and two more pixels above and below. Both the
    // repaint after a text change and the row's layer use this area.
    return juce::Rectangle<int>(0, strip.getY() - 2, getWidth(), strip.getHeight() + 4)
        .getIntersection(getLocalBounds());
}

LCDDisplayComponent::TextLook LCDDisplayComponent::textLook(bool glare, bool invert) const
{
    TextLook look;
    look.glare = glare;
    const auto glass = glassArea();
    // The twenty cells keep the same margin from the glass's left and right edges.
    look.x = glass.getX() + 9.0f;
    look.y = glass.getY() + 6.0f;
    look.width = juce::jmax(glass.getWidth() - 18.0f, 0.0f);
    look.height = juce::jmax(juce::jmax(glass.getHeight() - 6.0f, 0.0f) - 6.0f, 0.0f);
    look.rowHeight = look.height / 4.0f;
    look.font = lcdFontFor(0.8f * look.rowHeight, look.width);
    look.cellWidth = look.font.getStringWidthFloat("W");
    // The input field counts in eighths of a cell, 20 * 8 = 160 across the row. The smaller of the
    // two candidates keeps it within the glass and no wider than the characters.
    look.unit = juce::jmin((glass.getWidth() - 18.0f) / 160.0f, look.cellWidth / 8.0f);
    const juce::Colour base = mTextColourProvider ? mTextColourProvider() : textColour;
    look.colour = invert ? rgbInverted(base) : base;
    // The highlight moves each channel towards white, 0 becoming 67, and the dim shade below
    // towards black, 140 becoming 100. Both start from the colour before inversion, since
    // perChannel inverts at the end.
    look.highlight = perChannel(
        base, [](int x) { return 255 - (255 - x) * 20 / 27; }, invert);
    look.dim = perChannel(
        base, [](int x) { return x * 5 / 7; }, invert);
    return look;
}

void LCDDisplayComponent::paintGlass(juce::Graphics& g, bool glare, bool invert, float hue, float saturation)
{
    using ovra::ui::MachineImage;
    const auto& picture = ovra::ui::MachineAssets::image(
        glare ? (invert ? MachineImage::realisticlcdinverted_png : MachineImage::realisticlcd_png)
              : (invert ? MachineImage::realisticlcdnoreflectioninverted_png
                        : MachineImage::realisticlcdnoreflection_png));
    const auto bounds = getLocalBounds().toFloat();
    if (picture.isValid())
    {
        // With the default look the asset is drawn directly, without a pass over its pixels.
        const bool recolour =
            invert || std::abs(hue - defaultHue) >= 0.0001f || std::abs(saturation - 1.0f) >= 0.0001f;
        const juce::Image* toDraw = &picture;
        if (recolour)
        {
            // Holds only the last recoloured picture. All four inputs of the look are compared, as
            // each of them affects the result.
            const bool cached = mCacheValid && mCacheGlare == glare && mCacheInvert == invert &&
                                std::abs(mCacheHue - hue) < 0.0001f &&
                                std::abs(mCacheSaturation - saturation) < 0.0001f;
            if (!cached)
            {
                mRecoloured = recolouredPicture(picture, invert, hue, saturation);
                ++mRecolourCount;
                mCacheGlare = glare;
                mCacheInvert = invert;
                mCacheHue = hue;
                mCacheSaturation = saturation;
                mCacheValid = true;
            }
            toDraw = &mRecoloured;
        }
        // The glass is the first thing drawn into its layer, which begins cleared.
        mPictureCache.drawOntoEmpty(g, *toDraw, bounds, ovra::ui::physicalScaleOf(g));
    }
    else
    {
        const auto& plain = ovra::ui::MachineAssets::image(MachineImage::display_png);
        if (plain.isValid())
            g.drawImage(plain, bounds, juce::RectanglePlacement::stretchToFit);
        // Without the display picture a flat colour fills the glass, over the plain picture if
        // there is one.
        g.setColour(invert ? rgbInverted(backgroundColour) : backgroundColour);
        g.fillRect(glassArea());
    }
}

void LCDDisplayComponent::paintRow(juce::Graphics& g, int row, const TextLook& look) const
{
    const float tx = look.x;
    const float ty = look.y;
    const float rowH = look.rowHeight;
    const float cw = look.cellWidth;
    g.setFont(look.font);
    juce::String text;
    bool hasGlyphs = false;
    for (auto cell : mCells[(size_t)row])
    {
        hasGlyphs = hasGlyphs || isCellGlyph(cell);
        // A blank takes the place of each special glyph, so the characters after it stay in their
        // columns.
        text += juce::String::charToString(isCellGlyph(cell) ? blank : cell);
    }
    if (look.glare)
    {
        // The gradient spans the text area of all four rows, not just this one, so the highlight
        // runs on from row to row although each is drawn separately.
        juce::ColourGradient gradient(look.colour, tx, ty, look.colour, tx + look.width, ty + look.height,
                                      false);
        gradient.addColour(0.2, look.highlight);
        g.setGradientFill(gradient);
    }
    else
        g.setColour(look.colour);
    g.drawText(text, (int)tx, (int)(ty + (float)row * rowH), (int)look.width, (int)rowH,
               juce::Justification::centredLeft, false);
    if (hasGlyphs)
    {
        g.setColour(look.dim);
        for (int column = 0; column < columns; ++column)
        {
            const auto cell = mCells[(size_t)row][(size_t)column];
            if (!isCellGlyph(cell))
                continue;
            const int x = (int)((float)column * cw + tx);
            const int y = (int)(ty + (float)row * rowH);
            // Bars take three quarters of the cell, which leaves a gap between neighbours; the
            // note glyph may use all of it.
            const float w = isBarGlyph(cell) ? 0.75f * cw : cw;
            juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(x, y, (int)std::ceil(w), (int)rowH);
            // The text box is two cells wide and the clip set above does the trimming, so a glyph
            // wider than its cell is cut at the edge.
            g.drawText(juce::String::charToString(cell), x, y, (int)std::ceil(2.0f * cw), (int)rowH,
                       juce::Justification::centredLeft, false);
        }
    }

    if (row == mInputRow && !mInputPattern.empty())
    {
        const float fontHeight = look.font.getHeight();
        // Drops what would run past the row's end: a field starting at column 5 has room for 160 -
        // 40 = 120 entries.
        const int count = juce::jmin((int)mInputPattern.size(), 160 - 8 * mInputStart);
        const float unit = look.unit;
        const float x0 = tx + 8.0f * (float)mInputStart * unit;
        const int yTop = nearest(ty + (float)mInputRow * rowH + (rowH - 0.625f * fontHeight) / 2.0f);
        const int yBottom = nearest(yTop + 0.625f * fontHeight);
        const int line = juce::jmax(nearest(fontHeight / 8.0f), 1);
        g.setColour(look.dim);
        int i = 0;
        while (i < count)
        {
            const auto code = mInputPattern[(size_t)i];
            // Equal neighbouring codes are joined into one rectangle: 1, 1, 1, 0, 2, 2 gives a
            // line over entries 0 to 2, a gap, and a block over 4 and 5.
            int e = i + 1;
            while (e < count && mInputPattern[(size_t)e] == code)
                ++e;
            if (code != 0)
            {
                // Both edges are rounded by the same formula, so one run ends exactly where the
                // next begins.
                const int left = nearest(x0 + (float)i * unit);
                const int right = nearest(x0 + (float)e * unit);
                // Code 2 fills the full height, and any other code but 0 draws a line along the
                // bottom.
                if (code == 2)
                    g.fillRect(left, yTop, right - left, yBottom - yTop);
                else
                    g.fillRect(left, yBottom - line, right - left, line);
            }
            i = e;
        }
    }
}

void LCDDisplayComponent::paint(juce::Graphics& g)
{
    const bool glare = mGlareProvider ? mGlareProvider() : true;
    const bool invert = mInvertProvider ? mInvertProvider() : false;
    const float hue = mHueProvider ? mHueProvider() : defaultHue;
    const float saturation = mSaturationProvider ? mSaturationProvider() : 1.0f;

    using ovra::ui::mixLayerKey;
    // The glass changes with its look only, each row's characters with their text and colour.
    auto glassKey = mixLayerKey(ovra::ui::layerKeySeed, (glare ? 1u : 0u) | (invert ? 2u : 0u));
    glassKey =
        mixLayerKey(glassKey, ovra::ui::layerKeyBits(hue) | (ovra::ui::layerKeyBits(saturation) << 32));
    // The loaded state is part of the key, so the glass is drawn again once the pictures have
    // arrived.
    glassKey = mixLayerKey(glassKey, ovra::ui::MachineAssets::isLoaded() ? 1u : 0u);
    mGlassLayer.draw(g, this, getLocalBounds(), glassKey,
                     [&](juce::Graphics& glass) { paintGlass(glass, glare, invert, hue, saturation); });

    const auto look = textLook(glare, invert);
    const auto clip = g.getClipBounds();
    for (int row = 0; row < rows; ++row)
    {
        const auto area = rowArea(row);
        // Rows outside the area being repainted are skipped, which keeps a blink or a single
        // changed row cheap.
        if (!clip.intersects(area))
            continue;
        // The key has to cover the text, colours and field that paintRow uses; anything added
        // there must be mixed in here too, or a change to it would leave the key the same.
        auto key = mixLayerKey(ovra::ui::layerKeySeed, glare ? 1u : 0u);
        key = mixLayerKey(key, static_cast<std::uint64_t>(look.colour.getARGB()) |
                                   (static_cast<std::uint64_t>(look.highlight.getARGB()) << 32));
        key = mixLayerKey(key, static_cast<std::uint64_t>(look.dim.getARGB()));
        for (auto cell : mCells[(size_t)row])
            key = mixLayerKey(key, static_cast<std::uint64_t>(cell));
        if (row == mInputRow)
        {
            key = mixLayerKey(key, static_cast<std::uint64_t>(mInputStart) + 1000u);
            for (auto code : mInputPattern)
                key = mixLayerKey(key, code);
        }
        mRowLayers[(size_t)row].draw(g, this, area, key,
                                     [&](juce::Graphics& text) { paintRow(text, row, look); });
    }

    if (isCursorShowing())
    {
        const float rowH = look.rowHeight;
        // The cursor is a bar along the bottom of its cell, 15 percent of the row height but at
        // least 2 pixels: 4.8 for a row of 32.
        const float t = juce::jmax(0.15f * rowH, 2.0f);
        g.setColour(look.colour);
        g.fillRect(juce::Rectangle<float>((float)mCursorColumn * look.cellWidth + look.x,
                                          (float)(mCursorRow + 1) * rowH + look.y - t,
                                          std::ceil(look.cellWidth), t));
    }
}
} // namespace ovra::ui
