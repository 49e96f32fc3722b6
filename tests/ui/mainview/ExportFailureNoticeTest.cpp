// An export of the main view that cannot be written: the LCD shows the failure with as much of
// its reason as its rows hold, and a notice holds the whole reason long enough to read it.
#include "support/FailingFolders.h"
#include "support/SampleLibraryCorpus.h"
#include "support/TempFolder.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mainview/MainViewToast.h"

#include "model/PadManager.h"
#include "padedit/UndoableSampleLoader.h"

#include <gtest/gtest.h>

namespace ovra::test
{
TEST(ExportFailureNotice, APadExportOntoAFullDiskIsToldWithItsReason)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setSize(894, 671);
    view.setVisible(true);
    TempFolder sounds;
    const auto sound = sounds.path().getChildFile("Snare 01.wav");
    ASSERT_TRUE(writeSoundFile(sound, "wav", makeDistinctSound(1, 44100, 2, 44100.0), 44100.0));
    bool loaded = false;
    rig.rig.processor().getSampleLoader().assignSampleToPadAsync(2, juce::URL(sound),
                                                                 [&](LoadResult result) { loaded = result.ok; });
    ASSERT_TRUE(rig.waitFor([&] { return loaded; }));

    const ScopedFullDisk full(sounds.path().getChildFile("full"));
    if (!full.usable())
        GTEST_SKIP() << "no memory file system to fill here";
    auto& toast = view.toast();
    ASSERT_TRUE(rig.document().exportPad(2, sounds.path().getChildFile("full/padx.wav")).ok);
    ASSERT_TRUE(rig.waitFor([&] { return toast.text().startsWith("Could not "); })) << toast.text();
    const auto told = toast.text();
    EXPECT_TRUE(told.contains("padx.wav") && told.contains(": the disk is full")) << told;
    EXPECT_TRUE(toast.isShowingNotice());
    EXPECT_EQ(rig.lcdRow(0), "Export failed");
    // The rows below carry the reason from its start, broken between words.
    juce::StringArray rows;
    for (int row = 1; row < 4; ++row)
        if (const auto text = rig.lcdRow(row); text.isNotEmpty())
            rows.add(text);
    const auto shown = rows.joinIntoString(" ").upToLastOccurrenceOf("~", false, false).trimEnd();
    EXPECT_GE(rows.size(), 2) << "the reason takes more than one row";
    EXPECT_TRUE(told.startsWith(shown)) << shown << " | " << told;
    EXPECT_FALSE(sounds.path().getChildFile("full/padx.wav").exists());
}
} // namespace ovra::test
