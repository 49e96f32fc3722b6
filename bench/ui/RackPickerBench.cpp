// The rack's add-effect picker over a scan of 2,000 plug-ins (VST3 and a second format; vendors
// "acme", "Acme" and none): the catalogue and the picker's model rebuilt per keystroke (target:
// under 5 ms each), and the picker opened to its first paint (target: under 50 ms). Run under a
// display:
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=RackPicker
#include "hosting/PluginCatalog.h"
#include "hosting/PluginSettings.h"
#include "support/TempFolder.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/AddEffectPickerModel.h"
#include "ui/kit/MachineAssets.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void addScan(juce::KnownPluginList& known, int plugins)
{
    for (int i = 0; i < plugins / 2; ++i)
        for (const auto* format : {"VST3", "AudioUnit"})
        {
            juce::PluginDescription d;
            d.name = "Plug " + juce::String(i);
            d.manufacturerName = i % 3 == 0 ? "acme" : i % 3 == 1 ? "Acme" : "";
            d.pluginFormatName = format;
            d.fileOrIdentifier = "/plugins/" + d.pluginFormatName + "/" + d.name;
            d.uniqueId = i * 2 + (d.pluginFormatName == "VST3" ? 0 : 1);
            d.isInstrument = i % 10 == 0;
            d.category = "Fx";
            known.addType(d);
        }
}

// The texts of a search typed letter by letter, one per iteration in turn.
const juce::StringArray keystrokes{"", "p", "pl", "plu", "plug", "plug ", "plug 1", "plug 12", "ac", "acme"};

struct Scan
{
    Scan()
    {
        addScan(settings.knownPlugins(), 2000);
        settings.setFavourite("acme", "Plug 3", true);
    }
    ovra::test::TempFolder folder;
    ovra::PluginSettings settings{folder.file("settings.xml")};
};

void BM_RackPickerCatalogueKeystroke(benchmark::State& state)
{
    Scan scan;
    const auto blacklist = scan.settings.blacklistCopy();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::buildPluginCatalogTree(scan.settings.knownPlugins(), blacklist,
                                                              keystrokes[i++ % keystrokes.size()],
                                                              scan.settings.favourites()));
}
BENCHMARK(BM_RackPickerCatalogueKeystroke)->Unit(benchmark::kMillisecond);

void BM_RackPickerModelKeystroke(benchmark::State& state)
{
    Scan scan;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::ui::rackEffectPickerModel(scan.settings, keystrokes[i++ % keystrokes.size()]));
}
BENCHMARK(BM_RackPickerModelKeystroke)->Unit(benchmark::kMillisecond);

// From the click on an empty slot to the picker's first frame: open (model, rows, layout) and a
// full paint at the rack's size.
void BM_RackPickerOpenToFirstPaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        Scan scan;
        juce::Component rack;
        rack.setSize(894, 600);
        ovra::ui::EffectPickerComponent picker;
        picker.setBounds(rack.getLocalBounds());
        rack.addChildComponent(picker);
        picker.modelProvider = [&scan](const juce::String& text)
        { return ovra::ui::rackEffectPickerModel(scan.settings, text); };
        for (auto _ : state)
        {
            picker.open();
            benchmark::DoNotOptimize(picker.createComponentSnapshot(picker.getLocalBounds(), true, 1.0f));
            picker.setVisible(false);
        }
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_RackPickerOpenToFirstPaint)->Unit(benchmark::kMillisecond);
} // namespace
