/*
 * Feeds announced versions to the update notice's view model and checks when it shows, what it
 * says and whom it tells. The dismissed version lives in a string of the test, which the model
 * reads and writes through two callbacks. Setting info is not enough: refresh() works out the
 * visibility from it.
 */
#include "framework/feeds/UpdateNoticeViewModel.h"

#include <gtest/gtest.h>

namespace
{
using qoru::update::UpdateNoticeViewModel;

struct CountingListener : UpdateNoticeViewModel::Listener
{
    int changes = 0;
    void updateNoticeChanged() override { ++changes; }
};

// The callbacks hold the caller's string by reference, so it must outlive the model; a dismissal
// can be read back from it.
UpdateNoticeViewModel::Options optionsWith(juce::String& dismissed)
{
    UpdateNoticeViewModel::Options options;
    options.readDismissedVersion = [&dismissed] { return dismissed; };
    options.storeDismissedVersion = [&dismissed](const juce::String& v) { dismissed = v; };
    options.downloadUrl = "https://example.invalid/en/downloads";
    return options;
}

TEST(UpdateNoticeViewModel, VisibleOnlyForAVersionNewerThanTheDismissedOne)
{
    struct Case
    {
        const char* announced;
        const char* dismissed;
        bool visible;
    };
    // A pre-release ranks below its release, so a dismissed 3.1.0 also hides 3.1.0-beta.2. An
    // unreadable or empty dismissed version hides nothing, while an unreadable announced one is
    // not shown.
    const Case cases[] = {{"3.1.0", "3.1.0", false},        {"3.1.0", "3.0.9", true},
                          {"3.1.0", "3.2.0", false},        {"3.1.0-beta.2", "3.1.0-beta.1", true},
                          {"3.1.0-beta.2", "3.1.0", false}, {"3.1.0", "letters", true},
                          {"3.1.0", "", true},              {"not.a.version", "", false}};
    for (const auto& c : cases)
    {
        juce::String dismissed = c.dismissed;
        UpdateNoticeViewModel model(optionsWith(dismissed));
        model.info = {true, c.announced, {}};
        model.refresh();
        EXPECT_EQ(model.isVisible(), c.visible) << c.announced << " / " << c.dismissed;
    }
}

TEST(UpdateNoticeViewModel, DismissHidesAndListenersHearOnlyChanges)
{
    juce::String dismissed;
    UpdateNoticeViewModel model(optionsWith(dismissed));
    CountingListener listener;
    model.addListener(&listener);
    model.info = {true, "3.1.0", {}};
    model.refresh();
    // The second refresh finds nothing new, so the count stays at one.
    model.refresh();
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(model.text(), "Ovra 3.1.0 is available.");
    EXPECT_EQ(model.buttonText(), "Download");
    EXPECT_EQ(model.link(), "https://example.invalid/en/downloads");

    EXPECT_TRUE(model.hasUnannouncedNotice());
    model.markAnnounced();
    EXPECT_FALSE(model.hasUnannouncedNotice());

    // Dismissing stores the announced version and tells the listener once. A total of two also
    // shows that markAnnounced() sent no change.
    model.dismiss();
    EXPECT_FALSE(model.isVisible());
    EXPECT_EQ(dismissed, "3.1.0");
    EXPECT_EQ(listener.changes, 2);
    // The listener is destroyed before the model, being declared after it, so it is taken off
    // first.
    model.removeListener(&listener);

    auto suppressed = optionsWith(dismissed);
    suppressed.suppressed = true;
    UpdateNoticeViewModel hidden(suppressed);
    // 9.0.0 is newer than the dismissed 3.1.0, so only the suppressed option can keep this notice
    // hidden.
    hidden.info = {true, "9.0.0", {}};
    hidden.refresh();
    EXPECT_FALSE(hidden.isVisible());
}

TEST(UpdateNoticeViewModel, JoinUrlKeepsExactlyOneSlash)
{
    // Blanks around the base and its extra slashes go; a blank base gives an empty string, not a
    // bare path.
    EXPECT_EQ(qoru::update::joinUrl(" https://example.invalid// ", "/en/downloads"),
              "https://example.invalid/en/downloads");
    EXPECT_EQ(qoru::update::joinUrl("   ", "/en/downloads"), "");
}

} // namespace
