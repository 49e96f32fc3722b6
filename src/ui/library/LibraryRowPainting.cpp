// The list's rows as the user sees them: node rows with their disclosure triangles and counts,
// message lines, and sample rows with the waveform band, the selection, the play, audition and
// missing-file marks, the favourite star and the BPM, key and length columns.
#include "ui/library/LibraryBrowserComponent.h"

#include "engine/IPadAuditionOverlay.h"
#include "engine/IPreviewPlayback.h"
#include "ui/kit/KeyColours.h"
#include "ui/library/LibraryBrowserStyle.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{

// A closed five-pointed star: outer radius 8, inner 3.36, first point straight up.
juce::Path favouriteStar(float cx, float cy)
{
    // Ten points, 36 degrees apart, alternate between the outer and the inner radius. Step 0 lies
    // at -90 degrees, giving (cx, cy - 8), since y grows downwards; step 1 lies at -54 degrees on
    // the inner radius, about (cx + 2.0, cy - 2.7).
    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        const float radius = (i % 2 == 0) ? 8.0f : 3.36f;
        const float angle = juce::degreesToRadians(-90.0f + 36.0f * static_cast<float>(i));
        const juce::Point<float> p(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        if (i == 0)
            star.startNewSubPath(p);
        else
            star.lineTo(p);
    }
    star.closeSubPath();
    return star;
}
} // namespace

// Lays the columns out from the star leftwards and gives the name what remains. A column that does
// not fit keeps its default empty range, which paintSampleColumns tests before drawing it.
LibraryBrowserComponent::SampleRowColumns LibraryBrowserComponent::sampleRowColumns(int width)
{
    constexpr int nameX = 22;
    constexpr int gap = 3;
    // From the star's column leftwards: length, key, BPM.
    constexpr int columnWidths[3] = {38, 32, 32};
    // A row narrower than the star's column gives 0 here, not a negative edge.
    const int right = std::max(width - starColumnWidth, 0);
    int kept = 3;
    // The width of the first n columns: 38 for length alone, 70 with key, 102 with BPM as well.
    const auto columnsWidth = [&](int n)
    {
        int total = 0;
        for (int i = 0; i < n; ++i)
            total += columnWidths[i];
        return total;
    };
    // Columns go from the end of the array, so BPM is given up first, then key, then length, until
    // the name has its minimum width or no column is left. With right at 200, three columns leave
    // the name 200 - 102 - 3 - 22 = 73 pixels, two leave it 105.
    while (kept > 0 && right - columnsWidth(kept) - gap - nameX < minSampleNameWidth)
        --kept;
    SampleRowColumns columns;
    // Must stay in the order of columnWidths, as both are read with the same index.
    juce::Range<int>* ranges[3] = {&columns.length, &columns.key, &columns.bpm};
    // x walks left from the star. With right at 200 and all three kept: length 162 to 200, key 130
    // to 162, BPM 98 to 130, and the name 22 to 95.
    int x = right;
    for (int i = 0; i < kept; ++i)
    {
        *ranges[i] = {x - columnWidths[i], x};
        x -= columnWidths[i];
    }
    // On a very narrow row the name's range is empty at nameX rather than reversed.
    columns.name = {nameX, std::max(nameX, x - gap)};
    return columns;
}

int LibraryBrowserComponent::getNumRows()
{
    return static_cast<int>(mViewModel.rows().size());
}

// Draws the parts common to all rows, then hands over by the row's type. The list may ask for a
// row number past the last row, so a null row simply leaves the area unpainted.
void LibraryBrowserComponent::paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                                               bool rowIsSelected)
{
    const auto* row = rowAt(rowNumber);
    if (row == nullptr)
        return;
    // The separator takes the bottom pixel line. It goes down first, so a selected sample row's
    // translucent tint also covers it.
    g.setColour(libraryui::border);
    g.fillRect(0, height - 1, width, 1);

    // Tested ahead of the kind, so a message line is drawn as plain text whatever its kind says.
    if (row->isMessage)
    {
        // Each level indents by 8 pixels. The inner max keeps the text width at 0 or more: at
        // width 200 and depth 2 the text runs from 24 to 192.
        const int x = 8 + 8 * row->depth;
        g.setColour(libraryui::dimText);
        g.setFont(libraryui::regularFont(13.0f));
        g.drawText(row->label, juce::Rectangle<int>(x, 0, std::max(width - x, 8) - 8, height),
                   juce::Justification::centredLeft, true);
        return;
    }
    // The selected state is not passed on here, so node rows look the same whether selected or
    // not.
    if (row->kind != RowKind::Sample)
        return paintNodeRow(g, *row, width, height);
    paintSampleRow(g, *row, width, height, rowIsSelected);
}

// Works from both edges inwards: the triangle sets where the label starts, the mark at the right
// sets the margin where it ends, and the label is drawn last into the space between.
void LibraryBrowserComponent::paintNodeRow(juce::Graphics& g, const LibraryBrowserComponent::Row& row,
                                           int width, int height)
{
    const int x0 = 8 + 8 * row.depth;
    int labelX = x0;
    if (row.expandable)
    {
        // The triangle points down when the node is open and right when it is closed, and is
        // centred on the row's height.
        const float cy = static_cast<float>(height) / 2.0f;
        const float a = static_cast<float>(x0 + 4);
        juce::Path triangle;
        if (row.expanded)
            triangle.addTriangle(a, cy - 3.0f, a + 8.0f, cy - 3.0f, a + 4.0f, cy + 4.0f);
        else
            triangle.addTriangle(a, cy - 4.0f, a, cy + 4.0f, a + 6.0f, cy);
        g.setColour(libraryui::dimText);
        g.fillPath(triangle);
        // Leaves room for the triangle: at depth 1 the label starts at 38, against 16 for a row
        // that cannot be expanded.
        labelX = 30 + 8 * row.depth;
    }

    // Pixels kept free at the right edge; each case that draws something there raises this to the
    // width it uses.
    int margin = 8;
    g.setColour(libraryui::dimText);
    switch (row.kind)
    {
        case RowKind::MatchGroup:
        case RowKind::Collection:
            // A smart collection shows a fixed word in place of a count. Its box is 60 wide and
            // ends 8 before the edge, hence the margin of 68; the count's box below is 38 wide,
            // hence 46.
            if (row.kind == RowKind::Collection && row.isSmart)
            {
                g.setFont(libraryui::regularFont(12.0f));
                g.drawText("(search)", juce::Rectangle<int>(width - 68, 0, 60, height),
                           juce::Justification::centredRight, false);
                margin = 68;
            }
            else
            {
                g.setFont(libraryui::regularFont(12.0f));
                g.drawText("(" + juce::String(row.count) + ")", juce::Rectangle<int>(width - 46, 0, 38, height),
                           juce::Justification::centredRight, false);
                margin = 46;
            }
            break;
        case RowKind::CollectionsHeader:
            g.setFont(libraryui::boldFont(18.0f));
            g.drawText("+", juce::Rectangle<int>(width - 44, 0, 44, height), juce::Justification::centred, false);
            margin = 44;
            break;
        case RowKind::Favorites:
        case RowKind::AllSamples:
        case RowKind::Folder:
        case RowKind::BuiltIn:
        // These kinds have nothing at the right, so the margin stays 8. Sample rows do not arrive
        // here from paintListBoxItem, which sends them to paintSampleRow.
        case RowKind::Sample:
            break;
    }

    // Font and colour are set again because the switch may have left those of the right-hand mark
    // in place.
    const bool heading = row.kind == RowKind::CollectionsHeader;
    g.setFont(libraryui::boldFont(heading ? 12.0f : 14.0f));
    g.setColour(heading ? libraryui::dimText : libraryui::text);
    g.drawText(row.label, juce::Rectangle<int>(labelX, 0, std::max(0, width - margin - labelX), height),
               juce::Justification::centredLeft, true);
}

// Paints in layers whose order matters: the band is opaque and must come first, the selection
// tints it, and the mark, star and texts go on top so that the tint does not dull them.
void LibraryBrowserComponent::paintSampleRow(juce::Graphics& g, const LibraryBrowserComponent::Row& row,
                                             int width, int height, bool selected)
{
    const auto& record = row.record;
    // Without a store neither the waveform nor its centre line is drawn, and no thumbnail is
    // requested.
    if (mServices.store != nullptr)
        paintSampleBand(g, record, width, height);

    if (selected)
    {
        // Alpha 0x4C is about 30 percent, so the waveform stays visible through the selection; the
        // 3 pixel bar at the left edge is drawn at the full accent colour.
        g.setColour(libraryui::withAlphaByte(libraryui::accent, 0x4C));
        g.fillRect(0, 0, width, height);
        g.setColour(libraryui::accent);
        g.fillRect(0, 0, 3, height);
    }

    const float cy = static_cast<float>(height) / 2.0f;
    paintSampleMark(g, record, height);

    // Centred 22 from the right edge with radius 8, so the star stays between width - 30 and width
    // - 14, which is also where the waveform band ends.
    const auto star = favouriteStar(static_cast<float>(width - 22), cy);
    if (record.favorite != 0)
    {
        g.setColour(libraryui::accent);
        g.fillPath(star);
    }
    else
    {
        g.setColour(libraryui::dimText);
        g.strokePath(star, juce::PathStrokeType(1.2f));
    }
    paintSampleColumns(g, record, width, height);
}

void LibraryBrowserComponent::paintSampleBand(juce::Graphics& g, const library::LibraryStore::Record& record, int width,
                                              int height)
{
    // The band over the list's background: the waveform at 0.16 when its picture is here,
    // else a centre line, then the background at 0x47 over all of it. The row has no
    // background of its own, so the band is composed once per sample and size (washing the
    // background with itself leaves it as it is: a row without a picture only draws its line).
    const juce::Rectangle<int> band(0, 2, std::max(width, 15) - 14, std::max(height, 5) - 4);
    // The lookup also moves the entry to the front of the recency order, so pictures of rows being
    // painted are the last to be dropped.
    if (auto* thumbnail = mThumbnailCache.images.find(record.id))
    {
        // The band is composed in device pixels to stay sharp on a scaled display: a 300 x 24 row
        // has a 286 x 20 band, which at scale 2 becomes a 572 x 40 image.
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int pw = juce::roundToInt(static_cast<float>(band.getWidth()) * scale);
        const int ph = juce::roundToInt(static_cast<float>(band.getHeight()) * scale);
        // A newly stored picture has a null band of width 0, so this also triggers the first
        // composition. Later it runs again when the row's size or the display scale changes.
        if (thumbnail->band.getWidth() != pw || thumbnail->band.getHeight() != ph)
            thumbnail->band = libraryui::composeThumbnailBand(thumbnail->picture, pw, ph);
        // Scales the device-pixel image back to the band's logical size, 286 / 572 = 0.5 in the
        // example, so the context's own scale brings it back to one image pixel per device pixel.
        g.drawImageTransformed(thumbnail->band,
                               juce::AffineTransform::scale(static_cast<float>(band.getWidth()) / static_cast<float>(pw),
                                                            static_cast<float>(band.getHeight()) / static_cast<float>(ph))
                                   .translated(static_cast<float>(band.getX()), static_cast<float>(band.getY())));
    }
    else
    {
        // The line's colour with both washes already blended in, computed once at the first row
        // painted without a picture.
        static const auto line =
            libraryui::background.overlaidWith(libraryui::withAlphaByte(libraryui::dimText, 0x38))
                .overlaidWith(libraryui::withAlphaByte(libraryui::background, 0x47));
        g.setColour(line);
        // For a height of 24 the line covers 11.5 to 12.5, the middle of the row.
        g.fillRect(juce::Rectangle<float>(0.0f, 2.0f + static_cast<float>(band.getHeight() / 2) - 0.5f,
                                          static_cast<float>(band.getWidth()), 1.0f));
        // A row with neither a picture nor a missing mark asks on every repaint; the mark is what
        // stops it.
        if (mThumbnailCache.missing.find(record.id) == nullptr)
            requestThumbnail(record.id);
    }
}

// Shows one mark per row, all centred on x = 15. An audition wins over a missing or failed file,
// which wins over a preview; the small dim dot means none of these holds.
void LibraryBrowserComponent::paintSampleMark(juce::Graphics& g, const library::LibraryStore::Record& record,
                                              int height) const
{
    const float cy = static_cast<float>(height) / 2.0f;
    const bool auditioned = mAudition != nullptr && mAudition->isAuditioning() &&
                            mAudition->auditionToken() == record.id;
    // The remembered id alone is not enough, as it may outlast the sound; the player must also
    // report that it is playing.
    const bool previewing = mPreview != nullptr && mPreviewSampleId == record.id && mPreview->isPreviewPlaying();
    if (auditioned)
    {
        juce::Path diamond;
        diamond.startNewSubPath(15.0f, cy - 5.0f);
        diamond.lineTo(20.0f, cy);
        diamond.lineTo(15.0f, cy + 5.0f);
        diamond.lineTo(10.0f, cy);
        diamond.closeSubPath();
        g.setColour(libraryui::accent);
        g.fillPath(diamond);
    }
    else if (record.present == 0 || record.analysisStatus == "failed")
    {
        // A missing file gets the dim colour even if its analysis failed too; the warning colour
        // means the file is there but could not be analysed.
        g.setColour(record.present == 0 ? libraryui::dimText : libraryui::warning);
        g.setFont(libraryui::boldFont(10.0f));
        g.drawText("(!)", juce::Rectangle<int>(8, 0, 14, height), juce::Justification::centred, false);
    }
    else if (previewing)
    {
        // Largest and faintest first, so the discs build up to an opaque core with a soft halo;
        // the reverse order would tint the core.
        for (const auto& [size, alpha] : {std::pair<float, uint8_t>{12.0f, 0x33}, {8.0f, 0x61}, {5.2f, 0xFF}})
        {
            g.setColour(libraryui::withAlphaByte(libraryui::accent, alpha));
            g.fillEllipse(15.0f - size / 2.0f, cy - size / 2.0f, size, size);
        }
    }
    else
    {
        g.setColour(libraryui::withAlphaByte(libraryui::dimText, 0x8C));
        g.fillEllipse(15.0f - 2.2f, cy - 2.2f, 4.4f, 4.4f);
    }
}

void LibraryBrowserComponent::paintSampleColumns(juce::Graphics& g, const library::LibraryStore::Record& record,
                                                 int width, int height)
{
    const auto texts = libraryui::LibraryBrowserViewModel::formatRowTexts(record);
    const auto columns = sampleRowColumns(width);
    // Turns a horizontal range into a box over the row's full height, so the texts are centred
    // vertically.
    const auto cell = [height](juce::Range<int> range)
    { return juce::Rectangle<int>(range.getStart(), 0, range.getLength(), height); };
    g.setFont(libraryui::regularFont(12.0f));
    g.setColour(libraryui::dimText);
    if (!columns.length.isEmpty())
        g.drawText(texts.duration, cell(columns.length), juce::Justification::centred, false);

    // The key column holds keys only; the sound's type ("kick") is a tag at the end of the name.
    if (!columns.key.isEmpty())
    {
        auto keyColour = libraryui::dimText;
        // A colour with zero alpha counts as no colour, so such a key stays dim, as does the "-"
        // placeholder.
        if (const auto colour = parseKeyName(texts.key); texts.key != "-" && colour.getAlpha() != 0)
            keyColour = colour;
        g.setColour(keyColour);
        g.drawText(texts.key, cell(columns.key), juce::Justification::centred, false);
    }

    if (!columns.bpm.isEmpty())
    {
        // Set again because the key may have left its own colour in the context.
        g.setColour(libraryui::dimText);
        g.drawText(texts.bpm, cell(columns.bpm), juce::Justification::centred, false);
    }

    // Shrinks from the right if a tag is drawn, so the name painted last cannot run into it.
    auto nameBox = cell(columns.name);
    if (const auto tag = libraryui::LibraryBrowserViewModel::classTagText(texts); tag.isNotEmpty())
    {
        g.setFont(libraryui::regularFont(12.0f));
        // Rounded up, plus 2 pixels of slack: a tag measuring 24.3 takes 27. With the 6 pixel gap,
        // a name box of 73 then shows the tag for names up to 40 wide.
        const int tagWidth = juce::roundToInt(std::ceil(libraryui::regularFont(12.0f).getStringWidthFloat(tag))) + 2;
        // The name comes first: the tag stands only where the whole name fits beside it. A file
        // that could not be read is marked whatever its name.
        const float nameWidth = libraryui::regularFont(14.0f).getStringWidthFloat(texts.name);
        if (texts.unreadable || static_cast<float>(tagWidth + 6) + nameWidth <= static_cast<float>(nameBox.getWidth()))
        {
            g.setColour(texts.unreadable     ? libraryui::warning
                        : texts.lowConfidence ? libraryui::withAlphaByte(libraryui::dimText, 0x8C)
                                              : libraryui::dimText);
            g.drawText(tag, nameBox.removeFromRight(tagWidth), juce::Justification::centredRight, false);
            nameBox.removeFromRight(6);
        }
    }
    g.setFont(libraryui::regularFont(14.0f));
    // A missing file takes priority over the analysis state. A failed analysis also counts as
    // pending, since any status but "done" does, so its name is dim too.
    g.setColour(record.present == 0   ? libraryui::withAlphaByte(libraryui::dimText, 0xB2)
                : texts.analysisPending ? libraryui::dimText
                                        : libraryui::text);
    g.drawText(texts.name, nameBox, juce::Justification::centredLeft, true);
}
} // namespace ovra::ui
