#pragma once

// A standalone processor whose library is a fresh library.db in a settings folder of the test's
// own, with the library browser panel over it.
#include "engine/AudioEngine.h"
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedWrapperType.h"
#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"
#include "ui/library/LibraryBrowserComponent.h"

#include "LibraryBrowserRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovra::test
{
// The library panel's services as the main view hands them over.
inline ui::LibraryBrowserServices libraryServicesOf(PluginProcessor& processor)
{
    auto& engine = processor.getEngine();
    return {processor.getLibraryStore(), processor.getLibraryImportService(), processor.getPadManager(),
            processor.getSettingsStore(), engine, engine};
}

// The browser is made on demand.
struct LibraryBrowserRig
{
    LibraryBrowserRig()
        : settingsFolder(platform::settingsFolderOverrideVariable, temp.path().getFullPathName().toRawUTF8())
        , wrapper(juce::AudioProcessor::wrapperType_Standalone)
    {
        processor = std::make_unique<PluginProcessor>();
    }

    ~LibraryBrowserRig()
    {
        browser.reset();
        processor.reset();
        deliverQueuedMessages();
    }

    library::LibraryStore& store() { return *processor->getLibraryStore(); }
    library::LibraryImportService& service() { return *processor->getLibraryImportService(); }

    // Runs a write on the import thread (as the browser's writes run) and waits for it.
    void write(std::function<void(library::LibraryStore&)> write)
    {
        bool done = false;
        service().submitWrite(std::move(write), [&done] { done = true; });
        ASSERT_TRUE(waitForLibrary([&done] { return done; }));
    }

    // Imports the folder through the processor's import thread as a library root and waits until
    // `rows` samples are analysed and the thread is idle.
    void importFolder(const juce::File& folder, size_t rows)
    {
        service().importFolderAsRoot(folder);
        ASSERT_TRUE(waitForLibrary(
            [this, rows]
            {
                if (service().isImporting())
                    return false;
                const auto records = store().queryRecords({});
                size_t analysed = 0;
                for (const auto& r : records)
                    analysed += r.analysisStatus != "pending" ? 1 : 0;
                return analysed >= rows;
            },
            120000));
    }

    // Waits until every listed sample has its stored thumbnail.
    void waitForThumbnails()
    {
        ASSERT_TRUE(waitForLibrary(
            [this]
            {
                for (const auto& r : store().queryRecords({}))
                    if (r.analysisStatus == "done" && !store().getWaveformBlob(r.id).has_value())
                        return false;
                return true;
            },
            120000));
    }

    ui::LibraryBrowserComponent& open(int width = 420, int height = 900)
    {
        browser = std::make_unique<ui::LibraryBrowserComponent>(libraryServicesOf(*processor));
        browser->setSize(width, height);
        browser->onShown();
        return *browser;
    }

    // The list row with that node label or sample name; -1 when none.
    int rowOf(const juce::String& text) const
    {
        const auto& rows = browser->viewModel().rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == text || (rows[i].label.isEmpty() && rows[i].record.name == text))
                return static_cast<int>(i);
        return -1;
    }

    // Opens the node row with that label (a node left open by an earlier panel over the same
    // settings stays open); closeNode closes it.
    void openNode(const juce::String& text) { setNodeOpen(text, true); }
    void closeNode(const juce::String& text) { setNodeOpen(text, false); }
    void setNodeOpen(const juce::String& text, bool open)
    {
        const int index = rowOf(text);
        ASSERT_GE(index, 0) << text;
        const auto row = browser->viewModel().rows()[static_cast<size_t>(index)];
        if (row.expanded != open)
            browser->viewModel().toggleExpanded(row);
    }

    // The centre of a list row in the panel's coordinates.
    juce::Point<int> rowCentre(int row, int x = -1) const
    {
        auto& list = browser->list();
        const auto area = list.getRowPosition(row, true);
        const auto inList = juce::Point<int>(x >= 0 ? x : area.getCentreX(), area.getCentreY());
        return browser->getLocalPoint(&list, inList);
    }

    LoadedFaceAssets assets; // the machine's fonts, as the program draws with them
    TempFolder temp;
    ScopedEnvironment settingsFolder;
    ScopedWrapperType wrapper;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<ui::LibraryBrowserComponent> browser;
};
} // namespace ovra::test
