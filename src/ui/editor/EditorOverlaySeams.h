#pragma once

// First, minimal forms of the overlays the editor lays over the main view, until the news,
// update and help overlays of the in-house framework arrive: the update notice bar, the help
// bubble overlay (transparent, with the first-run intro's anchor), the news feed client's
// shared state and the news overlay. They carry the operations and callbacks the editor uses,
// with their names; the editor names them through the aliases at the end, which name the full
// classes once those exist. Message thread unless said otherwise.

#include "framework/KestrowLookAndFeel.h"
#include "ui/help/HelpModeViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ovra::editorseam
{
// The update check's process-wide result: the state word (0 not run, 1 nothing offered,
// 2 offered) and the offer's record. The check's worker stores the record first, then the
// state; readers read the state first.
struct UpdateOfferSeam
{
    std::string version;
    std::string link;
};
inline std::atomic<int> sUpdateState{0};
inline std::atomic<const UpdateOfferSeam*> sUpdateOffer{nullptr};

// The slim bar that announces a newer version, with its action and dismiss buttons.
class UpdateBarSeam : public juce::Component
{
public:
    static constexpr int barHeight = 24;

    UpdateBarSeam(std::function<void()> onDownload, std::function<void()> onDismiss);
    ~UpdateBarSeam() override;

    void setMessage(const juce::String& text);
    const juce::String& message() const noexcept { return mMessage; }
    void setActionText(const juce::String& text);
    void setActionVisible(bool visible);
    void setActionEnabled(bool enabled);
    void setDismissText(const juce::String& text);
    void setFocusRingEnabled(bool enabled) { mFocusRing = enabled; }

    juce::TextButton actionButton;
    juce::TextButton dismissButton;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    qoru::ui::KestrowLookAndFeel mLook;
    juce::String mMessage;
    bool mFocusRing = false;
};

// The transparent overlay over the whole editor that draws help bubbles and the first-run
// help intro. Takes no mouse clicks.
class HelpBubblesSeam : public juce::Component
{
public:
    explicit HelpBubblesSeam(ovra::help::HelpModeViewModel& helpMode);

    std::function<void()> onIntroDismissed;
    std::function<void()> onOpenManual;

    void setSuppressed(bool suppressed) { mSuppressed = suppressed; }
    bool isSuppressed() const noexcept { return mSuppressed; }
    void refresh() {}
    // Shows the intro bubble at the anchor; refuses a missing or empty anchor.
    bool showIntro(juce::Component* anchor, bool showManualLink, int wording);
    void hideIntro();
    juce::Component* introAnchor() const noexcept { return mIntroAnchor.getComponent(); }
    bool isIntroShowing() const noexcept { return mIntroShowing; }
    void layoutIntro() {}

    bool hitTest(int, int) override { return false; }

private:
    ovra::help::HelpModeViewModel& mHelpMode;
    juce::Component::SafePointer<juce::Component> mIntroAnchor;
    bool mIntroShowing = false;
    bool mSuppressed = false;
};

// The news feed's shared state: whether the feed was loaded, the ids of its items and the ids
// read. The fetch thread writes under the lock; the editor reads under it.
class NewsClientSeam
{
public:
    struct Item
    {
        juce::String id;
        juce::String title;
    };

    std::mutex lock;
    std::vector<Item> items;
    std::set<juce::String> readIds;
    bool feedLoaded = false;

    void markAllRead();
};

// The news panel: the items' titles under a "News" heading, with a close button; hides itself
// on close and then calls its close callback.
class NewsOverlaySeam : public juce::Component
{
public:
    NewsOverlaySeam(NewsClientSeam& client, std::function<void()> onClose);
    ~NewsOverlaySeam() override;

    // Header metrics: the close button on the left and the smallest control size; returns
    // whether they changed (the overlay then lays out and repaints).
    bool setHeaderMetrics(bool closeOnLeft, int minimumControlSize);
    bool closeOnLeft() const noexcept { return mCloseOnLeft; }
    void rebuildRows();
    void startRefreshTimer() {}

    bool mShowFocusOutline = false;
    juce::TextButton closeButton{"Close"};

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    qoru::ui::KestrowLookAndFeel mLook;
    NewsClientSeam& mClient;
    std::function<void()> mOnClose;
    juce::StringArray mTitles;
    bool mCloseOnLeft = false;
    int mMinimumControlSize = 0;
};
} // namespace ovra::editorseam

using EditorUpdateBar = ovra::editorseam::UpdateBarSeam;
using EditorHelpBubbles = ovra::editorseam::HelpBubblesSeam;
using EditorNewsClient = ovra::editorseam::NewsClientSeam;
using EditorNewsOverlay = ovra::editorseam::NewsOverlaySeam;
