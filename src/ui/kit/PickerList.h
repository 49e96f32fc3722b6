#pragma once

#include "ui/kit/HelpTargetProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace ovra::ui
{
// A row of an overlay picker's collapsible list: a section header, a group of a section, an
// entry to pick or a note, with where it lies in the list.
struct PickerListRow
{
    enum Kind
    {
        header = 0,
        group = 1,
        entry = 2,
        note = 3,
    };
    int kind = header;
    int depth = 0;
    juce::String text;
    int section = 0;
    juce::String groupName;
    int count = 0;
    bool expanded = false;
    juce::String key;
    juce::Rectangle<int> bounds;
};

// The key under which a group's open state is kept: its section and its name.
juce::String pickerGroupKey(int section, const juce::String& group);

// A release ends a tap when it lies no more than `tolerance` whole pixels from the press, so
// dragging the list picks nothing.
bool isPickerTap(juce::Point<int> release, juce::Point<int> press, int tolerance);

// Gives a picker's search box the effects view's look, the text it shows while empty and its id.
void stylePickerSearch(juce::TextEditor& search, const juce::String& placeholder, const juce::String& componentId);

// Shows a picker's painted list in its viewport, which scrolls it vertically only.
void showPickerRows(juce::Viewport& viewport, juce::Component& rows);

// The help target of a picker's close button: "view.close" over it, none elsewhere.
HelpTarget pickerCloseHelpTarget(juce::Rectangle<int> close, juce::Point<int> point);

// Makes the row a group row one step in: its section, its name as text and group, how many
// entries it holds and whether it is open.
void makePickerGroupRow(PickerListRow& row, int section, const juce::String& name, int count, bool open);

// Lays out a picker's title band and search box inside its card and gives the area below them
// for the list (a gap of up to 8 pixels above it moves the list down without shortening it).
juce::Rectangle<int> layoutPickerSearch(juce::Rectangle<int> card, juce::TextEditor& search);

// The rows of a picker's collapsible list and which of its sections and groups are open: the
// open state lives here, the picker builds the rows from its model with it and decides what a
// tap on an entry does.
template <typename Row, std::size_t Sections>
struct PickerList
{
    std::vector<Row> rows;
    std::array<bool, Sections> sectionOpen;
    std::map<juce::String, bool> groupOpen;
    // The row a press began on; -1 for none.
    int pressedRow = -1;

    PickerList() { sectionOpen.fill(true); }

    // Every section open and every group back to its default.
    void reset()
    {
        groupOpen.clear();
        sectionOpen.fill(true);
    }
    bool isSectionOpen(int section) const { return sectionOpen[static_cast<std::size_t>(section)]; }
    // A group's open state as toggled last; byDefault while it never was.
    bool isGroupOpen(int section, const juce::String& group, bool byDefault) const
    {
        const auto stored = groupOpen.find(pickerGroupKey(section, group));
        return stored != groupOpen.end() ? stored->second : byDefault;
    }
    // Adds a group's row to the list (a flat group has none) and says whether its entries show:
    // a flat group's always, every group's while a search runs, else as the user left it
    // (`openByDefault` until they toggle it).
    bool addGroup(int section, const juce::String& name, int count, bool flat, bool searching, bool openByDefault)
    {
        const bool open = flat || searching || isGroupOpen(section, name, openByDefault);
        if (!flat)
        {
            Row row;
            makePickerGroupRow(row, section, name, count, open);
            rows.push_back(row);
        }
        return open;
    }
    // Opens a closed header's section or group row, closes an open one.
    void toggle(const Row& row)
    {
        if (row.kind == Row::header)
            sectionOpen[static_cast<std::size_t>(row.section)] = !row.expanded;
        else
            groupOpen[pickerGroupKey(row.section, row.groupName)] = !row.expanded;
    }

    // Stacks the rows from the top at the viewport's inner width (the picker's width while the
    // viewport has none, at least 10) and sizes the list to them, at least as tall as the view.
    template <typename HeightOf>
    void layout(juce::Viewport& viewport, juce::Component& list, int fallbackWidth, HeightOf heightOf)
    {
        const int inner = viewport.getMaximumVisibleWidth();
        const int width = std::max(10, inner > 0 ? inner : fallbackWidth);
        int y = 0;
        for (auto& row : rows)
        {
            const int height = heightOf(row);
            row.bounds = {0, y, width, height};
            y += height;
        }
        list.setSize(width, std::max(y, viewport.getHeight()));
    }

    // The first row of that kind and text; -1 when none.
    int indexOf(int kind, const juce::String& text) const
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind && rows[i].text == text)
                return static_cast<int>(i);
        return -1;
    }
    // The row under a point of the list; -1 for none.
    int indexAt(juce::Point<int> point) const
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].bounds.contains(point))
                return static_cast<int>(i);
        return -1;
    }
};

// The painted list inside a picker's viewport: its rows are plain records, not components; the
// picker paints them and handles presses, releases and help targets.
template <typename Picker>
class PickerRowsComponent : public juce::Component, public HelpTargetProvider
{
public:
    explicit PickerRowsComponent(Picker& picker)
        : mPicker(&picker)
    {
    }
    void mouseDown(const juce::MouseEvent& event) override { mPicker->rowPressed(event.getPosition()); }
    void mouseUp(const juce::MouseEvent& event) override
    {
        mPicker->rowReleased(event.getPosition(), event.getMouseDownPosition());
    }
    void paint(juce::Graphics& g) override { mPicker->paintRows(g); }
    HelpTarget helpTargetAt(juce::Point<int> point) const override { return mPicker->rowHelpTargetAt(point); }

private:
    Picker* mPicker;
};
} // namespace ovra::ui
