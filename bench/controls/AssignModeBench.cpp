// The assign mode's costs on the message thread. Run under a display
// (tests/support/with-display.sh build/test/bench/ovra_benchmarks --benchmark_filter=Assign).
#include "controls/DeskButtonRegistrar.h"
#include "controls/DeskSlotRegistrar.h"
#include "processor/PluginProcessor.h"
#include "ui/kit/AssignBadge.h"
#include "ui/kit/ButtonComponent.h"

#include "support/AssignRig.h"
#include "support/MessagePump.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// A screen of face buttons, each a control target with its badge, on one assign controller.
struct BadgedScreen
{
    explicit BadgedScreen(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            values.push_back(0.0f);
            buttons.push_back(std::make_unique<ovra::ui::ButtonComponent>(ovra::ui::ButtonType::Standard));
        }
        for (int i = 0; i < count; ++i)
        {
            const auto scope = "bench." + juce::String(i);
            auto* value = &values[static_cast<size_t>(i)];
            ovra::ControlDescriptor target;
            target.address = ovra::ControlAddress::stable(scope, "press");
            target.label = "Button " + juce::String(i + 1);
            target.getter = [value] { return *value; };
            target.setter = [value](float v) { *value = v; };
            chain.registry.registerControl(std::move(target));
            auto& button = *buttons[static_cast<size_t>(i)];
            button.setBounds((i % 20) * 50, (i / 20) * 50, 40, 40);
            parent.addAndMakeVisible(button);
            button.setAssignTarget(&chain.controller, ovra::ControlAddress::stable(scope, "press"));
        }
        parent.setBounds(0, 0, 1000, 50 * (count / 20 + 1));
        ovra::test::deliverQueuedMessages();
    }
    ~BadgedScreen()
    {
        for (auto& button : buttons)
            button->setAssignTarget(nullptr, {});
    }

    ovra::test::AssignRig chain;
    std::vector<float> values;
    juce::Component parent;
    std::vector<std::unique_ptr<ovra::ui::ButtonComponent>> buttons;
};

// Attaching the desk's registrars (544 targets) while 100 badges show (target: under 20 ms),
// with the one posted notice the badges hear.
void BM_AssignDeskRegistrarsUnderBadges(benchmark::State& state)
{
    BadgedScreen screen(100);
    screen.chain.controller.setAssignMode(true);
    ovra::test::deliverQueuedMessages();
    ovra::DeskButtonRegistrar::Hooks hooks;
    hooks.isActive = [](ovra::DeskButtonRegistrar::DeskTier, int, bool) { return false; };
    hooks.toggle = [](ovra::DeskButtonRegistrar::DeskTier, int, bool) {};
    hooks.stepGroup = [](int, int) {};
    for (auto _ : state)
    {
        auto buttons = std::make_unique<ovra::DeskButtonRegistrar>();
        auto slots = std::make_unique<ovra::DeskSlotRegistrar>();
        buttons->attach(screen.chain.registry, hooks);
        slots->attach(screen.chain.registry, [](int, ovra::DeskSlotRegistrar::DeskTier&, int&) { return false; });
        ovra::test::deliverQueuedMessages();
        state.PauseTiming();
        buttons.reset();
        slots.reset();
        ovra::test::deliverQueuedMessages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssignDeskRegistrarsUnderBadges)->Unit(benchmark::kMillisecond);

// Turning assign mode on and off with 200 badges listening (target: under 8 ms a toggle).
void BM_AssignModeToggleWith200Badges(benchmark::State& state)
{
    BadgedScreen screen(200);
    bool on = false;
    for (auto _ : state)
    {
        on = !on;
        screen.chain.controller.setAssignMode(on);
    }
}
BENCHMARK(BM_AssignModeToggleWith200Badges)->Unit(benchmark::kMillisecond);

// Painting 200 badges in their three states at 1x and 2x (target: under 8 ms).
void BM_AssignPaint200Badges(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    juce::Image image(juce::Image::ARGB, static_cast<int>(1000 * scale), static_cast<int>(500 * scale), true);
    const juce::String texts[] = {"unbound", "CC 7 +2", "36"};
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        for (int i = 0; i < 200; ++i)
        {
            const auto area = juce::Rectangle<float>(40.0f, 40.0f).withPosition(static_cast<float>((i % 20) * 50),
                                                                                 static_cast<float>((i / 20) * 50));
            ovra::ui::paintAssignBadge(g, texts[i % 3], i % 3, i % 2, area);
        }
    }
}
BENCHMARK(BM_AssignPaint200Badges)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A processor made with all its registrations: pads, machine, strips, effects, host slots,
// surface binder and assign controller (target: under 50 ms).
void BM_AssignProcessorConstruction(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<ovra::PluginProcessor>();
        benchmark::DoNotOptimize(processor.get());
        state.PauseTiming();
        processor.reset();
        ovra::test::deliverQueuedMessages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssignProcessorConstruction)->Unit(benchmark::kMillisecond);
} // namespace
