// Costs of help mode and the news feed. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter='Help|NewsFeed'
#include "framework/feeds/NewsFeedFormat.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "ui/RunMessageLoop.h"
#include "ui/editor/PluginEditor.h"
#include "ui/kit/MachineAssets.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// A processor with settings of its own and the face's assets loaded, and its editor in help mode.
struct HelpEditorRig
{
    HelpEditorRig()
    {
        ovra::ui::MachineAssets::ensureLoaded();
        folder.createDirectory();
        auto options = ovra::settingsFileOptions();
        options.folderName = folder.getFullPathName();
        options.applicationName = "bench";
        processor = std::make_unique<ovra::PluginProcessor>(&options);
        ovra::ui::installMachineEditor();
        editor.reset(processor->createEditorIfNeeded());
        ovra::PluginProcessor::setEditorFactory({});
        machine = dynamic_cast<ovra::ui::PluginEditor*>(editor.get());
        editor->setSize(1200, 880);
        editor->setVisible(true);
        machine->getHelpModeViewModel().setHelpMode(true);
    }

    ~HelpEditorRig()
    {
        editor.reset();
        processor.reset();
        folder.deleteRecursively();
        ovra::ui::MachineAssets::releaseAll();
    }

    juce::File folder = juce::File::createTempFile("ovra-help-bench");
    std::unique_ptr<ovra::PluginProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ovra::ui::PluginEditor* machine = nullptr;
};

// One pointer move's search over the real machine: the component under the point, the walk up
// and the table lookups (target: under 0.1 ms).
void BM_HelpFindHelpAtOverTheFace(benchmark::State& state)
{
    HelpEditorRig rig;
    auto& overlay = rig.machine->overlays().helpBubbles();
    int x = 0;
    int y = 0;
    int found = 0;
    for (auto _ : state)
    {
        x = (x + 37) % 1200;
        y = (y + 23) % 880;
        found += overlay.findHelpAt({x, y}).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
    state.counters["withHelp"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HelpFindHelpAtOverTheFace)->Unit(benchmark::kMicrosecond);

// A news feed of nearly 512 KiB: many items, each checked whole (target: under 30 ms).
void BM_NewsFeedParse512KiB(benchmark::State& state)
{
    std::string feed = R"({"schemaVersion":1,"items":[)";
    for (int i = 0; feed.size() < 520000; ++i)
    {
        if (i > 0)
            feed += ",";
        feed +=
            R"({"id":"item-)" + std::to_string(i) +
            R"(","publishedAt":"2024-06-01","products":["ovra"],)"
            R"("link":"https://example.com/news/)" +
            std::to_string(i) +
            R"(","text":{"en":{"title":"A title of)"
            R"( some length","summary":"A summary that says a little more about the news item.","body":")" +
            std::string(300, 'b') + R"("}}})";
    }
    feed += "]}";
    std::size_t items = 0;
    for (auto _ : state)
        items = qoru::news::parseNewsFeed(feed, "ovra", {})->size();
    state.counters["items"] = static_cast<double>(items);
    state.counters["bytes"] = static_cast<double>(feed.size());
}
BENCHMARK(BM_NewsFeedParse512KiB)->Unit(benchmark::kMillisecond);

// The whole editor on screen with nothing happening for 10 s, in help mode (argument 1) and
// out of it (0): the difference is help mode's own share (target: the whole under 2 % of one
// core).
void BM_HelpIdleEditorCpu(benchmark::State& state)
{
    HelpEditorRig rig;
    rig.machine->getHelpModeViewModel().setHelpMode(state.range(0) != 0);
    rig.editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    rig.editor->setVisible(true);
    for (auto _ : state)
    {
        state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
    }
    rig.editor->removeFromDesktop();
}
BENCHMARK(BM_HelpIdleEditorCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
