/*
 * Drives the disk export and import of a project document and watches them through a recording
 * listener. The fixture connects the disk formats and the listener to the inherited document, and
 * each test then compares three things: the returned result, the notifications and the files on
 * disk. Refusals come at different stages. A gate refusal sends no notification, a plan error
 * sends only the finish, and a write error sends both start and finish.
 */
#include "project/DocumentTestFixture.h"

#include "disk/DiskInterchange.h"
#include "disk/Sp12Import.h"

#include <cstring>

#include <unistd.h>

using namespace ovra;
using namespace ovra::project;
using namespace ovra::disk;

namespace
{
// Records the export notifications of a document.
struct ExportListener final : ProjectDocument::Listener
{
    void exportStarted(const juce::String& jobName, const juce::String& detail) override
    {
        // Joins the call into one string, such as "started SP-1200 disk Beat", so a test can
        // compare the whole order of events at once.
        events.push_back("started " + jobName.toStdString() + " " + detail.toStdString());
    }
    void exportFinished(const ExportResult& result) override
    {
        // The event list keeps only the outcome. The error, files and warnings are read from the
        // stored copy of the result.
        events.push_back(result.ok ? "finished" : "failed");
        last = result;
    }
    std::vector<std::string> events;
    ExportResult last;
};

// A document with the machine's disk formats, as the processor wires it.
struct DiskVerbTest : DocumentTest
{
    DiskVerbTest()
    {
        // Both members are already constructed when this body runs, so the document receives
        // pointers to live objects.
        document->setDiskInterchange(&disks);
        document->addListener(&exports);
    }
    // The listener is a member of this struct and is destroyed before the inherited document,
    // which must therefore forget it here.
    ~DiskVerbTest() override { document->removeListener(&exports); }

    DiskInterchange disks;
    ExportListener exports;
};
} // namespace

TEST_F(DiskVerbTest, DisksAreWrittenAndReadBackAsUntitledProjects)
{
    processor.giveSound(0, "kick", 2000, 1, 0.25f);
    processor.giveSound(9, "snare", 500, 1, 0.5f);
    setName("Beat");
    ASSERT_TRUE(saveNow(temp.file("Beat.ovra")).ok);
    // The project starts out saved and clean, so the later dirty checks show what the export or
    // import itself did.
    ASSERT_FALSE(document->isDirty());

    struct Case
    {
        const char* fileName;
        bool hfe;
        // The exact file size of each format, which does not depend on how much sound the project
        // holds.
        int64_t bytes;
        const char* jobName;
    };
    for (const auto& c : {Case{"Beat.sp12", false, 824546, "SP-1200 disk"}, Case{"Beat.hfe", true, 2540544, "SP-1200 HFE"}})
    {
        SCOPED_TRACE(c.fileName);
        const auto target = temp.file(juce::String("exports/") + c.fileName);
        // The export does not create missing folders, as the write error test below shows, so the
        // folder has to exist first.
        ASSERT_TRUE(target.getParentDirectory().createDirectory());
        // The listener lives through both cases, so events of the previous one must not be counted
        // again.
        exports.events.clear();
        const auto result = c.hfe ? document->exportHfe(target) : document->exportSp12(target);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(target.getSize(), c.bytes);
        EXPECT_EQ(exports.events, (std::vector<std::string>{std::string("started ") + c.jobName + " Beat", "finished"}));
        EXPECT_EQ(exports.last.files, juce::StringArray(target.getFullPathName()));
        EXPECT_EQ(exports.last.jobName, c.jobName);
        EXPECT_FALSE(document->isExporting());
        EXPECT_FALSE(document->isDirty()); // the snapshot is not a change
        // Each image must be recognised by its own format check and rejected by the other.
        EXPECT_EQ(c.hfe, isHfeImageFile(target));
        EXPECT_EQ(!c.hfe, isSp12PayloadFile(target));
    }

    // Each image comes back as an untitled, dirty project named after its file.
    for (const auto* fileName : {"Beat.sp12", "Beat.hfe"})
    {
        SCOPED_TRACE(fileName);
        // Clears pad 0 so that the sample found there afterwards can only have come from the
        // import, not from the project already loaded.
        processor.model.padTree(0).removeProperty(ids::sampleId, nullptr);
        // The import must replace what the caller's list holds, not add to it.
        juce::StringArray notes{"stale"};
        const auto imported = document->importSamplerFile(temp.file(juce::String("exports/") + fileName), &notes);
        ASSERT_TRUE(imported.ok) << imported.error;
        EXPECT_FALSE(notes.contains("stale"));
        EXPECT_TRUE(document->isDirty());
        // An empty file means untitled, so a plain save cannot go to the image that was read.
        EXPECT_EQ(document->getFile(), juce::File());
        const auto kick = processor.model.padTree(0)[ids::sampleId].toString();
        ASSERT_TRUE(kick.isNotEmpty());
        const auto* audio = processor.cache().getBuffer(kick);
        ASSERT_NE(audio, nullptr);
        // The sound went in with 2000 frames. The check leaves room for a slightly different
        // length after the trip through the disk format.
        EXPECT_GE(audio->getNumSamples(), 1900);
        EXPECT_NE(processor.cache().getBuffer(processor.model.padTree(9)[ids::sampleId].toString()), nullptr);
    }
}

// A sound of 70000 frames fails at the planning stage, before the start is announced. The listener
// still gets a complete result, with the job name and a detail taken from the target's file name.
TEST_F(DiskVerbTest, APlanWithErrorsWritesNothingAndOnlyFinishes)
{
    processor.giveSound(0, "long", 70000);
    const auto target = temp.file("Long.sp12");
    const auto result = document->exportSp12(target);
    EXPECT_EQ(result.error, "Pad A1 too long");
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(exports.events, std::vector<std::string>{"failed"});
    EXPECT_EQ(exports.last.error, "Pad A1 too long");
    EXPECT_EQ(exports.last.jobName, "SP-1200 disk");
    EXPECT_EQ(exports.last.detail, "Long");
    EXPECT_FALSE(exports.last.warnings.isEmpty()); // the display lines
    EXPECT_FALSE(document->isExporting());
}

TEST_F(DiskVerbTest, AnImageThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    processor.giveSound(0, "kick", 1000);
    // The target is a folder that cannot be replaced by a file, and a target in a folder that
    // does not exist.
    const auto folderTarget = temp.file("Taken.sp12");
    // A file inside makes the folder non-empty, so it cannot simply be removed to make way for the
    // image.
    ASSERT_TRUE(folderTarget.getChildFile("inside").create().wasOk());
    for (const auto& target : {folderTarget, temp.file("missing/Beat.sp12")})
    {
        SCOPED_TRACE(target.getFullPathName());
        exports.events.clear();
        EXPECT_EQ(document->exportSp12(target).error, "Cannot write file");
        // The plan was fine here, so the start is announced before the write fails, unlike with a
        // plan error.
        EXPECT_EQ(exports.events, (std::vector<std::string>{"started SP-1200 disk " + target.getFileNameWithoutExtension().toStdString(), "failed"}));
        EXPECT_EQ(exports.last.error, "Cannot write file");
        EXPECT_TRUE(exports.last.files.isEmpty());
    }
    EXPECT_TRUE(folderTarget.getChildFile("inside").existsAsFile());
    // The failed export must not leave anything in the missing folder, such as a temporary file.
    EXPECT_EQ(temp.file("missing").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    // A read-only folder keeps the image already there (not testable as root, who may write anywhere).
    if (geteuid() != 0)
    {
        const auto folder = temp.file("readonly");
        ASSERT_TRUE(folder.createDirectory());
        const auto old = folder.getChildFile("Old.sp12");
        ASSERT_TRUE(old.replaceWithText("old image"));
        ASSERT_TRUE(folder.setReadOnly(true, false));
        EXPECT_EQ(document->exportSp12(old).error, "Cannot write file");
        // Write permission comes back before the next checks, so the folder can be emptied again.
        // The check above is an EXPECT, so this line runs even when it fails.
        folder.setReadOnly(false, false);
        EXPECT_EQ(old.loadFileAsString(), "old image");
    }
}

TEST_F(DiskVerbTest, TheGateAndTheDryRunChangeNothing)
{
    processor.giveSound(0, "kick", 1000);
    setName("Dry");
    ASSERT_TRUE(saveNow(temp.file("Dry.ovra")).ok);
    // Drops the events of the save, so that the list shows only what the dry run causes.
    listener.events.clear();

    // The dry run plans the export without marking the project dirty or telling either listener.
    EXPECT_EQ(document->planSp12Export(), 0);
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(exports.events.empty());

    EXPECT_EQ(document->exportSp12(juce::File()).error, "No file");
    // Sets the busy state by hand, since an export here has finished by the time its call returns.
    // Each blocking state is cleared before the next one is set, so the message shows which one
    // refused.
    document->setExporting(true);
    EXPECT_EQ(document->exportHfe(temp.file("Busy.hfe")).error, "Export in progress");
    document->setExporting(false);
    processor.recording = true;
    EXPECT_EQ(document->exportSp12(temp.file("Busy.sp12")).error, "Stop recording first");
    processor.recording = false;
    processor.model.engine.getLiveSampler().setArmed(true);
    EXPECT_EQ(document->exportSp12(temp.file("Busy.sp12")).error, "Stop sampling first");
    processor.model.engine.getLiveSampler().setArmed(false);
    // A refusal at the gate comes before any notification and before any file is touched.
    EXPECT_TRUE(exports.events.empty());
    EXPECT_FALSE(temp.file("Busy.sp12").exists());
    EXPECT_FALSE(temp.file("Busy.hfe").exists());
}

TEST_F(DiskVerbTest, SamplerFilesOfAnotherKindAreRefused)
{
    const auto shortFile = temp.file("short.sp12");
    // One byte less than the 824546 of a real image, so a near match in size is not enough.
    ASSERT_TRUE(shortFile.replaceWithData(juce::MemoryBlock(824545, true).getData(), 824545));
    auto fakeHfe = juce::MemoryBlock(2540544, true);
    // The fake has the right size and signature but zeros after that, so the check has to look
    // further than those two.
    std::memcpy(fakeHfe.getData(), "HXCPICFF", 8);
    const auto notHfe = temp.file("fake.hfe");
    ASSERT_TRUE(notHfe.replaceWithData(fakeHfe.getData(), fakeHfe.getSize()));
    // The third file does not exist and gets the same message as the two malformed ones.
    for (const auto& file : {shortFile, notHfe, temp.file("none.sp12")})
    {
        SCOPED_TRACE(file.getFileName());
        EXPECT_EQ(document->importSamplerFile(file, nullptr).error, "Unrecognized sampler\nfile format");
    }
    EXPECT_FALSE(document->isDirty());
}
