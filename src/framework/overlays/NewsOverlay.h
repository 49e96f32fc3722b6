#pragma once

#include "framework/feeds/NewsFeedClient.h"
#include "framework/overlays/KestrowLookSeam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qoru::ui
{
// The panel that lists the maker's news over the machine: a header with "News" and "Close",
// then one row per item (date, title, summary and a "Read more" button for items with a link),
// or a line that says why there is none. While visible it polls the client every 250 ms,
// marks what it shows as read and rebuilds its rows when the client's revision changes. Its
// host places it, shows it and hears when it has closed itself.
class NewsOverlay : public juce::Component, private juce::Timer
{
public:
    class ListViewport : public juce::Viewport
    {
    public:
        std::function<void()> onVisibleAreaChanged;
        void visibleAreaChanged(const juce::Rectangle<int>& area) override;
    };

    class Row : public juce::Component
    {
    public:
        ~Row() override;
        void resized() override;
        // The row's height for the control size it was given.
        int preferredHeight() const;

        juce::Label dateLabel;
        juce::Label titleLabel;
        juce::Label summaryLabel;
        std::unique_ptr<juce::TextButton> readMoreButton;
        int controlSize = 0;
    };

    NewsOverlay(news::NewsFeedClient& client, std::function<void()> onClose);
    ~NewsOverlay() override;

    // Opens a link; by default in the user's browser, as an argument vector (no shell).
    std::function<void(const std::string&)> mOpenLink;
    bool mShowFocusOutline = false;

    void setHeaderMetrics(bool closeOnLeft, int controlSize);
    void rebuild();
    // Hides the overlay, stops polling and tells the host; nothing when already hidden.
    void close();
    // Starts the 250 ms poll (the host calls it when it shows the overlay).
    void startPolling() { startTimer(250); }

    juce::Label& title() noexcept { return mTitle; }
    juce::TextButton& closeButton() noexcept { return mCloseButton; }
    juce::Label& emptyLabel() noexcept { return mEmptyLabel; }
    ListViewport& list() noexcept { return mList; }
    const std::vector<std::unique_ptr<Row>>& rows() const noexcept { return mRows; }
    std::uint64_t lastRevision() const noexcept { return mLastRevision; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;

private:
    void timerCallback() override;
    void layoutRows();

    KestrowLookAndFeel mLook;
    news::NewsFeedClient& mClient;
    std::function<void()> mOnClose;
    std::uint64_t mLastRevision = 0;
    bool mCloseOnLeft = false;
    int mControlSize = 0;
    juce::Label mTitle;
    juce::TextButton mCloseButton;
    juce::Label mEmptyLabel;
    juce::Component mContent;
    ListViewport mList;
    std::vector<std::unique_ptr<Row>> mRows;
};
} // namespace qoru::ui
