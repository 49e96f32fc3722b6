// The effect views' drawing and idle costs: a built-in faceplate and a hosted one repainted, the
// effect picker over 1,000 rows, its model rebuilt from 2,000 plug-ins, and eight faceplates
// with four plug-in editor windows open at idle. Run under a display:
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=EffectsViews
#include "hosting/HostedEffect.h"
#include "hosting/PluginCatalog.h"
#include "model/Identifiers.h"
#include "support/EditorTestPlugin.h"
#include "support/TestSynthInstance.h"
#include "ui/RunMessageLoop.h"
#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/EffectPickerModel.h"
#include "ui/effects/FaceplateSpec.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/effects/HostedFaceplateComponent.h"
#include "ui/kit/MachineAssets.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
juce::Image filledImage(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(colour, 0.0f, 0.0f, colour.darker(0.6f), 0.0f, (float)h, false));
    g.fillAll();
    return image;
}

// A built-in plate's pictures and description: six knobs in the five styles, three modes, a
// needle, the sidechain and choice displays, as a drawn effect has them.
struct PlateDescription
{
    PlateDescription()
    {
        spec.faceActive = &active;
        spec.faceBypassed = &bypassed;
        spec.bypassArea = {0.02f, 0.8f, 0.08f, 0.15f};
        spec.knobColour = 0xFFFFFFFF;
        spec.pointerInner = 0.25f;
        spec.pointerOuter = 0.9f;
        const auto knob = [](float x, int style, const char* key)
        {
            ovra::ui::FaceplateKnobSpec k;
            k.x = x;
            k.y = 0.35f;
            k.radius = 0.2f;
            k.style = style;
            k.key = key;
            return k;
        };
        spec.knobs.push_back(knob(0.1f, 0, "gain"));
        spec.knobs.push_back(knob(0.25f, 1, "band3"));
        auto pictured = knob(0.4f, 4, "pointer");
        pictured.image = &pointer;
        spec.knobs.push_back(pictured);
        auto fader = knob(0.55f, 3, "level");
        fader.image = &cap;
        fader.faderTop = 0.1f;
        fader.faderBottom = 0.6f;
        fader.faderCapHeight = 0.1f;
        spec.knobs.push_back(fader);
        auto dryWet = knob(0.7f, 2, "");
        dryWet.role = 2;
        dryWet.image = &pointer;
        spec.knobs.push_back(dryWet);
        auto log = knob(0.85f, 0, "cutoff");
        log.logarithmic = true;
        spec.knobs.push_back(log);
        for (int m = 0; m < 3; ++m)
            spec.modes.push_back({nullptr, nullptr, {0.15f + 0.1f * (float)m, 0.85f, 0.08f, 0.1f}});
        spec.sidechainArea = {0.5f, 0.8f, 0.2f, 0.15f};
        spec.choiceArea = {0.75f, 0.8f, 0.2f, 0.15f};
        vu.needle = &needle;
        vu.pivotX = 0.5f;
        vu.pivotY = 0.95f;
        vu.needlePivotX = 0.5f;
        vu.needlePivotY = 1.0f;
        vu.length = 0.3f;
        vu.angleLow = -0.8f;
        vu.angleHigh = 0.8f;
        vu.dbLow = -20.0f;
        vu.dbHigh = 3.0f;
        spec.vuMeter = &vu;
    }

    juce::Image active = filledImage(864, 216, juce::Colour(0xFF303A48));
    juce::Image bypassed = filledImage(864, 216, juce::Colour(0xFF502020));
    juce::Image pointer = filledImage(64, 256, juce::Colour(0xFFFFC000));
    juce::Image cap = filledImage(20, 10, juce::Colour(0xFF20C0F0));
    juce::Image needle = filledImage(4, 60, juce::Colour(0xFF000000));
    ovra::ui::FaceplateVuSpec vu;
    ovra::ui::FaceplateSpec spec;
};

// A built-in plate of 864 x 216 with its displays and a needle that moves.
struct BuiltInPlate final : ovra::ui::EffectFaceplateOwner
{
    explicit BuiltInPlate(const PlateDescription& description)
    {
        plate.setOwner(this);
        plate.setSpec(&description.spec);
        for (int i = 0; i < plate.getNumKnobs(); ++i)
            plate.setKnobRange(i, 0.0, 1.0, 0.5, 0.0);
        plate.setSize(864, 216);
    }
    int64_t instanceId() const override { return 0; }
    bool isBypassed() const override { return false; }
    float meterDb() const override { return shownMeterDb; }
    juce::String sidechainText() const override { return "PAD A1"; }
    int modeIndex() const override { return 0; }
    juce::String choiceText() const override { return "Hall"; }
    void select() override {}
    void toggleBypass() override {}
    void knobGestureStarted(const ovra::ui::FaceplateKnobSpec&, float) override {}
    void knobValueChanged(const ovra::ui::FaceplateKnobSpec&, float) override {}
    void knobGestureEnded(const ovra::ui::FaceplateKnobSpec&, float) override {}
    void knobGestureCancelled() override {}
    void sidechainClicked(juce::Rectangle<int>) override {}
    void modeClicked(int) override {}
    void choiceClicked(juce::Rectangle<int>) override {}

    float shownMeterDb = -12.0f;
    ovra::ui::EffectFaceplateComponent plate;
};

juce::ValueTree hostedSlot(int64_t id)
{
    juce::ValueTree slot(ovra::ids::effectSlot);
    slot.setProperty(ovra::ids::effectType, "hostedPlugin", nullptr);
    slot.setProperty(ovra::ids::effectInstanceId, static_cast<juce::int64>(id), nullptr);
    slot.setProperty(ovra::ids::wetDry, 0.5, nullptr);
    juce::ValueTree plugin(ovra::ids::hostedPlugin);
    plugin.setProperty(ovra::ids::pluginName, "Spring Box", nullptr);
    plugin.setProperty(ovra::ids::pluginManufacturer, "Spring Works", nullptr);
    slot.appendChild(plugin, nullptr);
    return slot;
}

// A hosted plate of 864 x 216 over an effect with a live test plug-in of twelve parameters.
struct HostedPlate
{
    explicit HostedPlate(int64_t id)
        : slot(hostedSlot(id))
    {
        effect.setInstanceId(id);
        effect.loadState(slot);
        effect.prepare(48000.0, 64);
        ovra::test::TestSynthInstance::Options options;
        options.audioInputs = true;
        options.parameters = 12;
        options.name = "Spring Box";
        effect.onInstanceCreated(std::make_unique<ovra::test::TestSynthInstance>(options), {});
        plate.setOwner(&owner);
        plate.setSize(864, 216);
        plate.refresh();
    }
    // The slot the plate shows: the effect above, its meter at -9 dB and 512 samples of latency.
    struct Owner final : ovra::ui::HostedFaceplateOwner
    {
        explicit Owner(HostedPlate& shown) : p(shown) {}
        int64_t instanceId() const override { return p.effect.getInstanceId(); }
        const ovra::Effect* effect() const override { return &p.effect; }
        juce::ValueTree slotState() const override { return p.slot; }
        float meterDb() const override { return -9.0f; }
        bool isBypassed() const override { return false; }
        ovra::ui::HostedLatencyReading latency() const override { return {512, 48000.0}; }
        bool isEditorOpen() const override { return false; }
        void select() override {}
        void toggleBypass() override {}
        void openEditor() override {}
        void knobGestureStarted(int, const juce::String&, float) override {}
        void knobValueChanged(int, const juce::String&, float) override {}
        void knobGestureEnded(int, const juce::String&, float) override {}
        void knobGestureCancelled() override {}
        void knobLcdClicked(int, juce::Rectangle<int>) override {}
        HostedPlate& p;
    };

    juce::ValueTree slot;
    ovra::HostedEffect effect;
    Owner owner{*this};
    ovra::ui::HostedFaceplateComponent plate;
};

// A full repaint of a built-in plate, caches warm (target: under 2 ms at 1x and at 2x).
void BM_EffectsViewsBuiltInFaceplateRepaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        PlateDescription description;
        BuiltInPlate built(description);
        const float scale = (float)state.range(0);
        auto& plate = built.plate;
        benchmark::DoNotOptimize(plate.createComponentSnapshot(plate.getLocalBounds(), true, scale));
        for (auto _ : state)
            benchmark::DoNotOptimize(plate.createComponentSnapshot(plate.getLocalBounds(), true, scale));
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_EffectsViewsBuiltInFaceplateRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A full repaint of a hosted plate with six knobs and their displays (target: under 2 ms at 1x
// and at 2x).
void BM_EffectsViewsHostedFaceplateRepaint(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        HostedPlate hosted(77);
        const float scale = (float)state.range(0);
        auto& plate = hosted.plate;
        if (!plate.getModel().knobsAvailable)
            state.SkipWithError("the plate shows no knobs");
        benchmark::DoNotOptimize(plate.createComponentSnapshot(plate.getLocalBounds(), true, scale));
        for (auto _ : state)
            benchmark::DoNotOptimize(plate.createComponentSnapshot(plate.getLocalBounds(), true, scale));
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_EffectsViewsHostedFaceplateRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A plate's whole repaint as the program's window takes it: the window's backing is an opaque
// RGB image, the window's own fill under the plate, then the plate and its knobs. The snapshots
// above paint into a transparent ARGB image, which no window here uses.
void paintIntoWindowBacking(benchmark::State& state, juce::Component& plate)
{
    const auto scale = static_cast<float>(state.range(0));
    juce::Image backing(juce::Image::RGB, juce::roundToInt(static_cast<float>(plate.getWidth()) * scale),
                        juce::roundToInt(static_cast<float>(plate.getHeight()) * scale), false);
    const auto paintOnce = [&]
    {
        juce::Graphics g(backing);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.fillAll(juce::Colours::black);
        plate.paintEntireComponent(g, true);
    };
    paintOnce();
    for (auto _ : state)
    {
        paintOnce();
        benchmark::DoNotOptimize(backing.getPixelAt(backing.getWidth() / 2, backing.getHeight() / 2));
    }
}

void BM_EffectsViewsBuiltInFaceplateRepaintIntoWindowBacking(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        PlateDescription description;
        BuiltInPlate built(description);
        paintIntoWindowBacking(state, built.plate);
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_EffectsViewsBuiltInFaceplateRepaintIntoWindowBacking)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_EffectsViewsHostedFaceplateRepaintIntoWindowBacking(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        HostedPlate hosted(78);
        paintIntoWindowBacking(state, hosted.plate);
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_EffectsViewsHostedFaceplateRepaintIntoWindowBacking)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// `count` plug-ins from 40 makers, each in one or two formats.
void addKnownPlugins(juce::KnownPluginList& known, int count)
{
    for (int i = 0; i < count; ++i)
    {
        for (int format = 0; format < (i % 3 == 0 ? 2 : 1); ++format)
        {
            juce::PluginDescription d;
            d.name = "Plug-in " + juce::String(i);
            d.manufacturerName = "Maker " + juce::String(i % 40);
            d.pluginFormatName = format == 0 ? "VST3" : "AudioUnit";
            d.fileOrIdentifier = "/plugins/" + d.pluginFormatName + "/" + d.name;
            d.uniqueId = i * 2 + format;
            d.isInstrument = i % 5 == 0;
            d.category = "Fx";
            known.addType(d);
        }
    }
}

ovra::ui::EffectPickerModel modelFrom(const ovra::PluginCatalogTree& tree)
{
    ovra::ui::EffectPickerModel model;
    for (const auto& vendor : tree.effects.groups)
        model.sections[1].groups.push_back(ovra::ui::EffectPickerModel::Section::fromCatalogueGroup(vendor));
    return model;
}

// A picker of 600 x 900 whose model lists `rows` plug-ins, every group open.
struct PickerScene
{
    explicit PickerScene(int plugins)
    {
        addKnownPlugins(known, plugins);
        picker.setSize(600, 900);
        picker.modelProvider = [this](const juce::String& text)
        {
            auto model = modelFrom(ovra::buildPluginCatalogTree(known, {}, text, {}));
            for (auto& group : model.sections[1].groups)
                group.expandedByDefault = true;
            return model;
        };
        picker.open();
    }
    juce::KnownPluginList known;
    ovra::ui::EffectPickerComponent picker;
};

// The picker's list with 1,000 rows: a full repaint of the visible part and the rows laid out
// again (target: under 8 ms).
void BM_EffectsViewsPickerThousandRows(benchmark::State& state)
{
    PickerScene scene(1200);
    state.counters["rows"] = (double)scene.picker.getRows().size();
    auto& picker = scene.picker;
    benchmark::DoNotOptimize(picker.createComponentSnapshot(picker.getLocalBounds(), true, 1.0f));
    for (auto _ : state)
    {
        picker.rebuildRows();
        benchmark::DoNotOptimize(picker.createComponentSnapshot(picker.getLocalBounds(), true, 1.0f));
    }
}
BENCHMARK(BM_EffectsViewsPickerThousandRows)->Unit(benchmark::kMillisecond);

// The picker's model rebuilt from 2,000 plug-ins, as each search keystroke does: the catalogue
// sorted into makers, the model's groups, and the rows (target: under 10 ms).
void BM_EffectsViewsPickerRebuildFromTwoThousandPlugins(benchmark::State& state)
{
    PickerScene scene(2000);
    for (auto _ : state)
    {
        scene.picker.rebuildModel();
        benchmark::DoNotOptimize(scene.picker.getRows().size());
    }
    state.counters["rows"] = (double)scene.picker.getRows().size();
}
BENCHMARK(BM_EffectsViewsPickerRebuildFromTwoThousandPlugins)->Unit(benchmark::kMillisecond);

// Eight plates (four built-in ones with needles at rest, four hosted ones) in a window and four
// plug-in editor windows, idle for ten seconds: the share of one core the process uses
// (target: under 2 %).
void BM_EffectsViewsEightPlatesAndFourEditorsIdle(benchmark::State& state)
{
    ovra::ui::MachineAssets::ensureLoaded();
    {
        PlateDescription description;
        juce::Component stage;
        stage.setSize(2 * 864, 4 * 216);
        std::vector<std::unique_ptr<BuiltInPlate>> builtIns;
        std::vector<std::unique_ptr<HostedPlate>> hosted;
        for (int i = 0; i < 4; ++i)
        {
            builtIns.push_back(std::make_unique<BuiltInPlate>(description));
            stage.addAndMakeVisible(builtIns.back()->plate);
            builtIns.back()->plate.setTopLeftPosition(0, i * 216);
            hosted.push_back(std::make_unique<HostedPlate>(100 + i));
            stage.addAndMakeVisible(hosted.back()->plate);
            hosted.back()->plate.setTopLeftPosition(864, i * 216);
        }
        stage.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        stage.setVisible(true);

        ovra::hosted::InstanceEndNotice ends;
        std::array<std::unique_ptr<ovra::test::EditableTestPlugin>, 4> plugins;
        for (auto& plugin : plugins)
            plugin = std::make_unique<ovra::test::EditableTestPlugin>(ovra::test::EditorTestInstance::Options{}, &ends);
        ovra::ui::HostedEditorWindowManager windows(
            [](ovra::EffectChainTarget, int, int64_t) -> ovra::HostedEffect* { return nullptr; });
        windows.resolveInstrument = [&plugins](int pad) -> ovra::IEditableHostedPlugin*
        { return pad >= 0 && pad < 4 ? plugins[(size_t)pad].get() : nullptr; };
        windows.getSampleRate = [] { return 48000.0; };
        windows.setInstanceEnds(&ends);
        for (int pad = 0; pad < 4; ++pad)
            windows.openForKey(ovra::ui::HostedEditorWindowManager::Key::padInstrument(pad), true);
        if (windows.openWindowCount() != 4)
            state.SkipWithError("the editor windows did not open");

        ovra::bench::runMessageLoopFor(500);
        double share = 0.0;
        for (auto _ : state)
            share = ovra::bench::idleCoreShare(10000);
        state.counters["cpu_percent_of_one_core"] = share * 100.0;
        state.counters["windows"] = windows.openWindowCount();
        windows.setInstanceEnds(nullptr);
        stage.removeFromDesktop();
    }
    ovra::ui::MachineAssets::releaseAll();
}
BENCHMARK(BM_EffectsViewsEightPlatesAndFourEditorsIdle)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
