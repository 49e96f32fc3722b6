/*
 * Turns the known plug-ins into a flat list of rows with positions, and answers what lies under a
 * point, without painting anything itself. A refresh builds the catalogue tree from the settings
 * and the filter, rebuildRows flattens the open parts of it into mRows, and layoutRows then gives
 * the rows their bounds. Expansion and format choices live in maps under string keys rather than
 * in the rows, so they survive a rebuild. Changing either means updating the map and then running
 * both steps again, since fresh rows have empty bounds until they are laid out.
 */
#include "ui/plugins/PluginBrowserViewModel.h"

#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "ui/kit/PluginUiStyle.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
// A control character that is not expected in names keeps the parts of a key apart: without it,
// "ab" + "c" and "a" + "bc" would give the same key.
const juce::String keySeparator = juce::String::charToString((juce::juce_wchar)0x1F);
} // namespace

juce::Rectangle<int> PluginBrowserViewModel::DisplayRow::formatBadgeBounds() const
{
    return pluginParts().badge;
}

juce::Rectangle<int> PluginBrowserViewModel::DisplayRow::starBounds() const
{
    return pluginParts().star;
}

// The text width is rounded up with 2 px to spare, so that a fraction of a pixel does not cut the
// name.
int PluginBrowserViewModel::DisplayRow::nameWidthNeeded() const
{
    return (int)std::ceil(uiFont(nameFontHeight).getStringWidthFloat(text)) + 2;
}

// Places the badge, star, icon and name from the right edge inwards. Painting and hit testing can
// share the result. Rows of another kind get empty rectangles, which contain no point.
PluginBrowserViewModel::DisplayRow::PluginParts PluginBrowserViewModel::DisplayRow::pluginParts() const
{
    PluginParts parts;
    if (kind != plugin)
        return parts;
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const int need = nameWidthNeeded();
    const auto starAt = [&](int sx) { return juce::Rectangle<int>(sx, y + h / 2 - 16, 32, 32); };

    // The badge's own place at the right end of the row.
    juce::Rectangle<int> badge;
    if (formatIndex >= 0 && formatIndex < formats.size())
    {
        const auto label = pluginui::badgeLabel(formats[formatIndex]);
        // Text narrower than 19 px counts as 18, so a short label still gets a badge 34 px wide.
        // The badge ends 8 px before the row's right edge.
        int tw = (int)uiFont(badgeFontHeight).getStringWidthFloat(label);
        if (tw < 19)
            tw = 18;
        badge = {x + w - tw - 24, y + h / 2 - 10, tw + 16, 20};
    }
    const int tx = x + 14 * depth + 16;
    // The icon keeps 4 px free above and below up to a limit of 20 px: a row 24 high gives 16, one
    // 28 high gives 20.
    const int s = h < 20 ? 12 : std::min(h - 8, 20);
    // The badge tells the format the row drags, so it keeps its place: the star sits left of it.
    const int sx = !badge.isEmpty() ? badge.getX() - 2 - 32 : x + w - 8 - 32;
    parts.badge = badge;
    parts.star = starAt(sx);

    // Everything in its place, as long as the name shows whole.
    if (sx - (tx + 4 + s) - 10 >= need)
    {
        // For example, at x 0, width 300, height 28, depth 2 and label width 18, the badge starts
        // at 258 and the star at 224. The icon then covers 48 to 68, and the name has 146 px from
        // 74.
        parts.icon = {tx + 4, y + h / 2 - s / 2, s, s};
        parts.name = {tx + 4 + s + 6, y, sx - (tx + 4 + s) - 10, h};
        return parts;
    }
    // Without the icon, the name moves left into the indent as far as it needs (4 px from the
    // row's edge at most).
    const int right = sx - 4;
    // With the star at 224, right is 220. A name needing 170 px starts at the indent, 48; one
    // needing 200 moves left to 20; one needing 230 stops at 4 and gets only 216 px.
    const int nx = std::max(x + 4, std::min(tx + 4, right - need));
    parts.name = {nx, y, std::max(right - nx, 0), h};
    return parts;
}

juce::Rectangle<int> PluginBrowserViewModel::DisplayRow::messageArea() const
{
    // At depth 1 the text starts 42 px in, and 8 px stay free on the right: a row 300 wide leaves
    // 250 for the text.
    const int tx = 14 * depth + 28;
    return {bounds.getX() + tx, bounds.getY(), std::max(bounds.getWidth() - tx - 8, 0), bounds.getHeight()};
}

juce::TextLayout PluginBrowserViewModel::wrappedText(const juce::String& text, const juce::Font& font,
                                                     juce::Colour colour, int width)
{
    juce::AttributedString attributed;
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setJustification(juce::Justification::centredLeft);
    attributed.append(text, font, colour);
    juce::TextLayout layout;
    // The layout gets at least 1 px of width, because messageArea can come out as 0 in a narrow
    // panel.
    layout.createLayout(attributed, (float)std::max(width, 1));
    return layout;
}

// Measures with the same area and wrapping helpers that a laid-out row offers. A painter using
// another font or width would no longer fit the height found here.
int PluginBrowserViewModel::messageRowHeight(const juce::String& text, int depth, int width)
{
    // A throwaway row is enough for measuring: only its depth and width affect the text area's
    // width, and the colour has no effect on the height.
    DisplayRow row;
    row.depth = depth;
    row.bounds = {0, 0, width, rowHeight};
    const auto layout = wrappedText(text, uiFont(messageFontHeight), juce::Colours::white, row.messageArea().getWidth());
    return std::max(rowHeight, (int)std::ceil(layout.getHeight()) + 16);
}

PluginBrowserViewModel::PluginBrowserViewModel(PluginSettings& settings, ScanController& scans,
                                               bool standalone)
    : mSettings(settings)
    , mScans(scans)
    , mStandalone(standalone)
{
}

juce::String PluginBrowserViewModel::noPluginsText() const
{
    return mStandalone ? "No plugins - click Scan" : "or scan in Settings > Plugins";
}

void PluginBrowserViewModel::refreshFromCatalogue(const juce::String& filter)
{
    // Must be set before rebuildRows, which words the notes of empty sections by it.
    mFiltering = filter.isNotEmpty();
    mCatalogue = buildPluginCatalogTree(mSettings.knownPlugins(), mSettings.blacklistCopy(), filter,
                                        mSettings.favourites());
    rebuildRows();
    // Reuses the last width given to layoutRows. The status is replaced below only when no scan is
    // running, so a refresh during a scan keeps the progress text.
    layoutRows(mWidth);
    if (!mScans.isScanning())
        mStatus = mScanSummary.isNotEmpty() ? mScanSummary
                  : mCatalogue.effects.groups.empty() && mCatalogue.instruments.groups.empty() ? noPluginsText()
                                                                                               : juce::String();
}

// The filter is checked first: an empty section under a filter says nothing about what a scan
// found.
juce::String PluginBrowserViewModel::emptySectionText(int category) const
{
    if (mFiltering)
        return "no matches";
    // Once a scan has run (one followed here, or one that found plug-ins of the other kind), an
    // empty section says what the scan found rather than asking for one.
    const bool scanned = mScanSummary.isNotEmpty() || !mCatalogue.effects.groups.empty() ||
                         !mCatalogue.instruments.groups.empty();
    if (!scanned || !mStandalone)
        return noPluginsText();
    return category == instrumentsCategory ? "The scan found no instruments" : "The scan found no effects";
}

// Sets the summary and the status but leaves the rows alone. An empty section's note picks up the
// new summary at the next rebuildRows.
void PluginBrowserViewModel::finishScan()
{
    if (mScans.wasHelperUnavailable())
        mScanSummary = "Scan failed: the scanner could not be started.";
    else if (mScans.wasCancelled())
        mScanSummary = "Scan cancelled.";
    else
    {
        // Counts the whole known list, not just what this scan added. One effect and three
        // instruments give "Scan finished: 1 effect, 3 instruments."
        int effects = 0;
        int instruments = 0;
        for (const auto& type : mSettings.knownPlugins().getTypes())
            ++(type.isInstrument ? instruments : effects);
        const auto count = [](int n, const char* one, const char* many)
        { return juce::String(n) + " " + (n == 1 ? one : many); };
        mScanSummary = effects + instruments == 0
                           ? juce::String("Scan finished: no plugins found.")
                           : "Scan finished: " + count(effects, "effect", "effects") + ", " +
                                 count(instruments, "instrument", "instruments") + ".";
    }
    mStatus = mScanSummary;
}

// The category is part of the key, so a vendor with both effects and instruments opens and closes
// separately in each section.
juce::String PluginBrowserViewModel::makeGroupKey(int category, const juce::String& vendor)
{
    return juce::String(category) + keySeparator + vendor;
}

// Favourites pass 1 for an instrument and 0 for an effect as the prefix, while section rows pass
// their category. The two rows of one plug-in share a format choice only where these numbers
// agree.
juce::String PluginBrowserViewModel::makeFormatKey(int keyPrefix, const juce::String& vendor,
                                                   const juce::String& name)
{
    return juce::String(keyPrefix) + keySeparator + vendor + keySeparator + name;
}

PluginBrowserViewModel::DisplayRow
PluginBrowserViewModel::makePluginRow(const CatalogueEntry& entry, int category, int keyPrefix,
                                      int depth) const
{
    DisplayRow row;
    row.kind = plugin;
    row.depth = depth;
    row.category = category;
    row.keyPrefix = keyPrefix;
    row.text = entry.name;
    row.vendor = entry.vendor;
    row.isInstrument = entry.isInstrument;
    row.isFavourite = entry.isFavourite;
    row.formatKey = makeFormatKey(keyPrefix, entry.vendor, entry.name);
    // The three arrays are parallel: one formatIndex selects the format, its identifier and its
    // file, so they must be filled together.
    for (const auto& format : entry.variants)
    {
        row.formats.add(format.format);
        row.pluginIds.add(format.identifier);
        row.fileOrIdentifiers.add(format.fileOrIdentifier);
    }
    const auto remembered = mFormatChoice.find(row.formatKey);
    const int choice = remembered != mFormatChoice.end() ? remembered->second : 0;
    const int last = std::max(0, row.formats.size() - 1);
    // A remembered choice can outlive the variants it was made for, so it is clamped: 5 with three
    // formats becomes 2, and a negative one becomes 0. With no variants the index is 0 and the
    // identifier stays empty.
    row.formatIndex = choice < 0 ? 0 : std::min(choice, row.formats.size() < 2 ? 0 : last);
    row.pluginId = row.pluginIds.isEmpty() ? juce::String() : row.pluginIds[row.formatIndex];
    return row;
}

// Replaces every row, so references into mRows and row indices held from before are no longer
// valid. Callers run layoutRows next.
void PluginBrowserViewModel::rebuildRows()
{
    // A pressed row is forgotten, as its index may now mean another row, unless a drag has already
    // started.
    if (!dragStarted)
        pressedRow = -1;
    mRows.clear();

    DisplayRow favourites;
    favourites.kind = categoryHeader;
    favourites.text = "Favorites";
    favourites.category = favouritesCategory;
    favourites.expanded = mCategoryExpanded[favouritesCategory];
    mRows.push_back(favourites);
    if (favourites.expanded)
    {
        if (mCatalogue.favourites.empty())
        {
            DisplayRow note;
            note.kind = message;
            note.depth = 1;
            note.category = favouritesCategory;
            note.text = mFiltering ? "no matches" : "Click a star to add a favorite";
            mRows.push_back(note);
        }
        for (const auto& entry : mCatalogue.favourites)
            mRows.push_back(makePluginRow(entry, favouritesCategory, entry.isInstrument ? 1 : 0, 1));
    }

    for (int category : {effectsCategory, instrumentsCategory})
    {
        const auto& groups = category == effectsCategory ? mCatalogue.effects.groups : mCatalogue.instruments.groups;
        DisplayRow header;
        header.kind = categoryHeader;
        header.text = category == effectsCategory ? mCatalogue.effects.label : mCatalogue.instruments.label;
        header.category = category;
        header.expanded = mCategoryExpanded[static_cast<size_t>(category)];
        mRows.push_back(header);
        if (!header.expanded)
            continue;
        if (groups.empty())
        {
            DisplayRow note;
            note.kind = message;
            note.depth = 1;
            note.category = category;
            note.text = emptySectionText(category);
            mRows.push_back(note);
            continue;
        }
        for (const auto& group : groups)
        {
            const auto key = makeGroupKey(category, group.name);
            // A vendor seen for the first time is entered as closed; a known one keeps its state.
            const bool open = mVendorExpanded.try_emplace(key, false).first->second;
            DisplayRow vendor;
            vendor.kind = vendorHeader;
            vendor.depth = 1;
            vendor.text = group.name;
            vendor.vendor = group.name;
            vendor.category = category;
            vendor.childCount = static_cast<int>(group.entries.size());
            vendor.expanded = open;
            mRows.push_back(vendor);
            if (open)
                for (const auto& entry : group.entries)
                    mRows.push_back(makePluginRow(entry, category, category, 2));
        }
    }
}

// Stacks the rows from y 0 without gaps. Message heights depend on the wrapping, so a new width
// needs a new layout, not just wider rows.
void PluginBrowserViewModel::layoutRows(int width)
{
    mWidth = std::max(0, width);
    int y = 0;
    for (auto& row : mRows)
    {
        const int h = row.kind == message ? messageRowHeight(row.text, row.depth, mWidth) : rowHeight;
        row.bounds = {0, y, mWidth, h};
        y += h;
    }
}

// The last row's bottom is the total height because the rows are stacked in order. It holds only
// after layoutRows.
int PluginBrowserViewModel::rowsHeight() const noexcept
{
    return mRows.empty() ? 0 : mRows.back().bounds.getBottom();
}

// Counts the entries of the current tree, so those under closed headers are included.
int PluginBrowserViewModel::entryCount(int category) const
{
    const auto& groups = category == effectsCategory ? mCatalogue.effects.groups : mCatalogue.instruments.groups;
    int count = 0;
    for (const auto& group : groups)
        count += static_cast<int>(group.entries.size());
    return count;
}

void PluginBrowserViewModel::toggleRow(int index)
{
    if (index < 0 || index >= static_cast<int>(mRows.size()))
        return;
    // This refers into mRows, so it must not be read after rebuildRows below. Message and plug-in
    // rows return before the rebuild.
    const auto& row = mRows[static_cast<size_t>(index)];
    if (row.kind == categoryHeader)
        mCategoryExpanded[static_cast<size_t>(row.category)] = !row.expanded;
    else if (row.kind == vendorHeader)
        mVendorExpanded[makeGroupKey(row.category, row.vendor)] = !row.expanded;
    else
        return;
    rebuildRows();
    layoutRows(mWidth);
}

void PluginBrowserViewModel::setAllExpanded(bool expanded)
{
    mCategoryExpanded = {expanded, expanded, expanded};
    // Vendors missing from the current tree lose their remembered state and start closed when they
    // next appear.
    mVendorExpanded.clear();
    for (const auto* half : {&mCatalogue.effects, &mCatalogue.instruments})
        for (const auto& group : half->groups)
            mVendorExpanded[makeGroupKey(
                half == &mCatalogue.effects ? effectsCategory : instrumentsCategory, group.name)] =
                expanded;
    rebuildRows();
    layoutRows(mWidth);
}

// Switches between index 0 and 1 and returns true. For any other number of formats it changes
// nothing and returns false, leaving the caller to offer a choice through chooseFormat.
bool PluginBrowserViewModel::cycleFormatOfTwo(const DisplayRow& row)
{
    if (row.formats.size() != 2)
        return false;
    // Everything needed from the row is read before the rebuild, since the caller may have passed
    // a row of mRows.
    mFormatChoice[row.formatKey] = (row.formatIndex + 1) % 2;
    rebuildRows();
    layoutRows(mWidth);
    return true;
}

void PluginBrowserViewModel::chooseFormat(const juce::String& formatKey, int index)
{
    // The index is stored unchecked; makePluginRow clamps it when the row is built.
    mFormatChoice[formatKey] = index;
    rebuildRows();
    layoutRows(mWidth);
}

void PluginBrowserViewModel::toggleFavourite(const DisplayRow& row, const juce::String& filter)
{
    // A favourite is stored by vendor and name, not by format. The refresh needs the caller's
    // current filter, or the list would change to another selection.
    mSettings.setFavourite(row.vendor, row.text, !row.isFavourite);
    refreshFromCatalogue(filter);
}

// Returns false without touching a running scan, and also outside the standalone application. True
// means that a scan was requested and is now followed here.
bool PluginBrowserViewModel::requestScan(bool onlyChanged)
{
    if (!mStandalone || mScans.isScanning())
        return false;
    mScans.startScan(onlyChanged);
    followingScan = true;
    mStatus = "Scanning...";
    return true;
}

// Builds the text from the current progress and leaves mStatus alone. With 3 of 12 done, an item
// that is an absolute path to Foo.vst3 gives "Scanning 3 / 12: Foo..."; an empty item gives
// "Scanning 3 / 12...".
juce::String PluginBrowserViewModel::scanningStatus() const
{
    const auto progress = mScans.getProgress();
    auto text = "Scanning " + juce::String(progress.done) + " / " + juce::String(progress.total);
    const auto item = progress.item.trim();
    if (item.isNotEmpty())
        text << ": " << (juce::File::isAbsolutePath(item) ? juce::File(item).getFileNameWithoutExtension() : item);
    return text + "...";
}

// The position is in the coordinates of layoutRows, with 0 at the top of the list. A point on the
// border of two rows belongs to the lower one, and -1 means no row.
int PluginBrowserViewModel::rowAt(juce::Point<int> position) const
{
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].bounds.contains(position))
            return static_cast<int>(i);
    return -1;
}

PluginHelpTarget PluginBrowserViewModel::helpTargetForRows(juce::Point<int> position) const
{
    const int index = rowAt(position);
    if (index < 0)
        return {};
    const auto& row = mRows[static_cast<size_t>(index)];
    switch (row.kind)
    {
        case message:
            return {"plugins.empty", row.bounds};
        case vendorHeader:
            return {"plugins.manufacturer", row.bounds};
        case categoryHeader:
            return {"plugins.category", row.bounds};
        default:
            break;
    }
    // The badge and the star lie inside the row, so they are tested before the target for the
    // whole row.
    if (row.formatBadgeBounds().contains(position))
        return {"plugins.format", row.formatBadgeBounds()};
    if (row.starBounds().contains(position))
        return {"plugins.favorite", row.starBounds()};
    return {row.isInstrument ? "plugins.instrument" : "plugins.effect", row.bounds};
}
} // namespace ovra::ui
