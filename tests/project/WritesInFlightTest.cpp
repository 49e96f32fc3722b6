/*
 * Follows the note that an export leaves in the writes-in-flight folder while it is writing. One
 * test ends a writer in each possible way, then sets up the remains of a killed export and runs
 * the startup sweep over them. The other makes the settings folder unwritable and expects the
 * export to succeed regardless. Both point the settings folder into a temporary folder through an
 * environment variable, so the notes stay out of the real one.
 */
#include "project/ExportWavWriter.h"
#include "project/ProjectFolders.h"
#include "project/WritesInFlight.h"

#include "platform/SettingsFolder.h"
#include "support/FailingFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace ovra::project;

namespace
{
// Looks in the folder itself only, not in its subfolders.
juce::Array<juce::File> notesIn(const juce::File& folder)
{
    return folder.findChildFiles(juce::File::findFiles, false, "*.writing");
}
} // namespace

// An export's WAV writer notes its target from the moment it stages to the moment it ends, how
// ever it ends; one killed on the way leaves its note and staging file, which the next start
// takes, telling the export once.
TEST(WritesInFlight, AnExportIsNotedWhileItWritesAndAKilledOneIsFoundAtTheNextStart)
{
    // Declared before the scoped environment changes, so the folder is removed only after they
    // have been undone.
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settings(ovra::platform::settingsFolderOverrideVariable,
                                           temp.file("settings").getFullPathName().toRawUTF8());
    ovra::test::ScopedEnvironment tmp("TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8());
    setDocumentsRootFromSetting(temp.file("docs").getFullPathName());
    const auto target = temp.file("out/Beat.wav");
    juce::AudioBuffer<float> block(2, 64);
    block.clear();

    enum class End { finish, discard, destroy };
    // The three rounds share one target, so the second and third open a writer where the first has
    // already left a finished file.
    for (const auto end : {End::finish, End::discard, End::destroy})
    {
        auto writer = std::make_unique<ExportWavWriter>();
        ASSERT_TRUE(writer->open(target, 24, 2, 48000.0).ok);
        // Checked before the first sample is written: opening the writer is enough to leave the
        // note.
        const auto notes = notesIn(writesInFlightFolder());
        ASSERT_EQ(notes.size(), 1);
        const auto noted = parseWriteNote(notes[0].loadFileAsString());
        ASSERT_TRUE(noted.has_value());
        EXPECT_EQ(noted->target, target);
        EXPECT_EQ(noted->kind, WriteKind::audioExport);
        ASSERT_TRUE(writer->write(block, 0, 64));
        // In the destroy round neither finish() nor discard() is called, so the destructor alone
        // has to take the note away.
        if (end == End::finish)
            EXPECT_TRUE(writer->finish().ok);
        else if (end == End::discard)
            writer->discard();
        else
            writer.reset();
        EXPECT_TRUE(notesIn(writesInFlightFolder()).isEmpty()) << "an ended export keeps no note";
    }
    // Must be empty at this point, or the single result expected from the later sweep could stem
    // from the loop above.
    EXPECT_TRUE(sweepStaleStagingAtStartup().empty()) << "nothing unfinished to tell";

    // Killed half-way: the note and the staging file of a process that is gone.
    const auto capture = temp.file("elsewhere/Take.wav");
    ASSERT_TRUE(capture.getParentDirectory().createDirectory());
    ASSERT_TRUE(noteWriteInFlight(writesInFlightFolder(), capture, WriteKind::audioExport, ovra::test::goneProcessId())
                    .existsAsFile());
    const auto staged = ovra::test::abandonedStagingFor(capture);
    // Resembles a temporary file of the same take but belongs to the user, so the sweep must leave
    // it alone.
    const auto mine = capture.getSiblingFile("Take_temp1.wav");
    ASSERT_TRUE(mine.replaceWithText("the user's"));
    const auto unfinished = sweepStaleStagingAtStartup();
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(unfinished[0].target, capture);
    EXPECT_EQ(unfinished[0].kind, WriteKind::audioExport);
    EXPECT_FALSE(staged.exists());
    EXPECT_TRUE(mine.existsAsFile());
    EXPECT_TRUE(sweepStaleStagingAtStartup().empty()) << "told once";
    // The documents root is not tied to a scoped object, so it is set again here to stop it
    // pointing into the temporary folder.
    setDocumentsRootFromSetting(juce::String());
}

// A settings folder that takes no writing notes nothing, and the export goes on.
TEST(WritesInFlight, AnExportGoesOnWhereNoNoteCanBeWritten)
{
    ovra::test::TempFolder temp;
    const auto folder = temp.file("settings");
    const ovra::test::ScopedReadOnlyFolder readOnly(folder);
    // Some accounts, such as root on POSIX systems, can write despite the permissions, and the
    // test would then prove nothing.
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only folder to try";
    ovra::test::ScopedEnvironment settings(ovra::platform::settingsFolderOverrideVariable,
                                           folder.getFullPathName().toRawUTF8());
    // Lies beside the read-only folder and not in it, so only the note is blocked and not the
    // export itself.
    const auto target = temp.file("Beat.wav");
    ExportWavWriter writer;
    ASSERT_TRUE(writer.open(target, 16, 2, 44100.0).ok);
    juce::AudioBuffer<float> block(2, 16);
    block.clear();
    ASSERT_TRUE(writer.write(block, 0, 16));
    EXPECT_TRUE(writer.finish().ok);
    EXPECT_TRUE(target.existsAsFile());
}
