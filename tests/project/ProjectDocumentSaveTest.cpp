/*
 * Checks what saving does to the disk and to the document. saveTo, saveAs, saveCopyAs and
 * beginSave return at once: a refusal is in the result, while the outcome of a started save
 * reaches the listener by the time waitForSave() returns. A started save can therefore still fail,
 * and tests look at lastSave as well as the result. The files are read back through the container
 * reader, independently of the document, and folders are searched for staging files that a
 * finished, failed or cancelled save must not leave.
 */
#include "DocumentTestFixture.h"

#include "project/AtomicReplace.h"
#include "project/ContainerReader.h"
#include "support/FailingFolders.h"
#include "support/StagingFiles.h"

#include <utime.h>

using namespace ovra;
using namespace ovra::project;

namespace
{
// Reads the name from the file itself, not from the document. A failed read returns its error in
// angle brackets, so a comparison with a name fails and shows the reason.
juce::String savedName(const juce::File& file)
{
    ProjectBundle bundle;
    LoadResult result;
    readContainerFile(result, file, bundle, nullptr, {});
    if (!result.ok)
        return "<" + result.error + ">";
    return bundle.state.getChildWithName(ids::metadata).getProperty(ids::name).toString();
}

// Gives an empty block when the file cannot be read, so two unreadable files would compare as
// equal.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

} // namespace

TEST_F(DocumentTest, SaveWritesTheProjectAndCleansTheDocument)
{
    processor.giveSound(0, "kick", 400);
    setName("First");
    ASSERT_TRUE(document->isDirty());
    const auto target = temp.file("Beat.ovra");
    listener.events.clear();
    const auto result = saveNow(target);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(savedName(target), "First");
    EXPECT_EQ(listener.events.front(), "saveStarted");
    EXPECT_EQ(listener.count("saved"), 1);
    EXPECT_EQ(listener.events.back(), "state") << "listeners hear the final dirty flag after saveFinished";
    // The save puts its time stamp into the document's own metadata, and that change must not
    // count as an edit: the document is already clean above.
    EXPECT_EQ(document->recordedModifiedAt(), metadata().getProperty(ids::modifiedAt).toString());
    EXPECT_EQ(processor.settings.get(ids::lastOpenedProject).toString(), "") << "saveTo does not set the file";
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0);
}

TEST_F(DocumentTest, SaveAsGivesNameAndFileAndRemembersIt)
{
    const auto target = temp.file("Named.ovra");
    // The typed name is tidied before use: outer spaces, slashes and trailing dots go, which turns
    // "  My//Beat..  " into "MyBeat". The target path is used as given and does not follow the
    // name.
    ASSERT_TRUE(document->saveAs(target, "  My//Beat..  ").ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(document->getFile(), target);
    EXPECT_EQ(document->projectName(), "MyBeat");
    EXPECT_EQ(savedName(target), "MyBeat");
    EXPECT_EQ(processor.settings.get(ids::lastOpenedProject).toString(), target.getFullPathName());
}

TEST_F(DocumentTest, TheJobThreadIsMadeForTheFirstSave)
{
    EXPECT_EQ(document->jobThreadCount(), 0) << "a document at rest holds no job thread";
    setName("Threaded");
    const auto target = temp.file("Threaded.ovra");
    ASSERT_TRUE(document->saveTo(target).ok);
    EXPECT_EQ(document->jobThreadCount(), 1);
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(listener.lastSave.ok);
    EXPECT_EQ(savedName(target), "Threaded");
}

TEST_F(DocumentTest, EditDuringASaveKeepsTheDocumentDirty)
{
    setName("Captured");
    const auto target = temp.file("Beat.ovra");
    ASSERT_TRUE(document->saveTo(target).ok);
    // The edit has to come after saveTo() and before waitForSave(). The file then holds "Captured"
    // while the model holds "Later". If the finished save marked the document clean, "Later" could
    // be lost on closing without a question.
    setName("Later"); // the job already owns its capture
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(listener.lastSave.ok);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(savedName(target), "Captured");
}

TEST_F(DocumentTest, SaveRefusals)
{
    const auto target = temp.file("Beat.ovra");
    struct Case
    {
        const char* what;
        std::function<LoadResult()> call;
        const char* message;
    };
    // The calls are only stored here and run after the saveAs below, so getFile() in the fourth
    // case gives the document's real file. The second case lacks both a file and a name, since "
    // ./:* " has nothing left once tidied, and the name is what gets reported. In the last case
    // only dots stand before the extension, which leaves an empty name too.
    const std::vector<Case> cases = {
        {"empty target", [&] { return document->saveTo({}); }, "No file"},
        {"saveAs empty name and no file", [&] { return document->saveAs({}, " ./:* "); }, "Name required"},
        {"saveAs no file", [&] { return document->saveAs({}, "Beat"); }, "No file"},
        {"copy onto the document's file", [&] { return document->saveCopyAs(document->getFile()); }, "Choose a new name"},
        {"copy with an empty name", [&] { return document->saveCopyAs(temp.file("....ovra")); }, "Name required"},
    };
    ASSERT_TRUE(document->saveAs(target, "Beat").ok);
    ASSERT_TRUE(waitForSave());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto result = c.call();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.message);
        // A refusal must not leave the document in the saving state, or the next case would be
        // refused for that reason instead of its own.
        EXPECT_FALSE(document->isSaving());
        EXPECT_EQ(document->getFile(), target) << "a refusal restores the file";
        EXPECT_EQ(document->projectName(), "Beat") << "a refusal restores the name";
    }
}

// Any name a user can type is saved as typed, and the files beside it stay what they are.
TEST_F(DocumentTest, NamesEndingLikeOldStagingNamesAreSaved)
{
    juce::Array<juce::File> beside;
    for (const auto* name : {"vocal_temp1.wav", "song_temp2.ovra", "kick_temp1.wav", "snare_temp2a.wav"})
    {
        beside.add(temp.file(name));
        ASSERT_TRUE(beside.getLast().replaceWithText("mine"));
        // Two days of age rule out that the files survive merely because they are recent; their
        // names alone must keep them.
        ovra::test::setAge(beside.getLast(), juce::RelativeTime::days(2));
    }
    const auto beat = temp.file("beat_temp2.ovra");
    ASSERT_TRUE(document->saveAs(beat, "beat_temp2").ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(savedName(beat), "beat_temp2");
    EXPECT_EQ(document->projectName(), "beat_temp2");
    EXPECT_EQ(document->getFile(), beat);

    const auto drum = temp.file("Drum_temp1.ovra");
    ASSERT_TRUE(document->saveTo(drum).ok);
    ASSERT_TRUE(waitForSave());
    const auto copy = temp.file("Drum_tempab12.ovra");
    ASSERT_TRUE(document->saveCopyAs(copy).ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(savedName(copy), "Drum_tempab12");
    // Opening a project sweeps its folder too.
    ASSERT_TRUE(document->open(beat).ok);
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(document->projectName(), "beat_temp2");
    for (const auto& f : beside)
        EXPECT_EQ(f.loadFileAsString(), "mine") << f.getFileName();
    // Looks at the whole folder after three saves and one load, so a staging file left by any of
    // them is found.
    for (const auto& f : temp.path().findChildFiles(juce::File::findFiles, false))
        EXPECT_FALSE(isStagingTempFile(f.getFileName())) << f.getFileName() << " is left behind";
}

TEST_F(DocumentTest, BusyRefusalsComeInOrderAndChangeNothing)
{
    const auto target = temp.file("Beat.ovra");
    ASSERT_TRUE(document->saveTo(target).ok);
    EXPECT_EQ(document->saveTo(temp.file("b.ovra")).error, "A save is already in progress");
    EXPECT_EQ(document->saveCopyAs(temp.file("c.ovra")).error, "A save is already in progress");
    EXPECT_EQ(document->beginSave(temp.file("d.ovra"), false, {}, true).error, "A save is already in progress");
    EXPECT_EQ(document->openNow(target).error, "A save is in progress");
    // A save and an export are now both in progress. The export is the one reported, so it is
    // checked before the running save.
    document->setExporting(true);
    EXPECT_EQ(document->saveTo(target).error, "Export in progress");
    EXPECT_EQ(document->openNow(target).error, "Export in progress");
    // The export flag blocks new saves only; the one that was already running still finishes.
    ASSERT_TRUE(waitForSave());
    listener.events.clear();
    // With the save finished, the export alone must refuse. saveAs() would otherwise set file and
    // name, so the checks below make sure that neither a notification nor a file is left from the
    // attempt.
    EXPECT_EQ(document->saveAs(temp.file("other.ovra"), "Other").error, "Export in progress");
    EXPECT_TRUE(listener.events.empty()) << "a refused saveAs sends no notification";
    EXPECT_EQ(document->getFile(), juce::File());
    document->setExporting(false);
}

TEST_F(DocumentTest, FailedWriteKeepsThePreviousFileAndTheDocumentDirty)
{
    // The target's folder is a plain file: nothing can be written next to it.
    const auto blocker = temp.file("blocker");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    setName("Edited");
    // The start succeeds because the path is only tried by the job. The failure shows in lastSave,
    // and since nothing was written no modified time is recorded.
    ASSERT_TRUE(document->saveTo(blocker.getChildFile("Beat.ovra")).ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_FALSE(listener.lastSave.ok);
    EXPECT_TRUE(listener.lastSave.error.startsWith("Could not create")) << listener.lastSave.error;
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->recordedModifiedAt(), "");

    // An existing target that cannot be replaced (a folder in its place) stays as it was.
    const auto occupied = temp.file("Occupied.ovra");
    ASSERT_TRUE(occupied.createDirectory());
    // The folder holds a file, so the last check can tell an untouched folder from one that was
    // deleted or emptied on the way.
    ASSERT_TRUE(occupied.getChildFile("inside").replaceWithText("keep"));
    // Here the staging file can be written, as the parent folder is fine, and the save fails at
    // the final replacement. That is why the search for leftovers matters in this half.
    ASSERT_TRUE(document->saveTo(occupied).ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(listener.lastSave.error, "Could not replace Occupied.ovra");
    EXPECT_EQ(occupied.getChildFile("inside").loadFileAsString(), "keep");
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0) << "no staging sibling is left behind";
    EXPECT_TRUE(document->isDirty());
}

// A Save As that cannot be written says why, and a project that was unmodified before it is
// unmodified after it: the settings mark the save set is taken back.
TEST_F(DocumentTest, AFailedSaveAsIntoAReadOnlyFolderSaysWhyAndChangesNothing)
{
    const ovra::test::ScopedReadOnlyFolder locked(temp.file("locked"));
    if (!locked.usable())
        GTEST_SKIP() << "no read-only folder can be made here";
    ASSERT_FALSE(document->isDirty());
    // Permission bits do not stop root, so for root the write is refused by a read-only disk and
    // the message names that instead.
    const juce::String readOnly = ::geteuid() == 0 ? "the disk is read-only" : "no permission to write in that folder";
    const struct
    {
        // The first target fails when the file is opened. The second lies in a folder that does
        // not exist yet, so it fails one step earlier, when "sub" is created.
        juce::File target;
        juce::String error;
    } cases[] = {
        {temp.file("locked/Beat.ovra"), "Could not open Beat.ovra for writing: " + readOnly},
        {temp.file("locked/sub/Beat.ovra"), "Could not create sub: " + readOnly},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.getFullPathName());
        // Has to be repeated in each round, because the failed save before it took the mark back.
        // On a clean document the mark is the only change, so undoing it makes the document clean
        // again.
        document->embedSettingsForSave();
        EXPECT_TRUE(document->isDirty()) << "the settings mark is a change to save";
        ASSERT_TRUE(document->saveAs(c.target, "Beat").ok);
        ASSERT_TRUE(waitForSave());
        EXPECT_FALSE(listener.lastSave.ok);
        EXPECT_EQ(listener.lastSave.error, c.error);
        EXPECT_FALSE(document->isDirty()) << "quitting now asks nothing";
        EXPECT_FALSE(processor.holdsProjectSettings());
        EXPECT_EQ(document->getFile(), juce::File());
    }

    // An edit made before the failed save still asks to be saved.
    setName("Edited");
    // Now two changes are pending, the name and the mark. The failure may undo only the mark;
    // treating the document as clean would drop the edit.
    document->embedSettingsForSave();
    ASSERT_TRUE(document->saveAs(temp.file("locked/Beat.ovra"), "Beat").ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_FALSE(listener.lastSave.ok);
    EXPECT_TRUE(document->isDirty());

    // The same save into a folder that takes it keeps the mark.
    document->embedSettingsForSave();
    ASSERT_TRUE(document->saveAs(temp.file("Beat.ovra"), "Beat").ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(listener.lastSave.ok) << listener.lastSave.error;
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(processor.holdsProjectSettings());
}

TEST_F(DocumentTest, SaveOverAnOldFileReplacesItWhole)
{
    const auto target = temp.file("Beat.ovra");
    setName("v1");
    ASSERT_TRUE(saveNow(target).ok);
    // The bytes are kept because the second save writes over the same path.
    const auto v1 = bytesOf(target);
    setName("v2");
    ASSERT_TRUE(saveNow(target).ok);
    EXPECT_NE(bytesOf(target), v1);
    EXPECT_EQ(savedName(target), "v2");
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0);
}

TEST_F(DocumentTest, CopyLeavesTheDocumentAlone)
{
    const auto own = temp.file("Own.ovra");
    ASSERT_TRUE(document->saveAs(own, "Own").ok);
    ASSERT_TRUE(waitForSave());
    setName("Own"); // no change of value: still clean
    processor.model.padTree(0).setProperty(ids::pitch, 4.0, nullptr);
    ASSERT_TRUE(document->isDirty());
    // The copy gets its own name, "Copy", in the file. An unchanged counter shows that this name
    // was never put into the document's tree, not even for a moment as an edit.
    const auto counter = document->changeCounter();
    listener.events.clear();
    const auto copy = temp.file("Copy.ovra");
    ASSERT_TRUE(document->saveCopyAs(copy).ok);
    ASSERT_TRUE(waitForSave());
    EXPECT_TRUE(listener.lastSave.ok) << listener.lastSave.error;
    EXPECT_EQ(listener.count("saveStarted"), 1);
    EXPECT_EQ(listener.count("saved"), 1);
    EXPECT_TRUE(document->isDirty());
    EXPECT_EQ(document->changeCounter(), counter);
    EXPECT_EQ(document->getFile(), own);
    EXPECT_EQ(document->projectName(), "Own");
    EXPECT_EQ(savedName(copy), "Copy");
}

TEST_F(DocumentTest, AutosaveSendsNoNotifications)
{
    setName("Auto");
    listener.events.clear();
    // The last argument makes this an autosave. It occupies the document for other saves just like
    // a user's save, but the listener hears nothing of it.
    ASSERT_TRUE(document->beginSave(temp.file("snap.ovra"), false, {}, true).ok);
    EXPECT_TRUE(document->isAutosaving());
    EXPECT_EQ(document->saveTo(temp.file("user.ovra")).error, "A save is already in progress");
    // The document's content is replaced while the snapshot is still being written; the snapshot
    // must be completed all the same, as the last check shows.
    EXPECT_EQ(document->newProject(false).ok, true) << "only a user save refuses a new project";
    ASSERT_TRUE(waitForSave());
    EXPECT_EQ(listener.count("saveStarted") + listener.count("saved"), 0);
    EXPECT_TRUE(temp.file("snap.ovra").existsAsFile());
}

TEST_F(DocumentTest, FirstSaveSweepsStaleStagingFilesOnce)
{
    const auto projects = projectsFolder();
    ASSERT_TRUE(projects.createDirectory());
    // Four files lie in the projects folder: one abandoned staging file, one staging file in use,
    // and two projects whose names merely resemble staging names. Only the first may go.
    const auto old = ovra::test::abandonedStagingFor(projects.getChildFile("Beat.ovra"));
    const auto young = stagingSiblingFor(projects.getChildFile("Beat.ovra"));
    const auto user = projects.getChildFile("Beat_template.ovra");
    const auto userNamed = projects.getChildFile("Beat_temp1a2b.ovra");
    for (const auto& f : {young, user, userNamed})
        ASSERT_TRUE(f.replaceWithText("x"));
    ovra::test::setAge(young, juce::RelativeTime::seconds(6000));
    ovra::test::setAge(user, juce::RelativeTime::seconds(6000));
    ovra::test::setAge(userNamed, juce::RelativeTime::seconds(6000));
    // The claim lives to the end of the test and so covers both saves; released earlier, it would
    // no longer protect the file.
    const StagingClaim stillWriting(young); // another save writes it
    ASSERT_TRUE(stillWriting.held());
    // The save goes to another path than the projects folder, so the sweep does not depend on the
    // target being there.
    ASSERT_TRUE(saveNow(temp.file("a.ovra")).ok);
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(young.exists());
    EXPECT_TRUE(user.exists());
    EXPECT_TRUE(userNamed.exists());

    // Made after the first save, so only a second sweep could remove it.
    const auto second = ovra::test::abandonedStagingFor(projects.getChildFile("Kit.ovra"));
    ASSERT_TRUE(saveNow(temp.file("a.ovra")).ok);
    EXPECT_TRUE(second.exists()) << "only the first save of the document sweeps";
}

TEST_F(DocumentTest, ASaveCancelledByClosingTheDocumentLeavesNothingBehind)
{
    const auto target = temp.file("Beat.ovra");
    setName("old");
    ASSERT_TRUE(saveNow(target).ok);
    const auto old = bytesOf(target);
    // Thirty-two long sounds make the save slow enough that it is likely to be running still when
    // the document is closed.
    for (int pad = 0; pad < 32; ++pad)
        processor.giveSound(pad, "long" + juce::String(pad), 200000, 2, 0.01f * static_cast<float>(pad));
    setName("new");
    ASSERT_TRUE(document->saveTo(target).ok);
    // The listener and the processor's pointer are detached first, since both would otherwise be
    // tied to a document that no longer exists after the reset.
    document->removeListener(&listener);
    processor.document = nullptr;
    document.reset(); // asks the running save to stop and waits for it
    // Messages the save had queued are delivered only now, with the document gone, and must not
    // reach it.
    ovra::test::deliverQueuedMessages();
    // Timing decides whether the stop came before or after the replacement, so both names are
    // right. An error text in brackets would mean a half-written file.
    const auto name = savedName(target);
    EXPECT_TRUE(name == "old" || name == "new") << name;
    if (name == "old")
    {
        // If the old project is still there it must match byte for byte, not just by name.
        EXPECT_EQ(bytesOf(target), old);
    }
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.path()), 0);
    // Besides staging files next to the target, the save's working folders must be gone as well.
    EXPECT_TRUE(temp.file("tmp").findChildFiles(juce::File::findDirectories, false, "ovra-save-*").isEmpty());
}
