/*
 * Checks how window placement and the recent project list pass through a settings file and come
 * back. Each call of settingsIn opens the same file name in a test's temporary folder, so a second
 * call acts as a later run or another writer that sees only what reached the disk. The placement
 * tests set keys or call storeWindowPlacement, then compare what restoredWindowPlacement makes of
 * them for given displays. The recent list tests work on real files, because entries are kept or
 * dropped by what exists on disk. Two tests block a save, one with a file size cap and one with a
 * held lock, and expect a false result and no trace of the new values.
 */
#include "app/WindowSettings.h"

#include "platform/SettingsFileAccess.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"
#include "processor/settings/SettingsStore.h"
#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedFileSizeCap.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <thread>
#include <vector>

namespace
{
using ovra::test::TempFolder;

// Two objects made for one temp folder share the file but not their values: a PropertiesFile reads
// the file when it is constructed, so what is saved afterwards shows up only in an object made
// later.
std::unique_ptr<juce::PropertiesFile> settingsIn(const TempFolder& temp)
{
    auto options = ovra::settingsFileOptions();
    return std::make_unique<juce::PropertiesFile>(temp.file("daw-Ovra.settings"), options);
}

// Makes a file so that existence checks pass; its content has no meaning. The parent folder comes
// first, since names such as projects/s1.ovra lie in a folder that does not exist yet.
juce::File touch(const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText("x");
    return file;
}

TEST(WindowSettings, RestoredPlacementFollowsTheStoredKeys)
{
    const std::vector<juce::Rectangle<int>> display{{0, 0, 1920, 1080}};
    struct Case
    {
        const char* what;
        std::map<juce::String, juce::var> stored;
        // When this is true only the size in bounds matters: the expected corner is then 0, 0,
        // whatever corner was stored.
        bool centred;
        juce::Rectangle<int> bounds;
    };
    // A stored size is limited first, then cut to the display, and last the corner is moved so the
    // whole window fits. Width 300 is raised to 560, and height 5000 ends at 1080, which forces y
    // from 20 to 0. For the window hanging over the edge, 1500 + 894 = 2394 passes 1920, so x
    // becomes 1920 - 894 = 1026, and y becomes 1080 - 671 = 409. A window that touches no display
    // is centred but keeps its size. A missing width or height falls back to 894 or 671 on its
    // own.
    const Case cases[] = {
        {"first start", {}, true, {0, 0, 894, 671}},
        {"sizes clamped, then cut to the display", {{"windowX", 10}, {"windowY", 20}, {"windowWidth", 300},
                                                    {"windowHeight", 5000}}, false, {10, 0, 560, 1080}},
        {"only both -1 centre", {{"windowX", -1}, {"windowY", 200}, {"windowWidth", 900}, {"windowHeight", 700}},
         false, {0, 200, 900, 700}},
        {"off every display", {{"windowX", 5000}, {"windowY", 5000}, {"windowWidth", 1000}, {"windowHeight", 800}},
         true, {0, 0, 1000, 800}},
        {"from a larger display", {{"windowX", -157}, {"windowY", 40}, {"windowWidth", 2234}, {"windowHeight", 1300}},
         false, {0, 0, 1920, 1080}},
        {"hanging over the edge", {{"windowX", 1500}, {"windowY", 900}, {"windowWidth", 894}, {"windowHeight", 671}},
         false, {1026, 409, 894, 671}},
        // Corners whose far edges do not fit an int, and one written past an int.
        {"a corner near the largest int", {{"windowX", 2147483000}, {"windowY", 10}, {"windowWidth", 1000}},
         true, {0, 0, 1000, 671}},
        {"a corner near the smallest int", {{"windowX", 10}, {"windowY", -2147483000}, {"windowHeight", 800}},
         true, {0, 0, 894, 800}},
        {"a corner past an int", {{"windowX", "99999999999"}, {"windowY", "-99999999999"}}, true, {0, 0, 894, 671}},
    };
    for (const auto& c : cases)
    {
        // A new folder for each case keeps the keys of one case out of the next, which matters
        // where a case leaves some keys unset.
        TempFolder temp;
        auto settings = settingsIn(temp);
        // The values go in through the object in memory, and the restore reads that same object,
        // so no save is needed in between.
        for (const auto& [key, value] : c.stored)
            settings->setValue(key, value);
        const auto placement = ovra::app::restoredWindowPlacement(settings.get(), display);
        EXPECT_EQ(placement.centred, c.centred) << c.what;
        EXPECT_EQ(placement.bounds, c.bounds) << c.what;
        EXPECT_FALSE(placement.fullscreen) << c.what;
    }
    // Having no settings object at all is allowed and gives the same answer as a first start.
    const auto none = ovra::app::restoredWindowPlacement(nullptr, display);
    EXPECT_TRUE(none.centred);
    EXPECT_EQ(none.bounds.getWidth(), 894);
}

// With two displays the window goes on the one that holds most of it, inside its user area
// (here a panel takes the top 30 px of the second, smaller display).
TEST(WindowSettings, AStoredWindowIsPlacedInsideTheDisplayItOpensOn)
{
    TempFolder temp;
    auto settings = settingsIn(temp);
    // The stored window spans x from 2000 to 4234, so it misses the first display, which ends at
    // 1920, and goes on the second. Its size of 2234 x 1200 is cut to 1280 x 994. At full width
    // and height only the display's own corner fits, so 2000, 10 becomes 1920, 30.
    const std::vector<juce::Rectangle<int>> displays{{0, 0, 1920, 1080}, {1920, 30, 1280, 994}};
    for (const auto& [key, value] : std::map<juce::String, juce::var>{
             {"windowX", 2000}, {"windowY", 10}, {"windowWidth", 2234}, {"windowHeight", 1200}})
        settings->setValue(key, value);
    const auto placement = ovra::app::restoredWindowPlacement(settings.get(), displays);
    EXPECT_FALSE(placement.centred);
    EXPECT_EQ(placement.bounds, juce::Rectangle<int>(1920, 30, 1280, 994));
}

TEST(WindowSettings, StoredPlacementSurvivesOtherWritersAndComesBack)
{
    TempFolder temp;
    auto settings = settingsIn(temp);
    // Another writer stores a value after this file was read: the window's write keeps it.
    {
        // A second object on the same file plays the other writer. It must save before the block
        // ends, so that the value is on disk and still unknown to the first object.
        auto other = settingsIn(temp);
        other->setValue("machineSettings", "kept");
        ASSERT_TRUE(ovra::platform::savePropertiesFile(*other, other->getFile(), "Test"));
    }
    ASSERT_TRUE(ovra::app::storeWindowPlacement(*settings, {40, 50, 1200, 800}, true));

    // Read through a new object, since the first one could answer from memory without anything
    // having been saved.
    auto reread = settingsIn(temp);
    EXPECT_EQ(reread->getValue("machineSettings"), "kept");
    const auto placement = ovra::app::restoredWindowPlacement(reread.get(), {{0, 0, 1920, 1080}});
    EXPECT_FALSE(placement.centred);
    EXPECT_EQ(placement.bounds, juce::Rectangle<int>(40, 50, 1200, 800));
    // The flag is stored beside the bounds and does not change them, so the normal size is still
    // known for a window that was closed in fullscreen.
    EXPECT_TRUE(placement.fullscreen);
}

// A save the disk cuts short keeps the whole old file, and says it failed; nothing saves the cut
// values later behind the program's back.
TEST(WindowSettings, ASaveOntoAFullDiskKeepsTheOldFile)
{
    TempFolder temp;
    auto settings = settingsIn(temp);
    // Gives the file some content, so that there is something to lose and a size to derive the cap
    // from. The project itself does not exist; storing a path does not require it to.
    ASSERT_TRUE(ovra::app::storeRecentProject(*settings, "/projects/First.ovra"));
    const auto file = temp.file("daw-Ovra.settings");
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));

    {
        // Half the old size is less than the new content needs, so the write is sure to stop
        // partway. The cap covers just this block, and the reads and the later save run without
        // it.
        const ovra::test::ScopedFileSizeCap cap(static_cast<rlim_t>(before.getSize() / 2));
        ASSERT_TRUE(cap.active());
        EXPECT_FALSE(ovra::app::storeWindowPlacement(*settings, {40, 50, 1200, 800}, false));
    }
    settings.reset(); // the framework would save a file with unsaved changes here

    // The cap has ended by now, so a save made while the object was destroyed would have succeeded
    // and would show here as a difference.
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(after, before) << "the old file, byte for byte";
    EXPECT_EQ(temp.path().getNumberOfChildFiles(juce::File::findFiles), 1) << "no staging file left behind";

    // With room again, the next write goes through.
    settings = settingsIn(temp);
    // The object has to be a new one: the values that failed to save went away with the old one,
    // and this write starts from the file as it stands.
    ASSERT_TRUE(ovra::app::storeWindowPlacement(*settings, {40, 50, 1200, 800}, false));
    auto reread = settingsIn(temp);
    EXPECT_EQ(ovra::app::restoredWindowPlacement(reread.get(), {{0, 0, 1920, 1080}}).bounds,
              juce::Rectangle<int>(40, 50, 1200, 800));
}

// The write waits at most two seconds for the shared settings lock, then skips and says so.
TEST(WindowSettings, AWriteGivesUpWhenTheSettingsLockStaysTaken)
{
    TempFolder temp;
    auto settings = settingsIn(temp);
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    // The lock is re-entrant for the thread that owns it, so it has to be held by a thread other
    // than the writing one, or the write would simply get it.
    std::thread holder([&] {
        const juce::ScopedLock lock(ovra::settingsFileMutex());
        holding = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // holds until told
    });
    // The write must not start before the lock is really taken, or it could slip in first and
    // succeed.
    while (!holding)
        std::this_thread::yield();

    // The lock stays taken until the write has returned: it returns because it gave up, and
    // not before its two seconds. The limit only catches a write that waits for the lock.
    double waited = 0.0;
    // Starts as true so that the false expected below can only come from the write's own result.
    bool stored = true;
    auto write =
        std::async(std::launch::async,
                   [&]
                   {
                       const auto start = std::chrono::steady_clock::now();
                       stored = ovra::app::storeWindowPlacement(*settings, {1, 2, 900, 700}, false);
                       waited =
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                   });
    // Records whether the write came back while the lock was still held. The answer has to be
    // taken before release is set, because afterwards even a write that waits without limit would
    // return.
    const bool returned = write.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Releasing before the second wait lets a write stuck on the lock finish, so the test fails
    // instead of hanging. That wait also makes stored and waited, which are plain variables,
    // readable from this thread.
    release = true;
    write.wait();
    holder.join();
    EXPECT_TRUE(returned) << "the write waited for the lock";
    EXPECT_FALSE(stored);
    // Slightly under two seconds, to leave room for timer rounding.
    EXPECT_GE(waited, 1.9);
    // A new reader finds no key, so the skipped write left nothing on disk. With the holder
    // joined, the same settings object can then store normally.
    EXPECT_FALSE(settingsIn(temp)->containsKey("windowX"));

    EXPECT_TRUE(ovra::app::storeWindowPlacement(*settings, {1, 2, 900, 700}, false));
    EXPECT_EQ(settingsIn(temp)->getIntValue("windowX"), 1);
}

TEST(WindowSettings, RecentListPutsTheNewPathFirstAndDropsGoneOrSurplusEntries)
{
    TempFolder temp;
    juce::StringArray old;
    // Twelve entries, of which p3 and p4 are about to stop being files. Ten remain: p5 moves to
    // the front, then p0, p1, p2 and p6 to p11 keep their order, which puts p11 at index 9.
    for (int i = 0; i < 12; ++i)
        old.add(touch(temp.file("p" + juce::String(i) + ".ovra")).getFullPathName());
    temp.file("p3.ovra").deleteFile();
    temp.file("p4.ovra").deleteFile();
    temp.file("p4.ovra").createDirectory(); // became a folder

    const auto head = old[5];
    const auto list = ovra::platform::updatedRecentList(old, head);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[0], head);
    EXPECT_FALSE(list.contains(old[3]));
    EXPECT_FALSE(list.contains(old[4]));
    // The search starts at index 1, past the head, so it would find the old place of p5 if that
    // had been left in.
    EXPECT_EQ(list.indexOf(head, false, 1), -1); // never twice
    EXPECT_EQ(list[9], old[11]);

    // With no new path the list comes back as it was, and even the entries for p3 and p4 stay.
    // Dropping them is part of adding a path.
    EXPECT_EQ(ovra::platform::updatedRecentList(old, {}), old);
    // Lines are trimmed before the blank ones are dropped, so a carriage return left by a Windows
    // line end does not count as an entry.
    EXPECT_EQ(ovra::platform::splitNonEmptyLines("  /a \n\n\r\n /b"), juce::StringArray({"/a", "/b"}));
}

TEST(WindowSettings, OpenRecentCandidatesAreRecentEntriesThenOtherSavedProjects)
{
    TempFolder temp;
    const auto a = touch(temp.file("a.ovra"));
    const auto b = touch(temp.file("b.ovra"));
    const auto saved1 = touch(temp.file("projects/s1.ovra"));
    const auto saved2 = touch(temp.file("projects/s2.ovra"));
    // Of these six lines the relative path and the missing file are skipped, and the second a is a
    // repeat, which leaves a, b and saved1.
    const juce::StringArray lines{a.getFullPathName(), "relative.ovra", temp.file("gone.ovra").getFullPathName(),
                                  b.getFullPathName(), a.getFullPathName(), saved1.getFullPathName()};

    // The second list is appended without a check on disk, which is why unchecked.ovra is offered
    // though it was never created. Repeats are still removed across both lists, so saved1 keeps
    // its earlier place.
    const auto files = ovra::platform::existingFilesOf(lines, {saved1, saved2, temp.file("unchecked.ovra")});
    ASSERT_EQ(files.size(), 5);
    EXPECT_EQ(files[0], a);
    EXPECT_EQ(files[1], b);
    EXPECT_EQ(files[2], saved1);
    EXPECT_EQ(files[3], saved2);
    EXPECT_EQ(files[4], temp.file("unchecked.ovra"));
}

// A stored list longer than the program writes (by hand, or damaged) offers its first entries
// only, and each file once however often it is named.
TEST(WindowSettings, ALongStoredRecentListOffersItsFirstEntries)
{
    TempFolder temp;
    juce::StringArray lines;
    for (int i = 0; i < 3 * ovra::platform::maxRecentProjects; ++i)
        lines.add(touch(temp.file("p" + juce::String(i) + ".ovra")).getFullPathName());
    // The repeat uses up one of the lines that are looked at. If the limit were 10, the first ten
    // lines would be p0, p0, p1 to p8 and give nine files; p0 from the second list is a repeat,
    // and extra.ovra makes ten.
    lines.insert(1, lines[0]);
    const auto files = ovra::platform::existingFilesOf(lines, {temp.file("p0.ovra"), temp.file("extra.ovra")});
    ASSERT_EQ(files.size(), ovra::platform::maxRecentProjects);
    EXPECT_EQ(files[0], temp.file("p0.ovra"));
    EXPECT_EQ(files[1], temp.file("p1.ovra"));
    EXPECT_EQ(files[ovra::platform::maxRecentProjects - 2], temp.file("p" + juce::String(ovra::platform::maxRecentProjects - 2) + ".ovra"));
    EXPECT_EQ(files.getLast(), temp.file("extra.ovra"));
}

TEST(WindowSettings, RecordingAProjectStoresItAtTheHead)
{
    TempFolder temp;
    auto settings = settingsIn(temp);
    const auto a = touch(temp.file("a.ovra"));
    const auto b = touch(temp.file("b.ovra"));
    ASSERT_TRUE(ovra::app::storeRecentProject(*settings, a.getFullPathName()));
    ASSERT_TRUE(ovra::app::storeRecentProject(*settings, b.getFullPathName()));
    ASSERT_TRUE(ovra::app::storeRecentProject(*settings, a.getFullPathName()));
    // The value is one path per line, newest first. Storing a again moves it in front of b and
    // does not add a third line.
    EXPECT_EQ(settingsIn(temp)->getValue("recentProjects"), a.getFullPathName() + "\n" + b.getFullPathName());
}
// Open Recent finds projects in folders of any name: each is kept as the system's path (escaped
// where it is not text, a line break included), the settings file stays text, and a later run
// gets files the framework can open, beside the entries earlier versions wrote.
TEST(WindowSettings, OpenRecentFindsProjectsInFoldersOfAnyName)
{
    TempFolder temp;
    // The override is in place before the first path is converted or stored, and points inside the
    // temp folder.
    const ovra::test::ScopedEnvironment settingsFolder(ovra::platform::settingsFolderOverrideVariable,
                                                       temp.file("settings").getFullPathName().toRawUTF8());
    const auto plain = touch(temp.file("plain/Old.ovra"));
    {
        auto settings = settingsIn(temp);
        // Stored as the plain full path, without storedPathText, to stand for an entry written
        // before paths were escaped.
        ASSERT_TRUE(ovra::app::storeRecentProject(*settings, plain.getFullPathName()));
    }
    std::vector<std::string> reals;
    // The first three names are not valid UTF-8: a lead byte with nothing after it, a continuation
    // byte at the start, and a byte UTF-8 never uses. The fourth is valid text but would split a
    // list kept one path per line, and the last holds a percent sign that has to come back
    // unchanged.
    for (const auto* folderName : {"Caf\xe9", "\x83\x54\x83\x93", "\xc0 la carte", "two\nlines", "100%"})
    {
        ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), folderName));
        const auto real = ovra::test::oddPathIn(temp.path(), folderName) + "/Beat.ovra";
        const auto usable = ovra::platform::usablePathOfBytes(real);
        ASSERT_TRUE(usable.usable()) << folderName << ": " << usable.problem;
        ASSERT_TRUE(usable.file.replaceWithText("v"));
        auto settings = settingsIn(temp);
        // The usable file is turned back into stored text here, so the list does not depend on the
        // form of the path the framework needs to open it.
        ASSERT_TRUE(ovra::app::storeRecentProject(*settings, ovra::platform::storedPathText(usable.file)));
        reals.push_back(real);
    }
    ASSERT_TRUE(ovra::platform::utf8TextOfFile(temp.file("daw-Ovra.settings")).has_value());

    // Reads the file anew on each call, so the answer reflects what was saved and not what the
    // settings object below holds.
    const auto recent = [&temp]
    {
        return ovra::platform::existingFilesOf(
            ovra::platform::splitNonEmptyLines(settingsIn(temp)->getValue("recentProjects")), {});
    };
    auto settings = settingsIn(temp);
    const auto files = recent();
    ASSERT_EQ(files.size(), static_cast<int>(reals.size()) + 1);
    for (size_t i = 0; i < reals.size(); ++i)
    {
        // The list runs opposite to reals: with five folders, files[0] matches reals[4] and
        // files[4] matches reals[0]. The plain project was stored first and so sits last, at index
        // 5.
        const auto& file = files.getReference(static_cast<int>(reals.size() - 1 - i)); // newest first
        // The file's own path must be valid text for the framework, yet lead back to the exact
        // bytes of the folder name on disk.
        EXPECT_EQ(ovra::platform::pathBytesOf(file), reals[i]);
        EXPECT_TRUE(file.existsAsFile());
        EXPECT_TRUE(ovra::platform::utf8TextFromBytes(file.getFullPathName().toRawUTF8(),
                                                      std::strlen(file.getFullPathName().toRawUTF8())).has_value());
    }
    EXPECT_EQ(files.getLast(), plain) << "an entry of an earlier version";

    // Recording one of them again moves it to the head, once.
    ASSERT_TRUE(ovra::app::storeRecentProject(*settings, ovra::platform::storedPathText(files.getLast())));
    // The plain entry went to the head just before, so this one pushes it to second place. Both
    // were in the list already, so its length stays the same.
    ASSERT_TRUE(ovra::app::storeRecentProject(*settings, ovra::platform::storedPathText(files[2])));
    const auto again = recent();
    ASSERT_EQ(again.size(), files.size());
    EXPECT_EQ(again[0], files[2]);
    EXPECT_EQ(again[1], plain);
}
} // namespace
