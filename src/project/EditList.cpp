#include "project/EditList.h"

#include "project/LenientJsonRead.h"

#include <algorithm>
#include <type_traits>

namespace ovra::project
{
namespace
{
template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

juce::DynamicObject* newStep(const char* key)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("k", juce::String(key));
    return object;
}
} // namespace

juce::var writeEditList(const EditList& list)
{
    juce::Array<juce::var> array;
    for (size_t i = 0; i < list.size(); ++i)
    {
        juce::DynamicObject* object = std::visit(
            Overloaded{
                [](const edit::Normalize&) { return newStep("norm"); },
                [](const edit::Reverse&) { return newStep("rev"); },
                [&](const edit::InputGain& s) {
                    auto* o = newStep("ig");
                    o->setProperty("db", s.db);
                    const bool merged = i + 1 < list.size()
                                        && std::holds_alternative<edit::NoMakeup>(list[i + 1]);
                    o->setProperty("nomk", merged);
                    if (merged)
                        ++i;
                    return o;
                },
                [](const edit::NoMakeup&) { return newStep("nomk"); },
                [](const edit::TimeStretch& s) {
                    auto* o = newStep("ts");
                    o->setProperty("permille", s.permille);
                    o->setProperty("algo", juce::String(s.algo ? "v" : "c"));
                    o->setProperty("cycleMs", s.cycleMs ? juce::var(*s.cycleMs) : juce::var());
                    o->setProperty("mono", s.mono);
                    return o;
                },
                [](const edit::Truncate& s) {
                    auto* o = newStep("trunc");
                    o->setProperty("s", s.s);
                    o->setProperty("e", s.e);
                    return o;
                },
                [](const edit::Trim& s) {
                    auto* o = newStep("trim");
                    o->setProperty("s", s.s);
                    o->setProperty("e", s.e);
                    return o;
                },
                [](const edit::Chop& s) {
                    auto* o = newStep("chop");
                    o->setProperty("i", s.i);
                    o->setProperty("s", s.s);
                    o->setProperty("e", s.e);
                    return o;
                },
                [](const edit::Resample& s) {
                    auto* o = newStep("rs");
                    o->setProperty("gen", s.gen);
                    return o;
                },
            },
            list[i]);
        array.add(juce::var(object));
    }
    return juce::var(array);
}

EditList readEditList(const juce::var& value)
{
    EditList list;
    const auto* array = value.getArray();
    if (array == nullptr)
        return list;

    for (const auto& element : *array)
    {
        auto* object = element.getDynamicObject();
        if (object == nullptr)
            continue;
        const auto get = [object](const char* name) { return object->getProperty(name); };
        const auto key = textFromVar(get("k"));

        if (key == "norm")
            list.emplace_back(edit::Normalize{});
        else if (key == "rev")
            list.emplace_back(edit::Reverse{});
        else if (key == "ig")
        {
            list.emplace_back(edit::InputGain{intFromVar(get("db"), 0)});
            if (flagFromVar(get("nomk")))
                list.emplace_back(edit::NoMakeup{});
        }
        else if (key == "nomk")
            list.emplace_back(edit::NoMakeup{});
        else if (key == "ts")
        {
            edit::TimeStretch s;
            s.permille = intFromVar(get("permille"), 1000);
            s.algo = get("algo").isString() && get("algo").toString() == "v";
            const auto cycle = get("cycleMs");
            if (cycle.isInt() || cycle.isInt64() || cycle.isDouble())
                s.cycleMs = intFromVar(cycle, 0);
            s.mono = flagFromVar(get("mono"));
            list.emplace_back(s);
        }
        else if (key == "trunc")
            list.emplace_back(edit::Truncate{intFromVar(get("s"), 0), intFromVar(get("e"), 0)});
        else if (key == "trim")
            list.emplace_back(edit::Trim{intFromVar(get("s"), 0), intFromVar(get("e"), 0)});
        else if (key == "chop")
            list.emplace_back(edit::Chop{intFromVar(get("i"), 1), intFromVar(get("s"), 0),
                                         intFromVar(get("e"), 0)});
        else if (key == "rs")
            list.emplace_back(edit::Resample{intFromVar(get("gen"), 0)});
    }
    return list;
}

EditStep clampedForAudio(const EditStep& step, int64_t frames)
{
    const int32_t last = static_cast<int32_t>(std::clamp<int64_t>(frames, 0, INT32_MAX));
    const auto range = [last](int32_t& s, int32_t& e) {
        s = std::clamp(s, 0, last);
        e = std::clamp(e, s, last);
    };
    return std::visit(
        Overloaded{
            [](edit::InputGain s) -> EditStep {
                s.db = std::clamp(s.db, -96, 48);
                return s;
            },
            [](edit::TimeStretch s) -> EditStep {
                s.permille = std::clamp(s.permille, 125, 8000);
                if (s.cycleMs)
                    s.cycleMs = std::clamp(*s.cycleMs, 1, 10000);
                return s;
            },
            [&](edit::Truncate s) -> EditStep {
                range(s.s, s.e);
                return s;
            },
            [&](edit::Trim s) -> EditStep {
                range(s.s, s.e);
                return s;
            },
            [&](edit::Chop s) -> EditStep {
                s.i = std::max(s.i, 1);
                range(s.s, s.e);
                return s;
            },
            [](edit::Resample s) -> EditStep {
                s.gen = std::max(s.gen, 0);
                return s;
            },
            [](const auto& s) -> EditStep { return s; },
        },
        step);
}
} // namespace ovra::project
