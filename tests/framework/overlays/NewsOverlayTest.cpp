/*
 * Drives the news overlay inside a small stage component, with a client that gets its items
 * straight from the test. Published items reach the rows through the overlay's poll, so the tests
 * pump messages until the row count changes. Clicks and key presses then go in, and the stage
 * records opened links and close calls. Sizes and colours are checked as exact pixels.
 */
#include "framework/overlays/NewsOverlay.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
using qoru::news::NewsItem;

// A client with published items and no thread: the overlay reads what the test publishes.
struct IdleStore : qoru::news::INewsStore
{
    std::optional<std::string> readCache() override { return std::nullopt; }
    void writeCache(const std::string&) override {}
    std::vector<std::string> readMarks() override { return {}; }
    void writeMarks(const std::vector<std::string>& ids) override { written = ids; }
    std::vector<std::string> written;
};

// Member order matters: the client takes a pointer to the store and the overlay a reference to the
// client, so each is built after what it uses and destroyed before it.
struct NewsStage : juce::Component
{
    NewsStage()
    {
        overlay.mOpenLink = [this](const std::string& link) { opened.push_back(link); };
        addAndMakeVisible(overlay);
        // addAndMakeVisible shows the overlay at once, so it is hidden again to start closed, as
        // show() expects.
        overlay.setVisible(false);
        setSize(400, 500);
    }
    void resized() override { overlay.setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    void show()
    {
        client.markAllRead();
        // Rebuilding here puts rows in place for items published earlier, without waiting for a
        // poll. The focus test relies on that when it takes rows()[0] right after show().
        overlay.rebuild();
        overlay.setVisible(true);
        overlay.startPolling();
    }

    IdleStore store;
    qoru::news::NewsFeedClient client{nullptr, &store, "", "ovra", {}};
    int closed = 0;
    std::vector<std::string> opened;
    qoru::ui::NewsOverlay overlay{client, [this] { ++closed; }};
};

// With no link given, the row has no "Read more" button to make room for.
NewsItem item(const std::string& id, const std::string& link = {})
{
    return {id, "2024-06-01", "Title " + id, "Summary of " + id, "Body", link};
}

TEST(NewsOverlay, RowsFollowTheItemsAndTheirLinks)
{
    NewsStage stage;
    UiDriver ui(stage);
    stage.show();
    EXPECT_TRUE(stage.overlay.emptyLabel().isVisible());
    EXPECT_EQ(stage.overlay.emptyLabel().getText(), "No news offline.");

    stage.client.publishItems({item("a"), item("b", "https://example.com/b")});
    // The overlay's poll picks the new items up.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return stage.overlay.rows().size() == 2u; }, 60.0));
    // The items arrived while the overlay was open, after show() had marked what was there, so the
    // marks must come from the refresh.
    EXPECT_EQ(stage.store.written, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(stage.overlay.rows()[0]->getHeight(), 76);
    // The link adds 30 pixels to the plain height of 76.
    EXPECT_EQ(stage.overlay.rows()[1]->getHeight(), 106);
    // The second row starts after the first and a gap of 14, at 90.
    EXPECT_EQ(stage.overlay.rows()[1]->getY(), 76 + 14);
    ComponentSnapshot::renderAndWrite(stage, "news-overlay");

    auto* readMore = stage.overlay.rows()[1]->readMoreButton.get();
    ASSERT_NE(readMore, nullptr);
    EXPECT_EQ(readMore->getTitle(), "Read more: Title b");
    // The button's centre is converted to stage coordinates, because the driver clicks on the
    // stage.
    ui.click(stage.getLocalPoint(readMore, readMore->getLocalBounds().getCentre()));
    EXPECT_EQ(stage.opened, (std::vector<std::string>{"https://example.com/b"}));

    stage.overlay.setHeaderMetrics(true, 48);
    // The new control size reaches existing rows at once, but their heights are checked only after
    // rebuild(). Rows are fetched anew each time, since a rebuild may replace them.
    EXPECT_EQ(stage.overlay.rows()[1]->controlSize, 48);
    stage.overlay.rebuild();
    EXPECT_EQ(stage.overlay.rows()[1]->getHeight(), 128);
    EXPECT_EQ(stage.overlay.rows()[1]->readMoreButton->getWidth(), 96);
    EXPECT_EQ(stage.overlay.rows()[1]->readMoreButton->getHeight(), 48);
    EXPECT_EQ(stage.overlay.closeButton().getX(), 16);
    // The title starts at 112, to the right of the close button at 16.
    EXPECT_EQ(stage.overlay.title().getX(), 84 + 12 + 16);
    ComponentSnapshot::renderAndWrite(stage, "news-overlay-touch");

    ui.click(ui.centreOf(stage.overlay.closeButton()));
    EXPECT_FALSE(stage.overlay.isVisible());
    EXPECT_EQ(stage.closed, 1);
}

TEST(NewsOverlay, EscapeClosesAndNewItemsMoveTheFocusToClose)
{
    NewsStage stage;
    UiDriver ui(stage);
    stage.client.publishItems({item("a", "https://example.com/a")});
    stage.show();
    // Puts the focus on a control inside a row, which the coming refresh replaces.
    stage.overlay.rows()[0]->readMoreButton->grabKeyboardFocus();
    stage.client.publishItems({item("a", "https://example.com/a"), item("c")});
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return stage.overlay.rows().size() == 2u; }, 60.0));
    // The focus has to land on a control that outlives the rows, or key presses would no longer
    // reach the overlay.
    EXPECT_TRUE(stage.overlay.closeButton().hasKeyboardFocus(false));

    // Escape with a modifier is left unhandled and closes nothing.
    EXPECT_FALSE(stage.overlay.keyPressed(
        juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(stage.overlay.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(stage.overlay.isVisible());
    // On the hidden overlay the key is still taken, but the close callback does not run a second
    // time.
    EXPECT_TRUE(stage.overlay.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(stage.closed, 1);
}

TEST(NewsOverlay, NarrowOverlayHasNoSeparatorAndNoListWidth)
{
    NewsStage stage;
    stage.overlay.setVisible(true);
    stage.setSize(30, 300);
    EXPECT_EQ(stage.overlay.list().getWidth(), 0);
    const auto image = ComponentSnapshot::render(stage);
    // Not one pixel across row 52 may differ from this colour; a separator drawn there would.
    EXPECT_EQ(ComponentSnapshot::countDiffering(image, {0, 52, 30, 1}, juce::Colour(0xFF1E1E1E)), 0);
}
} // namespace
