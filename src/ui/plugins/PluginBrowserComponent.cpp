/*
 * Shows the plug-in catalogue as a filtered list of category, vendor and plug-in rows. The view
 * model holds the rows, their bounds and the state of the current mouse press, so painting,
 * tooltips, cursors and clicks share one geometry. After a change to the model's rows,
 * relayoutList must run to place them and to size and repaint the list. Scans are followed by
 * polling: requestScan or onShown starts the timer, and timerCallback shows the progress and, once
 * the scan has ended, finishes it, refreshes the list and stops.
 */
#include "ui/plugins/PluginBrowserComponent.h"

#include "ui/kit/DragHandCursor.h"
#include "ui/kit/PluginIconCache.h"

#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "ui/kit/DragDescriptor.h"
#include "ui/kit/PluginUiStyle.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Time between two looks at a running scan, so its status is refreshed up to eight times a second.
constexpr int followIntervalMs = 125;
// A press that has moved 5 pixels or less from where it began is not yet a drag and can still end
// as a click.
constexpr int dragThreshold = 5;
} // namespace

//==============================================================================
class PluginBrowserComponent::ToolButton : public juce::Component
{
public:
    ToolButton(int kind, juce::String text)
        : mKind(kind)
        , mText(std::move(text))
    {
    }

    std::function<void()> onClick;

    void paint(juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds();
        g.setColour(mHovered ? pluginui::brightened(pluginui::surface, 0.15f) : pluginui::surface);
        g.fillRect(bounds);
        g.setColour(pluginui::dimText.withAlpha((juce::uint8)0x80));
        g.drawRect(bounds, 1);
        const int w = getWidth(), h = getHeight();
        if (mKind == 1 || mKind == 2)
        {
            // The arrow gets the middle of the face, a quarter being left free on each side: a 30
            // by 26 button gives an area of 16 by 14 at (7, 6).
            const juce::Rectangle<float> area((float)(w / 4), (float)(h / 4),
                                              (float)std::max(w - 2 * (w / 4), 0),
                                              (float)std::max(h - 2 * (h / 4), 0));
            ui::fillArrowTriangle(g, mKind == 1 ? 0 : 1, pluginui::text, area, 0.12f);
            return;
        }
        g.setColour(pluginui::text);
        g.setFont(uiFont(14.0f));
        g.drawText(mText, bounds, juce::Justification::centred, true);
    }
    void mouseEnter(const juce::MouseEvent&) override
    {
        mHovered = true;
        repaint();
    }
    void mouseExit(const juce::MouseEvent&) override
    {
        mHovered = false;
        repaint();
    }
    void mouseUp(const juce::MouseEvent& e) override
    {
        // The click counts on release and inside the bounds, so dragging off the button before
        // letting go cancels it.
        if (onClick && getLocalBounds().contains(e.getPosition()))
            onClick();
    }
    juce::MouseCursor getMouseCursor() override { return juce::MouseCursor::PointingHandCursor; }
    bool isHovered() const noexcept { return mHovered; }

private:
    const int mKind;
    const juce::String mText;
    bool mHovered = false;
};

//==============================================================================
// The status line: its text wraps onto as many lines as the panel gives it (the panel sizes it
// to its text) instead of being squeezed or cut.
class PluginBrowserComponent::StatusLabel : public juce::Label
{
public:
    static constexpr float fontHeight = 15.0f;
    static constexpr int inset = 2;

    // The height the text takes at a width.
    static int heightFor(const juce::String& text, int width)
    {
        // No text needs no height; resized still gives the line its minimum of 24 pixels when
        // there is room.
        if (text.isEmpty())
            return 0;
        const auto layout =
            PluginBrowserViewModel::wrappedText(text, uiFont(fontHeight), pluginui::text, width - 2 * inset);
        // The layout's height is rounded up so that the last line is not clipped, then padded:
        // 17.2 becomes 18 + 6 = 24. The wrap width must match the one paint uses, or the measured
        // line count would be wrong.
        return (int)std::ceil(layout.getHeight()) + 6;
    }

    void paint(juce::Graphics& g) override
    {
        const auto area = getLocalBounds().reduced(inset, 0);
        const auto layout = PluginBrowserViewModel::wrappedText(getText(), uiFont(fontHeight),
                                                                findColour(juce::Label::textColourId), area.getWidth());
        // The text block is centred vertically, which shares the extra height between top and
        // bottom.
        layout.draw(g, area.toFloat().withSizeKeepingCentre((float)area.getWidth(), layout.getHeight()));
    }
};

//==============================================================================
class PluginBrowserComponent::Inner : public juce::Component, public juce::TooltipClient
{
public:
    explicit Inner(PluginBrowserComponent& owner)
        : mOwner(owner)
    {
    }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    // A plug-in row gives its whole name (and maker), however much of it the row shows.
    juce::String getTooltip() override { return tooltipAt(getMouseXYRelative()); }
    juce::String tooltipAt(juce::Point<int> position) const
    {
        const auto* row = rowAt(mOwner.mModel.rowAt(position));
        if (row == nullptr)
            return {};
        if (row->kind == PluginBrowserViewModel::plugin)
            return row->vendor.isEmpty() ? row->text : row->text + " (" + row->vendor + ")";
        return row->kind == PluginBrowserViewModel::vendorHeader ? row->text : juce::String();
    }

private:
    using Row = PluginBrowserViewModel::DisplayRow;
    void paintRow(juce::Graphics& g, const Row& row);
    // Gives null for an index outside the rows, such as the -1 that stands for no pressed row. The
    // pointer leads into the model's row vector, so it must not be used after the rows have been
    // rebuilt.
    const Row* rowAt(int index) const
    {
        const auto& rows = mOwner.mModel.rows();
        return index >= 0 && index < (int)rows.size() ? &rows[(size_t)index] : nullptr;
    }

    PluginBrowserComponent& mOwner;
    // Made once: the platform's cursor lives as long as the list.
    const juce::MouseCursor mDragHand = dragHandCursor();
};

void PluginBrowserComponent::Inner::paint(juce::Graphics& g)
{
    g.fillAll(pluginui::background);
    // Rows outside the area being painted would leave no pixel; they are passed over.
    const auto clip = g.getClipBounds();
    for (const auto& row : mOwner.mModel.rows())
    {
        if (!row.bounds.intersects(clip))
            continue;
        paintRow(g, row);
        const auto b = row.bounds;
        // The separator covers the bottom pixel line of the row, so it has to be drawn after the
        // row's own fill.
        g.setColour(pluginui::brightened(pluginui::background, 0.05f));
        g.fillRect(b.getX(), b.getBottom() - 1, b.getWidth(), 1);
    }
}

void PluginBrowserComponent::Inner::paintRow(juce::Graphics& g, const Row& row)
{
    const auto& model = mOwner.mModel;
    const int x = row.bounds.getX(), y = row.bounds.getY(), w = row.bounds.getWidth(),
              h = row.bounds.getHeight();
    const int indent = 14 * row.depth;
    // Headers leave room for their arrow: at depth 1 a category arrow spans 22 to 36 and its title
    // starts at 42.
    const int tx = indent + (row.kind == PluginBrowserViewModel::plugin ? 16 : 28);
    switch (row.kind)
    {
        case PluginBrowserViewModel::categoryHeader:
        {
            g.setColour(pluginui::headerFill);
            g.fillRect(row.bounds);
            ui::fillArrowTriangle(
                g, row.expanded ? 1 : 3, pluginui::text,
                juce::Rectangle<float>((float)(indent + 8), (float)(y + h / 2 - 7), 14.0f, 14.0f), 0.18f);
            const int titleWidth = drawAccentTitle(g, y + h / 2, row.text, pluginui::text, tx, 16.0f);
            // Favourites are counted apart from the entries of the other categories.
            const int count = row.category == PluginBrowserViewModel::favouritesCategory
                                  ? model.favouriteCount()
                                  : model.entryCount(row.category);
            g.setColour(pluginui::dimText);
            g.setFont(uiFont(13.0f));
            g.drawText(" (" + juce::String(count) + ")", tx + titleWidth + 4, y, w - tx - titleWidth - 4, h,
                       juce::Justification::centredLeft, true);
            break;
        }
        case PluginBrowserViewModel::vendorHeader:
        {
            g.setColour(pluginui::surface.withAlpha((juce::uint8)0x66));
            g.fillRect(x, y + 1, w, std::max(h - 2, 0));
            ui::fillArrowTriangle(
                g, row.expanded ? 1 : 3, pluginui::text,
                juce::Rectangle<float>((float)(indent + 8), (float)(y + h / 2 - 6), 12.0f, 12.0f), 0.18f);
            // The count keeps its place: a name too long for the rest is cut (its tooltip gives it).
            const auto count = " (" + juce::String(row.childCount) + ")";
            const int countWidth = (int)std::ceil(uiFont(14.0f).getStringWidthFloat(count));
            // The count's width is set aside before the name gets its room. With w 300, tx 42 and
            // a count 25 wide, the name gets at most 221 pixels; a longer name is cut there and
            // the count starts at 267 with exactly its 25 pixels.
            const int nameRoom = std::max(w - tx - 12 - countWidth, 0);
            const int nameWidth = std::min((int)uiBoldFont(14.0f).getStringWidthFloat(row.text), nameRoom);
            g.setColour(pluginui::text);
            g.setFont(uiBoldFont(14.0f));
            g.drawText(row.text, tx, y, nameRoom, h, juce::Justification::centredLeft, true);
            g.setColour(pluginui::dimText);
            g.setFont(uiFont(14.0f));
            g.drawText(count, tx + nameWidth + 4, y, std::max(w - tx - nameWidth - 12, 0), h,
                       juce::Justification::centredLeft, true);
            break;
        }
        case PluginBrowserViewModel::plugin:
        {
            const auto parts = row.pluginParts();
            // An empty icon rectangle means that the row shows no icon; the badge below is treated
            // the same way.
            if (!parts.icon.isEmpty())
                paintPluginRows(*mOwner.mIconCache, g, row.formats, row.fileOrIdentifiers, row.formatIndex, row.text,
                                parts.icon.getPosition().toFloat(), {(float)parts.icon.getWidth(), (float)parts.icon.getHeight()},
                                pluginui::dimText.withAlpha((juce::uint8)0x40),
                                pluginui::text.withAlpha((juce::uint8)0xCC));
            const auto star = parts.star;
            const int nx = parts.name.getX();
            const int nameWidth = parts.name.getWidth();
            g.setColour(pluginui::text);
            g.setFont(uiFont(PluginBrowserViewModel::nameFontHeight));
            g.drawText(row.text, nx, y, nameWidth, h, juce::Justification::centredLeft, true);
            if (row.category == PluginBrowserViewModel::favouritesCategory)
            {
                // The maker follows the name in the favourites when more than 20 pixels remain.
                // With 200 pixels for the name, a name needing 150 leaves 44 and the maker is
                // drawn; one needing 180 leaves 14 and it is omitted, though the tooltip still
                // gives it.
                const int n = std::min(row.nameWidthNeeded() + 6, nameWidth);
                if (nameWidth - n > 20)
                {
                    g.setColour(pluginui::dimText);
                    g.setFont(uiFont(12.0f));
                    g.drawText(row.vendor, nx + n, y, nameWidth - n, h, juce::Justification::centredLeft,
                               true);
                }
            }
            const auto path = pluginui::starPath(star.toFloat().getCentre());
            if (row.isFavourite)
            {
                g.setColour(pluginui::favourite);
                g.fillPath(path);
            }
            else
            {
                g.setColour(pluginui::dimText);
                g.strokePath(path, juce::PathStrokeType(1.2f, juce::PathStrokeType::curved));
            }
            const auto badge = parts.badge;
            if (!badge.isEmpty())
            {
                const auto format = row.formats[row.formatIndex];
                g.setColour(pluginui::badgeColour(format));
                // A corner radius of half the height rounds the ends of the badge fully.
                g.fillRoundedRectangle(badge.toFloat(), badge.getHeight() / 2.0f);
                g.setColour(pluginui::white);
                g.setFont(uiFont(11.0f));
                g.drawText(pluginui::badgeLabel(format), badge, juce::Justification::centred, false);
            }
            break;
        }
        default:
        {
            // A message wraps onto as many lines as its row was given.
            const auto area = row.messageArea();
            const auto layout = PluginBrowserViewModel::wrappedText(
                row.text, uiFont(PluginBrowserViewModel::messageFontHeight), pluginui::dimText, area.getWidth());
            layout.draw(g, area.toFloat().withSizeKeepingCentre((float)area.getWidth(), layout.getHeight()));
            break;
        }
    }
}

void PluginBrowserComponent::Inner::mouseDown(const juce::MouseEvent& e)
{
    auto& model = mOwner.mModel;
    // Each press starts a fresh record, so nothing left from an earlier gesture can affect this
    // one.
    model.pressedRow = model.rowAt(e.getPosition());
    model.dragStarted = model.formatPressed = model.starPressed = false;
    const auto* row = rowAt(model.pressedRow);
    if (row == nullptr || row->kind != PluginBrowserViewModel::plugin)
        return;
    // The badge reacts when there is a choice of at least two formats; otherwise a press on it
    // counts as a press on the row. Returning here keeps the badge and star flags from both being
    // set.
    if (row->formats.size() >= 2 && row->formatBadgeBounds().contains(e.getPosition()))
    {
        model.formatPressed = true;
        return;
    }
    if (row->starBounds().contains(e.getPosition()))
        model.starPressed = true;
}

void PluginBrowserComponent::Inner::mouseDrag(const juce::MouseEvent& e)
{
    auto& model = mOwner.mModel;
    // A gesture starts at most one drag, and a press that began on the badge or the star does not
    // become one.
    if (model.dragStarted || model.formatPressed || model.starPressed)
        return;
    const auto* row = rowAt(model.pressedRow);
    // Headers and messages cannot be dragged, nor can a plug-in without an id, since the id is
    // what the drag carries.
    if (row == nullptr || row->kind != PluginBrowserViewModel::plugin || row->pluginId.isEmpty())
        return;
    if (e.getDistanceFromDragStart() <= dragThreshold)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Without a drag container among the parents no drag starts, and the gesture can still end as
    // a click.
    if (container == nullptr)
        return;
    // Set so that the release at the end of the drag does not also toggle the row it began on.
    model.dragStarted = true;
    // Instruments and effects travel under different descriptors, which lets a drop target tell
    // them apart.
    const auto description = row->isInstrument ? DragDescriptor::makeHostedInstrument(row->pluginId)
                                               : DragDescriptor::makeHostedEffectPlugin(row->pluginId);
    container->startDragging(description, this, juce::ScaledImage(makeDragImage(row->text), 1.0), false);
}

void PluginBrowserComponent::Inner::mouseUp(const juce::MouseEvent& e)
{
    auto& model = mOwner.mModel;
    const auto* row = rowAt(model.pressedRow);
    if (model.starPressed && row != nullptr)
    {
        // A copy, because toggling the favourite may rebuild the rows that the pointer leads into.
        const auto pressed = *row;
        model.pressedRow = -1;
        model.dragStarted = model.starPressed = false;
        // Letting go outside the star cancels the toggle. The return below applies either way, so
        // a press on the star does not act as a click on its row.
        if (pressed.kind == PluginBrowserViewModel::plugin && pressed.starBounds().contains(e.getPosition()))
        {
            // The scroll position is saved before the new layout and set again after it, when the
            // list has its new height; the viewport limits the position to what the list then
            // allows.
            const auto position = mOwner.mViewport.getViewPosition();
            model.toggleFavourite(pressed, mOwner.mFilter.getText());
            mOwner.relayoutList();
            mOwner.mViewport.setViewPosition(position);
            mOwner.setStatus(model.statusText());
        }
        return;
    }
    if (model.formatPressed && row != nullptr)
    {
        // As with the star, the badge acts only when the release is still on it.
        if (row->formatBadgeBounds().contains(e.getPosition()))
            mOwner.cycleFormat(*row);
    }
    else if (!model.dragStarted && row != nullptr && model.rowAt(e.getPosition()) == model.pressedRow)
    {
        // Press and release lie on the same row with no drag between them: this is a plain click.
        model.toggleRow(model.pressedRow);
        mOwner.relayoutList();
    }
    // The index is dropped because the rows may have been rebuilt and it could now mean a
    // different row.
    model.pressedRow = -1;
    model.dragStarted = model.formatPressed = false;
}

juce::MouseCursor PluginBrowserComponent::Inner::getMouseCursor()
{
    const auto position = getMouseXYRelative();
    const auto* row = rowAt(mOwner.mModel.rowAt(position));
    if (row == nullptr || row->kind == PluginBrowserViewModel::message)
        return juce::MouseCursor::NormalCursor;
    if (row->kind != PluginBrowserViewModel::plugin)
        return juce::MouseCursor::PointingHandCursor;
    // These are the same areas that mouseDown tests, so the pointing hand shows where a click acts
    // on the star or the badge; the rest of a plug-in row shows the drag hand.
    if ((row->formats.size() >= 2 && row->formatBadgeBounds().contains(position)) ||
        row->starBounds().contains(position))
        return juce::MouseCursor::PointingHandCursor;
    return mDragHand;
}

//==============================================================================
class PluginBrowserComponent::ResizeHandle : public juce::Component
{
public:
    explicit ResizeHandle(PluginBrowserComponent& owner)
        : mOwner(owner)
    {
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    }

    void paint(juce::Graphics& g) override
    {
        const int w = getWidth(), h = getHeight();
        g.setColour(pluginui::surface);
        g.fillRect(w - std::min(w, 2), 0, std::min(w, 2), h);
        // The grip reads as something to take hold of: dots in the dim text's full ink.
        g.setColour(pluginui::dimText);
        // Seven marks, 6 pixels apart and 3 high, run from 19 pixels above the middle to 20 below
        // it.
        for (int dy : {-19, -13, -7, -1, 5, 11, 17})
            g.fillRect(w / 2 - 1, h / 2 + dy, 2, 3);
    }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        // The position is taken relative to the browser, not to this strip, because the strip
        // moves along as the panel is resized. The value is thus the x the panel's right edge is
        // asked to follow.
        if (mOwner.onResizeDrag)
            mOwner.onResizeDrag(juce::roundToInt(e.getEventRelativeTo(&mOwner).position.x));
    }

private:
    PluginBrowserComponent& mOwner;
};

//==============================================================================
PluginBrowserComponent::PluginBrowserComponent(PluginSettings& settings, ScanController& scans, bool standalone)
    : mModel(settings, scans, standalone)
    , mIconCache(PluginIconCache::getShared())
{
    mFilter.setComponentID("plugins.filter");
    mFilter.setColour(juce::TextEditor::backgroundColourId, pluginui::background);
    mFilter.setColour(juce::TextEditor::textColourId, pluginui::text);
    mFilter.setColour(juce::TextEditor::outlineColourId, pluginui::surface);
    mFilter.setColour(juce::TextEditor::focusedOutlineColourId, pluginui::accent);
    mFilter.setFont(uiFont(16.0f));
    mFilter.setTextToShowWhenEmpty("Filter plugins...", pluginui::dimText);
    mFilter.setJustification(juce::Justification::centredLeft);
    mFilter.onTextChange = [this] { refreshFromCatalogue(); };

    mScan = std::make_unique<ToolButton>(0, "Scan");
    mScan->setComponentID("plugins.scan");
    mScan->onClick = [this] { requestScan(false); };
    mScanNew = std::make_unique<ToolButton>(0, "Scan New");
    mScanNew->setComponentID("plugins.scan-new");
    mScanNew->onClick = [this] { requestScan(true); };
    mCollapseAll = std::make_unique<ToolButton>(1, juce::String());
    mCollapseAll->setComponentID("plugins.collapse-all");
    mCollapseAll->onClick = [this] { setAllExpanded(false); };
    mExpandAll = std::make_unique<ToolButton>(2, juce::String());
    mExpandAll->setComponentID("plugins.expand-all");
    mExpandAll->onClick = [this] { setAllExpanded(true); };

    mStatus = std::make_unique<StatusLabel>();
    mStatus->setComponentID("plugins.status");
    mStatus->setFont(uiFont(StatusLabel::fontHeight));
    mStatus->setColour(juce::Label::textColourId, pluginui::text);
    mStatus->setJustificationType(juce::Justification::centredLeft);

    mList = std::make_unique<Inner>(*this);
    // The viewport is told not to delete the list, since mList owns it.
    mViewport.setViewedComponent(mList.get(), false);
    mViewport.setScrollBarsShown(true, false);
    mResize = std::make_unique<ResizeHandle>(*this);
    mResize->setComponentID("plugins.resize");

    addAndMakeVisible(mFilter);
    // Both scan buttons are created in either mode and merely hidden outside the standalone, so
    // code that reaches for them finds an object; resized gives hidden ones no room.
    addChildComponent(*mScan);
    addChildComponent(*mScanNew);
    mScan->setVisible(standalone);
    mScanNew->setVisible(standalone);
    addAndMakeVisible(*mCollapseAll);
    addAndMakeVisible(*mExpandAll);
    addAndMakeVisible(*mStatus);
    addAndMakeVisible(mViewport);
    addAndMakeVisible(*mResize);

    refreshFromCatalogue();
}

PluginBrowserComponent::~PluginBrowserComponent()
{
    stopTimer();
}

juce::Component& PluginBrowserComponent::list() noexcept
{
    return *mList;
}
juce::Component* PluginBrowserComponent::scanButton() noexcept
{
    return mScan.get();
}
juce::Component* PluginBrowserComponent::scanNewButton() noexcept
{
    return mScanNew.get();
}
juce::Component* PluginBrowserComponent::collapseAllButton() noexcept
{
    return mCollapseAll.get();
}
juce::Component* PluginBrowserComponent::expandAllButton() noexcept
{
    return mExpandAll.get();
}
juce::Component& PluginBrowserComponent::resizeStrip() noexcept
{
    return *mResize;
}

juce::Label& PluginBrowserComponent::statusLabel() noexcept
{
    return *mStatus;
}

juce::String PluginBrowserComponent::listTooltipAt(juce::Point<int> position) const
{
    return mList->tooltipAt(position);
}

void PluginBrowserComponent::setStatus(const juce::String& text)
{
    if (text == mStatus->getText())
        return;
    // The panel is laid out again only when the new text needs another height than the line has.
    // This matters during a scan, when the text can change at every timer tick while its line
    // count mostly stays.
    const bool heightChanges = StatusLabel::heightFor(text, mStatus->getWidth()) != mStatus->getHeight();
    mStatus->setText(text, juce::dontSendNotification);
    if (heightChanges)
        resized();
}

void PluginBrowserComponent::visibilityChanged()
{
    // The tooltip window exists only while the browser is visible; it waits 700 milliseconds
    // before showing a tip.
    if (!isVisible())
        mTooltips.reset();
    else if (mTooltips == nullptr)
        mTooltips = std::make_unique<juce::TooltipWindow>(this, 700);
}

void PluginBrowserComponent::relayoutList()
{
    // Room for the scroll bar is set aside whether or not it shows, so the rows do not change
    // width when it appears. Before the viewport has a size, the panel's own width is used for the
    // rows instead.
    const int width = std::max(0, mViewport.getWidth() - mViewport.getScrollBarThickness());
    mModel.layoutRows(mViewport.getWidth() > 0 ? width : getWidth());
    // The list takes the width the model gave its first row and is at least as tall as the
    // viewport, so that its background fills the view below a short list.
    mList->setSize(mModel.rows().empty() ? width : mModel.rows().front().bounds.getWidth(),
                   std::max(mModel.rowsHeight(), mViewport.getHeight()));
    mList->repaint();
}

void PluginBrowserComponent::refreshFromCatalogue()
{
    mModel.refreshFromCatalogue(mFilter.getText());
    relayoutList();
    // During a scan the status line belongs to timerCallback, so typing in the filter does not
    // overwrite the progress.
    if (!mModel.scans().isScanning())
        setStatus(mModel.statusText());
}

void PluginBrowserComponent::setAllExpanded(bool expanded)
{
    mModel.setAllExpanded(expanded);
    relayoutList();
}

void PluginBrowserComponent::cycleFormat(const PluginBrowserViewModel::DisplayRow& row)
{
    if (row.formats.size() < 2)
        return;
    // When the model can settle a choice between two formats itself, no menu is needed.
    if (mModel.cycleFormatOfTwo(row))
    {
        relayoutList();
        return;
    }
    juce::PopupMenu menu;
    // Menu ids start at 1 because 0 is the menu's answer when it is dismissed. The third format
    // has id 3 and comes back as index 2.
    for (int i = 0; i < row.formats.size(); ++i)
        menu.addItem(i + 1, row.formats[i], true, i == row.formatIndex);
    const auto area = mList->localAreaToGlobal(row.formatBadgeBounds());
    // The menu answers later, when the browser may be gone and the row replaced. The callback
    // therefore holds a weak reference and its own copy of the format key instead of the row.
    juce::WeakReference<PluginBrowserComponent> self(this);
    const auto key = row.formatKey;
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(area),
                       [self, key](int result)
                       {
                           if (result <= 0 || self == nullptr)
                               return;
                           self->mModel.chooseFormat(key, result - 1);
                           self->relayoutList();
                       });
}

void PluginBrowserComponent::requestScan(bool onlyChanged)
{
    // When the model does not take up the request, the status stays as it is and the timer is not
    // started.
    if (!mModel.requestScan(onlyChanged))
        return;
    setStatus(mModel.statusText());
    startTimer(followIntervalMs);
}

void PluginBrowserComponent::timerCallback()
{
    if (mModel.scans().isScanning())
    {
        setStatus(mModel.scanningStatus());
        return;
    }
    if (mModel.followingScan)
    {
        // Cleared first, so a followed scan is finished once. The refresh comes after finishScan
        // to show what that call leaves in the catalogue, and it can write the final status
        // because the scan is no longer running.
        mModel.followingScan = false;
        mModel.finishScan();
        refreshFromCatalogue();
    }
    stopTimer();
}

void PluginBrowserComponent::onShown()
{
    // Refreshed before becoming visible, so the list does not first appear with old rows.
    refreshFromCatalogue();
    setVisible(true);
    if (mModel.scans().isScanning())
    {
        // A scan may already be running when the view opens, for example after onHidden stopped
        // the timer. Marking it as followed lets timerCallback finish it as if it had been started
        // here.
        mModel.followingScan = true;
        startTimer(followIntervalMs);
    }
}

void PluginBrowserComponent::onHidden()
{
    stopTimer();
    setVisible(false);
}

PluginHelpTarget PluginBrowserComponent::helpTargetAt(juce::Point<int> position) const
{
    // The close button is the one place with a help target; other positions give an empty one.
    if (mCloseBounds.contains(position))
        return {"view.close", mCloseBounds};
    return {};
}

// Draws the first letter bold and the rest regular, with an accent line below, and returns the
// title's width so that a caller can place text after it. At a font height of 16 the text box is
// 20 high, and the 2-pixel line starts 9 pixels below centreY.
int PluginBrowserComponent::drawAccentTitle(juce::Graphics& g, int centreY, const juce::String& text,
                                            juce::Colour colour, int x, float fontHeight)
{
    if (text.isEmpty())
        return 0;
    const auto first = text.substring(0, 1);
    const auto rest = text.substring(1);
    const auto bold = uiBoldFont(fontHeight);
    const auto regular = uiFont(fontHeight);
    const int w1 = (int)bold.getStringWidthFloat(first);
    const int w2 = (int)regular.getStringWidthFloat(rest);
    const int bh = (int)fontHeight + 4;
    g.setColour(colour);
    g.setFont(bold);
    g.drawText(first, x, centreY - bh / 2, w1, bh, juce::Justification::centredLeft, false);
    g.setFont(regular);
    g.drawText(rest, x + w1, centreY - bh / 2, w2, bh, juce::Justification::centredLeft, false);
    g.setColour(pluginui::accent);
    g.fillRect(x, centreY + bh / 2 - 1, w1 + w2, 2);
    return w1 + w2;
}

juce::Image PluginBrowserComponent::makeDragImage(const juce::String& name)
{
    juce::Image image(juce::Image::ARGB, 180, 30, true);
    juce::Graphics g(image);
    g.setColour(pluginui::accent.withAlpha((juce::uint8)0xEB));
    g.fillRoundedRectangle(0.0f, 0.0f, 180.0f, 30.0f, 5.0f);
    g.setColour(pluginui::white);
    g.setFont(uiFont(14.0f));
    // The name has 8 pixels free at either end of the 180-pixel image, and a longer one is
    // shortened with an ellipsis.
    g.drawText(name, 8, 0, 164, 30, juce::Justification::centredLeft, true);
    return image;
}

void PluginBrowserComponent::paint(juce::Graphics& g)
{
    g.fillAll(pluginui::background);
    g.setColour(pluginui::headerFill);
    g.fillRect(0, 0, getWidth(), mHeaderHeight);
    drawAccentTitle(g, mHeaderHeight / 2, "Plugins", pluginui::text, 8, 22.0f);
    const int cw = mCloseBounds.getWidth();
    // The cross sits in a 24-pixel square centred in the close area. Its ends at 6.72 and 17.28
    // lie equally far from the square's middle at 12.
    const float bx = (float)(mCloseBounds.getX() + (cw - 24) / 2);
    const float by = (float)((mHeaderHeight - 24) / 2);
    g.setColour(mCloseHovered ? pluginui::white : pluginui::text);
    g.drawLine(bx + 6.72f, by + 6.72f, bx + 17.28f, by + 17.28f, 2.4f);
    g.drawLine(bx + 6.72f, by + 17.28f, bx + 17.28f, by + 6.72f, 2.4f);
}

void PluginBrowserComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    // The resize strip takes the rightmost 14 pixels over the full height, so the close button is
    // placed to the left of it.
    mResize->setBounds(W - 14, 0, 14, H);
    const int hh = std::min(H, 44);
    mHeaderHeight = hh;
    const int aw = std::max(W, 14) - 14;
    const int cw = std::min(aw, 44);
    mCloseBounds = {aw - cw, 0, cw, hh};

    // The content width leaves out margins of 8 on both sides and the 14-pixel strip: a panel 300
    // wide has cx 270, running from 8 to 278. Taking the maximum first keeps the width from going
    // negative in a very narrow panel.
    const int cx = std::max(W, 30) - 30;
    const int y = hh + 4;
    const int rh = std::min(H - hh, 34);
    const int bh = std::max(rh - 8, 0);
    // The tool row: the scan buttons at their own widths when they fit beside the arrows, else
    // as wide as their words; arrows that still do not fit go to a row of their own below, so
    // each keeps a face big enough for its glyph.
    constexpr int arrowWidth = 30, gap = 4;
    const auto textWidth = [](const juce::String& t) { return (int)std::ceil(uiFont(14.0f).getStringWidthFloat(t)) + 14; };
    const bool scans = mScan->isVisible();
    const int arrows = 2 * arrowWidth + gap;
    int scanWidth = scans ? 60 : 0, scanNewWidth = mScanNew->isVisible() ? 84 : 0;
    const auto rowWidth = [&] { return scanWidth + (scanNewWidth > 0 ? gap + scanNewWidth : 0) + (scans ? gap : 0) + arrows; };
    // At their own widths the tools need 60 + 4 + 84 + 4 + 64 = 216 pixels, so a panel with scan
    // buttons narrower than 246 switches to the text widths.
    if (rowWidth() > cx)
    {
        scanWidth = scans ? textWidth("Scan") : 0;
        scanNewWidth = mScanNew->isVisible() ? textWidth("Scan New") : 0;
    }
    // The width is measured again because the lambda reads the widths just changed. Without scan
    // buttons the arrows already have the row to themselves and stay in it.
    const bool arrowsBelow = rowWidth() > cx && scans;
    int x = 8;
    if (scans)
    {
        mScan->setBounds(x, y, std::min(scanWidth, cx), bh);
        x += scanWidth;
    }
    if (mScanNew->isVisible())
    {
        x += gap;
        // The button is cut at the right end of the content, and its width stops at 0 when nothing
        // is left.
        mScanNew->setBounds(x, y, std::max(std::min(scanNewWidth, 8 + cx - x), 0), bh);
    }
    const int arrowY = arrowsBelow ? y + rh : y;
    const int e = std::min(cx, arrowWidth);
    mExpandAll->setBounds(8 + cx - e, arrowY, e, bh);
    // The arrows are placed from the right, the expand arrow first; the collapse arrow gets what
    // remains. With cx 50 they are 30 and 16 wide.
    const int c = std::min(std::max(cx - e - gap, 0), arrowWidth);
    mCollapseAll->setBounds(8 + cx - e - gap - c, arrowY, c, bh);
    const int tools = arrowsBelow ? 2 * rh : rh;

    // The scan's status right below its buttons, where the click was, as tall as its lines.
    int y2 = hh + tools;
    int rem = std::max(H - hh - tools, 0);
    // From here the height is handed out from top to bottom, each part taking no more than rem.
    // With H 400, one tool row and a one-line status of 24, the filter's band takes 40 and the
    // viewport gets 254 pixels from y 144.
    const int sh = std::min(rem, std::max(StatusLabel::heightFor(mStatus->getText(), cx), 24));
    mStatus->setBounds(8, y2, cx, std::max(sh, 0));
    y2 += sh;
    rem -= sh;
    const int fh = std::min(rem, 40);
    mFilter.setBounds(8, y2 + 4, cx, std::max(fh - 8, 0));
    y2 += fh;
    rem -= fh;
    mViewport.setBounds(8, y2 + 2, cx, std::max(rem - 4, 0));
    // Comes last because the rows are laid out to the viewport's new width.
    relayoutList();
}

void PluginBrowserComponent::mouseMove(const juce::MouseEvent& e)
{
    const bool hovered = mCloseBounds.contains(e.getPosition());
    // Repaints when the hover state changes, not at every move, and then just the area around the
    // close button.
    if (hovered != mCloseHovered)
    {
        mCloseHovered = hovered;
        repaint(mCloseBounds.expanded(2).getIntersection(getLocalBounds()));
    }
}

void PluginBrowserComponent::mouseExit(const juce::MouseEvent&)
{
    mCloseHovered = false;
    repaint(mCloseBounds.expanded(2).getIntersection(getLocalBounds()));
}

void PluginBrowserComponent::mouseDown(const juce::MouseEvent& e)
{
    // Closing acts on the press itself, unlike the tool buttons, which wait for the release.
    if (mCloseBounds.contains(e.getPosition()) && onCloseRequested)
        onCloseRequested();
}
} // namespace ovra::ui
