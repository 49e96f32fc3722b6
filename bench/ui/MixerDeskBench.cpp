// The mixer desk's costs: a whole repaint at 1920 x 1080 (nine slots), a refresh over 64
// channels and its strip list, a resize that rescales the strip artwork, the desk's own load left open at rest, with
// 32 meters moving and hidden, and from showing it to its first paint. Run under a display:
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=MixerDesk
#include "ui/RunMessageLoop.h"

#include "support/MessagePump.h"
#include "support/ProjectModel.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mixer/MixerDeskComponent.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// A desk over a project model (no processor and its timers: the desk's own costs), with all 32
// pads sounding and, when asked, all 32 groups customised.
struct MixerDeskBenchRig
{
    // Meters that read moving levels while the rig plays, and the header's state as the main view
    // gives it: whether anything but the master is listed.
    struct BenchServices final : public ovra::ui::MixerDeskServices
    {
        explicit BenchServices(MixerDeskBenchRig& owner) : rig(owner) {}

        ovra::MeterTap::Reading readMeter(const ovra::ui::MixerStripRef&, bool) override
        {
            ++rig.reads;
            if (!rig.playing)
                return ovra::MeterTap::Reading();
            // Levels that move at every reading, as 32 playing pads do.
            rig.phase = rig.phase * 1103515245u + 12345u;
            const float level = 0.1f + static_cast<float>((rig.phase >> 16) & 0x7fff) / 40000.0f;
            return ovra::MeterTap::Reading{level, false, level, level * 0.9f};
        }
        ovra::ui::MixerHeaderComponent::AbState abState() override
        {
            ovra::ui::MixerHeaderComponent::AbState ab;
            ab.canSave = rig.viewModel->buildStripList().strips.size() > 1;
            return ab;
        }

        MixerDeskBenchRig& rig;
        // The rest answers as a desk with nobody attached: the bench measures the meters.
        void clearMeterClip(const ovra::ui::MixerStripRef& /*strip*/, bool /*preFader*/) override {}
        bool offersMeterSound() override { return false; }
        bool takeMeterSound() override { return false; }
        juce::ValueTree chainTree(ovra::EffectChainTarget /*target*/, int /*index*/) override { return {}; }
        void openPluginEditor(ovra::EffectChainTarget /*target*/, int /*index*/,
                              juce::int64 /*instanceId*/) override
        {
        }
        void openEffectSlot(ovra::EffectChainTarget /*target*/, int /*index*/, int /*slot*/) override {}
        void openEffectsRack(ovra::EffectChainTarget /*target*/, int /*index*/) override {}
        void beginStripEdit(const ovra::ui::MixerStripRef& /*strip*/, ovra::StripField /*field*/,
                            float /*value*/) override
        {
        }
        void setStripValue(const ovra::ui::MixerStripRef& /*strip*/, ovra::StripField /*field*/,
                           float /*value*/) override
        {
        }
        void endStripEdit(const ovra::ui::MixerStripRef& /*strip*/, ovra::StripField /*field*/,
                          float /*value*/) override
        {
        }
        void finishStripEdits() override {}
        void togglePlay() override {}
        bool isPlaying() override { return false; }
        bool offersGroupStep() override { return false; }
        bool offersGroupChoice() override { return false; }
        void stepPadGroup(int /*pad*/, int /*delta*/) override {}
        void setPadGroup(int /*pad*/, int /*group*/) override {}
        int currentSp1200Mode() override { return 0; }
        void renameStrip(const ovra::ui::MixerStripRef& /*strip*/) override {}
        void toggleMute(const ovra::ui::MixerStripRef& /*strip*/) override {}
        void toggleSolo(const ovra::ui::MixerStripRef& /*strip*/) override {}
        void saveMix() override {}
        void compareMix() override {}
        bool offersExportMixdown() override { return false; }
        bool offersExportStems() override { return false; }
        void exportMixdown() override {}
        void exportStems() override {}
        void stepMix(int /*delta*/) override {}
        void loadMix() override {}
        void renameMix() override {}
        void resetCompare() override {}
        void showNotice(const juce::String& /*text*/) override {}
        bool offersThemeSwitch() override { return false; }
        bool readDarkMode() override { return false; }
        void writeDarkMode(bool /*dark*/) override {}
    };

    explicit MixerDeskBenchRig(bool groupsToo = false)
    {
        ovra::ui::MachineAssets::ensureLoaded();
        for (int pad = 0; pad < 32; ++pad)
            model.pads.padParameters(pad).resetSampleInfo("bench:pad" + juce::String(pad));
        if (groupsToo)
            for (int group = 1; group <= 32; ++group)
                model.groups.setStripParam(group, ovra::StripField::fader, 0.8f);
        ovra::ui::MixerViewModel::Sources sources;
        sources.pads = &model.pads;
        sources.groups = &model.groups;
        sources.master = &model.master;
        sources.sequencer = &model.sequencer;
        sources.chainTreeFor = [this](ovra::EffectChainTarget target, int index)
        { return model.effects.findChainTree(target, index); };
        sources.root = model.root;
        viewModel = std::make_unique<ovra::ui::MixerViewModel>(std::move(sources));
        desk = std::make_unique<ovra::ui::MixerDeskComponent>();
        desk->setServices(std::make_unique<BenchServices>(*this));
        desk->setModel(viewModel.get());
        desk->setSize(1920, 1080);
    }
    ~MixerDeskBenchRig()
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
        desk.reset();
        viewModel.reset();
        ovra::ui::MachineAssets::releaseAll();
    }

    // The desk in a window of the program's size, as the main view holds it.
    void showOnScreen()
    {
        window.setOpaque(true);
        window.setSize(1920, 1080);
        window.addAndMakeVisible(*desk);
        window.addToDesktop(0);
        window.setVisible(true);
        ovra::bench::runMessageLoopFor(1000); // the window's first paints
    }

    struct Window : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    };

    ProjectModel model;
    Window window;
    std::unique_ptr<ovra::ui::MixerViewModel> viewModel;
    std::unique_ptr<ovra::ui::MixerDeskComponent> desk;
    bool playing = false;
    unsigned phase = 1;
    int reads = 0;
};

// Target: under 8 ms at 1x, under 16 ms at 2x.
void BM_MixerDeskRepaint(benchmark::State& state)
{
    MixerDeskBenchRig rig;
    const auto scale = static_cast<float>(state.range(0));
    state.counters["slots"] = rig.desk->slotCount();
    benchmark::DoNotOptimize(rig.desk->createComponentSnapshot(rig.desk->getLocalBounds(), true, scale));
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.desk->createComponentSnapshot(rig.desk->getLocalBounds(), true, scale));
}
BENCHMARK(BM_MixerDeskRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same whole repaint as the program's window takes it: its backing is an opaque RGB image
// (the window is opaque), the window's own fill under the desk, then the desk and its strips.
// The snapshot above paints into a transparent ARGB image instead, which no window here uses.
void BM_MixerDeskRepaintIntoWindowBacking(benchmark::State& state)
{
    MixerDeskBenchRig rig;
    const auto scale = static_cast<float>(state.range(0));
    juce::Image backing(juce::Image::RGB, juce::roundToInt(1920.0f * scale), juce::roundToInt(1080.0f * scale),
                        false);
    const auto paintOnce = [&]
    {
        juce::Graphics g(backing);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.fillAll(juce::Colours::black);
        rig.desk->paintEntireComponent(g, true);
    };
    state.counters["slots"] = rig.desk->slotCount();
    paintOnce();
    for (auto _ : state)
    {
        paintOnce();
        benchmark::DoNotOptimize(backing.getPixelAt(960, 540));
    }
}
BENCHMARK(BM_MixerDeskRepaintIntoWindowBacking)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 64 channels (32 groups, 32 pads) re-listed and re-pointed; no strip is made (target: 1 ms).
void BM_MixerDeskRefreshStrips64(benchmark::State& state)
{
    MixerDeskBenchRig rig(true);
    const auto pool = rig.desk->poolSize();
    for (auto _ : state)
        rig.desk->refreshStrips();
    state.counters["channels"] = static_cast<double>(rig.desk->strips().size() - 1);
    state.counters["stripsMade"] = static_cast<double>(rig.desk->poolSize() - pool);
}
BENCHMARK(BM_MixerDeskRefreshStrips64)->Unit(benchmark::kMicrosecond);

// The strip list over 32 sounding pads and 32 customised groups, as every model change (and
// the header's state) derives it (target: 50 us).
void BM_MixerDeskStripList(benchmark::State& state)
{
    MixerDeskBenchRig rig(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.viewModel->buildStripList());
    state.counters["strips"] = static_cast<double>(rig.viewModel->buildStripList().strips.size());
}
BENCHMARK(BM_MixerDeskStripList)->Unit(benchmark::kMicrosecond);

// A window resize between two sizes: layout, pool and the three artworks rescaled (target: 16 ms).
void BM_MixerDeskResizeWithRescale(benchmark::State& state)
{
    MixerDeskBenchRig rig;
    bool large = false;
    for (auto _ : state)
    {
        large = !large;
        rig.desk->setSize(large ? 1920 : 1600, large ? 1080 : 900);
    }
}
BENCHMARK(BM_MixerDeskResizeWithRescale)->Unit(benchmark::kMillisecond);

// The share of one core the open desk takes over 10 s: at rest (target 1 %), with every meter
// moving as 32 playing pads move them (target 5 %), and hidden (target 0.2 %); and the same
// window without the desk, whose share (the window's own, with the framework's repaint timer)
// the other three include.
void BM_MixerDeskLoad(benchmark::State& state)
{
    MixerDeskBenchRig rig;
    rig.showOnScreen();
    const int mode = static_cast<int>(state.range(0));
    rig.playing = mode == 1;
    if (mode >= 2)
        rig.desk->setVisible(false);
    if (mode == 3)
        rig.desk.reset();
    ovra::bench::runMessageLoopFor(500);
    const int paintsBefore = rig.desk != nullptr ? rig.desk->paintCount() : 0;
    const int readsBefore = rig.reads;
    for (auto _ : state)
        state.counters["corePercent"] = 100.0 * ovra::bench::idleCoreShare(10000);
    state.counters["deskPaints"] = rig.desk != nullptr ? rig.desk->paintCount() - paintsBefore : 0;
    state.counters["meterReads"] = rig.reads - readsBefore;
}
BENCHMARK(BM_MixerDeskLoad)
    ->ArgName("rest0_playing1_hidden2_windowOnly3")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// From showDesk on a hidden desk on screen to its first paint (target: 50 ms).
void BM_MixerDeskShowToFirstPaint(benchmark::State& state)
{
    MixerDeskBenchRig rig;
    rig.showOnScreen();
    for (auto _ : state)
    {
        rig.desk->closeDesk();
        ovra::bench::runMessageLoopFor(50);
        const int before = rig.desk->paintCount();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        rig.desk->showDesk();
        ovra::test::pumpMessagesUntil([&] { return rig.desk->paintCount() > before; }, 5.0);
        state.SetIterationTime((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
    }
}
BENCHMARK(BM_MixerDeskShowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
