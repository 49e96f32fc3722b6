// Fuzz target: MIDI control events after the router, as the binding engine turns them into
// control values (absolute, 14-bit pairs, relative encoders, buttons, soft takeover) and as the
// MIDI activity list words them. The first bytes choose up to 12 bindings onto four controls of
// the kinds the program has; the rest are events of up to three bytes, delivered in several
// blocks with ticks of the engine between them and the engine's clock moved on by the bytes.
#include "FuzzSupport.h"

#include "controls/ControlRegistry.h"
#include "midi/BindingEngine.h"
#include "midi/MidiRouter.h"
#include "ui/midi/MidiActivityViewModel.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
struct BoundControl
{
    const char* id;
    ovra::ControlKind kind;
    float min;
    float max;
    float skew;
    int32_t steps;
    bool relative;
};

// A fader, a stepped tempo-like control, a toggle and a trigger.
constexpr std::array<BoundControl, 4> boundControls{{
    {"fader", ovra::ControlKind::continuous, 0.0f, 1.0f, 1.0f, 0, false},
    {"tempo", ovra::ControlKind::continuous, 30.0f, 300.0f, 0.4f, 2701, true},
    {"mute", ovra::ControlKind::toggle, 0.0f, 1.0f, 1.0f, 2, false},
    {"play", ovra::ControlKind::trigger, 0.0f, 1.0f, 1.0f, 0, false},
}};

void checkValue(const BoundControl& control, float value)
{
    if (!std::isfinite(value) || value < control.min - 1.0e-3f || value > control.max + 1.0e-3f)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // The engine is a timer of the message thread. Never destroyed: torn down at exit it would
    // delete the framework's shut-down objects after their own static list is gone.
    static const auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    (void)juceRuntime;
    ovra::MidiRouter router;
    router.prepare(512, 26040.0);
    router.monitorEnabled = true;
    ovra::ControlRegistry registry;
    std::array<float, boundControls.size()> values{};
    std::array<ovra::ControlAddressId, boundControls.size()> ids{};
    for (size_t i = 0; i < boundControls.size(); ++i)
    {
        const auto& control = boundControls[i];
        ovra::ControlDescriptor descriptor;
        descriptor.address = ovra::ControlAddress::stable("fuzz", control.id);
        descriptor.label = control.id;
        descriptor.kind = control.kind;
        descriptor.min = control.min;
        descriptor.max = control.max;
        descriptor.defaultValue = control.min;
        descriptor.skew = control.skew;
        descriptor.steps = control.steps;
        descriptor.isRelative = control.relative;
        values[i] = control.min;
        auto* value = &values[i];
        descriptor.getter = [value] { return *value; };
        descriptor.setter = [value, control](float v)
        {
            checkValue(control, v);
            *value = v;
        };
        registry.registerControl(descriptor);
        ids[i] = registry.internAddress(descriptor.address);
    }
    ovra::BindingEngine engine(router, registry);
    double nowMs = 1000.0;
    engine.clock = [&nowMs] { return nowMs; };
    ovra::ui::MidiActivityViewModel activity(router, nullptr);
    activity.setActive(true);

    // The bindings: five bytes each.
    size_t at = 0;
    ovra::MidiRouter::TableEdit edit;
    const size_t bindings = size > 0 ? data[at++] % 13 : 0;
    for (size_t i = 0; i < bindings && at + 5 <= size; ++i, at += 5)
    {
        const uint8_t* b = data + at;
        const auto mode = static_cast<ovra::BindingMode>(b[3] % 6);
        const auto encoding = static_cast<ovra::RelativeEncoding>((b[3] >> 3) % 3);
        const auto flags = static_cast<uint8_t>((b[3] >> 5) & ovra::BindingFlags::all);
        edit.bindings.push_back({b[0] % 9, static_cast<uint8_t>(b[1] % ovra::numBindingClasses), 1 + b[1] / 16,
                                 b[2] % 128,
                                 ovra::CompiledBindingTable::packEntry(ids[b[4] % ids.size()], mode, encoding, flags)});
    }
    router.editTable(edit);

    // The events, in blocks of up to eight; a lead byte per event picks its length, its slot
    // and how far the clock moves before it.
    while (at < size)
    {
        juce::MidiBuffer host;
        for (int event = 0; event < 8 && at + 2 <= size; ++event)
        {
            const uint8_t lead = data[at++];
            const int length = 1 + lead % 3;
            if (at + static_cast<size_t>(length) > size)
            {
                at = size;
                break;
            }
            const int slot = (lead >> 2) % 4;
            if (slot == 0)
                host.addEvent(data + at, length, event);
            else
                router.getDeviceManager().collector(slot).addMessage(data + at, length, 0.0);
            at += static_cast<size_t>(length);
            nowMs += static_cast<double>(lead >> 4) * 7.0;
        }
        if (at + 2 > size)
            at = size;
        router.process(host, 512);
        engine.timerCallback();
        activity.poll();
        if (activity.rows().size() > static_cast<size_t>(ovra::ui::MidiActivityViewModel::maxRows))
            std::abort();
    }
    // The engine's timers (a 14-bit pair's window, a momentary's release) run out.
    nowMs += 10000.0;
    engine.timerCallback();
    for (size_t i = 0; i < boundControls.size(); ++i)
        checkValue(boundControls[i], values[i]);
    (void)activity.diagnostics();
    (void)activity.statusLine();
    return 0;
}
