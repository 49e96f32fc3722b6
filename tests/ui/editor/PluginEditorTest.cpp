/*
 * Drives the real plug-in editor through an EditorRig and checks its child order, sizes, stored
 * settings, update bar, news overlay, help intro and web addresses. A test picks a wrapper type,
 * puts settings in place, opens the editor, then calls timerCallback() or overlays().tick() itself
 * instead of waiting for a timer. Settings belong to the rig and outlast a close, so closing and
 * reopening on the same rig is how storing and restoring are checked. Button clicks are delivered
 * as messages, so what follows them is awaited with waitFor. Some tests also write a snapshot
 * image of the state they have just set up.
 */
#include "EditorRig.h"
#include "RealInput.h"
#include "XTestKeys.h"

#include "model/Identifiers.h"
#include "support/ComponentSnapshot.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/mainview/MachineView.h"
#include "ui/kit/ShortcutHints.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::EditorRig;
using WrapperType = juce::AudioProcessor::WrapperType;

// The editor's children from back to front by what they are.
juce::StringArray childKinds(ovra::ui::PluginEditor& editor)
{
    juce::StringArray kinds;
    // getChildren() runs from the backmost child to the front one, so the list's order is the
    // stacking order that the tests compare.
    for (auto* child : editor.getChildren())
    {
        // Known parts are told apart by address, before the cast for the resizer. The news overlay
        // is reached through a pointer that may be null, and a null pointer matches no child.
        if (child == editor.machineView())
            kinds.add("mainView");
        else if (child == &editor.overlays().updateBar())
            kinds.add("updateBar");
        else if (child == &editor.overlays().helpBubbles())
            kinds.add("helpBubbles");
        else if (child == &editor.overlays().newsBackdrop())
            kinds.add("newsBackdrop");
        else if (child == editor.overlays().newsOverlay())
            kinds.add("newsOverlay");
        else if (dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
            kinds.add("resizer");
        else
            kinds.add("other");
    }
    // An unexpected child turns up as "other" and makes the comparison fail instead of passing
    // unnoticed.
    return kinds;
}

TEST(PluginEditor, BuildsItsStackAtTheDefaultSizeUnderEveryWrapper)
{
    const WrapperType types[] = {juce::AudioProcessor::wrapperType_Standalone,
                                 juce::AudioProcessor::wrapperType_VST3,
                                 juce::AudioProcessor::wrapperType_AudioUnitv3};
    for (const auto type : types)
    {
        // Without a news client neither the news overlay nor its backdrop is a child, so the
        // expected stack drops from six parts to four.
        for (const bool withNews : {false, true})
        {
            EditorRig rig(type);
            ovra::test::CachedNewsClient news;
            auto& editor = rig.open(withNews ? &news.client : nullptr);
            const auto expected = withNews
                                      ? juce::StringArray{"mainView",     "updateBar",   "helpBubbles",
                                                          "newsBackdrop", "newsOverlay", "resizer"}
                                      : juce::StringArray{"mainView", "updateBar", "helpBubbles", "resizer"};
            EXPECT_EQ(childKinds(editor), expected) << type << withNews;
            EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 894, 671)) << type;
            EXPECT_FALSE(editor.overlays().updateBar().isVisible());
            EXPECT_TRUE(editor.overlays().helpBubbles().isVisible());
            // newsOverlay() is dereferenced here, which is valid just for the runs that were given
            // a client.
            if (withNews)
            {
                EXPECT_FALSE(editor.overlays().newsOverlay()->isVisible());
                EXPECT_FALSE(editor.overlays().newsBackdrop().isVisible());
                EXPECT_FALSE(editor.overlays().newsBackdrop().isAccessible());
            }
            // Only plug-in builds (an AUv3 one too) get the header's menu.
            const bool pluginMenu = static_cast<bool>(editor.machineView()->header().onMenuClicked);
            // The comparison goes both ways: a standalone build must leave the callback empty, and
            // the two plug-in wrappers must set it.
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
    // With the machine view hidden, the sampled pixel comes from the editor's own painting and not
    // from the machine on top of it.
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
    // Each side is limited separately: 3000 x 200 opens as 2234 x 420, the width cut down and the
    // height raised. A zero or negative side discards the whole pair, so 1000 x 0 opens at the
    // default 894 x 671 and the usable 1000 is ignored too. 700 x 500 lies within the limits and
    // is kept.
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
        // The stored size has to be in place before open(), as the bounds are checked straight
        // after it with no later resize.
        rig.settings().set(ovra::ids::pluginEditorWidth, c.storedWidth);
        rig.settings().set(ovra::ids::pluginEditorHeight, c.storedHeight);
        EXPECT_EQ(rig.open().getBounds(), c.opened) << c.storedWidth << "x" << c.storedHeight;
    }

    EditorRig plugin(juce::AudioProcessor::wrapperType_VST3);
    plugin.open().setSize(1000, 800);
    plugin.close();
    // The size is read after close(). A width of 1000 and a height of 800 must come back as two
    // separate settings.
    EXPECT_EQ(static_cast<int>(plugin.settings().get(ovra::ids::pluginEditorWidth)), 1000);
    EXPECT_EQ(static_cast<int>(plugin.settings().get(ovra::ids::pluginEditorHeight)), 800);
    // The same rig is opened again, so the 1000 stored above is still there and must survive a
    // close at 0 x 0.
    plugin.open().setSize(0, 0);
    plugin.close();
    EXPECT_EQ(static_cast<int>(plugin.settings().get(ovra::ids::pluginEditorWidth)), 1000)
        << "0 x 0 stores nothing";

    EditorRig standalone;
    standalone.open().setSize(1000, 800);
    standalone.close();
    // The rig's default wrapper behaves as a standalone build here: the resize to 1000 x 800
    // leaves no trace in the settings, and the width reads back as 0.
    EXPECT_EQ(static_cast<int>(standalone.settings().get(ovra::ids::pluginEditorWidth)), 0);
}

TEST(PluginEditor, GivesTheFaceControlsTheirKeyHints)
{
    EditorRig rig;
    // The setting is written before opening because opening the editor carries it into
    // shortcutHintsEnabled, a flag that lives outside any one editor.
    rig.settings().set(ovra::ids::showShortcutHints, false);
    auto& editor = rig.open();
    EXPECT_FALSE(ovra::ui::shortcutHintsEnabled.load());
    auto& face = editor.machineView()->faceplate();
    // Numbers follow the button's index within a group: menu key 0 has 10 and menu key 3 has 13,
    // programming button 0 has 20 and button 7 has 27. The number pad differs, as its 0 has 39,
    // right after the 38 of its 9.
    const std::pair<ovra::ui::ButtonComponent*, int> hints[] = {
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
    };
    for (const auto& [button, key] : hints)
    {
        // An ASSERT is needed here, since the next line dereferences the optional key.
        ASSERT_TRUE(button->keyHint.key.has_value()) << button->getComponentID();
        EXPECT_EQ(*button->keyHint.key, key) << button->getComponentID();
    }
    // Closing and opening again on the same rig shows that the flag follows the setting in both
    // directions, not just from its starting value.
    rig.close();
    rig.settings().set(ovra::ids::showShortcutHints, true);
    rig.open();
    EXPECT_TRUE(ovra::ui::shortcutHintsEnabled.load());
}

// An update check's result that offers a version.
qoru::update::PublishedUpdate offeredUpdate(const char* version, const char* link)
{
    qoru::update::PublishedUpdate published;
    published.state = 2;
    published.offer = {version, link};
    return published;
}

TEST(PluginEditor, ShowsANewerVersionAboveTheFooterUntilDismissed)
{
    EditorRig rig;
    // The dismissed version is older than the 3.0.2 offered below, so it must not hold the bar
    // back.
    rig.settings().set(ovra::ids::updateDismissedVersion, "3.0.1");
    auto& editor = rig.open();
    // The source is replaced before the timer callback, which asks it for a result; the answer
    // comes from this lambda and not from a real check.
    editor.overlays().updateSource = [] { return offeredUpdate("3.0.2", "https://example.invalid/release"); };
    editor.setSize(1200, 880);
    editor.timerCallback();
    auto& bar = editor.overlays().updateBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.message().getText(), "Ovra 3.0.2 is available.");
    EXPECT_EQ(bar.actionButton().getButtonText(), "Download");
    EXPECT_TRUE(bar.actionButton().isEnabled());
    // On the scaled machine: its bottom on the footer's top, as wide as the machine.
    auto& view = *editor.machineView();
    // The footer sits inside the scaled machine, so its top is mapped into the editor's
    // coordinates. The result may be fractional while the bar has whole-pixel bounds, hence the
    // tolerance of one pixel.
    const auto footerTop = editor.getLocalPoint(&view.footer(), juce::Point<float>()).y;
    EXPECT_NEAR(bar.getBottom(), footerTop, 1.0f);
    EXPECT_EQ(bar.getHeight(), 24);
    EXPECT_NEAR(bar.getWidth(), editor.machineArea().getWidth(), 1.0f);
    EXPECT_NEAR(bar.getX(), editor.machineArea().getX(), 1.0f);
    ComponentSnapshot::renderAndWrite(editor, "plugin-editor-update-bar");

    juce::StringArray opened;
    // Replacing openUrl records the address and keeps a browser from being launched by the test.
    editor.openUrl = [&](const juce::String& address) { opened.add(address); };
    bar.actionButton().triggerClick();
    bar.dismissButton().triggerClick();
    // A button's click is a message of its own.
    EXPECT_TRUE(ovra::test::realinput::waitFor([&] { return !opened.isEmpty() && !bar.isVisible(); }))
        << "both clicks were taken";
    // The address opened is the editor's own download page, not the link that came with the offer.
    EXPECT_EQ(opened, juce::StringArray{ovra::ui::PluginEditor::downloadPageUrl()});
    EXPECT_TRUE(ovra::ui::PluginEditor::downloadPageUrl().endsWith("/en/downloads"));
    EXPECT_FALSE(bar.isVisible());
    // Dismissing stores the offered version over the earlier 3.0.1. The source still offers 3.0.2,
    // so the next callback compares it with this value and leaves the bar hidden.
    EXPECT_EQ(rig.settings().get(ovra::ids::updateDismissedVersion).toString(), "3.0.2");
    editor.timerCallback();
    EXPECT_FALSE(bar.isVisible()) << "a dismissed version stays dismissed";
}

TEST(PluginEditor, NeverShowsTheBarInsideAnAuv3Host)
{
    EditorRig rig(juce::AudioProcessor::wrapperType_AudioUnitv3);
    auto& editor = rig.open();
    // No version has been dismissed on this rig, so the wrapper type is what keeps the bar away.
    editor.overlays().updateSource = [] { return offeredUpdate("9.0.0", "https://example.invalid/release"); };
    editor.timerCallback();
    EXPECT_FALSE(editor.overlays().updateBar().isVisible());
}

TEST(PluginEditor, OpensUnreadNewsOnceAndHidesTheRestWhileItCovers)
{
    EditorRig rig;
    // The help intro is marked as seen so that it plays no part in this test.
    rig.settings().set(ovra::ids::helpIntroSeen, true);
    // Two items with "a" already read leave "b" unread, which is enough for the overlay to open by
    // itself.
    ovra::test::CachedNewsClient news({{"a", "New kit pack"}, {"b", "Version 3 notes"}}, {"a"});
    ASSERT_TRUE(news.client.isDone());
    auto& editor = rig.open(&news.client);
    editor.timerCallback();
    auto* overlay = editor.overlays().newsOverlay();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_FALSE(news.client.hasUnread()) << "all marked read";
    EXPECT_EQ(overlay->getBounds(),
              ovra::ui::editorseam::machineArea(*editor.machineView()).getSmallestIntegerContainer());
    EXPECT_FALSE(editor.overlays().newsBackdrop().isVisible());
    EXPECT_TRUE(editor.isKeyboardInputBlocked());
    ComponentSnapshot::renderAndWrite(editor, "plugin-editor-news");

    overlay->closeButton().triggerClick();
    EXPECT_TRUE(ovra::test::realinput::waitFor([&] { return !overlay->isVisible(); }))
        << "the close was taken";
    // The new item "c" is unread, yet the editor has already used its one automatic opening, so
    // the callback must leave the overlay closed.
    news.client.publishItems({{"c", "2024-06-01", "Later", "s", "b", ""}});
    editor.timerCallback();
    EXPECT_FALSE(overlay->isVisible()) << "once per editor";

    // Portrait: the overlay covers the whole editor over its backdrop, and the rest is hidden
    // from screen readers until it closes.
    editor.setSize(560, 1000);
    // The overlay is opened directly, because the timer will not do it a second time in this
    // editor.
    editor.showNewsOverlay();
    EXPECT_EQ(overlay->getBounds(), editor.getLocalBounds());
    EXPECT_TRUE(editor.overlays().newsBackdrop().isVisible());
    EXPECT_LT(overlay->closeButton().getX(), overlay->getWidth() / 2) << "the close button on the left";
    EXPECT_FALSE(editor.machineView()->isAccessible());
    EXPECT_FALSE(editor.overlays().updateBar().isAccessible());
    EXPECT_TRUE(overlay->isAccessible());
    ComponentSnapshot::renderAndWrite(editor, "plugin-editor-news-portrait");
    overlay->closeButton().triggerClick();
    EXPECT_TRUE(ovra::test::realinput::waitFor([&] { return !overlay->isVisible(); }))
        << "the close was taken";
    EXPECT_FALSE(editor.overlays().newsBackdrop().isVisible());
    // Closing must undo the accessibility change as well; a machine view left inaccessible would
    // stay out of reach of screen readers.
    EXPECT_TRUE(editor.machineView()->isAccessible());
}

TEST(PluginEditor, EmptyOrReadNewsNeverOpensByItself)
{
    for (const bool empty : {true, false})
    {
        EditorRig rig;
        // The two cases are a feed with no items and a feed whose single item is already read;
        // neither has anything unread.
        ovra::test::CachedNewsClient news = empty ? ovra::test::CachedNewsClient()
                                                  : ovra::test::CachedNewsClient({{"a", "Old"}}, {"a"});
        auto& editor = rig.open(&news.client);
        editor.timerCallback();
        EXPECT_FALSE(editor.overlays().newsOverlay()->isVisible()) << empty;
    }
}

TEST(PluginEditor, TheHelpIntroShowsOnceUntilGotItOrHelpMode)
{
    // Declared first, so it is destroyed last, after the desktop window and the rig.
    ovra::test::xtest::KeyboardTurn turn;
    EditorRig rig;
    auto& editor = rig.open();
    editor.setSize(1200, 880);
    ovra::test::EditorOnDesktop desktop(editor);
    editor.timerCallback();
    ASSERT_TRUE(editor.overlays().isHelpIntroShowing());
    EXPECT_EQ(editor.overlays().helpBubbles().introAnchor(), &editor.machineView()->header().helpButton);

    // Entering help mode counts as having seen the intro: it hides at once and the setting is
    // written without "Got it" being pressed.
    editor.getHelpModeViewModel().setHelpMode(true);
    EXPECT_FALSE(editor.overlays().isHelpIntroShowing());
    EXPECT_TRUE(static_cast<bool>(rig.settings().get(ovra::ids::helpIntroSeen)));
    editor.getHelpModeViewModel().setHelpMode(false);
    editor.timerCallback();
    EXPECT_FALSE(editor.overlays().isHelpIntroShowing()) << "seen once, never again";

    // "Got it" while nothing shows writes nothing.
    rig.settings().set(ovra::ids::helpIntroSeen, false);
    // The dismissal callback is called directly while the intro is hidden, so the setting must
    // stay false.
    editor.overlays().helpBubbles().onIntroDismissed();
    EXPECT_FALSE(static_cast<bool>(rig.settings().get(ovra::ids::helpIntroSeen)));
    // Clearing the setting brings the intro back in the same editor. Unlike the news overlay, it
    // depends on the stored setting and not on a once-per-editor limit.
    editor.timerCallback();
    ASSERT_TRUE(editor.overlays().isHelpIntroShowing());
    editor.overlays().helpBubbles().onIntroDismissed();
    EXPECT_FALSE(editor.overlays().isHelpIntroShowing());
    EXPECT_TRUE(static_cast<bool>(rig.settings().get(ovra::ids::helpIntroSeen)));
}

TEST(PluginEditor, TheManualAndDownloadAddressesShareTheSite)
{
    EXPECT_TRUE(ovra::ui::PluginEditor::manualUrl().startsWith("https://"));
    EXPECT_TRUE(ovra::ui::PluginEditor::manualUrl().endsWith("/en/manuals/ovra/"));
    // Catches a doubled slash where the site's base and the "/en/..." path are joined.
    EXPECT_FALSE(ovra::ui::PluginEditor::manualUrl().contains("//en"));
    // Cutting both addresses before "/en/" leaves the site's base, which must be equal for the
    // two.
    EXPECT_EQ(ovra::ui::PluginEditor::manualUrl().upToFirstOccurrenceOf("/en/", false, false),
              ovra::ui::PluginEditor::downloadPageUrl().upToFirstOccurrenceOf("/en/", false, false));
}
} // namespace

// The first-run help intro and the MIDI learn card, rendered at both shapes: the intro never
// covers the card (its second line and close cross); it moves clear of it or gives way, and
// comes back when the card goes.
TEST(PluginEditor, TheHelpIntroNeverCoversTheMidiLearnCard)
{
    for (const auto size : {juce::Point<int>(894, 671), juce::Point<int>(700, 1000)})
    {
        EditorRig rig;
        auto& editor = rig.open();
        editor.setSize(size.x, size.y);
        // The setting is cleared after opening and resizing, so the tick below decides about the
        // intro at the final size.
        rig.settings().set(ovra::ids::helpIntroSeen, false);
        editor.overlays().tick();
        // Upright, neither the help button nor the views button shows: no intro, nothing covered.
        if (editor.helpIntroAnchor() == nullptr)
        {
            EXPECT_FALSE(editor.overlays().isHelpIntroShowing()) << size.toString();
            continue;
        }
        ASSERT_TRUE(editor.overlays().isHelpIntroShowing()) << size.toString();
        auto* intro = editor.overlays().helpBubbles().introBubble();
        ASSERT_NE(intro, nullptr);
        ASSERT_TRUE(intro->isVisible());

        rig.processor().getMidiAssignController().setAssignMode(true);
        editor.overlays().tick();
        auto* assign = editor.machineView()->assignOverlay();
        ASSERT_NE(assign, nullptr);
        ASSERT_TRUE(assign->showsBanner()) << size.toString();
        // The card's bounds are relative to the assign overlay and the intro's to the help
        // bubbles. Both are mapped into the editor, as rectangles in different coordinates can't
        // be compared.
        const auto card = editor.getLocalArea(assign, assign->bannerBounds());
        const auto introArea = editor.getLocalArea(&editor.overlays().helpBubbles(), intro->getBounds());
        ovra::test::ComponentSnapshot::renderAndWrite(editor, "editor-help-intro-midi-learn-" + size.toString());
        // Either way out is accepted: the intro may hide, or stay visible as long as the two
        // rectangles don't overlap.
        EXPECT_TRUE(!intro->isVisible() || !introArea.intersects(card))
            << size.toString() << ": intro " << introArea.toString() << " over card " << card.toString();

        rig.processor().getMidiAssignController().setAssignMode(false);
        editor.overlays().tick();
        // The bubble pointer fetched before the card appeared is used again here, so the test
        // relies on the same bubble object being kept throughout.
        EXPECT_TRUE(intro->isVisible()) << size.toString() << ": the intro is back once the card goes";
    }
}
