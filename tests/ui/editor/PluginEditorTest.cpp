#include "EditorRig.h"
#include "XTestKeys.h"

#include "ui/editor/EditorMainViewSeam.h"
#include "ui/face/ShortcutHints.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::EditorRig;
using WrapperType = juce::AudioProcessor::WrapperType;

// The editor's children from back to front by what they are.
juce::StringArray childKinds(PluginEditor& editor)
{
    juce::StringArray kinds;
    for (auto* child : editor.getChildren())
    {
        if (child == editor.machineView())
            kinds.add("mainView");
        else if (child == &editor.updateBar())
            kinds.add("updateBar");
        else if (child == editor.helpBubbles())
            kinds.add("helpBubbles");
        else if (child == &editor.newsBackdrop())
            kinds.add("newsBackdrop");
        else if (child == editor.newsOverlay())
            kinds.add("newsOverlay");
        else if (dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
            kinds.add("resizer");
        else
            kinds.add("other");
    }
    return kinds;
}

TEST(PluginEditor, BuildsItsStackAtTheDefaultSizeUnderEveryWrapper)
{
    const WrapperType types[] = {juce::AudioProcessor::wrapperType_Standalone,
                                 juce::AudioProcessor::wrapperType_VST3,
                                 juce::AudioProcessor::wrapperType_AudioUnitv3};
    for (const auto type : types)
    {
        for (const bool withNews : {false, true})
        {
            EditorRig rig(type);
            EditorNewsClient news;
            auto& editor = rig.open(withNews ? &news : nullptr);
            const auto expected = withNews
                                      ? juce::StringArray{"mainView",     "updateBar",   "helpBubbles",
                                                          "newsBackdrop", "newsOverlay", "resizer"}
                                      : juce::StringArray{"mainView", "updateBar", "helpBubbles", "resizer"};
            EXPECT_EQ(childKinds(editor), expected) << type << withNews;
            EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 894, 671)) << type;
            EXPECT_FALSE(editor.updateBar().isVisible());
            EXPECT_TRUE(editor.helpBubbles()->isVisible());
            if (withNews)
            {
                EXPECT_FALSE(editor.newsOverlay()->isVisible());
                EXPECT_FALSE(editor.newsBackdrop().isVisible());
                EXPECT_FALSE(editor.newsBackdrop().isAccessible());
            }
            // Only plug-in builds (an AUv3 one too) get the header's menu.
            const bool pluginMenu = static_cast<bool>(editor.machineView()->header().onMenuClicked);
            EXPECT_EQ(pluginMenu, type != juce::AudioProcessor::wrapperType_Standalone) << type;
            EXPECT_EQ(editor.getConstrainer()->getMinimumWidth(), 560);
            EXPECT_EQ(editor.getConstrainer()->getMaximumHeight(), 1678);
        }
    }
}

TEST(PluginEditor, PaintsItsOwnDarkBackground)
{
    EditorRig rig;
    auto& editor = rig.open();
    editor.machineView()->setVisible(false);
    const auto image = ComponentSnapshot::renderAndWrite(editor, "plugin-editor-background");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {400, 300}).getARGB(), 0xFF1A1A1Au);
}

TEST(PluginEditor, OnlyPluginBuildsRestoreAndStoreTheirSize)
{
    struct Case
    {
        WrapperType type;
        int storedWidth, storedHeight;
        juce::Rectangle<int> opened;
    };
    const Case cases[] = {
        {juce::AudioProcessor::wrapperType_VST3, 3000, 200, {0, 0, 2234, 420}},
        {juce::AudioProcessor::wrapperType_VST3, 1000, 0, {0, 0, 894, 671}},
        {juce::AudioProcessor::wrapperType_VST3, -5, 700, {0, 0, 894, 671}},
        {juce::AudioProcessor::wrapperType_VST3, 700, 500, {0, 0, 700, 500}},
        {juce::AudioProcessor::wrapperType_Standalone, 3000, 200, {0, 0, 894, 671}},
    };
    for (const auto& c : cases)
    {
        EditorRig rig(c.type);
        rig.settings().set(ovra::ids::pluginEditorWidth, c.storedWidth);
        rig.settings().set(ovra::ids::pluginEditorHeight, c.storedHeight);
        EXPECT_EQ(rig.open().getBounds(), c.opened) << c.storedWidth << "x" << c.storedHeight;
    }

    EditorRig plugin(juce::AudioProcessor::wrapperType_VST3);
    plugin.open().setSize(1000, 800);
    plugin.close();
    EXPECT_EQ(static_cast<int>(plugin.settings().get(ovra::ids::pluginEditorWidth)), 1000);
    EXPECT_EQ(static_cast<int>(plugin.settings().get(ovra::ids::pluginEditorHeight)), 800);
    plugin.open().setSize(0, 0);
    plugin.close();
    EXPECT_EQ(static_cast<int>(plugin.settings().get(ovra::ids::pluginEditorWidth)), 1000)
        << "0 x 0 stores nothing";

    EditorRig standalone;
    standalone.open().setSize(1000, 800);
    standalone.close();
    EXPECT_EQ(static_cast<int>(standalone.settings().get(ovra::ids::pluginEditorWidth)), 0);
}

TEST(PluginEditor, GivesTheFaceControlsTheirKeyHints)
{
    EditorRig rig;
    rig.settings().set(ovra::ids::showShortcutHints, false);
    auto& editor = rig.open();
    EXPECT_FALSE(ovra::ui::shortcutHintsEnabled.load());
    auto& face = editor.machineView()->faceplate();
    const std::pair<ButtonComponent*, int> hints[] = {
        {&face.top().menus().menuKey(0).button, 10},
        {&face.top().menus().menuKey(3).button, 13},
        {&face.top().programming().button(0), 20},
        {&face.top().programming().button(7), 27},
        {&face.top().programming().songSegmentButton(), 47},
        {&face.top().masterControl().tempoKey(), 41},
        {&face.top().masterControl().enterKey(), 43},
        {&face.top().masterControl().numpadButton(0), 39},
        {&face.top().masterControl().numpadButton(9), 38},
        {&face.top().performance().modeButton(), 65},
        {&face.bottom().bankSelector().bankButton(), 63},
        {&face.bottom().runStopKey(), 42},
        {&face.bottom().recEditKey(), 64},
        {&face.bottom().tapRepeatKey(), 66},
        {&face.bottom().padGrid().pad(7), 7},
    };
    for (const auto& [button, key] : hints)
    {
        ASSERT_TRUE(button->keyHint.key.has_value()) << button->getComponentID();
        EXPECT_EQ(*button->keyHint.key, key) << button->getComponentID();
    }
    rig.close();
    rig.settings().set(ovra::ids::showShortcutHints, true);
    rig.open();
    EXPECT_TRUE(ovra::ui::shortcutHintsEnabled.load());
}

// Publishes an update check's result for one test.
class PublishedUpdate
{
public:
    PublishedUpdate(const char* version, const char* link)
        : mOffer{version, link}
    {
        ovra::editorseam::sUpdateOffer.store(&mOffer);
        ovra::editorseam::sUpdateState.store(2);
    }
    ~PublishedUpdate()
    {
        ovra::editorseam::sUpdateState.store(0);
        ovra::editorseam::sUpdateOffer.store(nullptr);
    }

private:
    ovra::editorseam::UpdateOfferSeam mOffer;
};

TEST(PluginEditor, ShowsANewerVersionAboveTheFooterUntilDismissed)
{
    PublishedUpdate update("3.0.2", "https://example.invalid/release");
    EditorRig rig;
    rig.settings().set(ovra::ids::updateDismissedVersion, "3.0.1");
    auto& editor = rig.open();
    editor.setSize(1200, 880);
    auto& bar = editor.updateBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.message(), "Ovra 3.0.2 is available.");
    EXPECT_EQ(bar.actionButton.getButtonText(), "Download");
    EXPECT_TRUE(bar.actionButton.isEnabled());
    auto& view = *editor.machineView();
    EXPECT_EQ(bar.getBottom(), view.footer().getY());
    EXPECT_EQ(bar.getHeight(), 24);
    EXPECT_EQ(bar.getWidth(), view.getWidth());
    ComponentSnapshot::renderAndWrite(editor, "plugin-editor-update-bar");

    juce::StringArray opened;
    editor.openUrl = [&](const juce::String& address) { opened.add(address); };
    bar.actionButton.triggerClick();
    bar.dismissButton.triggerClick();
    ovra::test::UiDriver::runFor(50);
    EXPECT_EQ(opened, juce::StringArray{PluginEditor::downloadPageUrl()});
    EXPECT_TRUE(PluginEditor::downloadPageUrl().endsWith("/en/downloads"));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(rig.settings().get(ovra::ids::updateDismissedVersion).toString(), "3.0.2");
    editor.timerCallback();
    EXPECT_FALSE(bar.isVisible()) << "a dismissed version stays dismissed";
}

TEST(PluginEditor, NeverShowsTheBarInsideAnAuv3Host)
{
    PublishedUpdate update("9.0.0", "https://example.invalid/release");
    EditorRig rig(juce::AudioProcessor::wrapperType_AudioUnitv3);
    auto& editor = rig.open();
    editor.timerCallback();
    EXPECT_FALSE(editor.updateBar().isVisible());
}

TEST(PluginEditor, OpensUnreadNewsOnceAndHidesTheRestWhileItCovers)
{
    EditorRig rig;
    EditorNewsClient news;
    news.items = {{"a", "New kit pack"}, {"b", "Version 3 notes"}};
    news.readIds = {"a"};
    auto& editor = rig.open(&news);
    editor.timerCallback();
    EXPECT_FALSE(editor.newsOverlay()->isVisible()) << "not loaded yet";
    news.feedLoaded = true;
    editor.timerCallback();
    ASSERT_TRUE(editor.newsOverlay()->isVisible());
    EXPECT_EQ(news.readIds.size(), 2u) << "all marked read";
    EXPECT_EQ(editor.newsOverlay()->getBounds(),
              ovra::editorseam::machineArea(*editor.machineView()).getSmallestIntegerContainer());
    EXPECT_FALSE(editor.newsBackdrop().isVisible());
    EXPECT_TRUE(editor.isKeyboardInputBlocked());
    ComponentSnapshot::renderAndWrite(editor, "plugin-editor-news");

    editor.newsOverlay()->closeButton.triggerClick();
    ovra::test::UiDriver::runFor(50);
    EXPECT_FALSE(editor.newsOverlay()->isVisible());
    news.readIds.clear();
    editor.timerCallback();
    EXPECT_FALSE(editor.newsOverlay()->isVisible()) << "once per editor";

    // Portrait: the overlay covers the whole editor over its backdrop, and the rest is hidden
    // from screen readers until it closes.
    editor.setSize(560, 1000);
    editor.showNewsOverlay();
    EXPECT_EQ(editor.newsOverlay()->getBounds(), editor.getLocalBounds());
    EXPECT_TRUE(editor.newsBackdrop().isVisible());
    EXPECT_TRUE(editor.newsOverlay()->closeOnLeft());
    EXPECT_FALSE(editor.machineView()->isAccessible());
    EXPECT_FALSE(editor.updateBar().isAccessible());
    EXPECT_TRUE(editor.newsOverlay()->isAccessible());
    ComponentSnapshot::renderAndWrite(editor, "plugin-editor-news-portrait");
    editor.newsOverlay()->closeButton.triggerClick();
    ovra::test::UiDriver::runFor(50);
    EXPECT_FALSE(editor.newsBackdrop().isVisible());
    EXPECT_TRUE(editor.machineView()->isAccessible());
}

TEST(PluginEditor, EmptyOrReadNewsNeverOpensByItself)
{
    for (const bool empty : {true, false})
    {
        EditorRig rig;
        EditorNewsClient news;
        if (!empty)
        {
            news.items = {{"a", "Old"}};
            news.readIds = {"a"};
        }
        news.feedLoaded = true;
        auto& editor = rig.open(&news);
        editor.timerCallback();
        EXPECT_FALSE(editor.newsOverlay()->isVisible()) << empty;
    }
}

TEST(PluginEditor, TheHelpIntroShowsOnceUntilGotItOrHelpMode)
{
    ovra::test::xtest::KeyboardTurn turn;
    EditorRig rig;
    auto& editor = rig.open();
    editor.setSize(1200, 880);
    ovra::test::EditorOnDesktop desktop(editor);
    editor.timerCallback();
    ASSERT_TRUE(editor.isHelpIntroShowing());
    EXPECT_EQ(editor.helpBubbles()->introAnchor(), &editor.machineView()->header().helpButton);

    editor.helpModeViewModel().setHelpMode(true);
    EXPECT_FALSE(editor.isHelpIntroShowing());
    EXPECT_TRUE(static_cast<bool>(rig.settings().get(ovra::ids::helpIntroSeen)));
    editor.helpModeViewModel().setHelpMode(false);
    editor.timerCallback();
    EXPECT_FALSE(editor.isHelpIntroShowing()) << "seen once, never again";

    // "Got it" while nothing shows writes nothing.
    rig.settings().set(ovra::ids::helpIntroSeen, false);
    editor.helpBubbles()->onIntroDismissed();
    EXPECT_FALSE(static_cast<bool>(rig.settings().get(ovra::ids::helpIntroSeen)));
    editor.timerCallback();
    ASSERT_TRUE(editor.isHelpIntroShowing());
    editor.helpBubbles()->onIntroDismissed();
    EXPECT_FALSE(editor.isHelpIntroShowing());
    EXPECT_TRUE(static_cast<bool>(rig.settings().get(ovra::ids::helpIntroSeen)));
}

TEST(PluginEditor, TheManualAndDownloadAddressesShareTheSite)
{
    EXPECT_TRUE(PluginEditor::manualUrl().startsWith("https://"));
    EXPECT_TRUE(PluginEditor::manualUrl().endsWith("/en/manuals/ovra/"));
    EXPECT_FALSE(PluginEditor::manualUrl().contains("//en"));
    EXPECT_EQ(PluginEditor::manualUrl().upToFirstOccurrenceOf("/en/", false, false),
              PluginEditor::downloadPageUrl().upToFirstOccurrenceOf("/en/", false, false));
}
} // namespace
