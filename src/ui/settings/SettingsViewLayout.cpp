// The settings screen's layout: the frame, the row pages and where each page's parts go.
#include "ui/settings/SettingsView.h"

#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/settings/HostSlotsPanel.h"
#include "ui/settings/StoragePanel.h"

namespace ovra::ui
{
namespace
{
// Walks from the view up through its parents and takes the first value it meets, so a nearer
// component overrides an outer one. Without the property anywhere the inset is 0.
int viewCloseCornerInset(const juce::Component& view)
{
    static const juce::Identifier property{"ovraCloseCornerInset"};
    for (const auto* c = &view; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains(property))
            return static_cast<int>(c->getProperties()[property]);
    return 0;
}

// Cuts a strip off the top and shrinks the area by it. The height is limited to what is left:
// asking for 32 of a 20 high area returns 20 and leaves 0, so rows that don't fit collapse instead
// of getting negative sizes.
juce::Rectangle<int> takeTop(juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop(juce::jlimit(0, juce::jmax(0, area.getHeight()), height));
}

// Null and components that aren't labels count as 0 wide, so callers needn't check first.
float labelTextWidth(const juce::Component* component)
{
    if (const auto* label = dynamic_cast<const juce::Label*>(component))
        return label->getFont().getStringWidthFloat(label->getText());
    return 0.0f;
}
} // namespace

// Works from the outside in: the frame gives the viewport, the viewport gives the content's height
// and width, and only then are the page's parts placed in that content.
void SettingsView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Both dialogs cover the whole view, and either may not exist yet when this runs.
    if (mConfirmDialog != nullptr)
        mConfirmDialog->setBounds(0, 0, w, h);
    if (mNameDialog != nullptr)
        mNameDialog->setBounds(0, 0, w, h);

    const auto entries = tabEntries(isStandalone());
    const auto frame = settingsframe::frameGeometry(w, h, viewCloseCornerInset(*this), static_cast<int>(entries.size()));
    mCloseArea = frame.closeArea;
    mHelpButton.setBounds(frame.helpButton);
    mTabAreas = frame.tabs;
    mViewport.setBounds(frame.viewport);
    const int vw = frame.viewport.getWidth();
    const int vh = frame.viewport.getHeight();
    const int t = mViewport.getScrollBarThickness();

    const int e = pageContentHeight(vw, vh, t);
    // Content taller than the viewport brings up a scroll bar, whose thickness is taken off the
    // width. With a viewport of 600 by 500, a bar of 8 and content 900 high, the width is 592.
    int contentWidth = e > vh ? vw - t : vw;
    if (contentWidth < 11)
        contentWidth = 10;
    // At least as high as the viewport, so a panel that fills its page reaches the bottom even
    // when the rows need less.
    mPageContent.setSize(contentWidth, juce::jmax(e, vh));

    auto area = mPageContent.getLocalBounds();
    if (!layOutPanelPage(area))
        layoutRows(area);
}

// These pages get exactly the viewport's height, so the outer viewport shows no bar beside the
// panel's own. The audio and MIDI pages count only once their panel is there; until then they are
// measured like other pages.
bool SettingsView::isSelfScrollingPage() const
{
    return (mCurrentTab == Tab::audio && mAudioPanel->isBuilt()) || mCurrentTab == Tab::plugins ||
           mCurrentTab == Tab::macros || mCurrentTab == Tab::storage ||
           (mCurrentTab == Tab::midi && mMidiPage.panel != nullptr);
}

// The height of the page's content: the viewport's own for a page that scrolls itself, else
// what its parts need (the appearance page measured first beside a scroll bar).
int SettingsView::pageContentHeight(int viewportWidth, int viewportHeight, int scrollBar) const
{
    if (isSelfScrollingPage())
        return viewportHeight;
    if (mCurrentTab == Tab::appearance && mAppearance->isBuilt())
    {
        const int e = mAppearance->contentHeight(viewportWidth - scrollBar);
        // The height depends on the width. If the page fits even when narrowed by the bar, no bar
        // is needed and it is measured again at full width; otherwise the narrow measure holds,
        // which matches the width that resized then sets.
        return e <= viewportHeight ? mAppearance->contentHeight(viewportWidth) : e;
    }
    if (!mLayout.empty())
        return settingsframe::rowPageHeight(mLayout, mAdvancedShown);
    return settingsframe::plainPageHeight(mRowLabels.size(), mFilesHeader != nullptr);
}

// Places a page that is more than rows; false leaves the page to the rows alone.
bool SettingsView::layOutPanelPage(juce::Rectangle<int>& area)
{
    switch (mCurrentTab)
    {
        case Tab::midi:
            if (mMidiPage.panel == nullptr)
                return false;
            // The rows use up the top of the area, then comes a gap of 12, and the panel gets all
            // that remains.
            layoutRows(area);
            takeTop(area, 12);
            mMidiPage.panel->setBounds(area);
            return true;
        // Returns true even without a panel, so these pages never fall back to plain rows; the
        // same goes for macros and storage.
        case Tab::plugins:
            if (mPluginsPage.panel != nullptr)
                mPluginsPage.panel->setBounds(area);
            return true;
        case Tab::macros:
            if (mMacrosPanel != nullptr)
                mMacrosPanel->setBounds(area);
            return true;
        case Tab::storage:
            if (mStoragePanel != nullptr)
                mStoragePanel->setBounds(area);
            return true;
        case Tab::files:
            if (mFilesHeader == nullptr)
                return false;
            // The header's strip is cut first, so the rows start 40 lower.
            mFilesHeader->setBounds(takeTop(area, 40));
            layoutRows(area);
            return true;
        case Tab::audio:
            return layOutAudioPage(area);
        case Tab::appearance:
            if (!mAppearance->isBuilt())
                return false;
            mAppearance->layout(area.getWidth());
            return true;
        default:
            return false;
    }
}

// The device rows (or the host's note) above the group routing.
bool SettingsView::layOutAudioPage(juce::Rectangle<int>& area)
{
    // Whichever of the two is shown takes its height off the area, and the audio panel lays itself
    // out in the rest. Before the routing is built nothing is taken here, and if the panel's
    // layout returns false, resized lays out the rows.
    if (mAudioPanel->routing().isBuilt())
    {
        if (auto* note = mAudioPanel->hostAudioLabel())
            note->setBounds(takeTop(area, 96));
        else
            layoutRows(area);
    }
    return mAudioPanel->layout(area);
}

// Sizes the label column from the widest label, so that all controls start at the same place. A
// page with an mLayout is placed entry by entry; one without is a plain list of rows 40 high.
void SettingsView::layoutRows(juce::Rectangle<int>& area)
{
    float widest = 0.0f;
    if (!mLayout.empty())
    {
        // Rows of a hidden group are measured too, which keeps the columns from moving when the
        // advanced settings are opened.
        for (const auto& entry : mLayout)
            if (entry.kind == settingsframe::settingRowKind && entry.index < mRowLabels.size())
                widest = juce::jmax(widest, labelTextWidth(mRowLabels[entry.index]));
    }
    else
        for (auto* label : mRowLabels)
            widest = juce::jmax(widest, labelTextWidth(label));
    const int labelColumn = settingsframe::labelColumnWidth(widest, area.getWidth());
    const int controlColumn = settingsframe::controlColumnWidth(area.getWidth(), labelColumn);

    if (mLayout.empty())
    {
        for (int i = 0; i < mRowLabels.size(); ++i)
            layoutRow(i, 0, 40, area, labelColumn, controlColumn);
        return;
    }

    bool firstHeader = true;
    for (const auto& entry : mLayout)
    {
        const bool shown = settingsframe::isGroupShown(entry.group, mAdvancedShown);
        switch (entry.kind)
        {
            case settingsframe::sectionHeaderKind:
            {
                // The first header sits close to the top with a gap of 6; later ones get 22 to set
                // the sections apart.
                takeTop(area, firstHeader ? 6 : 22);
                firstHeader = false;
                if (auto* header = mHeaders[entry.index])
                    header->setBounds(takeTop(area, 22));
                break;
            }
            case settingsframe::subHeaderKind:
            {
                auto* header = mHeaders[entry.index];
                if (header == nullptr)
                    break;
                header->setVisible(shown);
                // Leaves before any height is taken, so a hidden heading makes no gap and what
                // follows moves up.
                if (!shown)
                    break;
                takeTop(area, 16);
                const auto line = takeTop(area, 19);
                const int indent = juce::jmin(12, line.getWidth());
                header->setBounds(line.getX() + indent, line.getY(), line.getWidth() - indent, line.getHeight());
                break;
            }
            case settingsframe::settingRowKind:
            {
                auto* label = entry.index < mRowLabels.size() ? mRowLabels[entry.index] : nullptr;
                auto* control = entry.index < mRowControls.size() ? mRowControls[entry.index] : nullptr;
                if (label != nullptr)
                    label->setVisible(shown);
                // Visibility is set in both directions on every pass, because the same components
                // are hidden and shown again as the group is toggled. Only shown rows take up
                // height.
                if (control != nullptr)
                    control->setVisible(shown);
                if (shown)
                    layoutRow(entry.index, entry.indented ? 18 : 0, 32, area, labelColumn, controlColumn);
                break;
            }
            case settingsframe::advancedButtonKind:
            {
                const auto row = takeTop(area, 32);
                if (auto* button = mAdvancedButtons[entry.index])
                {
                    const int indent = juce::jmin(18, row.getWidth());
                    // The button is 24 high, centred in its row of 32, and at most 150 wide; on a
                    // narrow page it shrinks to the width left after the indent.
                    button->setBounds(row.getX() + indent, row.getY() + 4,
                                      juce::jlimit(0, 150, area.getWidth() - indent), juce::jmax(0, row.getHeight() - 8));
                }
                break;
            }
            default:
                break;
        }
    }
}

// Cuts the row from left to right: indent, label column, gap of 6, control. Each cut is limited to
// the width that is left, and the row's height is used up even if the label or the control is
// missing.
void SettingsView::layoutRow(int index, int indent, int height, juce::Rectangle<int>& area, int labelColumn,
                             int controlColumn)
{
    auto row = takeTop(area, height);
    row.removeFromLeft(juce::jmin(indent, row.getWidth()));
    auto* label = index < mRowLabels.size() ? mRowLabels[index] : nullptr;
    auto* control = index < mRowControls.size() ? mRowControls[index] : nullptr;
    const auto labelArea = row.removeFromLeft(juce::jmin(row.getWidth(), labelColumn));
    if (label != nullptr)
        label->setBounds(labelArea);
    row.removeFromLeft(juce::jmin(6, row.getWidth()));
    if (control == nullptr)
        return;
    const int l = juce::jmin(row.getWidth(), controlColumn);
    // A toggle is a square of 30 centred in the first 40 of the column, so it starts 5 in when
    // there is room, and 1 down in a row of 32. Other controls fill the column with a margin of 4,
    // which makes them 24 high in that row.
    if (dynamic_cast<juce::ToggleButton*>(control) != nullptr)
        control->setBounds(row.getX() + (juce::jmin(l, 40) - 30) / 2, row.getY() + (row.getHeight() - 30) / 2, 30, 30);
    else
        control->setBounds(row.getX() + 4, row.getY() + 4, juce::jmax(0, l - 8), juce::jmax(0, row.getHeight() - 8));
}
} // namespace ovra::ui
