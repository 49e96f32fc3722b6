/*
 * Measures the cost of the host slots in four runs: a periodic sync over 66 slots, the rebuild of
 * the target picker's model for a query, and a repaint and an unchanged refresh of the Macros
 * page. The sync run builds its own registry, map and parameter holder and moves time by hand. The
 * two page runs share a fixture that owns a full processor and the panel on top of it. Set-up
 * comes before each timed loop, but the sync figure also includes writing the new values.
 */
#include "controls/HostSlots.h"
#include "model/HostParams.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorStubs.h"
#include "support/ScopedEnvironment.h"
#include "support/TestControlTargets.h"
#include "ui/mainview/PanelServices.h"
#include "ui/settings/HostSlotsPanel.h"
#include "ui/settings/MacroTargetPickerBuilder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{
// An audio processor that only carries the slots' parameters.
struct SlotHolder : ovra::test::ProcessorStubs<>
{
    const juce::String getName() const override { return "slots"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    // The using declaration below keeps the base class's other processBlock overloads visible,
    // which this override would otherwise hide.
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
};

// One 16 ms tick of the host slot synchronisation over 66 live slots, each target moving a
// little every tick and every fourth slot written by the host.
void hostSlotSyncTick(benchmark::State& state)
{
    ovra::ControlRegistry registry;
    // Two fixed targets take elements 0 and 1 and the macros take the other 64. The loop moves the
    // targets by writing this array.
    std::array<float, 66> values{};
    registry.registerControl(ovra::test::testTargetOn(values[0], "master", "stripFader"));
    registry.registerControl(ovra::test::testTargetOn(values[1], "app", "swing"));
    auto map = ovra::HostParams::defaultSlotTable();
    for (int macro = 1; macro <= 64; ++macro)
    {
        // Macro numbers start at 1 and table entries at 0: macro 1 fills entry 0 and uses
        // values[2], macro 64 fills entry 63 and uses values[65], the last element. The scope and
        // "tune" in the entry match the target registered next.
        const auto scope = ovra::padScope(macro - 1);
        map.entries[static_cast<size_t>(macro - 1)] = {scope, "tune", 0.5f};
        registry.registerControl(
            ovra::test::testTargetOn(values[static_cast<size_t>(macro + 1)], scope, "tune", "Tune"));
    }
    SlotHolder holder;
    ovra::HostSlots slots(registry, holder);
    double now = 0.0;
    // Time comes from now and not from a real clock, so each iteration stands for 16 ms however
    // fast the loop runs.
    slots.clock = [&now] { return now; };
    slots.setMacroMap(map);
    slots.syncFromTargets(false);
    int tick = 0;
    for (auto _ : state)
    {
        ++tick;
        now += 0.016;
        // Tick 1 gives target 0 the value 0.01 and target 65 the value 0.66. The remainder wraps
        // from 0.99 back to 0, so every target differs from its last tick and stays below 1.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>((tick + static_cast<int>(i)) % 100) / 100.0f;
        // Writes slots 0, 4 and so on up to 64, 17 in all, after the targets have moved, so both
        // sides have new values when the sync runs.
        for (int slot = 0; slot < 66; slot += 4)
            slots.parameter(slot)->setValue(static_cast<float>(tick % 10) / 10.0f);
        benchmark::DoNotOptimize(slots.runPeriodicSync());
    }
}
BENCHMARK(hostSlotSyncTick)->Unit(benchmark::kMicrosecond);

// One keystroke in the picker: the model of 5,000 candidates rebuilt for a query.
void pickerModelPerKeystroke(benchmark::State& state)
{
    std::vector<ovra::ui::MacroTargetPickerModel::Candidate> candidates;
    for (int i = 0; i < 5000; ++i)
    {
        // The four kinds take turns, 1,250 candidates each. Candidate 5 lands in case 1 and
        // becomes "Group 6 Gain 5"; the running number keeps the ids distinct while the scopes
        // repeat.
        switch (i % 4)
        {
            case 0:
                candidates.push_back(
                    {ovra::padScope(i % 32), "param" + juce::String(i), "Pad Param " + juce::String(i)});
                break;
            case 1:
                candidates.push_back({ovra::groupScope(1 + i % 32), "stripGain" + juce::String(i),
                                      "Group " + juce::String(1 + i % 32) + " Gain " + juce::String(i)});
                break;
            case 2:
                candidates.push_back(
                    {"fx." + juce::String(i % 200), "k" + juce::String(i), "Knob " + juce::String(i)});
                break;
            default:
                candidates.push_back({"app", "swing" + juce::String(i), "Other " + juce::String(i)});
        }
    }
    // Builds the name from the id alone: ids 3 and 19 both give "Pad 1 FX 3 Delay".
    const auto describe = [](int64_t id) { return "Pad 1 FX " + juce::String(id % 16) + " Delay"; };
    const juce::String queries[] = {"", "p", "pa", "pad", "pad 1", "gain 3"};
    // Runs on across iterations and picks the six queries in turn, so the reported time is a mean
    // over all of them.
    size_t q = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ovra::ui::buildMacroTargetPickerModel(candidates, queries[q++ % 6], describe));
}
BENCHMARK(pickerModelPerKeystroke)->Unit(benchmark::kMillisecond);

// The Macros page of a real processor: a full repaint at 1x and 2x, and a refresh of the rows
// when nothing changed.
struct MacrosPage
{
    MacrosPage()
        : settings("OVRA_SETTINGS_DIR", folder.getFullPathName().toRawUTF8())
    {
        // Made in the constructor body, after the member initialisers, so the settings variable
        // already points to the temporary folder when the processor starts.
        processor = std::make_unique<ovra::PluginProcessor>();
        panel = std::make_unique<ovra::ui::HostSlotsPanel>(ovra::ui::mainview::hostSlotsServices(*processor),
                                                           nullptr);
        panel->setBounds(0, 0, 900, 600);
    }

    // Member order matters: folder must exist before settings reads its path. Destruction runs the
    // other way, so the panel goes before the processor that its services come from.
    juce::File folder = []
    {
        // createTempFile only picks an unused path, so the directory has to be created as well.
        auto f = juce::File::createTempFile("ovra-bench-macros");
        f.createDirectory();
        return f;
    }();
    ovra::test::ScopedEnvironment settings;
    std::unique_ptr<ovra::PluginProcessor> processor;
    std::unique_ptr<ovra::ui::HostSlotsPanel> panel;
};

void macrosPageRepaint(benchmark::State& state)
{
    MacrosPage page;
    const float scale = static_cast<float>(state.range(0));
    // At scale 2 the image is 1800 by 1200 pixels while the panel keeps its 900 by 600 layout; the
    // transform in the loop enlarges the drawing.
    juce::Image image(juce::Image::ARGB, static_cast<int>(900 * scale), static_cast<int>(600 * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        page.panel->paintEntireComponent(g, true);
    }
}
BENCHMARK(macrosPageRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void macrosPageUnchangedRefresh(benchmark::State& state)
{
    MacrosPage page;
    for (auto _ : state)
        page.panel->refreshSlots();
}
BENCHMARK(macrosPageUnchangedRefresh)->Unit(benchmark::kMicrosecond);
} // namespace
