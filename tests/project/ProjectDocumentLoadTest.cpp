/*
 * Checks how a project document takes in files: opened in the background, opened at once,
 * recovered from a snapshot, or replaced by a new project. The tests mostly save a project first,
 * change the document, load the file back, then compare name, file, dirty flag, settings and the
 * order of listener events. Background loads report twice: open() says whether the load could
 * start, and the listener gets the outcome once waitForLoad() returns. openNow() gives its outcome
 * directly, so several tests run both ways on one file and expect the same message. Broken
 * archives are built by hand with makeZip.
 */
#include "DocumentTestFixture.h"
#include "ZipTestArchives.h"

#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "platform/Utf8Text.h"
#include "project/ProjectContainer.h"
#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/SanitizerBuild.h"

using namespace ovra;
using namespace ovra::project;

namespace
{
juce::ValueTree padZero(TestProjectProcessor& p)
{
    return p.model.padTree(0);
}
} // namespace

// The name is changed after the save so that the document is dirty and differs from the file.
// Without that, reading "Saved" back would not prove that anything was loaded.
TEST_F(DocumentTest, OpenLoadsOnThePoolAndAdoptsTheFile)
{
    const auto file = temp.file("Saved.ovra");
    processor.giveSound(0, "kick", 300);
    setName("Saved");
    ASSERT_TRUE(saveNow(file).ok);
    setName("Changed");
    ASSERT_TRUE(document->isDirty());

    listener.events.clear();
    ASSERT_TRUE(document->open(file).ok);
    EXPECT_TRUE(document->isLoading());
    // These two calls must come before waitForLoad(): a load in progress refuses a second load and
    // a save alike, and the refusal is returned at once.
    EXPECT_EQ(document->open(file).error, "A load is in progress");
    EXPECT_EQ(document->saveTo(file).error, "A load is in progress");
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(document->projectName(), "Saved");
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->getFile(), file);
    EXPECT_EQ(document->loadDone(), document->loadTotal());
    // dirty before: finishLoad announces the clean state, then loadFinished, then the adoption
    const std::vector<std::string> expected = {"state", "state", "loaded", "state"};
    EXPECT_EQ(listener.events, expected);
    EXPECT_EQ(processor.settings.get(ids::lastOpenedProject).toString(), file.getFullPathName());

    // clean before: loadFinished (old file still shown), then the adoption
    listener.events.clear();
    // The document already shows this file and is clean, so no clean state has to be announced and
    // the list is one "state" shorter than above.
    ASSERT_TRUE(document->open(file).ok);
    ASSERT_TRUE(waitForLoad());
    const std::vector<std::string> clean = {"state", "loaded", "state"};
    EXPECT_EQ(listener.events, clean);
}

TEST_F(DocumentTest, OpenOfAnUnreadableFileChangesNothing)
{
    const auto bad = temp.file("bad.ovra");
    ASSERT_TRUE(bad.replaceWithText("not a zip"));
    // Clean runs first because the edit made for the dirty round stays in the model. A failed load
    // must leave the flag as it was, in both directions: it may neither clear a real edit nor
    // invent one.
    for (const bool dirty : {false, true})
    {
        SCOPED_TRACE(dirty);
        if (dirty)
            padZero(processor).setProperty(ids::pitch, 5.0, nullptr);
        listener.events.clear();
        // open() succeeds even for a file that is no archive, because it only starts the load; the
        // error arrives through loadFailed.
        ASSERT_TRUE(document->open(bad).ok);
        ASSERT_TRUE(waitForLoad());
        EXPECT_EQ(listener.count("loadFailed"), 1);
        EXPECT_FALSE(listener.lastLoad.error.isEmpty());
        EXPECT_EQ(document->isDirty(), dirty);
        EXPECT_EQ(document->getFile(), juce::File());
    }
    // A missing file is reported by openNow() in its own result, with no load to wait for.
    const auto missing = document->openNow(temp.file("missing.ovra"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.startsWith("File not found: ")) << missing.error;
}

// A file that needs a newer reader is refused with the version it needs, the version of this
// program and what to do, on both roads of opening; a project of ours cut short is damaged.
TEST_F(DocumentTest, RefusedFilesSayWhyAndWhatToDo)
{
    const auto newer = temp.file("newer.ovra");
    const auto manifest = test::bytesOf("{\"format\": \"ovra-project\", \"formatVersion\": 99, "
                                        "\"minReaderVersion\": 99, \"state\": null}");
    // The archive itself is sound and holds just the manifest, so the refusal has to come from the
    // version numbers and not from a broken container.
    const auto zip = test::makeZip({{"project.json", manifest, 0}});
    ASSERT_TRUE(newer.replaceWithData(zip.getData(), zip.getSize()));
    const juce::String needsNewer = "Saved by newer Ovra\nneeds v99, reads v4\nThis is Ovra 3.0.0\nUpdate Ovra to open";

    const auto now = document->openNow(newer);
    EXPECT_FALSE(now.ok);
    EXPECT_EQ(now.error, needsNewer);
    listener.events.clear();
    ASSERT_TRUE(document->open(newer).ok);
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(listener.count("loadFailed"), 1);
    EXPECT_EQ(listener.lastLoad.error, needsNewer);

    ASSERT_TRUE(document->saveAs(temp.file("whole.ovra"), "Whole").ok);
    ASSERT_TRUE(waitForSave());
    juce::MemoryBlock whole;
    ASSERT_TRUE(temp.file("whole.ovra").loadFileAsData(whole));
    const auto cut = temp.file("cut.ovra");
    // A ZIP archive keeps its central directory at the end, so the first half of the bytes has
    // entries but no list of them. The message must still recognise it as a project and not call
    // it some unknown file.
    ASSERT_TRUE(cut.replaceWithData(whole.getData(), whole.getSize() / 2));
    const auto damaged = document->openNow(cut);
    EXPECT_FALSE(damaged.ok);
    EXPECT_EQ(damaged.error, "Damaged Ovra project\n(the file is incomplete)");
}

// A project whose project data is damaged says which file and what is wrong in plain words, on
// both roads of opening; the parser's own text is no part of it.
TEST_F(DocumentTest, ADamagedManifestIsToldWithItsFileAndLineNotTheParsersText)
{
    struct Case
    {
        const char* manifest;
        juce::String told;
    };
    const juce::String damaged = "\"Beat.ovra\" cannot be opened: its project data is damaged";
    const Case cases[] = {
        {"{\"format\": \"ovra-project\",\n  \"formatVersion\": 4,\n  \"state\": {\"type\" \"x\"}}", damaged + " (at line 3)"},
        {"[1, 2]", damaged},
        {"{\"formatVersion\": 4, \"minReaderVersion\": 1, \"state\": null}", damaged},
        {"{\"format\": \"ovra-project\", \"formatVersion\": 4, \"minReaderVersion\": 1, \"state\": null}", damaged},
    };
    const auto file = temp.file("Beat.ovra");
    for (const auto& c : cases)
    {
        const auto zip = test::makeZip({{"project.json", test::bytesOf(c.manifest), 0}});
        ASSERT_TRUE(file.replaceWithData(zip.getData(), zip.getSize()));
        // The same file is opened both ways, and both must give the same text.
        const auto now = document->openNow(file);
        EXPECT_FALSE(now.ok);
        EXPECT_EQ(now.error, c.told) << c.manifest;
        listener.events.clear();
        ASSERT_TRUE(document->open(file).ok);
        ASSERT_TRUE(waitForLoad());
        EXPECT_EQ(listener.count("loadFailed"), 1);
        EXPECT_EQ(listener.lastLoad.error, c.told) << c.manifest;
        for (const auto* parserWord : {"project.json", "error:", "JSON", "state`"})
            EXPECT_FALSE(now.error.contains(parserWord)) << now.error;
    }
}

TEST_F(DocumentTest, IncomingCopyStaysUntitledAndTakesItsName)
{
    // The folder's name matters here: a project opened from it is treated as a received copy, so
    // the document takes its content but not its path.
    const auto folder = temp.file("ovra-incoming-1234");
    ASSERT_TRUE(folder.createDirectory());
    const auto copy = folder.getChildFile("Shared Beat.ovra");
    // The project is saved with an empty name, which leaves the file name as the only source for
    // "Shared Beat" below.
    setName("");
    ASSERT_TRUE(saveNow(copy).ok);
    // A marker value: opening the received copy must not replace the project that is remembered
    // for the next launch.
    processor.settings.set(ids::lastOpenedProject, "/previous.ovra");
    const auto oldUntitled = document->untitledName();
    ASSERT_TRUE(document->openNow(copy).ok);
    EXPECT_EQ(document->getFile(), juce::File());
    EXPECT_NE(document->untitledName(), oldUntitled);
    EXPECT_TRUE(isUntitledName(document->untitledName() + ".ovra"));
    EXPECT_EQ(document->projectName(), "Shared Beat");
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(processor.settings.get(ids::lastOpenedProject).toString(), "/previous.ovra");

    // a set name is kept
    setName("Kept");
    // This file is called Other but holds the name Kept, so the two sources disagree and the
    // stored name has to win.
    const auto named = temp.file("Other.ovra");
    ASSERT_TRUE(saveNow(named).ok);
    ASSERT_TRUE(document->openNow(named).ok);
    EXPECT_EQ(document->projectName(), "Kept");
}

TEST_F(DocumentTest, NewProjectIsUntitledAndClean)
{
    const auto file = temp.file("Beat.ovra");
    ASSERT_TRUE(document->saveAs(file, "Beat").ok);
    ASSERT_TRUE(waitForSave());
    // From here the test piles up what a new project has to drop: an unsaved edit, the project
    // settings flag and a settings child in the tree. The saveAs above has already set the file,
    // the modified time and the remembered project.
    padZero(processor).setProperty(ids::pitch, 5.0, nullptr);
    processor.projectSettings = true;
    processor.model.root.appendChild(juce::ValueTree(ids::settings), nullptr);
    const auto oldUntitled = document->untitledName();

    // The edit is unsaved, yet the call succeeds and discards it; newProject() does not refuse a
    // dirty document.
    ASSERT_TRUE(document->newProject(false).ok);
    EXPECT_EQ(document->getFile(), juce::File());
    EXPECT_FALSE(document->isDirty());
    EXPECT_NE(document->untitledName(), oldUntitled);
    EXPECT_FALSE(processor.projectSettings);
    EXPECT_FALSE(processor.model.root.getChildWithName(ids::settings).isValid());
    EXPECT_EQ(processor.settings.get(ids::lastOpenedProject).toString(), "");
    EXPECT_EQ(document->recordedModifiedAt(), "");
}

TEST_F(DocumentTest, RecoveredSnapshotIsDirtyAndBelongsToItsProject)
{
    const auto snapshot = temp.file("snap.ovra");
    setName("Recovered");
    ASSERT_TRUE(saveNow(snapshot).ok);
    // Empties the document, so that the name "Recovered" can only come back from the snapshot.
    ASSERT_TRUE(document->newProject(false).ok);
    processor.settings.set(ids::lastOpenedProject, "/kept.ovra");
    const auto untitled = document->untitledName();

    const auto project = temp.file("Recovered.ovra");
    // The second argument is the project the snapshot belongs to; it need not exist on disk, and
    // here it does not. The document points at it but stays dirty, because the recovered content
    // has not been written there. The untitled name and the remembered project are left alone,
    // unlike with newProject().
    ASSERT_TRUE(document->recoverSnapshot(snapshot, project).ok);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->getFile(), project);
    EXPECT_EQ(document->projectName(), "Recovered");
    EXPECT_EQ(document->untitledName(), untitled);
    EXPECT_EQ(processor.settings.get(ids::lastOpenedProject).toString(), "/kept.ovra");
    EXPECT_FALSE(document->recoverSnapshot(temp.file("none.ovra"), {}).ok);
}

TEST(LastProjectToReopen, FollowsTheSettings)
{
    ovra::test::TempFolder temp;
    const auto existing = temp.file("p.ovra");
    // The content is no project. lastProjectToReopen() is only asked for a path here, so an
    // existing file is enough.
    ASSERT_TRUE(existing.replaceWithText("x"));
    struct Case
    {
        bool reopen;
        juce::String stored;
        juce::File expected;
        juce::String storedAfter;
    };
    // With reopening off, nothing is returned and the stored path is kept for when it is turned on
    // again. With it on, a path that is gone or names a folder gives no file and is also cleared
    // from the settings, so the next launch does not try it again. Only an existing file is
    // returned and stays stored.
    const std::vector<Case> cases = {
        {false, existing.getFullPathName(), {}, existing.getFullPathName()},
        {true, "", {}, ""},
        {true, temp.file("gone.ovra").getFullPathName(), {}, ""},
        {true, temp.path().getFullPathName(), {}, ""},
        {true, existing.getFullPathName(), existing, existing.getFullPathName()},
    };
    for (const auto& c : cases)
    {
        ovra::SettingsStore settings;
        settings.set(ids::reopenLastProjectOnLaunch, c.reopen);
        settings.set(ids::lastOpenedProject, c.stored);
        EXPECT_EQ(lastProjectToReopen(settings), c.expected) << c.stored;
        EXPECT_EQ(settings.get(ids::lastOpenedProject).toString(), c.storedAfter);
    }
}

TEST_F(DocumentTest, NewProjectLoadsTheStockKitOnlyWhenAskedAndAllowed)
{
    const auto firstSample = [this] { return processor.model.padTree(0).getProperty(ids::sampleId).toString(); };
    struct Case
    {
        bool ask;
        bool allowed;
        bool loads;
    };
    // The kit loads only when the caller asks and the setting allows it. Each round starts a new
    // project, and the one round that loads comes last, so no sample from an earlier round can be
    // mistaken for this one's.
    for (const auto& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}})
    {
        SCOPED_TRACE(juce::String(c.ask ? "asked" : "not asked") + (c.allowed ? ", allowed" : ", not allowed"));
        processor.settings.set(ids::loadStockSamplesOnStartup, c.allowed);
        ASSERT_TRUE(document->newProject(c.ask).ok);
        EXPECT_EQ(firstSample().isNotEmpty(), c.loads);
        EXPECT_FALSE(document->isDirty()) << "the kit is loaded inside the document's own edit";
    }
    // The same sample assignments made outside the document count as an edit.
    ASSERT_TRUE(document->newProject(false).ok);
    const auto before = document->changeCounter();
    EXPECT_GT(processor.model.engine.loadStockSamples(), 0);
    EXPECT_GT(document->changeCounter(), before);
    EXPECT_TRUE(document->isDirty());
}

namespace
{
// The process's peak resident memory in kB (VmHWM), 0 when unknown.
juce::int64 peakResidentKb()
{
    // The kernel's figure is a high-water mark: it does not fall when memory is freed, so callers
    // must compare two readings. The line looks like "VmHWM: 51200 kB", and the number is read up
    // to the unit. Where the file does not exist the result is 0 for both readings, and the growth
    // check passes without measuring.
    for (const auto& line : juce::StringArray::fromLines(juce::File("/proc/self/status").loadFileAsString()))
        if (line.startsWith("VmHWM:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    return 0;
}

// A copy of a saved project whose manifest lists its pads `times` times over.
juce::File withPadListRepeated(const juce::File& saved, const juce::File& copy, int times)
{
    // Expects a readable project whose manifest has a "pads" array; neither is checked. Entries
    // keep their order and names, and the audio is copied once. With 32 pads and times = 200 the
    // list grows to 6,400 items that still name the same 32 sounds.
    juce::ZipFile zip(saved);
    std::vector<ovra::test::ZipItem> items;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(i));
        ovra::test::ZipItem item{entry->filename, {}, entry->filename.endsWith(".json") ? 9 : 0};
        in->readIntoMemoryBlock(item.bytes);
        if (entry->filename == ovra::project::container::manifestEntry)
        {
            auto manifest = juce::JSON::parse(item.bytes.toString());
            const auto pads = *manifest.getProperty("pads", {}).getArray();
            juce::Array<juce::var> repeated;
            for (int t = 0; t < times; ++t)
                repeated.addArray(pads);
            // The object is shared by reference, so setting the property changes the manifest that
            // is written out below.
            manifest.getDynamicObject()->setProperty("pads", repeated);
            item.bytes = ovra::test::bytesOf(juce::JSON::toString(manifest, true));
        }
        items.push_back(std::move(item));
    }
    const auto bytes = ovra::test::makeZip(items);
    copy.replaceWithData(bytes.getData(), bytes.getSize());
    return copy;
}
} // namespace

// A project whose pad list names its 32 pads 200 times over loads 32 sounds and says what it
// left out; the memory it takes, and what stays held once a normal project replaces it, are a
// normal project's.
TEST_F(DocumentTest, APadListThatRepeatsItsPadsLoadsEachPadOnceAndSaysSo)
{
    for (int pad = 0; pad < 32; ++pad)
        processor.giveSound(pad, "pad" + juce::String(pad), 4000, 2, 0.01f * static_cast<float>(pad + 1));
    const auto normal = temp.file("Normal.ovra");
    ASSERT_TRUE(saveNow(normal).ok);
    const auto repeated = withPadListRepeated(normal, temp.file("Repeated.ovra"), 200);

    ASSERT_TRUE(document->openNow(normal).ok);
    // The number of sounds held after a normal project is the yardstick for the last check, where
    // the same project is opened again after the repeated one.
    const int heldAfterNormal = processor.cache().size();
    EXPECT_EQ(document->readReport().padsLoaded, 32);

    // Taken after the normal project was loaded, so the growth counts only what the repeated list
    // needs beyond a normal load's peak.
    const auto peakBefore = peakResidentKb();
    ASSERT_TRUE(document->openNow(repeated).ok);
    const auto peakGrowthKb = peakResidentKb() - peakBefore;
    EXPECT_EQ(document->readReport().padsLoaded, 32);
    const auto& notes = document->readReport().sanitiserReport.notes;
    // 32 pads listed 200 times make 6,400 entries; 32 are used, and 6,400 - 32 = 6,368 are
    // reported.
    EXPECT_TRUE(notes.joinIntoString("\n").contains("6368 entries ignored")) << notes.joinIntoString("\n");
    // 32 decoded sounds take under 2 MB; 6,400 of them would take 200 times that. A sanitizer's
    // allocator holds freed blocks back and keeps shadow memory beside them, so its process grows
    // more for the same load.
    constexpr long limitKb = (ovra::test::sanitized ? 192 : 64) * 1024;
    EXPECT_LT(peakGrowthKb, limitKb) << "kB";

    ASSERT_TRUE(document->openNow(normal).ok);
    EXPECT_EQ(processor.cache().size(), heldAfterNormal);
}

// The project reopened at start lies in a folder whose name is not text: it is kept as the
// system's path and found again by a new run (through a folder link), never as a path the text
// rule rewrote.
TEST(LastProjectToReopen, AProjectInAFolderOfAnyNameIsFoundAgain)
{
    ovra::test::TempFolder temp;
    const ovra::test::ScopedEnvironment settingsFolder(ovra::platform::settingsFolderOverrideVariable,
                                                       temp.file("settings").getFullPathName().toRawUTF8());
    // The first two names are not valid UTF-8: one ends in the middle of a sequence, the other
    // begins with a byte that cannot start one. The last two are valid text, but contain a line
    // break and a percent sign.
    for (const auto* folderName : {"Caf\xe9", "\x83\x54\x83\x93\x83\x76\x83\x8b", "two\nlines", "100%"})
    {
        SCOPED_TRACE(folderName);
        ASSERT_TRUE(ovra::test::makeOddFolder(temp.path(), folderName));
        const auto real = ovra::test::oddPathIn(temp.path(), folderName) + "/Beat.ovra";
        // The File may spell the folder differently from the real bytes, so the comparisons below
        // turn paths back into bytes before they look at them.
        const auto usable = ovra::platform::usablePathOfBytes(real);
        ASSERT_TRUE(usable.usable()) << usable.problem;
        ASSERT_TRUE(usable.file.replaceWithText("x"));

        const auto file = temp.file("daw-Ovra.settings");
        {
            // The first store is flushed and destroyed before the second is made. The second
            // therefore knows only what the file holds, as a new run of the program would.
            ovra::SettingsStore settings(file);
            settings.set(ids::reopenLastProjectOnLaunch, true);
            settings.set(ids::lastOpenedProject, ovra::platform::storedPathText(usable.file));
            settings.flush();
        }
        EXPECT_TRUE(ovra::platform::utf8TextOfFile(file).has_value()) << "the settings file stays text";
        ovra::SettingsStore next(file);
        EXPECT_EQ(ovra::platform::pathBytesOfStored(next.get(ids::lastOpenedProject).toString()), real);
        const auto reopened = lastProjectToReopen(next);
        EXPECT_EQ(ovra::platform::pathBytesOf(reopened), real);
        EXPECT_EQ(reopened.loadFileAsString(), "x");
    }
}
