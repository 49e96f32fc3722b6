// The song tracker's painting: the frame, the song selector, the key cluster, the table with its
// captions, rows, cursor cell, playing row, add-step row and scroll thumb, the play button and
// the assign badges.
#include "ui/song/SongTrackerComponent.h"

#include "model/EditHistory.h"
#include "ui/kit/EditorPanelShading.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
constexpr juce::uint32 trackerOffColour = 0xff9a9a9a;

// A null history turns both keys off, so the undo and redo buttons are still drawn but look
// disabled.
bool trackerCanUndo(const SongTrackerViewModel& model, bool redo)
{
    const auto* history = model.getEditHistory();
    if (history == nullptr)
        return false;
    return redo ? history->getUndoManager().canRedo() : history->getUndoManager().canUndo();
}

// The text and colour of a step row's cell in a table column.
std::pair<juce::String, juce::uint32> trackerCell(const SongTrackerViewModel::Row& row, int index, int column)
{
    using namespace songkit;
    // Column 0 is the row number counted from 1, so index 0 shows "1". Columns 1 to 6 hold the
    // editable values. The default branch serves column 6, the mix, and would also catch any index
    // outside the table.
    switch (column)
    {
    case 0: return {juce::String(index + 1), 0xffa0a0a0};
    case 1: return {row.hasSegment ? twoDigits(row.segment) : juce::String("--"), colours::light};
    case 2: return {juce::String(row.repeats), colours::light};
    // From here on the colour carries meaning: accent when the step's has-flag is set, grey when
    // it is not, though tempo, swing and transpose print their number either way. Tempo keeps two
    // decimals (120 shows as "120.00") and swing is rounded to a whole percent (54.6 shows as
    // "55%").
    case 3: return {juce::String(row.tempo, 2), row.hasTempo ? colours::accent : trackerOffColour};
    case 4:
        return {juce::String(juce::roundToInt(row.swing)) + "%", row.hasSwing ? colours::accent : trackerOffColour};
    case 5: return {signedText(row.transpose), row.hasTranspose ? colours::accent : trackerOffColour};
    default: return {mixText(row.hasMix, row.mixLabel, "None"), row.hasMix ? colours::accent : trackerOffColour};
    }
}
} // namespace

// Paints from back to front. Without a model just the frame is drawn, and that early return is
// what lets paintTable use mModel unchecked.
void SongTrackerComponent::paint(juce::Graphics& g)
{
    using namespace songkit;
    if (mModel == nullptr)
        return drawFrame(g, *this, "Tracker", mCloseButtonArea, mCloseHovered, mViewSwitch, 1);
    {
        // The table is filled opaque over the frame: the texture under it is skipped.
        juce::Graphics::ScopedSaveState state(g);
        // The exclusion must end with this block: the saved state restores the clip, and without
        // that paintTable could draw nothing inside mTableArea.
        g.excludeClipRegion(mTableArea);
        drawFrame(g, *this, "Tracker", mCloseButtonArea, mCloseHovered, mViewSwitch, 1);
    }
    auto& model = *mModel;
    const auto hovered = [this](juce::Rectangle<int> area) { return isHovered(*this, area); };

    drawArrowButton(g, mSongPrevArea, 2, hovered(mSongPrevArea));
    drawArrowButton(g, mSongNextArea, 3, hovered(mSongNextArea));
    drawValueBox(g, mSongNumberArea, twoDigits(model.activeSongIndex()), true);
    drawIconButton(g, mKeys.undo, waveIcon(MachineAssets::WaveIcon::Undo), trackerCanUndo(model, false),
                   hovered(mKeys.undo));
    drawIconButton(g, mKeys.redo, waveIcon(MachineAssets::WaveIcon::Redo), trackerCanUndo(model, true),
                   hovered(mKeys.redo));
    drawInsertButton(g, mKeys.insert, hovered(mKeys.insert));
    // The row past the end holds no step, so there is nothing to delete while the cursor stands
    // there, whatever the selected index says.
    drawDeleteButton(g, mKeys.remove, !model.pastEnd && model.selectedStepIndex() >= 0, hovered(mKeys.remove));
    drawArrowButton(g, mKeys.up, 0, hovered(mKeys.up));
    drawArrowButton(g, mKeys.down, 1, hovered(mKeys.down));
    // The veil goes over the finished arrows and matches runAction, which ignores navUp and
    // navDown while editing. Left and right stay unveiled because they reach the model in both
    // states.
    if (model.editing)
    {
        g.setColour(juce::Colour(colours::veil));
        g.fillRect(mKeys.up);
        g.fillRect(mKeys.down);
    }
    drawArrowButton(g, mKeys.left, 2, hovered(mKeys.left));
    drawArrowButton(g, mKeys.right, 3, hovered(mKeys.right));
    // While editing, the enter key becomes a flat value-coloured field with a white dot and shows
    // no hover; otherwise it is a normal button face with a dark dot.
    if (model.editing)
    {
        g.setColour(juce::Colour(colours::valueFace));
        g.fillRect(mKeys.enter);
    }
    else
    {
        drawButtonFace(g, mKeys.enter, hovered(mKeys.enter));
    }
    g.setColour(juce::Colours::black);
    g.drawRect(mKeys.enter, 1);
    g.setColour(model.editing ? juce::Colours::white : juce::Colour(colours::dark));
    g.fillEllipse(mKeys.enter.toFloat().withSizeKeepingCentre(8.0f, 8.0f));

    g.setColour(juce::Colour(colours::frameInk));
    g.setFont(regularFont(14.72f));
    // The caption is right-aligned in a box that ends 6 pixels before the previous-song arrow:
    // with the arrow at x 200 the box runs from 136 to 194.
    g.drawText("Song",
               juce::Rectangle<int>(mSongPrevArea.getX() - 64, mSongPrevArea.getY(), 58, mSongPrevArea.getHeight()),
               juce::Justification::centredRight, false);

    // The panel shading has to follow the table, whose opaque fill would cover it. The badges come
    // last so that they lie on top of every control they mark.
    paintTable(g);
    drawEditorPanel(g, mTableArea, 14.0f, 0.58f);
    paintPlayButton(g);
    mAssign.hotspots().paintBadges(g);
}

// Fills the table, draws the captions and column lines, then the visible rows and the add-step row
// inside a clip, and finally the scroll thumb outside that clip. Row positions come from
// mScrollOffset, which is only read here.
void SongTrackerComponent::paintTable(juce::Graphics& g)
{
    using namespace songkit;
    auto& model = *mModel;
    g.setColour(juce::Colour(colours::panel));
    g.fillRect(mTableArea);
    g.setColour(juce::Colour(0xff2a2a2a));
    g.fillRect(mHeaderRowArea);

    static const char* const captions[] = {"Step", "Segment", "Repeats", "Tempo", "Swing", "Transpose", "Mix"};
    g.setFont(regularFont(16.0f));
    // Seven columns need eight edges: column c spans mColumnEdges[c] to mColumnEdges[c + 1].
    for (size_t c = 0; c < 7; ++c)
    {
        const int left = mColumnEdges[c];
        g.setColour(juce::Colour(0xe6cccccc));
        // Text starts 11 pixels inside the column: edges 40 and 110 give a box at 51 that is 59
        // wide. The max keeps a very narrow column from producing a negative width.
        g.drawText(captions[c],
                   juce::Rectangle<int>(left + 11, mHeaderRowArea.getY(), std::max(0, mColumnEdges[c + 1] - left - 11),
                                        mHeaderRowArea.getHeight()),
                   juce::Justification::centredLeft, false);
        // The first column needs no line on its left. The line's height is header plus rows, so it
        // ends at the table's bottom only while the rows start directly below the header. It is
        // drawn before the rows, whose translucent fills then tint it.
        if (c > 0)
        {
            g.setColour(juce::Colour(0x1affffff));
            g.fillRect(left, mHeaderRowArea.getY(), 1, mHeaderRowArea.getHeight() + mRowsArea.getHeight());
        }
    }

    // This count places the add-step row and sizes the thumb, while the rows themselves come from
    // buildRows. The two must agree, or the add-step row would overlap the last step or leave a
    // gap.
    const int count = stepCount();
    // The cursor fill is stronger while editing (0x52, about 32 percent) than while just selecting
    // (0x24, about 14 percent). The cast selects the withAlpha overload that takes 0 to 255
    // instead of the one that takes a fraction.
    const auto cursorFill = juce::Colour(colours::accent).withAlpha(static_cast<juce::uint8>(model.editing ? 0x52 : 0x24));
    const auto drawCursor = [&g, cursorFill](juce::Rectangle<int> cell)
    {
        // One pixel is left free on each side, so the cursor does not cover the column line at the
        // cell's left edge.
        const juce::Rectangle<int> inner(cell.getX() + 1, cell.getY() + 1, std::max(0, cell.getWidth() - 2),
                                         std::max(0, rowHeight - 2));
        g.setColour(cursorFill);
        g.fillRect(inner);
        g.setColour(juce::Colour(colours::accent));
        g.drawRect(inner, 2);
    };
    // A partly visible row counts as shown. If rows were 20 high in an area from 100 to 300, a row
    // at 80 would end exactly at the top edge and be skipped, while rows at 81 and 299 would be
    // drawn.
    const auto shows = [this](int y)
    { return y < mRowsArea.getBottom() && y + rowHeight > mRowsArea.getY(); };
    {
        juce::Graphics::ScopedSaveState state(g);
        // Rows cut by the scroll position would otherwise spill over the captions or out of the
        // table.
        g.reduceClipRegion(mRowsArea);
        if (mRowsArea.getWidth() > 0 && mRowsArea.getHeight() > 0)
        {
            const auto rows = model.buildRows();
            g.setFont(monoFont(12.5f));
            for (size_t i = 0; i < rows.size(); ++i)
            {
                const int index = static_cast<int>(i);
                const int y = mRowsArea.getY() + index * rowHeight - mScrollOffset;
                if (!shows(y))
                    continue;
                const juce::Rectangle<int> line(mRowsArea.getX(), y, mRowsArea.getWidth(), rowHeight);
                // Index 1, 3, 5 and so on are striped, which are the rows numbered 2, 4, 6.
                if (index % 2 == 1)
                {
                    g.setColour(juce::Colour(0x10ffffff));
                    g.fillRect(line);
                }
                // The playing step is matched by row index, whereas the cursor below is matched by
                // step id. Its tint goes over the stripe, and the text over both.
                if (index == mLastPlayingStep)
                {
                    g.setColour(juce::Colour(0x33e53935));
                    g.fillRect(line);
                }
                // With pastEnd set the cursor belongs to the add-step row, so no step row may show
                // it even if its id is still selected.
                const bool cursorRow = rows[i].stepId == model.selectedStepId && !model.pastEnd;
                for (int c = 0; c < 7; ++c)
                {
                    const int left = mColumnEdges[static_cast<size_t>(c)];
                    const juce::Rectangle<int> cell(left, y, mColumnEdges[static_cast<size_t>(c) + 1] - left,
                                                    rowHeight);
                    auto [text, colour] = trackerCell(rows[i], index, c);
                    // The model counts columns without the row number: selectedColumn 0 is
                    // Segment, table column 1, and selectedColumn 2 is Tempo, table column 3.
                    if (cursorRow && c == model.selectedColumn + 1)
                    {
                        drawCursor(cell);
                        // Typed input replaces the stored value in the display only; the
                        // underscore stands in for a caret.
                        if (model.typing)
                            text = model.typedText + "_";
                    }
                    // Set after drawCursor, which leaves the accent colour behind in the graphics
                    // context.
                    g.setColour(juce::Colour(colour));
                    g.drawText(text,
                               juce::Rectangle<int>(cell.getX() + 6, y, std::max(0, cell.getWidth() - 12), rowHeight),
                               juce::Justification::centredLeft, false);
                }
            }

            // The add-step row sits one line below the last step: with 5 steps it is the sixth
            // line, and with none it is the first.
            const int y = mRowsArea.getY() + count * rowHeight - mScrollOffset;
            if (shows(y))
            {
                if (model.pastEnd)
                {
                    // Past the end the cursor stays in the Segment column, whatever selectedColumn
                    // holds.
                    const juce::Rectangle<int> cell(mColumnEdges[1], y, mColumnEdges[2] - mColumnEdges[1], rowHeight);
                    drawCursor(cell);
                    if (model.typing)
                    {
                        g.setColour(juce::Colour(colours::accent));
                        g.drawText(model.typedText + "_",
                                   juce::Rectangle<int>(cell.getX() + 6, y, std::max(0, cell.getWidth() - 12),
                                                        rowHeight),
                                   juce::Justification::centredLeft, false);
                    }
                }
                g.setColour(model.pastEnd ? juce::Colour(colours::accent) : juce::Colour(0xffa8a8a8));
                g.setFont(regularFont(16.0f));
                g.drawText("+", juce::Rectangle<int>(mColumnEdges[0], y, mColumnEdges[1] - mColumnEdges[0], rowHeight),
                           juce::Justification::centred, false);
            }
        }
    }

    // The extra line is the add-step row, so it can be scrolled into view as well.
    const int total = (count + 1) * rowHeight;
    const int h = mRowsArea.getHeight();
    if (total > h && h > 0)
    {
        // The thumb takes the same share of the area as the area takes of the content, but at
        // least 24 pixels so it stays visible in a long song. With h 200 and total 400 it is 100
        // high.
        const float thumb = std::max(24.0f, static_cast<float>(h) * static_cast<float>(h) / static_cast<float>(total));
        const int most = std::max(0, total - h);
        // The offset is scaled to the room the thumb has left. In that example most is 200, so an
        // offset of 100 puts the thumb 50 pixels down and an offset of 200 puts its end at the
        // bottom edge.
        const float y = static_cast<float>(mRowsArea.getY()) +
                        (most > 0 ? static_cast<float>(mScrollOffset) * (static_cast<float>(h) - thumb) / most : 0.0f);
        g.setColour(juce::Colour(0x4ccccccc));
        g.fillRoundedRectangle(static_cast<float>(mRowsArea.getRight() - 4), y, 3.0f, thumb, 1.5f);
    }
}

// Draws the button face and the transport icon, and records which icon was shown.
void SongTrackerComponent::paintPlayButton(juce::Graphics& g)
{
    g.setColour(juce::Colour(songkit::colours::panel));
    g.fillRoundedRectangle(mPlayButtonArea.toFloat(), 4.0f);
    if (mPlayButtonArea.isEmpty())
        return;
    // If the image cannot be had, the panel-coloured fill above remains as the face.
    const auto face = songkit::machineImage(MachineImage::pad_jpg);
    if (face.isValid())
    {
        // JUCE draws images with the opacity of the current colour, so it is set to full first.
        g.setOpacity(1.0f);
        g.drawImage(face, mPlayButtonArea.toFloat());
    }
    // Keeping the drawn state lets followTransport repaint only when the transport differs from
    // it.
    mShownPlaying = isPlayingProvider && isPlayingProvider();
    songkit::drawTransportIcon(g, mPlayButtonArea, mShownPlaying, 1.0f);
}
} // namespace ovra::ui
