// The song timeline's painting: the frame, the toolbar with its captions, the blocks with the
// move preview and the ghost, the lanes, the playhead, the play button and the assign badges;
// and the step block with its tinted, nine-sliced body.
#include "ui/song/SongTimelineComponent.h"

#include "model/EditHistory.h"
#include "ui/kit/EditorPanelShading.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ovra::ui
{
namespace
{
// blockColour picks from these by segment % 8, so the number of entries and that divisor must
// change together.
constexpr juce::uint32 segmentPalette[] = {0xffe53935, 0xfffb8c00, 0xfffdd835, 0xff43a047,
                                           0xff00acc1, 0xff3949ab, 0xff8e24aa, 0xffec407a};
constexpr juce::uint32 playheadColour = 0xffe53935;
constexpr juce::uint32 noSegmentColour = 0xff333333;
constexpr juce::uint32 captionPlate = 0xd91a1a1a;

juce::String laneTempoText(double tempo)
{
    // Tempos that two decimals would show as whole lose their decimals: 119.996 reads "120", while
    // 120.5 reads "120.50".
    const double whole = std::round(tempo);
    return std::abs(tempo - whole) < 0.005 ? juce::String(static_cast<long long>(whole)) : juce::String(tempo, 2);
}

juce::String swingPercent(double swing)
{
    return juce::String(juce::roundToInt(swing)) + "%";
}

bool canUndo(const SongTimelineViewModel& model)
{
    // A model without an edit history simply shows the button as disabled.
    const auto* history = model.getEditHistory();
    return history != nullptr && history->getUndoManager().canUndo();
}

bool canRedo(const SongTimelineViewModel& model)
{
    const auto* history = model.getEditHistory();
    return history != nullptr && history->getUndoManager().canRedo();
}

// The text is also part of the key of the cached block bodies, so two rows with equal text and
// colour share one picture. A row without a segment that repeats four times reads "--  x4"; a
// single repeat adds nothing.
juce::String blockLabel(const SongTimelineViewModel::Row& row)
{
    auto text = row.hasSegment ? "Seg " + songkit::twoDigits(row.segment) : juce::String("--");
    if (row.repeats >= 2)
        text << "  x" << row.repeats;
    return text;
}
} // namespace

// Weighs white against black by their contrast with the block and takes the better one. Both tints
// are judged together, so the ink stays the same when a block gets selected.
juce::Colour SongTimelineComponent::blockLabelInk(const Row& row)
{
    if (!row.hasSegment)
        return juce::Colour(songkit::colours::light);
    // White on the dark blocks, near black on the light ones (yellow, orange, cyan): whichever
    // stands out more from the block's colour (both tints of it, selected or not).
    const auto luminance = [](juce::Colour c)
    {
        // Undoes the sRGB curve, since the weights for red, green and blue below apply to linear
        // light only.
        const auto linear = [](juce::uint8 v)
        {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
    };
    const double a = luminance(blockColour(row, true));
    const double b = luminance(blockColour(row, false));
    // Each ink is judged by its worst case: white against the lighter tint, black against the
    // darker one. With both luminances at 0.5, white reaches 1.05 / 0.55 = 1.9 and black 0.55 /
    // 0.05 = 11, so the label is black.
    const double onWhite = 1.05 / (std::max(a, b) + 0.05);
    const double onBlack = (std::min(a, b) + 0.05) / 0.05;
    return onWhite >= onBlack ? juce::Colours::white : juce::Colours::black;
}

juce::Colour SongTimelineComponent::blockColour(const Row& row, bool selected)
{
    if (!row.hasSegment)
        return juce::Colour(noSegmentColour);
    // Segments eight apart share a colour: 1 and 9 both take the second entry. The index expects a
    // segment of 0 or more.
    const juce::Colour base(segmentPalette[static_cast<size_t>(row.segment % 8)]);
    return selected ? base : base.withMultipliedSaturation(0.82f);
}

// Recolours a picture by its brightness. The mean brightness around the middle of the source
// becomes the reference, and each pixel is the wanted colour multiplied by its own brightness over
// that reference. The middle therefore comes out close to the wanted colour, while darker and
// lighter parts keep their shading.
juce::Image SongTimelineComponent::tintBlockImage(const juce::Image& source, juce::Colour colour)
{
    const int w = source.getWidth();
    const int h = source.getHeight();
    // An empty source still yields a valid, clear image of 1 x 1. The image starts out cleared,
    // which the loop below relies on when it skips pixels.
    juce::Image tinted(juce::Image::ARGB, std::max(w, 1), std::max(h, 1), true);
    if (w <= 0 || h <= 0)
        return tinted;
    const juce::Image::BitmapData in(source, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    int count = 0;
    // Every second pixel of the middle fifth of the height and the middle two fifths of the width
    // is enough for a mean, and it leaves the edges of the picture out.
    for (int y = 2 * h / 5; y < 3 * h / 5; y += 2)
        for (int x = 3 * w / 10; x < 7 * w / 10; x += 2)
        {
            const auto c = in.getPixelColour(x, y);
            sum += (c.getRed() + c.getGreen() + c.getBlue()) / 3.0 / 255.0;
            ++count;
        }
    // A source too small to give a sample, such as 1 x 1, counts as 0.7. The floor of 0.05 keeps
    // the division below from blowing up on a black middle.
    const double reference = std::max(count > 0 ? sum / count : 0.7, 0.05);
    const double cr = colour.getFloatRed();
    const double cg = colour.getFloatGreen();
    const double cb = colour.getFloatBlue();
    juce::Image::BitmapData out(tinted, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto c = in.getPixelColour(x, y);
            if (c.getAlpha() == 0)
                continue;
            // With a reference of 0.7, a pixel of 0.35 gives 0.5 and halves the colour. One of
            // 0.84 gives 1.2, which lifts a channel of 0.9 to 1.08, held at 1.0 by the min below.
            const double l = (c.getRed() + c.getGreen() + c.getBlue()) / 3.0 / 255.0 / reference;
            const auto channel = [l](double v)
            { return static_cast<juce::uint8>(juce::roundToInt(std::min(1.0, v * l) * 255.0)); };
            // Alpha is taken over unchanged, so the outline of the source survives the tint.
            out.setPixelColour(x, y, juce::Colour(channel(cr), channel(cg), channel(cb), c.getAlpha()));
        }
    return tinted;
}

// The returned reference stays good while further colours are added, because a std::map does not
// move its elements. blockColour can ask for 17 colours at most: eight hues in two tints and the
// one for no segment.
const juce::Image& SongTimelineComponent::tintedBlockImage(juce::Colour colour)
{
    const auto key = colour.getARGB();
    auto found = mTintedBlockImages.find(key);
    // Tinting walks over each pixel of the cap, so it happens only on the first request for a
    // colour.
    if (found == mTintedBlockImages.end())
        found = mTintedBlockImages
                    .emplace(key, tintBlockImage(songkit::machineImage(MachineImage::songblockcap_png), colour))
                    .first;
    return found->second;
}

void SongTimelineComponent::drawNineSlice(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    // The edges are rounded rather than the width, so that areas which touch still touch in whole
    // pixels.
    const int x0 = juce::roundToInt(area.getX());
    const int y0 = juce::roundToInt(area.getY());
    const int x1 = juce::roundToInt(area.getRight());
    const int y1 = juce::roundToInt(area.getBottom());
    const int sw = image.getWidth();
    const int sh = image.getHeight();
    // The source gives 48 px to each border, so it must be larger than 96 both ways to have a
    // middle left; a smaller one draws nothing.
    if (x1 - x0 <= 0 || y1 - y0 <= 0 || sw <= 96 || sh <= 96)
        return;
    // Borders are drawn at most 9 wide and never overlap. An area 11 wide gets borders of 5 and a
    // middle of 1; one 10 wide gets borders of 5 and no middle, which the loop then skips.
    const int cw = std::min(9, (x1 - x0) / 2);
    const int ch = std::min(9, (y1 - y0) / 2);
    const int srcX[] = {0, 48, sw - 48, sw};
    const int srcY[] = {0, 48, sh - 48, sh};
    const int dstX[] = {x0, x0 + cw, x1 - cw, x1};
    const int dstY[] = {y0, y0 + ch, y1 - ch, y1};
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // Images are drawn with the current opacity, so a translucent colour set earlier would make
    // this one faint.
    g.setOpacity(1.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            const int dw = dstX[col + 1] - dstX[col];
            const int dh = dstY[row + 1] - dstY[row];
            if (dw <= 0 || dh <= 0)
                continue;
            g.drawImage(image, dstX[col], dstY[row], dw, dh, srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                        srcY[row + 1] - srcY[row]);
        }
}

//==============================================================================
void SongTimelineComponent::paint(juce::Graphics& g)
{
    // Without a model only the frame is drawn. The toolbar and timeline painters below use mModel
    // unchecked and rely on this return.
    if (mModel == nullptr)
        return songkit::drawFrame(g, *this, "Song Timeline", mCloseButtonArea, mCloseHovered, mViewSwitch, 0);
    {
        // The timeline area is filled opaque over the frame: the texture under it is skipped.
        juce::Graphics::ScopedSaveState state(g);
        // The exclusion ends with this scope. Were it still in force afterwards, paintTimeline
        // could draw nothing.
        g.excludeClipRegion(mTimelineArea);
        songkit::drawFrame(g, *this, "Song Timeline", mCloseButtonArea, mCloseHovered, mViewSwitch, 0);
    }
    paintToolbar(g, selectedRow());
    paintTimeline(g);
    paintPlayButton(g);
    // Badges come last so that no control covers them.
    mAssign.hotspots().paintBadges(g);
}

void SongTimelineComponent::paintToolbar(juce::Graphics& g, const std::optional<Row>& selected)
{
    using namespace songkit;
    const auto& t = mToolbar;
    // Every read of the selected row below is guarded by this flag; without a selection the boxes
    // show "--".
    const bool on = selected.has_value();
    const auto hovered = [this](juce::Rectangle<int> area) { return isHovered(*this, area); };
    const juce::String none("--");

    drawIconButton(g, t.undo, waveIcon(MachineAssets::WaveIcon::Undo), canUndo(*mModel), hovered(t.undo));
    drawIconButton(g, t.redo, waveIcon(MachineAssets::WaveIcon::Redo), canRedo(*mModel), hovered(t.redo));
    // The segment arrows and the insert button stay enabled without a selected step, unlike delete
    // and the other arrows.
    drawStepperArrows(g, *this, t.segmentPrev, t.segmentNext, true);
    drawValueBox(g, t.segmentValue, on && selected->hasSegment ? twoDigits(selected->segment) : none, true);
    drawInsertButton(g, t.insert, hovered(t.insert));
    drawDeleteButton(g, t.remove, on, hovered(t.remove));
    drawStepperArrows(g, *this, t.repeatPrev, t.repeatNext, on);
    drawValueBox(g, t.repeatValue, on ? juce::String(selected->repeats) : none, on);
    // Tempo has a second condition: when the model does not let it be edited, the arrows go grey
    // but the value stays readable.
    drawStepperArrows(g, *this, t.tempoPrev, t.tempoNext, on && mModel->tempoEditable);
    drawValueBox(g, t.tempoValue, on ? juce::String(selected->tempo, 2) : none, on);
    drawStepperArrows(g, *this, t.swingPrev, t.swingNext, on);
    // The swing the step plays: its own, else its segment's.
    drawValueBox(g, t.swingValue, on ? swingPercent(selected->swing) : none, on);
    drawStepperArrows(g, *this, t.transposePrev, t.transposeNext, on);
    drawValueBox(g, t.transposeValue, on ? (selected->hasTranspose ? signedText(selected->transpose) : "Off") : none,
                 on);
    drawStepperArrows(g, *this, t.mixPrev, t.mixNext, on);
    drawValueBox(g, t.mixValue, on ? mixText(selected->hasMix, selected->mixLabel, "None") : none, on);

    // The narrowing below looks only at the entry before and the one after, so controls that stand
    // side by side must be neighbours in this list.
    const std::pair<juce::Rectangle<int>, const char*> captions[] = {
        {t.undo, "Undo"},           {t.redo, "Redo"},          {t.segmentValue, "Segment"},
        {t.insert, "Insert"},       {t.remove, "Delete"},      {t.repeatValue, "Repeat"},
        {t.tempoValue, "Tempo"},    {t.swingValue, "Swing"},   {t.transposeValue, "Transpose"},
        {t.mixValue, "Mix"},
    };
    // Each caption on a dark plate of its own (the texture behind is mid grey), narrowed where
    // it would reach its neighbour's.
    const auto font = regularFont(14.72f);
    g.setFont(font);
    const int count = static_cast<int>(std::size(captions));
    for (int i = 0; i < count; ++i)
    {
        const auto& [area, text] = captions[i];
        // A control that was given no area has no caption either.
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            continue;
        const int centre = area.getCentreX();
        int half = 80;
        // Only a neighbour in the same toolbar row limits the plate. Centres 60 px apart give a
        // half width of 60 / 2 - 2 = 28, so two full plates of 56 px keep 4 px between them.
        // Without such a neighbour the limit is 160 px.
        for (const int j : {i - 1, i + 1})
            if (j >= 0 && j < count && captions[j].first.getWidth() > 0 && captions[j].first.getY() == area.getY())
                half = std::min(half, std::abs(captions[j].first.getCentreX() - centre) / 2 - 2);
        const int width = std::min(juce::roundToInt(font.getStringWidthFloat(text)) + 6, 2 * half);
        const juce::Rectangle<int> plate(centre - width / 2, area.getY() - 20, width, 18);
        g.setColour(juce::Colour(captionPlate));
        g.fillRoundedRectangle(plate.toFloat(), 3.0f);
        g.setColour(juce::Colour(colours::light));
        // A caption wider than its narrowed plate is squeezed to as little as 0.7 of its width
        // before it is shortened.
        g.drawFittedText(text, plate.reduced(2, 0), juce::Justification::centred, 1, 0.7f);
    }
}

void SongTimelineComponent::paintTimeline(juce::Graphics& g)
{
    using namespace songkit;
    g.setColour(juce::Colour(colours::panel));
    g.fillRect(mTimelineArea);

    // Two orders are kept: rows is the song as it stands, for the playhead, and shown is the order
    // the song would have after the drop, for blocks and lanes.
    const auto rows = mModel->buildRows();
    auto shown = rows;
    const bool moving = mDragMode == 1 && mDragTarget >= 0;
    int draggedIndex = -1;
    if (moving)
    {
        const auto found =
            std::find_if(shown.begin(), shown.end(), [this](const Row& r) { return r.stepId == mDragStepId; });
        if (found != shown.end())
        {
            // Copied before the erase, which would leave the iterator pointing at another row or
            // at the end.
            const auto dragged = *found;
            shown.erase(found);
            // The target counts places in the list without the dragged step. In A B C D, moving A
            // to target 2 gives B C A D. A target past the end is held at the end.
            draggedIndex = std::min(mDragTarget, static_cast<int>(shown.size()));
            shown.insert(shown.begin() + draggedIndex, dragged);
        }
    }

    const auto slots = drawSlots(shown);
    const int playingStepId = playingBlockStepId();
    juce::Rectangle<float> placeholder;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const auto block = songtimeline::blockBounds(slots[i], mBlockRowArea);
        // draggedIndex stays -1 when nothing is moved or the dragged step is no longer in the
        // song; then each block is painted as usual.
        if (static_cast<int>(i) == draggedIndex)
        {
            // Kept for paintDraggedBlock, which takes the size and height of the moving block from
            // it.
            placeholder = block;
            // Inset by half the 1.5 px stroke, so the outline stays inside the block.
            const juce::Rectangle<float> ring(block.getX() + 0.75f, block.getY() + 0.75f,
                                              std::max(0.0f, block.getWidth() - 1.5f),
                                              std::max(0.0f, block.getHeight() - 1.5f));
            // The cast picks the overload that takes alpha as 0 to 255; 0x1f is about 12 percent.
            g.setColour(juce::Colour(colours::accent).withAlpha(static_cast<juce::uint8>(0x1f)));
            g.fillRoundedRectangle(block, 4.0f);
            g.setColour(juce::Colour(colours::accent));
            g.drawRoundedRectangle(ring, 4.0f, 1.5f);
            continue;
        }
        // While a block is being moved, no block shows its grip or play button.
        paintStepBlock(g, shown[i], block, shown[i].stepId == mModel->selectedStepId, mDragMode != 1,
                       shown[i].stepId == playingStepId);
    }

    paintAddStepSlot(g, slots.back());
    paintLanes(g, shown, slots);
    // Painted after the lanes and the other blocks, so the moving block covers them.
    paintDraggedBlock(g, shown, draggedIndex, placeholder);

    // The playhead follows the song's real order.
    if (mLastSongPosition >= 0 && !rows.empty())
    {
        // The slots are built again from rows: those of the preview could put the playhead on a
        // block that has only moved for show.
        const double x = songtimeline::playheadX(rows, drawSlots(rows), mLastSongPosition);
        if (x >= 0.0 && std::isfinite(x))
        {
            g.setColour(juce::Colour(playheadColour));
            g.fillRect(juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(mBlockRowArea.getY()), 2.0f,
                                              static_cast<float>(mLaneStripArea.getBottom() - mBlockRowArea.getY())));
        }
    }

    // Comes after the blocks, lanes and playhead, so whatever it draws lies over them.
    drawEditorPanel(g, mTimelineArea, 14.0f, 0.58f);
}

// The slot passed in is the end marker that slotsOf adds, of which only x counts. For an empty
// song it is the start of the row, so the slot for the first step still appears.
void SongTimelineComponent::paintAddStepSlot(juce::Graphics& g, const songtimeline::Slot& last)
{
    using namespace songkit;
    // The add-step slot after the last block.
    const juce::Rectangle<float> add(static_cast<float>(last.x), static_cast<float>(mBlockRowArea.getY()),
                                     50.0f, static_cast<float>(mBlockRowArea.getHeight()));
    const bool pending = mModel->appendPending;
    g.setColour(pending ? juce::Colour(colours::accent) : juce::Colour(0xff9a9a9a));
    g.drawRoundedRectangle(add, 4.0f, pending ? 2.5f : 1.0f);
    g.setColour(pending ? juce::Colour(colours::accent) : juce::Colour(colours::light));
    g.setFont(regularFont(22.0f));
    g.drawText("+",
               juce::Rectangle<int>(juce::roundToInt(add.getX()), juce::roundToInt(add.getY()), 50,
                                    juce::roundToInt(add.getHeight())),
               juce::Justification::centred, false);
}

void SongTimelineComponent::paintLanes(juce::Graphics& g, const std::vector<Row>& shown,
                                       const std::vector<songtimeline::Slot>& slots)
{
    using namespace songkit;
    // Lanes.
    static const char* const laneLabels[] = {"BPM", "SW", "TR", "MIX"};
    for (int lane = 0; lane < 4; ++lane)
    {
        // Four lanes of 24 px each, with a thin line above all but the first.
        const int laneY = mLaneStripArea.getY() + 24 * lane;
        if (lane > 0)
        {
            g.setColour(juce::Colour(0x0fffffff));
            g.fillRect(mLaneStripArea.getX(), laneY, mLaneStripArea.getWidth(), 1);
        }
        g.setFont(monoFont(10.0f));
        g.setColour(juce::Colour(0xffb4b4b4));
        g.drawText(laneLabels[lane], juce::Rectangle<int>(mLaneStripArea.getX(), laneY, 34, 24),
                   juce::Justification::centredLeft, false);
        g.setFont(monoFont(11.0f));
        for (size_t i = 0; i < shown.size(); ++i)
        {
            const auto& row = shown[i];
            // Decides the colour only: the accent for a value the step sets itself, grey for the
            // others, whose text is still shown.
            bool set = false;
            juce::String text;
            switch (lane)
            {
            case 0: set = row.hasTempo; text = laneTempoText(row.tempo); break;
            case 1: set = row.hasSwing; text = swingPercent(row.swing); break;
            case 2: set = row.hasTranspose; text = signedText(row.transpose); break;
            default: set = row.hasMix; text = mixText(row.hasMix, row.mixLabel, "-"); break;
            }
            // A slot too narrow for its text box shows none (and lays none out).
            const int textWidth = static_cast<int>(slots[i].width) - 12;
            if (textWidth <= 0)
                continue;
            g.setColour(set ? juce::Colour(colours::accent) : juce::Colour(0xff929292));
            g.drawText(text, juce::Rectangle<int>(static_cast<int>(slots[i].x) + 5, laneY, textWidth, 24),
                       juce::Justification::centredLeft, false);
        }
    }
}

void SongTimelineComponent::paintDraggedBlock(juce::Graphics& g, const std::vector<Row>& shown, int draggedIndex,
                                              juce::Rectangle<float> placeholder)
{
    // The dragged block follows the pointer over its shadow.
    if (draggedIndex >= 0 && placeholder.getWidth() > 0.0f && placeholder.getHeight() > 0.0f)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(mTimelineArea);
        // Subtracting the grab offset keeps the block under the spot where it was picked up:
        // pointer 300 and offset 20 put its left edge at 280. It floats 4 px above its place in
        // the row.
        const juce::Rectangle<float> ghost(static_cast<float>(mDragX - mDragGrabOffset), placeholder.getY() - 4.0f,
                                           placeholder.getWidth(), placeholder.getHeight());
        g.setColour(juce::Colour(0x73000000));
        // The shadow is filled before the layer begins, so it keeps its own alpha and is not faded
        // a second time.
        g.fillRoundedRectangle(ghost.translated(3.0f, 5.0f), 4.0f);
        // The layer fades the finished block as a whole. Fading each part by itself would let the
        // body show through the label and the ring. It must be closed before the saved state is
        // restored.
        g.beginTransparencyLayer(0.85f);
        paintStepBlock(g, shown[static_cast<size_t>(draggedIndex)], ghost, true, false);
        g.endTransparencyLayer();
    }
}

// Paints a block in two stages: the body with its label, from the cache where possible, and then
// what can change without a new body, namely the selection ring, the override dot, the grip and
// the play button.
void SongTimelineComponent::paintStepBlock(juce::Graphics& g, const Row& row, juce::Rectangle<float> area,
                                           bool selected, bool interactive, bool playsNow)
{
    using namespace songkit;
    const auto colour = blockColour(row, selected);
    const auto cap = machineImage(MachineImage::songblockcap_png);
    if (cap.isValid())
    {
        // Body and label are drawn once per block look and size into an image of the screen's
        // pixels, which every later paint copies as it stands.
        const int x0 = juce::roundToInt(area.getX());
        const int y0 = juce::roundToInt(area.getY());
        // Measured between rounded edges: an area from 10.4 to 50.6 covers 10 to 51 and is 41
        // wide, although its own width of 40.2 would round to 40.
        const int w = juce::roundToInt(area.getRight()) - x0;
        const int h = juce::roundToInt(area.getBottom()) - y0;
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (w > 0 && h > 0)
        {
            // Whatever changes the look of a body must be part of the key, or an outdated picture
            // would be shown. The ending tells rows with a segment from those without, as they
            // differ in ink and shadow.
            const auto label = blockLabel(row) + (row.hasSegment ? "|s" : "|n");
            const auto key = std::make_tuple(colour.getARGB(), w, h, juce::roundToInt(scale * 100.0f), label);
            auto found = mBlockBodies.find(key);
            if (found == mBlockBodies.end())
            {
                // The cache is emptied whole and before the new body goes in, so the iterator used
                // below never points at a removed entry.
                if (mBlockBodies.size() > 400)
                    mBlockBodies.clear();
                juce::Image body(juce::Image::ARGB, std::max(1, juce::roundToInt(static_cast<float>(w) * scale)),
                                 std::max(1, juce::roundToInt(static_cast<float>(h) * scale)), true);
                juce::Graphics painter(body);
                // Scales by the image's real size, not by the screen's factor. At 1.25, a width of
                // 41 becomes 51 pixels instead of 51.25, and 51 / 41 still fills them exactly.
                painter.addTransform(juce::AffineTransform::scale(static_cast<float>(body.getWidth()) / w,
                                                                  static_cast<float>(body.getHeight()) / h));
                drawNineSlice(painter, tintedBlockImage(colour),
                              {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)});
                paintBlockLabel(painter, row, area.translated(static_cast<float>(-x0), static_cast<float>(-y0)));
                // A juce::Image is a shared handle, so the map takes over the same pixels without
                // copying them.
                found = mBlockBodies.emplace(key, body).first;
            }
            g.setOpacity(1.0f);
            g.drawImage(found->second, x0, y0, w, h, 0, 0, found->second.getWidth(), found->second.getHeight());
        }
    }
    else
    {
        // Without the cap picture the block is a plain rounded box, painted directly each time.
        g.setColour(colour);
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(juce::Colour(0x59000000));
        g.drawRoundedRectangle(area, 4.0f, 1.0f);
        paintBlockLabel(g, row, area);
    }
    if (selected)
    {
        g.setColour(juce::Colour(colours::accent));
        g.drawRoundedRectangle(area.getX() + 1.0f, area.getY() + 1.0f, std::max(0.0f, area.getWidth() - 2.0f),
                               std::max(0.0f, area.getHeight() - 2.0f), 4.0f, 2.5f);
    }
    const float w = area.getWidth();
    // The dot near the top right corner marks a step that sets at least one of the four lane
    // values itself.
    if (row.hasTempo || row.hasSwing || row.hasTranspose || row.hasMix)
    {
        g.setColour(juce::Colour(colours::accent));
        g.fillEllipse(area.getX() + w - 15.0f, area.getY() + 9.0f, 6.0f, 6.0f);
    }

    if (interactive && area.getWidth() >= 12.0f)
    {
        // The repeat handle's grip: two short lines inside the block's right edge.
        const auto handle = songtimeline::repeatHandleBounds(area);
        // The handle reaches 2 px past the block, hence the 2 taken off. On a block of 42 px or
        // more it is 16 px wide, so the lines start 10 and 7 px left of the block's right edge.
        const float gx = handle.getRight() - 2.0f - handle.getWidth() / 2.0f;
        g.setColour(juce::Colour(colours::dark).withAlpha(0.55f));
        g.fillRect(gx - 2.0f, area.getCentreY() - 12.0f, 1.0f, 24.0f);
        g.fillRect(gx + 1.0f, area.getCentreY() - 12.0f, 1.0f, 24.0f);
    }
    if (interactive && row.segmentPlayable)
    {
        const auto button = songtimeline::blockPlayButtonBounds(area);
        // Small blocks get an empty rectangle and therefore no button.
        if (!button.isEmpty())
        {
            drawButtonFace(g, button, isHovered(*this, button));
            const float bx = static_cast<float>(button.getX());
            const float by = static_cast<float>(button.getY());
            g.setColour(juce::Colour(colours::dark));
            // The block that plays offers to stop: a square where the others show a triangle.
            if (playsNow)
                g.fillRect(bx + 7.2f, by + 7.2f, 9.6f, 9.6f);
            else
            {
                juce::Path triangle;
                triangle.addTriangle(bx + 16.8f, by + 12.0f, bx + 7.2f, by + 7.2f, bx + 7.2f, by + 16.8f);
                g.fillPath(triangle);
            }
        }
    }
}

void SongTimelineComponent::paintBlockLabel(juce::Graphics& g, const Row& row, juce::Rectangle<float> area)
{
    // The label reads from bottom to top along the block.
    const float w = area.getWidth();
    const float h = area.getHeight();
    const float cx = area.getX() + w / 2.0f;
    const float cy = area.getY() + h / 2.0f;
    juce::Graphics::ScopedSaveState state(g);
    // A quarter turn anticlockwise about the block's centre. The text box is therefore laid out
    // lying down, with the block's height as its width.
    g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, cx, cy));
    // A block of 40 x 160 gives a box of 144 x 36; the max keeps tiny blocks from giving a
    // negative size.
    const juce::Rectangle<int> box(juce::roundToInt(cx - h / 2.0f) + 8, juce::roundToInt(cy - w / 2.0f) + 2,
                                   std::max(0, juce::roundToInt(h) - 16), std::max(0, juce::roundToInt(w) - 4));
    const auto label = blockLabel(row);
    g.setFont(songkit::monoFont(13.0f));
    const auto ink = blockLabelInk(row);
    // Only white ink on a coloured block gets the dark shadow; black ink and the label of a row
    // without a segment go without.
    if (row.hasSegment && ink.getBrightness() > 0.5f)
    {
        g.setColour(juce::Colour(0x73000000));
        g.drawText(label, box.translated(1, 1), juce::Justification::centred, false);
    }
    g.setColour(ink);
    g.drawText(label, box, juce::Justification::centred, false);
}

void SongTimelineComponent::paintPlayButton(juce::Graphics& g)
{
    const auto face = songkit::machineImage(MachineImage::pad_jpg);
    if (face.isValid())
    {
        g.setOpacity(1.0f);
        g.drawImage(face, mPlayButtonArea.toFloat());
    }
    else
    {
        g.setColour(juce::Colour(0xff454545));
        g.fillRoundedRectangle(mPlayButtonArea.toFloat(), 4.0f);
    }
    // An unset provider counts as stopped.
    const bool playing = isPlayingProvider && isPlayingProvider();
    // Remembers the state this paint has put on screen, taken from the same reading as the icon.
    mShownPlaying = playing;
    songkit::drawTransportIcon(g, mPlayButtonArea, playing, mPlayHovered ? 0.85f : 1.0f);
}
} // namespace ovra::ui
