// The rows' waveform pictures: the two bounded tables, the request queue, the pictures made from
// stored thumbnails, and a damaged stored thumbnail, which the browser clears once.
#include "library/WaveformBlob.h"
#include "support/ComponentSnapshot.h"
#include "ui/library/LibraryThumbnailCache.h"

#include "LibraryPanelRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::libraryui::ThumbnailCache;
using ovra::ui::libraryui::ThumbnailRequests;

TEST(LibraryThumbnailTables, TheImagesAndTheMissingMarksKeepTheirMostRecentlyUsed)
{
    ThumbnailCache cache;
    for (int64_t id = 1; id <= 129; ++id)
        cache.storeImage(id, juce::Image(juce::Image::ARGB, 1, 1, true));
    // The 129th image pushed out the least recently used one.
    EXPECT_EQ(cache.images.size(), 128u);
    EXPECT_FALSE(cache.images.contains(1));
    EXPECT_NE(cache.images.find(2), nullptr); // 2 is now the most recent
    cache.storeImage(130, {});
    EXPECT_TRUE(cache.images.contains(2));
    EXPECT_FALSE(cache.images.contains(3));

    // An id with an image is never marked missing; a marked id moves to the front again.
    cache.markMissing(2);
    EXPECT_FALSE(cache.missing.contains(2));
    for (int64_t id = 1000; id < 1000 + 8193; ++id)
        cache.markMissing(id);
    EXPECT_EQ(cache.missing.size(), 8192u);
    EXPECT_FALSE(cache.missing.contains(1000));
    cache.markMissing(1001);
    EXPECT_EQ(cache.missing.idsByRecency().front(), 1001);
    // A stored image takes the mark away; a changed thumbnail forgets both.
    cache.storeImage(1001, {});
    EXPECT_FALSE(cache.missing.contains(1001));
    cache.forget({1001, 1002, 99999});
    EXPECT_FALSE(cache.images.contains(1001));
    EXPECT_FALSE(cache.missing.contains(1002));
}

TEST(LibraryThumbnailTables, RequestsHaveNoDuplicatesAreServedNewestFirstAndKeepTheLast256)
{
    ThumbnailRequests requests;
    EXPECT_TRUE(requests.add(1));
    EXPECT_TRUE(requests.add(2));
    EXPECT_FALSE(requests.add(1));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.takeNewest(), std::optional<int64_t>(1));
    EXPECT_EQ(requests.takeNewest(), std::optional<int64_t>(2));
    EXPECT_FALSE(requests.takeNewest().has_value());
    for (int64_t id = 0; id < 300; ++id)
        requests.add(id);
    EXPECT_EQ(requests.size(), 256u);
    EXPECT_FALSE(requests.contains(43));
    EXPECT_TRUE(requests.contains(44));
    EXPECT_EQ(requests.takeNewest(), std::optional<int64_t>(299));
}

TEST(LibraryThumbnailTables, APictureIsScaledToItsLoudestPairButNoMoreThanOneOverThreeHundredths)
{
    const auto columnSpan = [](const juce::Image& image, int x)
    {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getAlpha() != 0)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        return std::pair<int, int>(top, bottom);
    };
    // Half scale: the pair (-0.5, 0.5) fills the height.
    const auto loud = ovra::ui::libraryui::renderThumbnailImage({{-0.5f, 0.5f}, {-0.25f, 0.25f}});
    EXPECT_EQ(columnSpan(loud, 10), std::make_pair(1, 38));
    EXPECT_EQ(columnSpan(loud, 200), std::make_pair(10, 29));
    EXPECT_EQ(loud.getPixelAt(10, 20), juce::Colour(0xFF9A9A9A));
    // Values all below 0.03 are scaled by 1 / 0.03: 0.015 reaches half way.
    const auto quiet = ovra::ui::libraryui::renderThumbnailImage({{-0.015f, 0.015f}});
    EXPECT_EQ(columnSpan(quiet, 100), std::make_pair(10, 29));
    // Zero pairs: a blank picture all the same.
    const auto blank = ovra::ui::libraryui::renderThumbnailImage({});
    EXPECT_EQ(blank.getWidth(), 256);
    EXPECT_EQ(columnSpan(blank, 0), std::make_pair(-1, -1));
}

struct LibraryThumbnails : ::testing::Test
{
    LibraryThumbnails()
    {
        const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3);
        rig.importFolder(corpus.root.getChildFile("Drums"), 3);
        rig.waitForThumbnails();
    }

    ovra::test::TempFolder sounds;
    ovra::test::LibraryBrowserRig rig;
};

TEST_F(LibraryThumbnails, AnUndecodableStoredThumbnailIsClearedOnceAndItsRowShowsTheCentreLine)
{
    const auto records = rig.store().queryRecords({});
    ASSERT_EQ(records.size(), 3u);
    const auto damaged = records.front().id;
    ovra::test::execLibrarySql(rig.temp.file("library.db"),
                               "UPDATE samples SET waveform_blob = x'E101FFFF00' WHERE id = " + juce::String(damaged));
    auto& view = rig.open(420, 900);
    rig.openNode("All Samples");
    // The test announces a changed thumbnail itself: the import thread's own announcements (of
    // the thumbnails it drew before and of the one it draws again) would forget the marks this
    // test reads at a time of their own. A write's round trip after the cut lets one already on
    // its way in first.
    rig.service().setThumbnailsChangedCallback({});
    rig.write([](ovra::library::LibraryStore&) {});

    // The first paint asks once per row, however often it paints.
    ovra::test::ComponentSnapshot::render(view);
    ovra::test::ComponentSnapshot::render(view);
    EXPECT_EQ(view.thumbnailRequests().size(), 3u);
    EXPECT_TRUE(view.isThumbnailPollRunning());
    ASSERT_TRUE(ovra::test::waitForLibrary([&view] { return !view.isThumbnailPollRunning(); }, 60000));
    EXPECT_TRUE(view.thumbnailCache().missing.contains(damaged));
    EXPECT_EQ(view.thumbnailCache().images.size(), 2u);
    // One poll cleared the damaged blob (NULL) on the import thread, which then draws the sound's
    // thumbnail again (only a cleared blob is drawn again). Waited for until drawn: a drawing
    // still on its way would land over the blob damaged again below.
    const std::vector<uint8_t> damagedBytes{0xE1, 0x01, 0xFF, 0xFF, 0x00};
    ASSERT_TRUE(ovra::test::waitForLibrary(
        [&]
        {
            const auto blob = rig.store().getWaveformBlob(damaged);
            return blob && *blob != damagedBytes && ovra::library::decodeWaveformBlob(*blob).has_value();
        },
        60000));
    // A missing id is not asked for again.
    ovra::test::ComponentSnapshot::render(view);
    EXPECT_TRUE(view.thumbnailRequests().empty());
    EXPECT_FALSE(view.isThumbnailPollRunning());

    // Damaged again and announced as changed: asked again, but cleared only once per browser.
    ovra::test::execLibrarySql(rig.temp.file("library.db"),
                               "UPDATE samples SET waveform_blob = x'00' WHERE id = " + juce::String(damaged));
    view.thumbnailsChanged({damaged});
    EXPECT_FALSE(view.thumbnailCache().missing.contains(damaged));
    ovra::test::ComponentSnapshot::render(view);
    ASSERT_TRUE(ovra::test::waitForLibrary([&view] { return !view.isThumbnailPollRunning(); }, 60000));
    EXPECT_TRUE(view.thumbnailCache().missing.contains(damaged));
    rig.write([](ovra::library::LibraryStore&) {});
    EXPECT_EQ(rig.store().getWaveformBlob(damaged), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{0}));

    // The end of an import run forgets the missing marks.
    view.importFinished({});
    EXPECT_EQ(view.thumbnailCache().missing.size(), 0u);
}
} // namespace
