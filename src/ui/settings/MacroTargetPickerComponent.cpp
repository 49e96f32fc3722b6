/*
 * Flattens a model of controls into a list of rows and reports the control picked from it, either
 * by a second tap on the selected row or through pressDefault(). Data flows one way: a search edit
 * runs rebuildModel(), which asks modelProvider, then rebuildRows() turns sections and groups into
 * rows in mList, and layoutRows() places them. Painting, taps and help lookups read those rows, so
 * a change to the model or to what is open shows only after rebuildRows(). The selection is kept
 * as a key rather than an index, because the rows are recreated each time.
 */
#include "ui/settings/MacroTargetPickerComponent.h"

#include "ui/help/PickerEscape.h"
#include "ui/kit/EffectsViewStyle.h"
#include "ui/kit/PluginUiStyle.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
namespace look = effectsview;

constexpr int macroHeaderHeight = 40;
constexpr int macroRowHeight = 44;
constexpr int macroIndent = 14;
// A release further from its press than this is no tap.
constexpr int macroTapTolerancePx = 6;
const juce::Colour macroSeparator{0xFF282828};

// Indexed by section number, so the order has to match MacroTargetPickerModel::SectionIndex and
// the length has to cover the four sections that rebuildRows() walks.
const char* const macroSectionTitles[] = {"Pads", "Mixer", "Effects", "Other"};

// Stands in when no modelProvider is set: the four titled sections without groups, so the list
// still shows its headers, each with a note below when open.
MacroTargetPickerModel emptyMacroModel()
{
    MacroTargetPickerModel model;
    for (const auto* title : macroSectionTitles)
        model.sections.push_back({title, {}});
    return model;
}
} // namespace

MacroTargetPickerComponent::MacroTargetPickerComponent()
    : PickerCard(BoxKind::macroTargetPicker)
    , mModel(emptyMacroModel())
    , mRowsInner(std::make_unique<RowsInner>(*this))
{
    // The model already holds the empty sections here, so the constructor calls only
    // rebuildRows(); the owner cannot have set modelProvider yet, and open() asks it later.
    stylePickerSearch(mSearch, "Search controls", "macros.picker-search");
    mSearch.onTextChange = [this] { rebuildModel(); };
    // Return and Escape go on to the picker, which answers them as it does from the list.
    mSearch.setEscapeAndReturnKeysConsumed(false);
    addAndMakeVisible(mSearch);

    showPickerRows(mViewport, *mRowsInner);
    addAndMakeVisible(mViewport);
    rebuildRows();
}

MacroTargetPickerComponent::~MacroTargetPickerComponent()
{
    // mRowsInner is declared after mViewport and is therefore destroyed first. Detaching it here
    // keeps the viewport from still showing a component that is going away; the unique_ptr remains
    // its only owner.
    mViewport.setViewedComponent(nullptr, false);
}

//==============================================================================
void MacroTargetPickerComponent::open(const juce::String& slotLabel)
{
    mSlotLabel = slotLabel;
    mList.reset();
    // Sent without notification so that onTextChange does not rebuild as well. The explicit
    // rebuildModel() below runs even if the box was already empty, which gives each opening a
    // freshly provided model.
    mSearch.setText({}, juce::dontSendNotification);
    rebuildModel();
    openBox();
}

void MacroTargetPickerComponent::rebuildModel()
{
    // The new model may lack the selected control, so the selection does not survive a change of
    // the search.
    mSelectedKey.clear();
    const auto text = mSearch.getText();
    // A search of blanks only counts as no search, although the provider still receives the text
    // untrimmed. This has to be set before rebuildRows(), which reads it.
    mSearchActive = text.trim().isNotEmpty();
    mModel = modelProvider ? modelProvider(text) : emptyMacroModel();
    rebuildRows();
    mViewport.setViewPosition(0, 0);
    mRowsInner->repaint();
}

void MacroTargetPickerComponent::rebuildRows()
{
    // Row indices lose their meaning once the rows are cleared, so a press that is still held must
    // not act on whatever row takes its place.
    mList.pressedRow = -1;
    mList.rows.clear();
    for (int section = 0; section < 4; ++section)
    {
        // A provided model may have fewer than four sections; the absent ones are shown as empty
        // under their standard title. Sections beyond the fourth are not listed.
        const bool present = section < static_cast<int>(mModel.sections.size());
        // Since one arm is a temporary, the conditional yields a copy of the groups, and the
        // reference keeps that copy alive for this turn of the loop.
        const auto& groups = present ? mModel.sections[static_cast<size_t>(section)].groups
                                     : std::vector<MacroTargetPickerModel::Group>{};
        // While searching, a section without matches disappears entirely; otherwise it keeps its
        // header and, when open, gets a note instead of entries.
        if (mSearchActive && groups.empty())
            continue;
        DisplayRow header;
        header.kind = DisplayRow::header;
        header.text = present ? mModel.sections[static_cast<size_t>(section)].title
                              : juce::String(macroSectionTitles[section]);
        header.section = section;
        // Counts the entries of closed groups too: groups of 3 and 5 entries show "(8)" whichever
        // of them are open.
        for (const auto& group : groups)
            header.count += static_cast<int>(group.entries.size());
        // A search opens each listed section so that matches are not hidden, without changing the
        // remembered open state here.
        header.expanded = mSearchActive || mList.isSectionOpen(section);
        mList.rows.push_back(header);
        if (!header.expanded)
            continue;
        if (groups.empty())
        {
            DisplayRow note;
            note.kind = DisplayRow::note;
            note.depth = 1;
            note.text = section == MacroTargetPickerModel::effects ? "No effects in the rack" : "Nothing to map";
            mList.rows.push_back(note);
            continue;
        }
        for (const auto& group : groups)
        {
            // On false the group's entries get no rows, though the header has already counted
            // them.
            if (!mList.addGroup(section, group.title, static_cast<int>(group.entries.size()), group.flat, mSearchActive,
                                false))
                continue;
            for (const auto& entry : group.entries)
            {
                DisplayRow row;
                row.kind = DisplayRow::entry;
                row.depth = group.flat ? 1 : 2;
                row.text = entry.label;
                row.section = section;
                row.groupName = group.title;
                row.address = entry.address;
                // Rows are matched to mSelectedKey by this text, so it has to be built the same
                // way on each rebuild. The scope is part of it because an id alone need not be
                // unique across scopes.
                row.key = entry.address.scope + "/" + entry.address.id;
                mList.rows.push_back(row);
            }
        }
    }
    // Reached only when the search skipped all four sections; without a search the headers alone
    // keep the list from being empty.
    if (mSearchActive && mList.rows.empty())
    {
        DisplayRow note;
        note.kind = DisplayRow::note;
        note.text = "No matches";
        mList.rows.push_back(note);
    }
    layoutRows();
}

// Has to run after the rows or the picker's size change, because painting, taps and help lookups
// rely on row.bounds.
void MacroTargetPickerComponent::layoutRows()
{
    mList.layout(mViewport, *mRowsInner, getWidth(), [](const DisplayRow& row)
                 { return row.kind == DisplayRow::header ? macroHeaderHeight : macroRowHeight; });
}

int MacroTargetPickerComponent::rowIndexOf(int kind, const juce::String& text) const
{
    return mList.indexOf(kind, text);
}

//==============================================================================
void MacroTargetPickerComponent::resized()
{
    const int wp = getWidth();
    const int hp = getHeight();
    // The card leaves 20 pixels on either side up to a width of 540, and fills the whole width
    // once the picker is narrower than 280. At 800 x 600 it is 540 x 560 at 130, 20.
    const int cardWidth = std::min(wp, std::min(std::max(wp, 320) - 40, 540));
    const int cardHeight = std::min(hp, std::max(hp, 240) - 40);
    mCard = {wp / 2 - cardWidth / 2, hp / 2 - cardHeight / 2, cardWidth, cardHeight};
    mClose = {mCard.getRight() - 42, mCard.getY() + 8, 28, 28};

    // The list ends 4 pixels above the card's edge (800 x 600 gives a list of 516 x 470 at 142, 106).
    mViewport.setBounds(layoutPickerSearch(mCard, mSearch));
    // Comes after the viewport has its new bounds, since the row layout is given that viewport.
    layoutRows();
}

void MacroTargetPickerComponent::paint(juce::Graphics& g)
{
    g.fillAll(look::backdrop);
    g.setColour(look::panel);
    g.fillRoundedRectangle(mCard.toFloat(), 8.0f);
    g.setColour(look::cardOutline);
    g.drawRoundedRectangle(mCard.toFloat(), 8.0f, 1.5f);

    const auto title = "Choose target" + (mSlotLabel.isNotEmpty() ? " for " + mSlotLabel : juce::String());
    // Keeps the title clear of the close button: a card 540 wide leaves 540 - 28 - 28 - 8 = 476
    // pixels. The inner and outer limits stop a tiny card from giving a negative width.
    const int available = std::max(std::max(mCard.getWidth() - 28, 0) - mClose.getWidth() - 8, 0);
    g.setColour(look::text);
    g.setFont(look::bold(18.0f));
    g.drawText(title, mCard.getX() + 14, mCard.getY(), available, 44, juce::Justification::centredLeft, true);
    const float titleWidth = look::bold(18.0f).getStringWidthFloat(title);
    g.setColour(look::accent);
    g.fillRect(juce::Rectangle<float>(static_cast<float>(mCard.getX() + 14), static_cast<float>(mCard.getY() + 33),
                                      std::min(titleWidth, static_cast<float>(available)), 2.0f));

    const auto cross = mClose.toFloat().reduced(0.28f * static_cast<float>(mClose.getWidth()));
    g.setColour(look::dimText);
    g.drawLine(cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 2.0f);
    g.drawLine(cross.getRight(), cross.getY(), cross.getX(), cross.getBottom(), 2.0f);
}

juce::Rectangle<int> MacroTargetPickerComponent::mapButtonOf(const DisplayRow& row) const
{
    if (row.kind != DisplayRow::entry)
        return {};
    // Painting and help lookup both take the button from here, so the two stay in step. With the
    // minimum text width of 26 the button is 48 wide and ends 12 pixels before the row's right
    // edge; in a row 44 high it covers 9 to 35.
    const int tw = std::max(static_cast<int>(look::bold(12.0f).getStringWidthFloat("Map")), 26);
    const int cy = row.bounds.getY() + row.bounds.getHeight() / 2;
    return {row.bounds.getRight() - tw - 34, cy - 13, tw + 22, 26};
}

void MacroTargetPickerComponent::paintRows(juce::Graphics& g) const
{
    g.fillAll(look::panel);
    for (const auto& row : mList.rows)
    {
        const auto& r = row.bounds;
        const int cy = r.getY() + r.getHeight() / 2;
        const int d = row.depth * macroIndent;
        // Entries have no arrow and so start closer to their indent. An entry in a titled group
        // (depth 2) has d = 28 and t = 48, with its label at 52; one in a flat group (depth 1) has
        // its label at 38.
        const int t = row.kind == DisplayRow::entry ? d + 20 : d + 32;
        const auto arrow = [&](float s)
        {
            ui::fillArrowTriangle(g, row.expanded ? 1 : 3, look::text,
                                  juce::Rectangle<float>(static_cast<float>(d + 12), static_cast<float>(cy) - s / 2.0f, s, s),
                                  0.18f);
        };
        const auto count = [&](float textWidth)
        {
            const int tw = static_cast<int>(textWidth);
            g.setColour(look::dimText);
            g.setFont(look::regular(13.0f));
            // Starts just after the measured label and stops 12 pixels before the row's edge: with
            // a row of 516, t = 32 and a label of 50 it runs from 86 to 504. The limit of 16 keeps
            // the width from going negative after a long label.
            g.drawText(" (" + juce::String(row.count) + ")", t + tw + 4, r.getY(), std::max(r.getWidth() - t - tw, 16) - 16,
                       r.getHeight(), juce::Justification::centredLeft, true);
        };
        switch (row.kind)
        {
            case DisplayRow::header:
            {
                g.setColour(look::header);
                g.fillRect(r);
                arrow(14.0f);
                g.setColour(look::text);
                g.setFont(look::bold(16.0f));
                g.drawText(row.text, t, r.getY(), r.getWidth() - t - 12, r.getHeight(), juce::Justification::centredLeft,
                           true);
                const float width = look::bold(16.0f).getStringWidthFloat(row.text);
                g.setColour(look::accent);
                g.fillRect(juce::Rectangle<float>(static_cast<float>(t), static_cast<float>(cy + 10), width, 2.0f));
                count(width);
                break;
            }
            case DisplayRow::group:
            {
                g.setColour(look::withAlphaByte(look::group, 0x66));
                g.fillRect(r.getX(), r.getY() + 1, r.getWidth(), std::max(r.getHeight() - 2, 0));
                arrow(12.0f);
                g.setColour(look::text);
                g.setFont(look::bold(14.0f));
                g.drawText(row.text, t, r.getY(), r.getWidth() - t - 12, r.getHeight(), juce::Justification::centredLeft,
                           true);
                count(look::bold(14.0f).getStringWidthFloat(row.text));
                break;
            }
            case DisplayRow::note:
                g.setColour(look::dimText);
                g.setFont(look::regular(13.5f));
                g.drawText(row.text, t, r.getY(), r.getWidth() - t - 12, r.getHeight(), juce::Justification::centredLeft,
                           true);
                break;
            default:
            {
                // Right limit of the label. Selecting the row moves it to 8 pixels before the Map
                // button, so a long label is shortened instead of running beneath it.
                int right = r.getRight() - 12;
                // With nothing selected mSelectedKey is empty, so a row without a key must not
                // count as a match.
                if (row.key.isNotEmpty() && row.key == mSelectedKey)
                {
                    g.setColour(look::withAlphaByte(look::accent, 0x29));
                    g.fillRect(r.getX(), r.getY(), r.getWidth(), r.getHeight() - 1);
                    const auto map = mapButtonOf(row);
                    g.setColour(look::accent);
                    g.fillRoundedRectangle(map.toFloat(), 4.0f);
                    g.setColour(look::white);
                    g.setFont(look::bold(12.0f));
                    g.drawText("Map", map, juce::Justification::centred, false);
                    right = map.getX() - 8;
                }
                g.setColour(look::text);
                g.setFont(look::regular(14.0f));
                g.drawText(row.text, t + 4, r.getY(), std::max(right - t, 4) - 4, r.getHeight(),
                           juce::Justification::centredLeft, true);
                break;
            }
        }
        g.setColour(macroSeparator);
        g.fillRect(r.getX(), r.getBottom() - 1, r.getWidth(), 1);
    }
}

//==============================================================================
void MacroTargetPickerComponent::rowPressed(juce::Point<int> point)
{
    mList.pressedRow = mList.indexAt(point);
}

void MacroTargetPickerComponent::rowReleased(juce::Point<int> point, juce::Point<int> pressPoint)
{
    const int pressed = mList.pressedRow;
    // Cleared before any test, so one press can lead to at most one action even when the release
    // is rejected.
    mList.pressedRow = -1;
    if (pressed < 0 || !isPickerTap(point, pressPoint, macroTapTolerancePx) ||
        pressed >= static_cast<int>(mList.rows.size()) || !mList.rows[static_cast<size_t>(pressed)].bounds.contains(point))
        return;
    // A copy, because the callback may rebuild the list, as open() does, while it still uses the
    // address it was given; toggling also clears the rows.
    const auto row = mList.rows[static_cast<size_t>(pressed)];
    switch (row.kind)
    {
        case DisplayRow::header:
        case DisplayRow::group:
            mList.toggle(row);
            // Closing a section or group can remove the selected row, and a selection that is out
            // of sight could not be told from none.
            mSelectedKey.clear();
            rebuildRows();
            mRowsInner->repaint();
            break;
        case DisplayRow::entry:
            // The first tap only selects. A second tap on the same row reports the address,
            // whether or not it hits the Map button, and leaves the selection in place.
            if (row.key != mSelectedKey)
            {
                mSelectedKey = row.key;
                mRowsInner->repaint();
            }
            else if (onTargetChosen)
            {
                onTargetChosen(row.address);
            }
            break;
        default:
            break;
    }
}

bool MacroTargetPickerComponent::ownKeyPressed(const juce::KeyPress& key)
{
    // The order of the tests matters: help mode is left only for Escape without modifiers, and
    // other keys return false before that call is made.
    return key.getKeyCode() == juce::KeyPress::escapeKey && key.getModifiers().getRawFlags() == 0 &&
           help::leavePickerHelpMode(*this);
}

void MacroTargetPickerComponent::pressDefault()
{
    // The selected control, else the search's only one.
    const DisplayRow* selected = nullptr;
    const DisplayRow* only = nullptr;
    int entries = 0;
    for (const auto& row : mList.rows)
    {
        if (row.kind != DisplayRow::entry)
            continue;
        if (row.key.isNotEmpty() && row.key == mSelectedKey)
            selected = &row;
        if (++entries == 1)
            only = &row;
    }
    // A selection wins over the search. Without one, a search that leaves a single entry row picks
    // it, two or more pick nothing, and a lone entry outside a search is not picked either.
    const auto* chosen = selected != nullptr ? selected : (mSearchActive && entries == 1 ? only : nullptr);
    if (chosen != nullptr && onTargetChosen)
        onTargetChosen(chosen->address);
}

//==============================================================================
HelpTarget MacroTargetPickerComponent::rowHelpTargetAt(juce::Point<int> point) const
{
    for (const auto& row : mList.rows)
    {
        if (!row.bounds.contains(point))
            continue;
        switch (row.kind)
        {
            case DisplayRow::header:
            case DisplayRow::group:
                return {"macros.picker-group", row.bounds};
            case DisplayRow::note:
                return {"macros.picker-note", row.bounds};
            default:
                // Tested before the row as a whole, because the button lies inside it. Only the
                // selected row shows a button, so elsewhere the same spot belongs to the target.
                if (row.key == mSelectedKey && mapButtonOf(row).contains(point))
                    return {"macros.picker-map", mapButtonOf(row)};
                return {"macros.picker-target", row.bounds};
        }
    }
    return {};
}
} // namespace ovra::ui
