// The whole drawn machine's costs. Run under a display (tests/support/with-display.sh):
//   with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=Machine
#include "ui/editor/PluginEditor.h"
#include "ui/face/MachinePlate.h"
#include "ui/kit/BilinearRescale.h"
#include "ui/kit/FaceTextureRenderer.h"

#include "processor/PluginProcessor.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/kit/MachineAssets.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
struct MachineAssetsLoaded
{
    MachineAssetsLoaded() { ovra::ui::MachineAssets::ensureLoaded(); }
    ~MachineAssetsLoaded() { ovra::ui::MachineAssets::releaseAll(); }
};

// The editor of a standalone processor at its default size, painted once (its caches warm).
struct MachineEditorScene
{
    explicit MachineEditorScene(float snapshotScale)
        : scale(snapshotScale)
    {
        paint();
    }
    void paint()
    {
        benchmark::DoNotOptimize(editor.createComponentSnapshot(editor.getLocalBounds(), true, scale));
    }

    MachineAssetsLoaded assets;
    ovra::test::TempFolder folder;
    ovra::test::ProcessorWithOwnSettings owner{folder.path(), "MachineBench",
                                               juce::AudioProcessor::wrapperType_Standalone};
    ovra::ui::PluginEditor editor{*owner.processor};
    float scale;
};

// A full repaint of the editor at its default size with every cache warm (targets: 4 ms at 1x,
// 12 ms at 2x).
void BM_MachineEditorRepaint(benchmark::State& state)
{
    MachineEditorScene scene(static_cast<float>(state.range(0)));
    for (auto _ : state)
        scene.paint();
}
BENCHMARK(BM_MachineEditorRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A resize of the editor between two sizes and its first whole repaint at the new scale: every
// layer of the face (plates, shadows, captions, pictures) made again (target: under 50 ms at 1x).
void BM_MachineEditorResizeAndRepaint(benchmark::State& state)
{
    MachineEditorScene scene(static_cast<float>(state.range(0)));
    bool large = false;
    for (auto _ : state)
    {
        large = !large;
        scene.editor.setSize(large ? 1200 : ovra::ui::PluginEditor::defaultWidth,
                             large ? 900 : ovra::ui::PluginEditor::defaultHeight);
        scene.paint();
    }
}
BENCHMARK(BM_MachineEditorResizeAndRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A resize as a drag of the window's corner makes it: every step a size not shown before (a few
// pixels wider and taller each time, 400 steps before a size comes back, counted on across
// repetitions), so nothing kept from an earlier size can be used again, and its first whole repaint.
void BM_MachineEditorDragResizeAndRepaint(benchmark::State& state)
{
    MachineEditorScene scene(static_cast<float>(state.range(0)));
    constexpr int steps = 400;
    static int step = 0;
    for (auto _ : state)
    {
        step = (step + 1) % steps;
        scene.editor.setSize(ovra::ui::PluginEditor::defaultWidth + step,
                             ovra::ui::PluginEditor::defaultHeight + (step * 3) / 4);
        scene.paint();
    }
}
BENCHMARK(BM_MachineEditorDragResizeAndRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The faceplate's stock plate filled into the rows of a face of 894 x 560 at a fitted scale of
// 1.0734 through the snapshot's scale (1x, 2x), on one thread: the texture tiled, weighed and
// washed.
void BM_StockPlateRowsFill(benchmark::State& state)
{
    const MachineAssetsLoaded assets;
    const auto& texture = ovra::ui::MachineAssets::backgroundTexture();
    const float scale = 1.0734f * static_cast<float>(state.range(0));
    const juce::Rectangle<int> bounds(0, 0, 894, 560);
    const auto transform = juce::AffineTransform::scale(scale).translated(0.37f, 0.61f);
    juce::Image picture(juce::Image::RGB, (int)std::ceil(894 * scale + 1), (int)std::ceil(560 * scale + 1), true,
                        juce::SoftwareImageType());
    const juce::Image::BitmapData rows(picture, juce::Image::BitmapData::readWrite);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ovra::ui::fillStockPlateRows(rows, 0, picture.getHeight(), bounds, texture, transform));
}
BENCHMARK(BM_StockPlateRowsFill)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The background's picture, rescaled to the window's size, stretched into the rows of its layer
// at 2x (a few pixels off its own size and placed between whole pixels, as a resize leaves it), on
// one thread.
void BM_BackgroundStretchIntoRows(benchmark::State& state)
{
    juce::Image picture(juce::Image::RGB, 1790, 1343, false, juce::SoftwareImageType());
    juce::Random random(3);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0xFF000000u));
    juce::Image layer(juce::Image::RGB, 1788, 1342, true, juce::SoftwareImageType());
    const auto stretch = juce::AffineTransform::scale(1788.0f / 1790.0f, 1342.0f / 1343.0f).translated(-0.37f, -0.21f);
    const juce::Image::BitmapData rows(layer, juce::Image::BitmapData::readWrite);
    const juce::RectangleList<int> area(layer.getBounds());
    for (auto _ : state)
        benchmark::DoNotOptimize(ovra::ui::drawBilinearRows(rows, area, picture, stretch));
}
BENCHMARK(BM_BackgroundStretchIntoRows)->Unit(benchmark::kMillisecond);

// Preparing a 1920 x 1080 face texture with the strongest blur (target: under 30 ms).
void BM_MachineTextureRebuild(benchmark::State& state)
{
    juce::Image source(juce::Image::ARGB, 1280, 720, false, juce::SoftwareImageType());
    juce::Random random(7);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            source.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0xFF000000u));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ovra::ui::FaceTextureRenderer::prepare(source, 1920, 1080, 1.0f, 0, 0.8f, 1.0f));
}
BENCHMARK(BM_MachineTextureRebuild)->Unit(benchmark::kMillisecond);
} // namespace
