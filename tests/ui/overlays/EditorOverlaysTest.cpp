#include "ui/overlays/EditorOverlays.h"
#include "framework/feeds/FeedTexts.h"
#include "framework/feeds/JuceNewsFetcher.h"
#include "framework/feeds/JuceNewsStore.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "support/ComponentSnapshot.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using ovra::test::cannedBody;
using ovra::test::ComponentSnapshot;
using ovra::test::LoopbackHttpServer;
using ovra::test::UiDriver;

// An editor with a plain main view: the machine fills the window, the footer its last 56 px.
struct OverlayEditor : juce::Component, ovra::ui::IEditorOverlayHost
{
    // The order matters: the overlays have to exist before setSize(), and updateSource has to be
    // set before refreshUpdateNotice() asks for an offer.
    OverlayEditor(ovra::SettingsStore& settings, qoru::news::NewsFeedClient* client,
                  qoru::update::PublishedUpdate published = {})
    {
        mainView.setComponentID("mainView");
        addAndMakeVisible(mainView);
        helpButton.setComponentID("helpButton");
        mainView.addAndMakeVisible(helpButton);
        overlays =
            std::make_unique<ovra::ui::EditorOverlays>(*this, *this, helpMode, settings, client, false);
        // Captured by value, because the constructor parameter is gone by the time a later refresh
        // calls this.
        overlays->updateSource = [published] { return published; };
        // Addresses are collected instead of opened, so a click in a test starts no browser.
        overlays->openUrl = [this](const juce::String& url) { opened.add(url); };
        // Changing the size calls resized() at once, and that dereferences overlays. Moved above
        // make_unique, this line would use a null pointer.
        setSize(900, 600);
        overlays->refreshUpdateNotice();
    }

    void resized() override
    {
        mainView.setBounds(getLocalBounds());
        helpButton.setBounds(getWidth() - 60, 10, 36, 36);
        overlays->editorResized();
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF303030)); }

    juce::Rectangle<float> machineArea() override { return getLocalBounds().toFloat(); }
    // At the test size of 900 by 600 this gives 544.
    std::optional<int> footerTop() override { return getHeight() - 56; }
    bool isFullViewOpen() override { return false; }
    bool isMixerDeskVisible() override { return false; }
    bool isModalDialogShowing() override { return false; }
    bool isPortraitFullCover() override { return false; }
    juce::Component* helpIntroAnchor() override { return &helpButton; }
    ovra::ui::help::HelpContext helpContext() override { return {}; }
    bool wasPluginScanOffered() override { return false; }
    std::vector<juce::Rectangle<int>> cardsShown() override { return cards; }
    juce::Component* mainViewComponent() override { return &mainView; }

    juce::Component mainView;
    juce::TextButton helpButton{"?"};
    ovra::ui::help::HelpModeViewModel helpMode;
    juce::StringArray opened;
    std::vector<juce::Rectangle<int>> cards;
    // Declared last so that it is destroyed first, while the help mode, the child components and
    // the host it was given are still alive.
    std::unique_ptr<ovra::ui::EditorOverlays> overlays;
};

// The link is deliberately not what the first test expects to be opened: that address must end in
// /en/downloads, which this one does not.
qoru::update::PublishedUpdate offered(const std::string& version)
{
    qoru::update::PublishedUpdate published;
    published.state = 2;
    published.offer = {version, "https://example.com/get"};
    return published;
}

TEST(EditorOverlays, AnnouncesANewerReleaseUntilItIsDismissed)
{
    ovra::test::TempFolder temp;
    const auto file = temp.file("daw-Ovra.settings");
    {
        // The inner scopes end the first store before the second opens the same file, so the
        // dismissal has to travel through the file and not through memory.
        ovra::SettingsStore settings(file);
        // Marked as seen so that the first-run intro stays out of this test.
        settings.set(ovra::ids::helpIntroSeen, true);
        OverlayEditor editor(settings, nullptr, offered("3.0.1"));
        UiDriver ui(editor);
        auto& bar = editor.overlays->updateBar();
        ASSERT_TRUE(bar.isVisible());
        EXPECT_EQ(bar.message().getText(), "Ovra 3.0.1 is available.");
        // The bar sits directly on the footer: 600 - 56 puts the footer at 544, and the bar's
        // height of 24 puts its top at 520.
        EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 600 - 56 - 24, 900, 24));
        EXPECT_TRUE(bar.actionButton().isEnabled());
        ComponentSnapshot::renderAndWrite(editor, "editor-update-bar");

        // The driver works in editor coordinates, so the button's own centre is converted first.
        ui.click(editor.getLocalPoint(&bar.actionButton(), bar.actionButton().getLocalBounds().getCentre()));
        ASSERT_EQ(editor.opened.size(), 1);
        EXPECT_TRUE(editor.opened[0].endsWith("/en/downloads"));
        ui.click(
            editor.getLocalPoint(&bar.dismissButton(), bar.dismissButton().getLocalBounds().getCentre()));
        EXPECT_FALSE(bar.isVisible());
        // The version is stored rather than a plain flag. That is why 3.0.1 stays hidden below
        // while 3.0.2 is announced again.
        EXPECT_EQ(settings.get(ovra::ids::updateDismissedVersion).toString(), "3.0.1");
    }
    {
        ovra::SettingsStore settings(file);
        settings.load();
        OverlayEditor again(settings, nullptr, offered("3.0.1"));
        EXPECT_FALSE(again.overlays->updateBar().isVisible());
        OverlayEditor newer(settings, nullptr, offered("3.0.2"));
        EXPECT_TRUE(newer.overlays->updateBar().isVisible());
        EXPECT_EQ(newer.overlays->updateBar().message().getText(), "Ovra 3.0.2 is available.");
    }
}

// Gives up after 12000 sleeps of 5 ms, which is at least 60 seconds, and then returns false so
// that the caller's ASSERT stops the test.
bool waitForDone(const qoru::news::NewsFeedClient& client)
{
    // Polled without delivering messages: the editor is made after the client is done.
    for (int i = 0; i < 12000 && !client.isDone(); ++i)
        std::this_thread::sleep_for(5ms);
    return client.isDone();
}

std::string bytesOf(const juce::File& file)
{
    // The result of the load is not checked: a file that is missing leaves the block empty, and
    // the comparison in the test then fails.
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

TEST(EditorOverlays, UnreadNewsOpensOnceByItselfAndTheCacheServesTheNextRun)
{
    ovra::test::TempFolder temp;
    ovra::SettingsStore settings(temp.file("daw-Ovra.settings"));
    settings.set(ovra::ids::helpIntroSeen, true);
    const auto folder = temp.file("Velmor Systems");
    // The older item comes first in the feed, so finding "First" in row 0 shows that the rows are
    // ordered newest first and not in feed order. One item has a link and the other has none.
    const std::string feed = R"({"schemaVersion":1,"items":[)"
                             R"({"id":"b-news","publishedAt":"2024-05-01","link":"https://example.com/b",)"
                             R"("text":{"en":{"title":"Second","summary":"Two","body":"Body two"}}},)"
                             R"({"id":"a-news","publishedAt":"2024-06-01",)"
                             R"("text":{"en":{"title":"First","summary":"One","body":"Body one"}}}]})";
    {
        LoopbackHttpServer server;
        server.serve("/feeds/news.json", cannedBody(feed));
        qoru::news::JuceNewsFetcher fetcher;
        qoru::news::JuceNewsStore store(folder, "ovra");
        qoru::news::NewsFeedClient client(&fetcher, &store, server.url("").toString(false).toStdString(),
                                          "ovra", {});
        client.start();
        ASSERT_TRUE(waitForDone(client));

        OverlayEditor editor(settings, &client);
        UiDriver ui(editor);
        // Opening by itself happens on a tick, not while the editor is being built.
        editor.overlays->tick();
        auto* news = editor.overlays->newsOverlay();
        ASSERT_NE(news, nullptr);
        EXPECT_TRUE(news->isVisible());
        ASSERT_EQ(news->rows().size(), 2u);
        EXPECT_EQ(news->rows()[0]->titleLabel.getText(), "First");
        ComponentSnapshot::renderAndWrite(editor, "editor-news-overlay");
        // The cache has to hold the served body byte for byte, not a rewritten form of it.
        EXPECT_EQ(bytesOf(store.cacheFile()), feed);
        // Both items are already marked as read while the overlay is still open, so closing it is
        // not what marks them.
        EXPECT_EQ(bytesOf(store.readMarksFile()), "a-news\nb-news\n");

        ui.click(
            editor.getLocalPoint(&news->closeButton(), news->closeButton().getLocalBounds().getCentre()));
        EXPECT_FALSE(news->isVisible());
        // A further tick must not bring the closed overlay back.
        editor.overlays->tick();
        EXPECT_FALSE(news->isVisible());
    }

    // The server is gone: the cached items are there on request, nothing opens by itself.
    qoru::news::JuceNewsFetcher fetcher;
    // The same folder and name as in the first run, which is how this store finds the earlier
    // cache and read marks.
    qoru::news::JuceNewsStore store(folder, "ovra");
    qoru::news::NewsFeedClient client(&fetcher, &store, "http://127.0.0.1:9", "ovra", {});
    client.start();
    // The client has to report done even when its fetch brings nothing, or this wait would run to
    // its limit.
    ASSERT_TRUE(waitForDone(client));
    OverlayEditor editor(settings, &client);
    UiDriver ui(editor);
    editor.overlays->tick();
    auto* news = editor.overlays->newsOverlay();
    EXPECT_FALSE(news->isVisible());
    // True although the overlay is hidden, so this must not be read as "the overlay is open now".
    EXPECT_TRUE(editor.overlays->wasNewsAutoShown());
    editor.overlays->showNewsOverlay();
    EXPECT_TRUE(news->isVisible());
    EXPECT_EQ(news->rows().size(), 2u);
}

TEST(EditorOverlays, FirstRunIntroPointsAtHelpUntilGotIt)
{
    ovra::test::TempFolder temp;
    ovra::SettingsStore settings(temp.file("daw-Ovra.settings"));
    // The settings are fresh, so helpIntroSeen is unset and the first tick brings up the intro.
    OverlayEditor editor(settings, nullptr);
    UiDriver ui(editor);
    editor.overlays->tick();
    ASSERT_TRUE(editor.overlays->isHelpIntroShowing());
    auto* intro = editor.overlays->helpBubbles().introBubble();
    ASSERT_NE(intro, nullptr);
    ComponentSnapshot::renderAndWrite(editor, "editor-help-intro");
    auto* gotIt = ComponentSnapshot::findById(*intro, "helpIntroGotIt");
    ASSERT_NE(gotIt, nullptr);
    ui.click(editor.getLocalPoint(gotIt, gotIt->getLocalBounds().getCentre()));
    EXPECT_FALSE(editor.overlays->isHelpIntroShowing());
    // The dismissal is written to the settings as well as hiding the bubble.
    EXPECT_TRUE(static_cast<bool>(settings.get(ovra::ids::helpIntroSeen)));
    editor.overlays->tick();
    EXPECT_FALSE(editor.overlays->isHelpIntroShowing());
}

// A card where the intro stands: the intro takes another side of its anchor clear of it; with
// no side clear it gives way, and it is back once the cards go.
TEST(EditorOverlays, TheFirstRunIntroKeepsClearOfTheCardsOrGivesWay)
{
    ovra::test::TempFolder temp;
    ovra::SettingsStore settings(temp.file("daw-Ovra.settings"));
    OverlayEditor editor(settings, nullptr);
    editor.overlays->tick();
    ASSERT_TRUE(editor.overlays->isHelpIntroShowing());
    auto* intro = editor.overlays->helpBubbles().introBubble();
    ASSERT_NE(intro, nullptr);
    // The undisturbed position, against which the later steps compare.
    const auto first = intro->getBounds();

    // A card over the intro's left half: the intro moves where it covers none, or gives way.
    editor.cards = {first.withWidth(first.getWidth() / 2)};
    editor.overlays->tick();
    ComponentSnapshot::renderAndWrite(editor, "editor-help-intro-beside-a-card");
    // Either outcome passes: a hidden intro, or a visible one that does not overlap the card.
    EXPECT_TRUE(!intro->isVisible() || !intro->getBounds().intersects(editor.cards[0])) << intro->getBounds().toString();
    // A card below the help button only: left of it is clear, where the intro stays.
    editor.cards = {juce::Rectangle<int>(first.getRight(), first.getBottom(), 100, 40)};
    editor.overlays->tick();
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(intro->getBounds(), first);

    editor.cards = {editor.getLocalBounds()};
    editor.overlays->tick();
    EXPECT_FALSE(intro->isVisible()) << "a card everywhere: the intro gives way";
    // Two states are kept apart here: the bubble can be invisible while the intro still counts as
    // showing. Only the latter lets it come back once the cards are cleared.
    EXPECT_TRUE(editor.overlays->isHelpIntroShowing()) << "it is not dismissed";

    editor.cards.clear();
    editor.overlays->tick();
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(intro->getBounds(), first);
}
} // namespace
