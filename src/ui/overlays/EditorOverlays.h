#pragma once

#include "framework/feeds/NewsFeedClient.h"
#include "framework/feeds/UpdateCheck.h"
#include "framework/feeds/UpdateNoticeViewModel.h"
#include "framework/overlays/NewsOverlay.h"
#include "framework/overlays/UpdateNoticeBar.h"
#include "ui/help/HelpBubbleOverlay.h"
#include "ui/overlays/EditorOverlayHost.h"

#include <functional>
#include <memory>

namespace ovra
{
class SettingsStore;
}

namespace ovra::ui
{
// The program-wide layers the editor lays over its main view, from back to front: the update
// notice bar, the help bubbles and, with a news client, the news backdrop and panel. Owns them
// with the update notice's view model, wires their callbacks, announces a newer release, opens
// unread news once by itself, keeps help bubbles quiet under panels and shows the first-run
// help intro. The editor calls editorResized from its resized and tick from its 250 ms timer.
// Message thread only.
class EditorOverlays : private qoru::update::UpdateNoticeViewModel::Listener,
                       private help::HelpModeViewModel::Listener,
                       private juce::ComponentListener
{
public:
    // Adds the overlays to the editor, which must already hold its main view.
    EditorOverlays(juce::Component& editor, IEditorOverlayHost& host, help::HelpModeViewModel& helpMode,
                   SettingsStore& settings, qoru::news::NewsFeedClient* newsClient, bool auv3);
    ~EditorOverlays() override;

    // Where the update check's result comes from (the process-wide one by default).
    std::function<qoru::update::PublishedUpdate()> updateSource;
    // Opens a web address (by default in the browser, as an argument vector).
    std::function<void(const juce::String&)> openUrl;

    void editorResized();
    void tick();
    void refreshUpdateNotice();
    void layoutOverlays();
    void showNewsOverlay();
    void updateHelpBubbles();

    static juce::String downloadPageUrl();
    static juce::String manualUrl();

    qoru::update::UpdateNoticeViewModel& updateNotice() noexcept { return *mUpdateNotice; }
    qoru::ui::UpdateNoticeBar& updateBar() noexcept { return mUpdateBar; }
    help::HelpBubbleOverlay& helpBubbles() noexcept { return *mHelpBubbles; }
    qoru::ui::NewsOverlay* newsOverlay() noexcept { return mNewsOverlay.get(); }
    juce::Component& newsBackdrop() noexcept { return mNewsBackdrop; }
    bool isHelpIntroShowing() const noexcept { return mHelpIntroShowing; }
    // Closes the first-run help intro for good (its close control, help mode, or Escape).
    void dismissIntro();
    bool wasNewsAutoShown() const noexcept { return mNewsAutoShown; }

private:
    class NewsBackdrop : public juce::Component
    {
    public:
        NewsBackdrop();
        void paint(juce::Graphics& g) override;
    };

    void updateNoticeChanged() override;
    void helpModeChanged(bool isOn) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void syncOverlayAccessibility();
    bool isNewsVisible() const;
    bool isNewsAutoShowBlocked();
    juce::Rectangle<int> machineRectangle();

    juce::Component& mEditor;
    IEditorOverlayHost& mHost;
    help::HelpModeViewModel& mHelpMode;
    SettingsStore& mSettings;
    qoru::news::NewsFeedClient* mNewsClient;
    std::unique_ptr<qoru::update::UpdateNoticeViewModel> mUpdateNotice;
    qoru::ui::UpdateNoticeBar mUpdateBar;
    bool mUpdateNoticeShown = false;
    std::unique_ptr<help::HelpBubbleOverlay> mHelpBubbles;
    bool mHelpIntroShowing = false;
    NewsBackdrop mNewsBackdrop;
    std::unique_ptr<qoru::ui::NewsOverlay> mNewsOverlay;
    bool mNewsAutoShown = false;
    std::vector<juce::Component::SafePointer<juce::Component>> mAccessibilityHidden;
};
} // namespace ovra::ui
