#pragma once

#include "hosting/PluginCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ovra::ui
{
// The parts the plug-ins settings page is built from: rows 40 px high, odd rows shaded.

// The known plug-ins, one row each: name, maker, format and a favourite star at the right.
class PluginStarRowsComponent : public juce::Component
{
public:
    static constexpr int rowHeight = 40;

    std::function<bool(const KnownPluginEntry&)> isFavourite;
    std::function<void(const KnownPluginEntry&)> toggleFavourite;

    void setRows(std::vector<KnownPluginEntry> rows);
    const std::vector<KnownPluginEntry>& rows() const noexcept { return mRows; }
    // The star box of row i in a component of the current width.
    juce::Rectangle<int> starBox(int row) const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    std::vector<KnownPluginEntry> mRows;
    int mPressedRow = -1;
};

// Plain text rows, leaving `rightReserve` pixels free at the right for buttons.
class PluginTextRowsComponent : public juce::Component
{
public:
    static constexpr int rowHeight = 40;

    explicit PluginTextRowsComponent(int rightReserve = 100)
        : mRightReserve(rightReserve)
    {
    }
    void setRows(juce::StringArray rows)
    {
        mRows = std::move(rows);
        repaint();
    }
    const juce::StringArray& rows() const noexcept { return mRows; }
    // The text area of a row.
    juce::Rectangle<int> textArea(int row) const;
    void paint(juce::Graphics& g) override;

private:
    juce::StringArray mRows;
    const int mRightReserve;
};

// A section title with an accent underline as long as the title.
class PluginSectionHeader : public juce::Component
{
public:
    explicit PluginSectionHeader(juce::String title)
        : mTitle(std::move(title))
    {
    }
    void paint(juce::Graphics& g) override;
    const juce::String& title() const noexcept { return mTitle; }

private:
    juce::String mTitle;
};

// Shades odd rows across the width.
void shadePluginRows(juce::Graphics& g, int rows, int width);
} // namespace ovra::ui
