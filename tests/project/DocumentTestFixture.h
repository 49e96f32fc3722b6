/*
 * Runs a project document against a live project model while its settings, temporary files and
 * documents root all point into a throwaway folder, and records what the document reports to its
 * listener. A test starts an operation on the document, pumps queued messages until the document's
 * busy flags drop, then reads the listener's events and last results. Setup and teardown mirror
 * each other, because the processor holds a raw pointer to the document and the document is handed
 * the listener's address.
 */
#pragma once

#include "TestProjectProcessor.h"

#include "model/Identifiers.h"
#include "project/ProjectDocument.h"
#include "project/ProjectFolders.h"
#include "project/ProjectMetadata.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

// Records every listener call of a document, in order.
struct RecordingDocumentListener final : ovra::project::ProjectDocument::Listener
{
    void documentStateChanged() override { events.push_back("state"); }
    void loadFinished(const ovra::LoadResult& r) override
    {
        events.push_back(r.ok ? "loaded" : "loadFailed");
        lastLoad = r;
    }
    void saveStarted() override { events.push_back("saveStarted"); }
    void saveFinished(const ovra::LoadResult& r) override
    {
        events.push_back(r.ok ? "saved" : "saveFailed");
        lastSave = r;
    }
    void changesDiscarded() override { events.push_back("discarded"); }

    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    std::vector<std::string> events;
    ovra::LoadResult lastLoad;
    ovra::LoadResult lastSave;
};

// A document over a real project model, with the documents root and the settings folder
// inside a temporary folder.
struct DocumentTest : ::testing::Test
{
    DocumentTest()
        : settingsDir("OVRA_SETTINGS_DIR", temp.file("settings").getFullPathName().toRawUTF8())
        , tempDir("TMPDIR", temp.file("tmp").getFullPathName().toRawUTF8())
    {
        // Saves stage their pads in a private temporary folder, not in the shared one.
        temp.file("tmp").createDirectory();
        ovra::project::setDocumentsRootFromSetting(temp.file("docs").getFullPathName());
        ovra::project::ensureMetadata(processor.model.root);
        document = std::make_unique<ovra::project::ProjectDocument>(processor);
        processor.document = document.get();
        document->addListener(&listener);
    }

    // Takes the links apart before the objects go: the listener leaves while the document still
    // exists, and the processor's raw pointer is cleared before the document is destroyed. A test
    // may have reset the document itself, hence the null check.
    ~DocumentTest() override
    {
        if (document != nullptr)
            document->removeListener(&listener);
        processor.document = nullptr;
        document.reset();
        // The documents root is not part of the fixture and outlives it, so the path into the
        // temporary folder must not stay set for the next test.
        ovra::project::setDocumentsRootFromSetting(juce::String());
    }

    juce::ValueTree metadata() { return processor.model.root.getChildWithName(ovra::ids::metadata); }

    // Delivers posted results until `done` holds (or a minute passed).
    template <typename Condition>
    bool pumpUntil(Condition done)
    {
        // The condition is tested before the deadline and before any delivery, so one that already
        // holds returns true at once with no message delivered.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            ovra::test::deliverQueuedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    bool waitForSave()
    {
        // Waits for both kinds of save, so an autosave in progress also has to end before the test
        // goes on.
        return pumpUntil([this] { return !document->isSaving() && !document->isAutosaving(); });
    }
    bool waitForLoad()
    {
        return pumpUntil([this] { return !document->isLoading(); });
    }

    // Saves the live project to `file` and waits for the outcome.
    ovra::LoadResult saveNow(const juce::File& file)
    {
        // A refused save is answered directly; lastSave would still hold the outcome of an earlier
        // save.
        const auto started = document->saveTo(file);
        if (!started.ok)
            return started;
        EXPECT_TRUE(waitForSave());
        return listener.lastSave;
    }

    // A ValueTree is a handle to shared data, so setting the property on the returned copy changes
    // the model. The null undo manager keeps the change out of any undo history.
    void setName(const juce::String& name) { metadata().setProperty(ovra::ids::name, name, nullptr); }

    // Declaration order matters: the two overrides are built from temp, and the processor after
    // them. Destruction runs in reverse, so the folder goes last.
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settingsDir;
    ovra::test::ScopedEnvironment tempDir;
    TestProjectProcessor processor;
    std::unique_ptr<ovra::project::ProjectDocument> document;
    RecordingDocumentListener listener;
};
