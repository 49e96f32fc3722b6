#pragma once

// The library browser over the library benchmarks' 100,000-row library (its thumbnails made
// valid), in a standalone processor of its own: the rig of the browser's benchmarks.
#include "library/LibraryBenchData.h"

#include "engine/AudioEngine.h"
#include "library/LibraryImportService.h"
#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedWrapperType.h"
#include "ui/kit/MachineAssets.h"
#include "ui/library/LibraryBrowserComponent.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace ovra::bench
{
// The settings folder whose library.db is a copy of the 100,000-row library with a real
// thumbnail in every row, reconciled once (the rows of files that exist only in the database
// are marked missing), made once.
inline juce::File browserBenchSettings()
{
    const auto folder = ovra::bench::libraryBenchFolder().getChildFile("browser-settings");
    const auto done = ovra::bench::libraryBenchFolder().getChildFile("browser-settings-complete");
    if (done.exists())
        return folder;
    folder.deleteRecursively();
    folder.createDirectory();
    const auto database = folder.getChildFile("library.db");
    ovra::bench::benchBigLibrary().copyFileTo(database);
    ovra::bench::libraryBenchSql(database,
                                 "UPDATE samples SET waveform_blob = (SELECT waveform_blob FROM samples WHERE path "
                                 "NOT LIKE '/bench/%' AND waveform_blob IS NOT NULL LIMIT 1) WHERE path LIKE "
                                 "'/bench/%'");
    done.create();
    return folder;
}

struct LibraryBrowserBenchRig
{
    LibraryBrowserBenchRig(int width, int height)
        : settings(ovra::platform::settingsFolderOverrideVariable,
                   browserBenchSettings().getFullPathName().toRawUTF8())
        , wrapper(juce::AudioProcessor::wrapperType_Standalone)
    {
        ovra::ui::MachineAssets::ensureLoaded();
        processor = std::make_unique<ovra::PluginProcessor>();
        // The start's reconcile pass and thumbnail rescan finish before anything is timed.
        auto* service = processor->getLibraryImportService();
        int idle = 0;
        while (service != nullptr && idle < 50)
        {
            idle = service->isImporting() ? 0 : idle + 1;
            ovra::test::deliverQueuedMessages();
            juce::Thread::sleep(20);
        }
        auto& engine = processor->getEngine();
        browser = std::make_unique<ovra::ui::LibraryBrowserComponent>(ovra::ui::LibraryBrowserServices{
            processor->getLibraryStore(), processor->getLibraryImportService(), processor->getPadManager(),
            processor->getSettingsStore(), engine, engine});
        browser->setSize(width, height);
        browser->onShown();
    }

    ~LibraryBrowserBenchRig()
    {
        browser.reset();
        processor.reset();
        ovra::test::deliverQueuedMessages();
        ovra::ui::MachineAssets::releaseAll();
    }

    int rowOf(const juce::String& label) const
    {
        const auto& rows = browser->viewModel().rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].label == label)
                return static_cast<int>(i);
        return -1;
    }

    void toggle(const juce::String& label)
    {
        const auto row = browser->viewModel().rows()[static_cast<size_t>(rowOf(label))];
        browser->viewModel().toggleExpanded(row);
    }

    // Paints what shows, and serves the pictures the paint asked for.
    void paintAndServeThumbnails()
    {
        benchmark::DoNotOptimize(browser->createComponentSnapshot(browser->getLocalBounds()));
        while (browser->isThumbnailPollRunning())
            browser->thumbPollTick();
    }

    ovra::test::ScopedEnvironment settings;
    ovra::test::ScopedWrapperType wrapper;
    std::unique_ptr<ovra::PluginProcessor> processor;
    std::unique_ptr<ovra::ui::LibraryBrowserComponent> browser;
};
} // namespace ovra::bench
