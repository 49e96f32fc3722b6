#pragma once

#include "ui/plugins/PluginBrowserViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
class PluginIconCache;

// The side panel that lists the plug-ins known from scanning in three sections (Favorites,
// Effects, Instruments; the last two by vendor), with a filter, stars, a format badge per
// plug-in, the scan buttons and the scan's progress. A plug-in row dragged onto a pad carries
// "hostedInstrument:" or "hostedEffectPlugin:" and its identifier. The model lives in
// PluginBrowserViewModel; this paints it and passes gestures on. Message thread.
class PluginBrowserComponent : public juce::Component, private juce::Timer
{
public:
    // The known plug-ins of the settings, the scans started from the panel; outside the
    // standalone application (standalone false) the scan buttons stay hidden.
    PluginBrowserComponent(PluginSettings& settings, ScanController& scans, bool standalone);
    ~PluginBrowserComponent() override;

    // Set by the owner: the close cell was clicked; the resize strip was dragged to an x.
    std::function<void()> onCloseRequested;
    std::function<void(int)> onResizeDrag;

    void refreshFromCatalogue();
    void onShown();
    void onHidden();
    void requestScan(bool onlyChanged);
    void setAllExpanded(bool expanded);
    void cycleFormat(const PluginBrowserViewModel::DisplayRow& row);

    PluginHelpTarget helpTargetAt(juce::Point<int> position) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void visibilityChanged() override;

    PluginBrowserViewModel& model() noexcept { return mModel; }
    juce::TextEditor& filterEditor() noexcept { return mFilter; }
    juce::Label& statusLabel() noexcept;
    juce::Component& list() noexcept;
    juce::Viewport& viewport() noexcept { return mViewport; }
    juce::Rectangle<int> closeBounds() const noexcept { return mCloseBounds; }
    bool isCloseHovered() const noexcept { return mCloseHovered; }
    juce::Component* scanButton() noexcept;
    juce::Component* scanNewButton() noexcept;
    juce::Component* collapseAllButton() noexcept;
    juce::Component* expandAllButton() noexcept;
    juce::Component& resizeStrip() noexcept;

    // Draws the first character bold and the rest regular, with an accent bar below; the width.
    static int drawAccentTitle(juce::Graphics& g, int centreY, const juce::String& text, juce::Colour colour,
                               int x, float fontHeight);
    static juce::Image makeDragImage(const juce::String& name);

    class ToolButton;
    class Inner;
    class ResizeHandle;
    class StatusLabel;

    // The list's tooltip at a point of the list (empty for none).
    juce::String listTooltipAt(juce::Point<int> position) const;

private:
    void timerCallback() override;
    void relayoutList();
    void setStatus(const juce::String& text);

    PluginBrowserViewModel mModel;
    juce::TextEditor mFilter;
    std::unique_ptr<ToolButton> mScan;
    std::unique_ptr<ToolButton> mScanNew;
    std::unique_ptr<ToolButton> mCollapseAll;
    std::unique_ptr<ToolButton> mExpandAll;
    std::unique_ptr<StatusLabel> mStatus;
    juce::Viewport mViewport;
    std::unique_ptr<Inner> mList;
    // The plug-in icons, shared with every other list that shows them.
    std::shared_ptr<PluginIconCache> mIconCache;
    std::unique_ptr<ResizeHandle> mResize;
    juce::Rectangle<int> mCloseBounds;
    bool mCloseHovered = false;
    int mHeaderHeight = 0;
    // Shown tooltips while the panel is (the list's names cut at a narrow width).
    std::unique_ptr<juce::TooltipWindow> mTooltips;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginBrowserComponent)
};
} // namespace ovra::ui
