// The blur of a drop shadow's shape, made again every time: a pad's, a knob's and a fader cap's
// (as the face's first paint makes them), by the framework's drop shadow (Arg 0) and by the
// shared one's blur (Arg 1), both drawn into the same picture.
#include "ui/kit/SharedDropShadow.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_DropShadowBlur(benchmark::State& state)
{
    const bool shared = state.range(0) != 0;
    juce::Image picture(juce::Image::ARGB, 320, 320, true);
    juce::Path pad;
    pad.addRoundedRectangle(juce::Rectangle<float>(40.0f, 40.0f, 98.0f, 98.0f), 8.0f);
    juce::Path knob;
    knob.addEllipse(juce::Rectangle<float>(170.0f, 40.0f, 64.0f, 64.0f));
    juce::Path cap;
    cap.addRoundedRectangle(juce::Rectangle<float>(60.0f, 200.0f, 63.0f, 34.0f), 8.0f);
    const juce::Colour colour(0x90000100);
    for (auto _ : state)
    {
        juce::Graphics g(picture);
        if (shared)
        {
            ovra::ui::SharedDropShadows::clear();
            ovra::ui::drawSharedDropShadow(g, colour, 9, {3, 7}, pad);
            ovra::ui::drawSharedDropShadow(g, colour, 10, {-4, 8}, knob);
            ovra::ui::drawSharedDropShadow(g, colour, 14, {-9, 7}, cap);
        }
        else
        {
            juce::DropShadow(colour, 9, {3, 7}).drawForPath(g, pad);
            juce::DropShadow(colour, 10, {-4, 8}).drawForPath(g, knob);
            juce::DropShadow(colour, 14, {-9, 7}).drawForPath(g, cap);
        }
        benchmark::ClobberMemory();
    }
    ovra::ui::SharedDropShadows::clear();
}
BENCHMARK(BM_DropShadowBlur)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
