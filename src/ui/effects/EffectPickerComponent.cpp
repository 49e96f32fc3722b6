/*
 * Draws a searchable card of effects and turns taps on it into choices. Search text goes to
 * modelProvider, whose model rebuildRows flattens into one list of rows (headers, groups, notes,
 * entries) that layoutRows then gives bounds. Painting, taps and help targets read those same rows
 * and share entryParts, so what is drawn and what is hit stay in step. A first tap on an entry
 * selects it and a second one picks it, which calls onPluginChosen or onBuiltInChosen. Selection
 * and format choice are kept by row key and not by index, because the rows are thrown away and
 * built again on search, toggle, favorite and format changes.
 */
#include "ui/effects/EffectPickerComponent.h"

#include "ui/help/PickerEscape.h"
#include "ui/kit/EffectsViewStyle.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PluginIconCache.h"
#include "ui/kit/PluginUiStyle.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ovra::ui
{
namespace
{
namespace style = effectsview;

// Row heights in pixels. Note rows take the entry height.
constexpr int headerRowHeight = 36;
constexpr int groupRowHeight = 34;
constexpr int entryRowHeight = 44;
// Pixels per level of row depth: an entry at depth 2 starts 28 px further in than a header at
// depth 0.
constexpr int indentStep = 14;
// How far the pointer may travel between press and release for the gesture still to count as a
// tap.
constexpr int tapTolerancePx = 6;
// A control character between the parts of a row key, so that neighbouring parts cannot run
// together: "ab" + "c" and "a" + "bc" give different keys.
const juce::juce_wchar keySeparator = 0x1f;

// Section and group are part of the key, so one effect listed in two places has two keys:
// selecting it or changing its format in one place leaves its other row alone. The key holds no
// row index and therefore still matches after the rows are rebuilt.
juce::String entryKeyOf(int section, const juce::String& group, const EffectPickerModel::Entry& entry)
{
    const auto us = juce::String::charToString(keySeparator);
    return juce::String(section) + us + group + us + entry.vendor + us + entry.name;
}

// The icon of a built-in type in the machine's icon set; empty for the types without one.
juce::String builtInIconName(EffectType type)
{
    switch (type)
    {
        case EffectType::gain: return "gain";
        case EffectType::stereoWidth: return "stereowidth";
        case EffectType::saturation: return "saturation";
        case EffectType::bitCrush: return "bitcrush";
        case EffectType::sampleRateReduce: return "samplerate";
        case EffectType::graphicEq: return "graphiceq";
        case EffectType::qorx160Compressor: return "qorx160";
        case EffectType::limiter: return "limiter";
        case EffectType::gate: return "gate";
        case EffectType::ducker: return "ducker";
        case EffectType::chorus: return "chorus";
        case EffectType::flanger: return "flanger";
        case EffectType::phaser: return "phaser";
        case EffectType::autoWah: return "autowah";
        case EffectType::tremolo: return "tremolo";
        case EffectType::delay: return "delay";
        case EffectType::stutter: return "stutter";
        case EffectType::reverb: return "reverb";
        case EffectType::vinyl: return "vinyl";
        case EffectType::tapeWobble: return "tapewobble";
        case EffectType::qor560Eq: return "qor560";
        case EffectType::filter: return "filter";
        case EffectType::overCompensator: return "overcompensator";
        case EffectType::trenShaper: return "trenshaper";
        case EffectType::zavidevedo: return "zavidevedo";
        case EffectType::zavoz: return "zavoz";
        // An empty name makes paintEntryIcon draw a plain square in place of a picture.
        default: return {};
    }
}

float textWidth(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text);
}

// The first character in bold, the rest regular, centred on cy; the bar under the first
// character when asked. The width drawn.
float drawInitialBold(juce::Graphics& g, const juce::String& text, float x, float cy, float size, juce::Colour colour,
                      bool underline)
{
    if (text.isEmpty())
        return 0.0f;
    const auto first = text.substring(0, 1);
    const auto rest = text.substring(1);
    const auto boldFont = style::bold(size);
    const auto regularFont = style::regular(size);
    const float firstWidth = textWidth(boldFont, first);
    const float restWidth = textWidth(regularFont, rest);
    // The text box is 4 px taller than the font and centred on cy: size 16 gives a box 20 px high
    // that starts 10 px above cy.
    const float top = cy - (size + 4.0f) / 2.0f;
    g.setColour(colour);
    g.setFont(boldFont);
    // The box is 2 px wider than the measured text as slack. The slack is not part of the returned
    // width, so the rest of the word follows directly on the initial.
    g.drawText(first, juce::Rectangle<float>(x, top, firstWidth + 2.0f, size + 4.0f), juce::Justification::centredLeft,
               false);
    g.setFont(regularFont);
    g.drawText(rest, juce::Rectangle<float>(x + firstWidth, top, restWidth + 2.0f, size + 4.0f),
               juce::Justification::centredLeft, false);
    if (underline)
    {
        g.setColour(style::accent);
        g.fillRect(juce::Rectangle<float>(x, cy + size / 2.0f + 1.0f, firstWidth, 2.0f));
    }
    // Callers place what follows with this width: paint moves on to the next word, paintHeaderRow
    // sets the count after the title.
    return firstWidth + restWidth;
}

// The width drawInitialBold would return, without drawing. Both must use the same fonts and split,
// or the help target of a header no longer covers its title.
float initialBoldWidth(const juce::String& text, float size)
{
    if (text.isEmpty())
        return 0.0f;
    return textWidth(style::bold(size), text.substring(0, 1)) + textWidth(style::regular(size), text.substring(1));
}

// The list's separator: the background brightened by 0.05.
juce::Colour separatorColour()
{
    return pluginui::brightened(style::panel, 0.05f);
}
} // namespace

// Builds the child components and a first list from the default-constructed model. The provider is
// not asked here; that happens in refresh().
EffectPickerComponent::EffectPickerComponent()
    : PickerCard(BoxKind::effectPicker)
    , mIconCache(PluginIconCache::getShared())
    , mRowsInner(std::make_unique<RowsInner>(*this))
{
    addAndMakeVisible(mHelpButton);
    setInterceptsMouseClicks(true, true);

    stylePickerSearch(mSearch, "Search effects", "picker.search");
    mSearch.onTextChange = [this] { searchChanged(); };
    // Return and Escape go on to the picker, which answers them as it does from the list.
    mSearch.setEscapeAndReturnKeysConsumed(false);
    addAndMakeVisible(mSearch);

    showPickerRows(mViewport, *mRowsInner);
    addAndMakeVisible(mViewport);
    rebuildRows();
}

EffectPickerComponent::~EffectPickerComponent()
{
    // The rows component belongs to mRowsInner, so it is taken out of the viewport before the
    // members are destroyed, and the viewport is not left pointing at it.
    mViewport.setViewedComponent(nullptr, false);
}

//==============================================================================
void EffectPickerComponent::open()
{
    // Cleared without a notification, because the change handler would run refresh() a second
    // time. It must come before refresh(), which reads the search text.
    mSearch.setText({}, juce::dontSendNotification);
    refresh();
    openBox();
}

// Starts the list afresh for the current search text: no notice, no selection, scrolled to the
// top. The order matters: rows come from the model, resized() needs the notice already cleared to
// give its space back to the list, and scrolling needs the rows laid out. Format choices in
// mFormatChoice are kept.
void EffectPickerComponent::refresh()
{
    noticeText.clear();
    mSelectedKey.clear();
    rebuildModel();
    rebuildRows();
    resized();
    scrollListTo(0);
    mRowsInner->repaint();
}

void EffectPickerComponent::rebuildModel()
{
    const auto text = mSearch.getText();
    // Text of spaces alone does not count as a search, though the provider still receives it
    // untrimmed.
    mSearchActive = text.trim().isNotEmpty();
    // Without a provider the model is empty, and the sections show as headers with nothing or a
    // note below them.
    mModel = modelProvider ? modelProvider(text) : EffectPickerModel{};
}

void EffectPickerComponent::searchChanged()
{
    refresh();
}

void EffectPickerComponent::scrollListTo(int y)
{
    mViewport.setViewPosition(mViewport.getViewPositionX(), y);
}

//==============================================================================
void EffectPickerComponent::rebuildRows()
{
    // The pressed row is an index into the list about to be cleared, so a press under way is
    // dropped and its release does nothing. A press on a format badge keeps its index; rowReleased
    // checks it against the new row count and bounds.
    if (!mPressedOnBadge)
        mList.pressedRow = -1;
    mList.rows.clear();

    using Model = EffectPickerModel;
    for (const Model::SectionId section : Model::listedOrder)
    {
        // Outside effect mode the list has the plugin section alone.
        if (section != Model::pluginSection && !effectMode)
            continue;
        const auto& model = mModel.section(section);
        DisplayRow header;
        header.kind = DisplayRow::header;
        header.text = model.title;
        header.expanded = mList.isSectionOpen(section);
        header.section = section;
        // Entries of mirror groups are left out of the header's count: groups of 3 and 5 plus a
        // mirror group of 5 show 8.
        for (const auto& group : model.groups)
            if (!group.mirror)
                header.count += static_cast<int>(group.entries.size());
        // The header is added before the test for an open section, so a closed section keeps the
        // row that opens it again.
        mList.rows.push_back(header);
        if (!header.expanded)
            continue;

        if (model.groups.empty())
        {
            // scanAvailable is optional and is asked for the plugin section alone.
            const bool scan = section == Model::pluginSection && scanAvailable && scanAvailable();
            juce::String note = "No matches";
            if (!mSearchActive)
            {
                if (section == Model::favoritesSection)
                    note = "Tap a star to add a favorite";
                else if (scan)
                    note = "No plugins - scan in Settings > Plugins";
            }
            // Outside a search, an empty section gets a note just for favorites or for plugins
            // that can be scanned; others show their bare header. "No matches" therefore appears
            // during a search and not otherwise.
            if (mSearchActive || section == Model::favoritesSection || scan)
            {
                DisplayRow row;
                row.kind = DisplayRow::note;
                row.depth = 1;
                row.text = note;
                row.expanded = true;
                row.section = section;
                mList.rows.push_back(row);
            }
            continue;
        }

        for (const auto& group : model.groups)
        {
            // Mirror groups are skipped during a search.
            if (group.mirror && mSearchActive)
                continue;
            // When addGroup returns false the group's entries are not listed.
            if (!mList.addGroup(section, group.name, static_cast<int>(group.entries.size()), group.flat, mSearchActive,
                                group.expandedByDefault))
                continue;
            for (const auto& entry : group.entries)
            {
                DisplayRow row;
                row.kind = DisplayRow::entry;
                // Entries of a flat group are indented one level (14 px), those of other groups
                // two levels (28 px).
                row.depth = group.flat ? 1 : 2;
                row.text = entry.name;
                row.isPlugin = entry.isPlugin;
                row.type = entry.type;
                row.label = entry.label;
                row.formats = entry.formats;
                row.identifiers = entry.identifiers;
                row.iconSources = entry.iconSources;
                row.favorite = entry.favorite;
                row.favoriteKey1 = entry.favoriteKey1;
                row.favoriteKey2 = entry.favoriteKey2;
                row.section = section;
                row.groupName = group.name;
                row.key = entryKeyOf(section, group.name, entry);
                // The vendor stands beside the plugin name in mirror and flat groups; in other
                // groups the row has no subtitle.
                if (entry.isPlugin && (group.mirror || group.flat))
                    row.subtitle = entry.vendor;
                if (entry.isPlugin)
                {
                    const auto choice = mFormatChoice.find(row.key);
                    // A remembered choice can be past the end when the entry now has fewer
                    // identifiers: choice 2 with two identifiers becomes 1. With no identifiers,
                    // max(1, 0) - 1 keeps the upper bound at 0, since std::clamp needs a bound
                    // that is not below the lower one.
                    row.formatIndex = std::clamp(choice != mFormatChoice.end() ? choice->second : 0, 0,
                                                 std::max(1, entry.identifiers.size()) - 1);
                }
                mList.rows.push_back(row);
            }
        }
    }
    // The new rows have no bounds until this runs, and painting and hit tests depend on them.
    layoutRows();
}

// Gives the rows their bounds. It has to run after the rows or the viewport's size change, which
// is why both rebuildRows and resized end with it.
void EffectPickerComponent::layoutRows()
{
    mList.layout(mViewport, *mRowsInner, getWidth(), [](const DisplayRow& row)
                 {
                     return row.kind == DisplayRow::header  ? headerRowHeight
                            : row.kind == DisplayRow::group ? groupRowHeight
                                                            : entryRowHeight;
                 });
}

int EffectPickerComponent::rowIndexOf(int kind, const juce::String& text) const
{
    return mList.indexOf(kind, text);
}

//==============================================================================
void EffectPickerComponent::resized()
{
    const int wp = getWidth();
    const int hp = getHeight();
    // The card leaves 80 px of the width free, between 280 and 540 px: a width of 1000 gives 540,
    // 500 gives 420, and 300 is treated as 360 and gives 280.
    const int panelWidth = std::min(std::max(wp, 360) - 80, 540);
    // The height is never below 240, and the two cases meet there: 320 - 80 is 240 as well.
    const int panelHeight = hp < 320 ? 240 : hp - 80;
    mCard = {wp / 2 - panelWidth / 2, hp / 2 - panelHeight / 2, panelWidth, panelHeight};
    mClose = {mCard.getRight() - 42, mCard.getY() + 8, 28, 28};
    // The help button ends 50 px from the card's right edge, 8 px before the close button begins.
    mHelpButton.setBounds(mCard.getRight() - 78, mCard.getY() + 8, 28, 28);

    const auto below = layoutPickerSearch(mCard, mSearch);
    const int x = below.getX();
    const int width = below.getWidth();
    int y = below.getY();
    int remaining = below.getHeight();

    // A notice sits between the search box and the list; its gap moves the list down without
    // shortening it.
    if (noticeText.isNotEmpty())
    {
        // Notice and gap are capped by the space left, so the list's height cannot turn negative.
        // With 400 px, the notice takes 24, the list starts 30 px lower and is 376 high; with 10
        // px, the notice takes all 10 and the gap is 0.
        const int noticeHeight = std::min(remaining, 24);
        mNotice = {x, y, width, noticeHeight};
        y += noticeHeight;
        remaining -= noticeHeight;
        y += std::min(remaining, 6);
    }
    else
    {
        // An empty area goes with an empty notice; paint checks both before it draws the box.
        mNotice = {};
    }
    mViewport.setBounds(x, y, width, remaining);
    // Runs after the viewport has its new bounds, since the layout is given the viewport.
    layoutRows();
}

void EffectPickerComponent::paint(juce::Graphics& g)
{
    g.fillAll(style::backdrop);
    const auto panel = mCard.toFloat();
    g.setColour(style::panel);
    g.fillRoundedRectangle(panel, 8.0f);
    g.setColour(style::cardOutline);
    g.drawRoundedRectangle(panel, 8.0f, 1.5f);

    const float x0 = static_cast<float>(mCard.getX() + 14);
    const float cy = static_cast<float>(mCard.getY() + 22);
    float x = x0;
    // Each word of the heading with its initial in bold.
    const auto words = juce::StringArray::fromTokens(heading(), " ", {});
    // x moves on by the width drawn for each word and gap, so after the loop it marks the end of
    // the heading.
    for (int i = 0; i < words.size(); ++i)
    {
        if (i > 0)
            x += textWidth(style::regular(19.0f), " ");
        x += drawInitialBold(g, words[i], x, cy, 19.0f, style::text, false);
    }
    g.setColour(style::accent);
    // Drawn after the loop because the length of the bar, x - x0, is known only then.
    g.fillRect(juce::Rectangle<float>(x0, cy + 10.5f, x - x0, 2.0f));

    // The cross is inset by 28 percent of the button's width: 7.84 px on each side of the 28 px
    // square, while the whole square reacts to hovering.
    const auto cross = mClose.toFloat().reduced(0.28f * static_cast<float>(mClose.getWidth()));
    g.setColour(mCloseHovered ? style::text : style::dimText);
    g.drawLine(cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 2.0f);
    g.drawLine(cross.getRight(), cross.getY(), cross.getX(), cross.getBottom(), 2.0f);

    if (noticeText.isNotEmpty() && !mNotice.isEmpty())
    {
        g.setColour(style::withAlphaByte(style::notice, 0x29));
        g.fillRoundedRectangle(mNotice.toFloat(), 4.0f);
        g.setColour(style::notice);
        g.setFont(style::regular(13.5f));
        g.drawText(noticeText, mNotice.getX() + 8, mNotice.getY(), std::max(mNotice.getWidth() - 16, 0),
                   mNotice.getHeight(), juce::Justification::centredLeft, true);
    }
}

//==============================================================================
EffectPickerComponent::EntryParts EffectPickerComponent::entryParts(const DisplayRow& row) const
{
    // Places an entry's controls from right to left: format badge, star, Add button, then the
    // limit for the name. A missing part gives its room to the next one. With the right edge at
    // 500 and a badge text 24 px wide, the badge spans 448 to 488 and the star 414 to 446; an Add
    // button 40 px wide spans 370 to 410, and the name ends at 362.
    EntryParts parts;
    const auto& r = row.bounds;
    const int right = r.getRight();
    const int cy = r.getY() + r.getHeight() / 2;
    const int h = r.getHeight();
    // The index is checked here, so a badge that is not empty guarantees that formats[formatIndex]
    // exists. paintEntryControls relies on it.
    if (row.isPlugin && !row.formats.isEmpty() && row.formatIndex >= 0 && row.formatIndex < row.formats.size())
    {
        const auto& format = row.formats[row.formatIndex];
        parts.badgeLabel = format == "AudioUnit" ? juce::String("AU") : format;
        const int t = static_cast<int>(textWidth(style::regular(11.0f), parts.badgeLabel));
        const int bw = std::max(t, 18) + 16;
        parts.badge = {right - 12 - bw, cy - 10, bw, 20};
    }
    // No star without a handler for it or without a second favorite key; an empty star area
    // contains no point, so presses there count for the row.
    if (onFavoriteToggled && row.favoriteKey2.isNotEmpty() && h > 0)
    {
        const int edge = !parts.badge.isEmpty() ? parts.badge.getX() - 2 : right - 12;
        const int s = std::min(h, 32);
        parts.star = {edge - s, cy - s / 2, s, s};
    }
    // The Add button belongs to the selected row. The test for an empty key keeps a row without a
    // key from matching when nothing is selected.
    if (row.key.isNotEmpty() && row.key == mSelectedKey)
    {
        const int aw = std::max(static_cast<int>(textWidth(style::bold(12.0f), "Add")), 22) + 18;
        const int edge = !parts.star.isEmpty()    ? parts.star.getX() - 4
                         : !parts.badge.isEmpty() ? parts.badge.getX() - 6
                                                  : right - 12;
        parts.add = {edge - aw, cy - 11, aw, 22};
    }
    parts.nameLimit = !parts.add.isEmpty()     ? parts.add.getX() - 8
                      : !parts.star.isEmpty()  ? parts.star.getX() - 4
                      : !parts.badge.isEmpty() ? parts.badge.getX() - 6
                                               : right - 12;
    // A row of 44 px gets a 20 px icon, one of 24 px gets 16, and one below 20 px gets 12.
    parts.iconSize = h < 20 ? 12 : std::min(h - 8, 20);
    return parts;
}

void EffectPickerComponent::paintRows(juce::Graphics& g) const
{
    g.fillAll(style::panel);
    // Each row draws inside its own bounds: only those in the area being painted are drawn.
    const auto painted = g.getClipBounds();
    for (const auto& row : mList.rows)
    {
        // Skipping rows outside the clip keeps the cost of a repaint down to the visible part of a
        // long list.
        if (!row.bounds.intersects(painted))
            continue;
        switch (row.kind)
        {
            case DisplayRow::header:
                paintHeaderRow(g, row);
                break;
            case DisplayRow::group:
                paintGroupRow(g, row);
                break;
            case DisplayRow::note:
                paintNoteRow(g, row);
                break;
            default:
                paintEntryRow(g, row);
                break;
        }
        const auto& r = row.bounds;
        g.setColour(separatorColour());
        // The separator is the row's own last pixel line. It is drawn after the row's content,
        // which would otherwise paint over it.
        g.fillRect(r.getX(), r.getY() + r.getHeight() - 1, r.getWidth(), 1);
    }
}

void EffectPickerComponent::paintHeaderRow(juce::Graphics& g, const DisplayRow& row) const
{
    const auto& r = row.bounds;
    const int y = r.getY();
    const int w = r.getWidth();
    const int h = r.getHeight();
    const int cy = y + h / 2;
    // Horizontal positions count from the left edge of the rows component by depth, with the title
    // 32 px after the indent. rowHelpTargetAt repeats this offset, so change both together.
    const int d = row.depth * indentStep;
    g.setColour(style::header);
    g.fillRect(r);
    ui::fillArrowTriangle(g, row.expanded ? 1 : 3, style::text,
                          juce::Rectangle<float>(static_cast<float>(d + 12), static_cast<float>(cy - 7), 14.0f, 14.0f),
                          0.18f);
    // The title's drawn width decides where the count in brackets starts.
    const float titleWidth =
        drawInitialBold(g, row.text, static_cast<float>(d + 32), static_cast<float>(cy), 16.0f, style::text, true);
    g.setColour(style::dimText);
    g.setFont(style::regular(13.0f));
    const int cx = d + 32 + static_cast<int>(titleWidth) + 4;
    g.drawText(" (" + juce::String(row.count) + ")", cx, y, w - (d + 32 + static_cast<int>(titleWidth)) - 4, h,
               juce::Justification::centredLeft, true);
}

void EffectPickerComponent::paintGroupRow(juce::Graphics& g, const DisplayRow& row) const
{
    const auto& r = row.bounds;
    const int x = r.getX();
    const int y = r.getY();
    const int w = r.getWidth();
    const int h = r.getHeight();
    const int cy = y + h / 2;
    const int d = row.depth * indentStep;
    g.setColour(style::withAlphaByte(style::group, 0x66));
    // The fill leaves out the first and last pixel lines, so the panel colour separates
    // neighbouring groups.
    g.fillRect(x, y + 1, std::max(w, 0), std::max(h - 2, 0));
    ui::fillArrowTriangle(g, row.expanded ? 1 : 3, style::text,
                          juce::Rectangle<float>(static_cast<float>(d + 12), static_cast<float>(cy - 6), 12.0f, 12.0f),
                          0.18f);
    g.setColour(style::text);
    g.setFont(style::bold(14.0f));
    g.drawText(row.text, d + 32, y, w - (d + 32) - 12, h, juce::Justification::centredLeft, true);
    const int nameWidth = static_cast<int>(textWidth(style::bold(14.0f), row.text));
    g.setColour(style::dimText);
    g.setFont(style::regular(14.0f));
    // The count starts 4 px after the name, and its box ends 12 px before the row's right edge:
    // the 16 taken off the width is that 4 plus 12.
    g.drawText(" (" + juce::String(row.count) + ")", d + 32 + nameWidth + 4, y, w - (d + 32 + nameWidth) - 16,
               h, juce::Justification::centredLeft, true);
}

void EffectPickerComponent::paintNoteRow(juce::Graphics& g, const DisplayRow& row) const
{
    const auto& r = row.bounds;
    const int y = r.getY();
    const int w = r.getWidth();
    const int h = r.getHeight();
    const int d = row.depth * indentStep;
    g.setColour(style::dimText);
    g.setFont(style::regular(13.5f));
    // The text uses the 32 px offset of header and group titles: at depth 1 it starts at 46.
    g.drawText(row.text, d + 32, y, w - (d + 32) - 12, h, juce::Justification::centredLeft, true);
}

void EffectPickerComponent::paintEntryRow(juce::Graphics& g, const DisplayRow& row) const
{
    const auto& r = row.bounds;
    const int x = r.getX();
    const int y = r.getY();
    const int w = r.getWidth();
    const int h = r.getHeight();
    const auto parts = entryParts(row);
    if (row.key.isNotEmpty() && row.key == mSelectedKey)
    {
        g.setColour(style::withAlphaByte(style::accent, 0x29));
        // Drawn first so that icon, text and controls lie on top of the highlight; the last pixel
        // line is left to the separator.
        g.fillRect(x, y, w, std::max(h - 1, 0));
    }
    // The name starts where the icon, and a label if there is one, end.
    const int cx = paintEntryIcon(g, row, parts.iconSize);
    const int v = parts.nameLimit;
    g.setColour(style::text);
    g.setFont(style::regular(14.0f));
    g.drawText(row.text, cx, y, std::max(v - cx, 0), h, juce::Justification::centredLeft, true);
    if (row.subtitle.isNotEmpty())
    {
        const int x2 = cx + static_cast<int>(textWidth(style::regular(14.0f), row.text) + 8.0f);
        // The subtitle needs more than 20 px between the name and the controls. After a name too
        // long for its room, x2 lies beyond the limit and no subtitle is drawn.
        if (v - x2 > 20)
        {
            g.setColour(style::dimText);
            g.setFont(style::regular(12.0f));
            g.drawText(row.subtitle, x2, y, v - x2, h, juce::Justification::centredLeft, true);
        }
    }
    paintEntryControls(g, row, parts);
}

// Draws the icon and, for a built-in effect, its label chip, and returns the x where the name
// starts. At depth 1 with a 20 px icon that is 14 + 24 + 20 + 6 = 64; a label 30 px wide moves it
// on by 48 to 112.
int EffectPickerComponent::paintEntryIcon(juce::Graphics& g, const DisplayRow& row, int is) const
{
    const auto& r = row.bounds;
    const int cy = r.getY() + r.getHeight() / 2;
    const int d = row.depth * indentStep;
    int cx = d + 24;
    if (!row.isPlugin)
    {
        const auto iconName = builtInIconName(row.type);
        const auto icon = iconName.isNotEmpty() ? MachineAssets::effectIcon(iconName) : juce::Image();
        const juce::Rectangle<float> square(static_cast<float>(cx), static_cast<float>(cy - is / 2),
                                            static_cast<float>(is), static_cast<float>(is));
        if (icon.isValid())
        {
            // Restores the clip at the end of this block; without it the name and controls drawn
            // later would be cut to the icon's rounded square.
            const juce::Graphics::ScopedSaveState state(g);
            juce::Path clip;
            clip.addRoundedRectangle(square, 3.0f);
            g.reduceClipRegion(clip);
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            g.drawImage(icon, square, juce::RectanglePlacement::stretchToFit);
        }
        else
        {
            // The placeholder has the icon's size, so names line up whether or not there is a
            // picture.
            g.setColour(style::withAlphaByte(style::dimText, 0x40));
            g.fillRoundedRectangle(square, 3.0f);
        }
        cx += is + 6;
        if (row.label.isNotEmpty())
        {
            const int t = static_cast<int>(std::ceil(textWidth(style::regular(11.0f), row.label)));
            const juce::Rectangle<float> chip(static_cast<float>(cx), static_cast<float>(cy - 9),
                                              static_cast<float>(t + 12), 18.0f);
            g.setColour(style::withAlphaByte(style::dimText, 0x38));
            g.fillRoundedRectangle(chip, 9.0f);
            g.setColour(style::withAlphaByte(style::text, 0xD9));
            g.setFont(style::regular(11.0f));
            g.drawText(row.label, chip, juce::Justification::centred, false);
            // The chip is t + 12 wide and 6 px of space follow. rowHelpTargetAt adds the same 18
            // px to the label's width.
            cx += t + 18;
        }
    }
    else
    {
        paintPluginRows(*mIconCache, g, row.formats, row.iconSources, row.formatIndex,
                        row.text, {static_cast<float>(cx), static_cast<float>(cy - is / 2)},
                        {static_cast<float>(is), static_cast<float>(is)},
                        style::withAlphaByte(style::dimText, 0x40), style::withAlphaByte(style::text, 0xCC));
        cx += is + 6;
    }
    return cx;
}

void EffectPickerComponent::paintEntryControls(juce::Graphics& g, const DisplayRow& row, const EntryParts& parts) const
{
    if (!parts.star.isEmpty())
    {
        const auto star = pluginui::starPath(parts.star.toFloat().getCentre(), 3.52f, 8.0f);
        if (row.favorite)
        {
            g.setColour(style::star);
            g.fillPath(star);
        }
        else
        {
            g.setColour(style::dimText);
            g.strokePath(star, juce::PathStrokeType(1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
    }
    if (!parts.add.isEmpty())
    {
        g.setColour(style::accent);
        g.fillRoundedRectangle(parts.add.toFloat(), 4.0f);
        g.setColour(style::white);
        g.setFont(style::bold(12.0f));
        g.drawText("Add", parts.add, juce::Justification::centred, false);
    }
    if (!parts.badge.isEmpty())
    {
        // Uses the row's format index directly, so the parts must come from entryParts for this
        // same row.
        g.setColour(pluginui::badgeColour(row.formats[row.formatIndex]));
        g.fillRoundedRectangle(parts.badge.toFloat(), static_cast<float>(parts.badge.getHeight()) / 2.0f);
        g.setColour(style::white);
        g.setFont(style::regular(11.0f));
        g.drawText(parts.badgeLabel, parts.badge, juce::Justification::centred, false);
    }
}

//==============================================================================
bool EffectPickerComponent::ownKeyPressed(const juce::KeyPress& key)
{
    // Takes a plain Escape, and just when it ended help mode. The && order matters: other keys
    // must not reach leavePickerHelpMode. A false result leaves the key unanswered here, so Escape
    // keeps its usual effect outside help mode.
    return key.getKeyCode() == juce::KeyPress::escapeKey && key.getModifiers().getRawFlags() == 0 &&
           help::leavePickerHelpMode(*this);
}

void EffectPickerComponent::setCloseHovered(bool hovered)
{
    // Mouse moves arrive in quick succession; a repaint is needed just when the state changes.
    if (hovered == mCloseHovered)
        return;
    mCloseHovered = hovered;
    repaint(mClose.expanded(2).getIntersection(getLocalBounds()));
}

void EffectPickerComponent::mouseMove(const juce::MouseEvent& event)
{
    setCloseHovered(mClose.contains(event.getPosition()));
}

void EffectPickerComponent::mouseExit(const juce::MouseEvent&)
{
    // Without this the cross would stay lit when the pointer leaves the picker directly from the
    // button.
    setCloseHovered(false);
}

//==============================================================================
void EffectPickerComponent::rowPressed(juce::Point<int> point)
{
    // Records what was pressed and does nothing else; rowReleased acts on it, so a drag or a
    // release elsewhere can still call the tap off.
    mList.pressedRow = mList.indexAt(point);
    mPressedOnBadge = false;
    mPressedOnStar = false;
    if (mList.pressedRow < 0)
        return;
    const auto& row = mList.rows[static_cast<size_t>(mList.pressedRow)];
    if (row.kind == DisplayRow::entry)
    {
        const auto parts = entryParts(row);
        // A badge with one format has nothing to switch, so a press on it counts as a press on the
        // row.
        if (row.isPlugin && row.formats.size() > 1 && parts.badge.contains(point))
            mPressedOnBadge = true;
        else if (parts.star.contains(point))
            mPressedOnStar = true;
    }
}

void EffectPickerComponent::rowReleased(juce::Point<int> point, juce::Point<int> pressPoint)
{
    const int index = mList.pressedRow;
    const bool onBadge = mPressedOnBadge;
    const bool onStar = mPressedOnStar;
    // The press is cleared before the checks, so no way out of this method leaves an old press
    // behind for the next release.
    mList.pressedRow = -1;
    mPressedOnBadge = false;
    mPressedOnStar = false;
    // The release counts when the pointer stayed within the tolerance, the index still exists
    // after a possible rebuild, and the point is in that row.
    if (index < 0 || !isPickerTap(point, pressPoint, tapTolerancePx) ||
        index >= static_cast<int>(mList.rows.size()) || !mList.rows[static_cast<size_t>(index)].bounds.contains(point))
        return;

    // A copy, not a reference: the calls below can rebuild mList.rows, which would leave a
    // reference dangling.
    const auto row = mList.rows[static_cast<size_t>(index)];
    const auto parts = row.kind == DisplayRow::entry ? entryParts(row) : EntryParts{};
    if (onBadge && parts.badge.contains(point))
    {
        cycleFormat(row);
        return;
    }
    if (onStar)
    {
        // A press that began on the star and ended beside it does nothing, so a near miss neither
        // selects nor picks the row.
        if (!parts.star.contains(point))
            return;
        if (onFavoriteToggled)
            onFavoriteToggled(row.favoriteKey1, row.favoriteKey2, !row.favorite);
        // The model is asked for again because the favorite flag and the favorites section come
        // from it. refresh() is not used, as it would clear the selection and the notice and
        // scroll to the top; the old scroll position is put back instead.
        const int top = mViewport.getViewPositionY();
        rebuildModel();
        rebuildRows();
        scrollListTo(top);
        mRowsInner->repaint();
        return;
    }
    if (row.kind == DisplayRow::header || row.kind == DisplayRow::group)
    {
        toggleRow(index);
        return;
    }
    if (row.kind == DisplayRow::entry)
    {
        // The first tap selects the row, which makes its Add button appear. A tap on the row that
        // is already selected, on Add or elsewhere outside its star and switchable badge, goes on
        // to pickRow.
        if (row.key.isEmpty() || row.key != mSelectedKey)
        {
            if (row.key.isNotEmpty())
                mSelectedKey = row.key;
            mRowsInner->repaint();
            return;
        }
        pickRow(row);
    }
}

void EffectPickerComponent::pickSearchResult()
{
    // Outside a search nothing is picked, even when a row is selected.
    if (!mSearchActive)
        return;
    // The selected entry, else the search's only effect (listed once, or again in Favorites).
    std::optional<DisplayRow> selected, only;
    // Holds one text per distinct effect, not per row. An effect found both in Favorites and in
    // its own section gives two rows but one text, so it still counts as the only result. Entries
    // of closed sections or groups have no rows and do not count.
    juce::StringArray found;
    for (const auto& row : mList.rows)
    {
        if (row.kind != DisplayRow::entry)
            continue;
        if (row.key.isNotEmpty() && row.key == mSelectedKey)
            selected = row;
        // The prefixes keep plugins and built-in effects apart, whatever their keys or type
        // numbers are.
        const auto what = row.isPlugin ? "plugin:" + row.favoriteKey1 + "/" + row.favoriteKey2
                                       : "builtin:" + juce::String(static_cast<int>(row.type));
        // True just for the first effect found, so "only" keeps the first row that shows it, with
        // that row's format choice.
        if (found.addIfNotAlreadyThere(what) && found.size() == 1)
            only = row;
    }
    // A selection wins over the number of results. With two or more effects and none selected,
    // nothing is picked.
    if (selected.has_value())
        pickRow(*selected);
    else if (found.size() == 1 && only.has_value())
        pickRow(*only);
}

void EffectPickerComponent::toggleRow(int index)
{
    // The index is used again after the rebuild, which relies on the rows above the toggled one
    // staying as they were.
    mList.toggle(mList.rows[static_cast<size_t>(index)]);
    rebuildRows();

    if (index < static_cast<int>(mList.rows.size()) && mList.rows[static_cast<size_t>(index)].expanded)
    {
        // Fetched again after rebuildRows, since the rows from before the toggle no longer exist.
        const auto& toggled = mList.rows[static_cast<size_t>(index)];
        int last = index;
        for (int i = index + 1; i < static_cast<int>(mList.rows.size()); ++i)
        {
            const int kind = mList.rows[static_cast<size_t>(i)].kind;
            // A header's content runs to the next header, groups included; a group's content ends
            // at the next group or header.
            const bool belongs = toggled.kind == DisplayRow::header ? kind != DisplayRow::header
                                                                    : (kind == DisplayRow::entry || kind == DisplayRow::note);
            if (!belongs)
                break;
            last = i;
        }
        const int bottom = mList.rows[static_cast<size_t>(last)].bounds.getBottom();
        const int visible = mViewport.getViewHeight();
        const int top = mViewport.getViewPositionY();
        if (bottom > top + visible)
        {
            // Shows as much of the opened content as fits without pushing the toggled row off the
            // top. With a view 300 px high scrolled to 100 and the row at 360, content ending at
            // 500 scrolls to 200; content ending at 900 scrolls to 360, the row itself.
            const int newTop = std::min(bottom - visible, toggled.bounds.getY());
            // Opening a row may move the list further down but not back up.
            if (newTop > top)
                scrollListTo(newTop);
        }
    }
    mRowsInner->repaint();
}

void EffectPickerComponent::pickRow(const DisplayRow& row)
{
    if (row.isPlugin)
    {
        // formatIndex picks the identifier, so identifiers and formats must be in the same order.
        // An index out of range or a missing handler means nothing happens.
        if (row.formatIndex >= 0 && row.formatIndex < row.identifiers.size() && onPluginChosen)
            onPluginChosen(row.identifiers[row.formatIndex]);
        return;
    }
    if (onBuiltInChosen)
        onBuiltInChosen(row.type);
}

void EffectPickerComponent::cycleFormat(const DisplayRow& row)
{
    if (!row.isPlugin || row.formats.size() <= 1)
        return;
    if (row.formats.size() == 2)
    {
        // Two formats simply swap: index 1 becomes (1 + 1) % 2 = 0. The choice is stored by key,
        // and rebuildRows copies it into the new row.
        mFormatChoice[row.key] = (row.formatIndex + 1) % 2;
        rebuildRows();
        mRowsInner->repaint();
        return;
    }
    juce::PopupMenu menu;
    for (int i = 0; i < row.formats.size(); ++i)
        menu.addItem(i + 1, row.formats[i], true, i == row.formatIndex);
    const auto badge = entryParts(row).badge;
    // The menu answers later, when the picker may be gone and the row has been replaced. The
    // callback therefore holds a weak pointer and its own copy of the key, and no reference to the
    // row.
    juce::Component::SafePointer<EffectPickerComponent> weak(this);
    const auto key = row.key;
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(mRowsInner->localAreaToGlobal(badge)),
                       [weak, key](int result)
                       {
                           if (weak == nullptr || result <= 0)
                               return;
                           // Turns the item id back into a format index: the third item, id 3,
                           // stores 2.
                           weak->mFormatChoice[key] = result - 1;
                           weak->rebuildRows();
                           weak->mRowsInner->repaint();
                       });
}

//==============================================================================
HelpTarget EffectPickerComponent::rowHelpTargetAt(juce::Point<int> point) const
{
    // Finds the row under the point and returns the help id with the area to mark, in the
    // coordinates of the rows component.
    for (const auto& row : mList.rows)
    {
        if (!row.bounds.contains(point))
            continue;
        const auto& r = row.bounds;
        const int d = row.depth * indentStep;
        // Narrows the area to the drawn text, cut at the limit and at least 1 px wide: from 46, a
        // text 80.3 px wide with the limit at 100 gives 54 px, not 81.
        const auto limited = [&](int left, float width, int limit)
        {
            const int right = std::min(left + static_cast<int>(std::ceil(width)), limit);
            return juce::Rectangle<int>(left, r.getY(), std::max(right - left, 1), r.getHeight());
        };
        switch (row.kind)
        {
            case DisplayRow::header:
                return {"picker.category", limited(d + 32, initialBoldWidth(row.text, 16.0f), r.getRight() - 12)};
            case DisplayRow::group:
                return {"picker.group", limited(d + 32, textWidth(style::bold(14.0f), row.text), r.getRight() - 12)};
            case DisplayRow::note:
                return {"picker.note", r};
            default:
            {
                const auto parts = entryParts(row);
                // The controls are tested before the name, since the rest of the row answers with
                // the effect's own id. A badge with one format has help too, though a tap does not
                // switch it.
                if (parts.badge.contains(point))
                    return {"picker.format", parts.badge};
                if (parts.star.contains(point))
                    return {"picker.favorite", parts.star};
                if (parts.add.contains(point))
                    return {"picker.add", parts.add};
                // A plugin's id depends on whether effects or instruments are being chosen; a
                // built-in effect has an id of its own, made from its type.
                const juce::String id = row.isPlugin ? (effectMode ? "picker.plugin" : "picker.instrument")
                                                     : "effect." + effectIdFromType(static_cast<int>(row.type));
                // Must match the name position from paintEntryIcon: 20 + 10 here equals 24 + 6
                // there, so at depth 1 with a 20 px icon both give 64.
                int left = d + 20 + parts.iconSize + 10;
                if (!row.isPlugin && row.label.isNotEmpty())
                    left += static_cast<int>(std::ceil(textWidth(style::regular(11.0f), row.label))) + 18;
                return {id, limited(left, textWidth(style::regular(14.0f), row.text),
                                    std::min(r.getRight() - 12, parts.nameLimit))};
            }
        }
    }
    // A point outside the rows, such as below a short list, has no help target.
    return {};
}
} // namespace ovra::ui
