#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ovra::ui::settingsframe
{
// The arithmetic of the settings screen's frame and of its row pages, apart from the
// components, so that tests check it at any size.

inline constexpr int headerMax = 44;
inline constexpr int sidebarMax = 150;
inline constexpr int tabHeightMax = 38;
inline constexpr int cornerSide = 28;

struct Geometry
{
    int header = 0;
    juce::Rectangle<int> closeArea;
    juce::Rectangle<int> helpButton;
    int sidebar = 0;
    std::vector<juce::Rectangle<int>> tabs;
    juce::Rectangle<int> viewport;
};

// The frame of a view w x h whose close corner and help button sit `inset` pixels further left,
// with `tabCount` sidebar entries (entries that find no room get a height of 0).
Geometry frameGeometry(int w, int h, int inset, int tabCount);

// The "FROM PROJECT" badge left of the help button, for a text tw pixels wide.
juce::Rectangle<int> badgeArea(const juce::Rectangle<int>& helpButton, int textWidth);

// One line of a row page: 0 section header, 1 sub-header, 2 setting row, 3 "Advanced..."
// button, with its component's index, the row's indent and its visibility group (0 always, 1
// while the input stage's detail shows, 2 while the output stage's does).
struct LayoutEntry
{
    int kind = 0;
    int index = 0;
    bool indented = false;
    int group = 0;
};

inline constexpr int sectionHeaderKind = 0;
inline constexpr int subHeaderKind = 1;
inline constexpr int settingRowKind = 2;
inline constexpr int advancedButtonKind = 3;

inline bool isGroupShown(int group, const bool shown[2])
{
    return group == 0 || (group == 1 && shown[0]) || (group == 2 && shown[1]);
}

// The content height of a row page laid out from its entries.
int rowPageHeight(const std::vector<LayoutEntry>& entries, const bool shown[2]);
// The content height of a page of plain 40 px rows.
int plainPageHeight(int rowLabels, bool hasFilesHeader);

// The label column of a row page: the widest label plus 8, at most 55 % of the width; and the
// control column next to it.
int labelColumnWidth(float widestLabel, int areaWidth);
int controlColumnWidth(int areaWidth, int labelColumn);
} // namespace ovra::ui::settingsframe
