#pragma once

#include "hosting/PluginCatalog.h"
#include "ui/plugins/PluginPageSources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <vector>

namespace ovra::ui
{
// A help target: the help id (empty for none) and the area it covers.
struct PluginHelpTarget
{
    juce::String id;
    juce::Rectangle<int> area;
};

// The plug-in browser's model: the lines of the list (section headers, vendor headers, plug-in
// rows and messages) built from the catalogue of known plug-ins, the open and closed sections
// and vendors, each plug-in's chosen format, the shared row geometry, the status text and the
// scan that the browser follows. Message thread.
class PluginBrowserViewModel
{
public:
    static constexpr int rowHeight = 40;
    static constexpr float badgeFontHeight = 11.0f;
    static constexpr float nameFontHeight = 14.0f;
    static constexpr float messageFontHeight = 13.0f;

    enum Kind
    {
        categoryHeader = 0,
        vendorHeader = 1,
        plugin = 2,
        message = 3
    };
    enum Category
    {
        effectsCategory = 0,
        instrumentsCategory = 1,
        favouritesCategory = 2
    };

    struct DisplayRow
    {
        int kind = message;
        int depth = 0;
        juce::String text;
        juce::String pluginId;
        bool isInstrument = false;
        bool expanded = false;
        int childCount = 0;
        int category = 0;
        int keyPrefix = 0;
        bool isFavourite = false;
        juce::String vendor;
        juce::StringArray formats;
        juce::StringArray pluginIds;
        juce::StringArray fileOrIdentifiers;
        int formatIndex = 0;
        juce::String formatKey;
        juce::Rectangle<int> bounds;

        juce::Rectangle<int> formatBadgeBounds() const;
        juce::Rectangle<int> starBounds() const;

        // Where a plug-in row's parts go. The format badge and the star keep their places at
        // the row's right end; when the name would be cut, the icon gives way, then the
        // indent; only a name too long for what is left is cut (the list's tooltip then gives
        // it whole). Empty areas for a part left out, and for rows of other kinds.
        struct PluginParts
        {
            juce::Rectangle<int> icon, name, star, badge;
        };
        PluginParts pluginParts() const;
        // The width the name needs to show whole in its font.
        int nameWidthNeeded() const;
        // A message row's text area (its lines wrap inside it).
        juce::Rectangle<int> messageArea() const;
    };

    // The height a message of the list takes at a width, its lines wrapped (at least a row).
    static int messageRowHeight(const juce::String& text, int depth, int width);
    // The lines of a text wrapped at a width in a font, laid out as the list and the status draw
    // them.
    static juce::TextLayout wrappedText(const juce::String& text, const juce::Font& font, juce::Colour colour,
                                        int width);

    PluginBrowserViewModel(PluginSettings& settings, ScanController& scans, bool standalone);

    // Rebuilds the catalogue with the filter text, then the rows; the status text follows.
    void refreshFromCatalogue(const juce::String& filter);
    void rebuildRows();
    // Rows stacked across the given width, 40 px each; a message takes as many lines as its
    // wrapped text needs.
    void layoutRows(int width);
    // The bottom of the last row.
    int rowsHeight() const noexcept;

    DisplayRow makePluginRow(const CatalogueEntry& entry, int category, int keyPrefix,
                             int depth) const;
    static juce::String makeGroupKey(int category, const juce::String& vendor);
    static juce::String makeFormatKey(int keyPrefix, const juce::String& vendor, const juce::String& name);

    // Clicks.
    void toggleRow(int index);
    void setAllExpanded(bool expanded);
    // Two formats: switches to the other. More: the caller shows a menu and calls chooseFormat.
    // True when something changed.
    bool cycleFormatOfTwo(const DisplayRow& row);
    void chooseFormat(const juce::String& formatKey, int index);
    // Toggles the row's favourite (stored at once) and rebuilds with the filter.
    void toggleFavourite(const DisplayRow& row, const juce::String& filter);

    // Scanning: false when refused (not standalone, or a scan runs).
    bool requestScan(bool onlyChanged);
    // The status text while the followed scan runs ("Scanning 3 / 12: ZamComp"); empty once it
    // ended.
    juce::String scanningStatus() const;
    // The followed scan has ended: the status says what it found (or that it was cancelled or
    // could not run), and an empty section says the scan found nothing for it.
    void finishScan();
    // What an empty section (effects or instruments) says.
    juce::String emptySectionText(int category) const;

    int rowAt(juce::Point<int> position) const;
    PluginHelpTarget helpTargetForRows(juce::Point<int> position) const;

    const std::vector<DisplayRow>& rows() const noexcept { return mRows; }
    const PluginCatalogTree& catalogue() const noexcept { return mCatalogue; }
    const juce::String& statusText() const noexcept { return mStatus; }
    bool isFiltering() const noexcept { return mFiltering; }
    bool isStandalone() const noexcept { return mStandalone; }
    int favouriteCount() const { return static_cast<int>(mCatalogue.favourites.size()); }
    int entryCount(int category) const;
    const std::array<bool, 3>& categoryExpanded() const noexcept { return mCategoryExpanded; }
    const std::map<juce::String, bool>& vendorExpanded() const noexcept { return mVendorExpanded; }
    ScanController& scans() noexcept { return mScans; }
    juce::String noPluginsText() const;

    int pressedRow = -1;
    bool dragStarted = false;
    bool formatPressed = false;
    bool starPressed = false;
    bool followingScan = false;

private:
    PluginSettings& mSettings;
    ScanController& mScans;
    const bool mStandalone;
    PluginCatalogTree mCatalogue;
    std::vector<DisplayRow> mRows;
    std::array<bool, 3> mCategoryExpanded{true, true, true};
    std::map<juce::String, bool> mVendorExpanded;
    std::map<juce::String, int> mFormatChoice;
    juce::String mStatus;
    // What the last scan followed here found; empty before one ended.
    juce::String mScanSummary;
    bool mFiltering = false;
    int mWidth = 0;
};
} // namespace ovra::ui
