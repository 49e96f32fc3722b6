/*
 * Converts edit lists to and from their JSON form and prepares single steps for use on audio.
 * Writing and reading mirror each other: the writer folds an input-gain step and the marker after
 * it into one object, and the reader unfolds that object into two steps again. Reading leaves the
 * numbers unclamped, so clampedForAudio has to run before a step's values reach audio.
 */
#include "project/EditList.h"

#include "project/LenientJsonRead.h"

#include <algorithm>

namespace ovra::project
{
namespace
{
using Kind = EditStep::Kind;

// The object starts without an owner; the juce::var that writeEditList wraps around it takes over
// its lifetime. Properties keep their insertion order, so setting "k" here puts it first.
juce::DynamicObject* newStep(const char* key)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("k", juce::String(key));
    return object;
}

// Advances `i` past a marker it has merged, on top of the caller's own ++i. For ig 6, nomk, rev
// the first call writes db 6 with "nomk" true and leaves i at 1, so the next call sees rev at 2.
juce::DynamicObject* stepObject(const EditList& list, size_t& i)
{
    const auto& step = list[i];
    switch (step.kind)
    {
        case Kind::norm: return newStep("norm");
        case Kind::rev: return newStep("rev");
        case Kind::ig:
        {
            auto* o = newStep("ig");
            o->setProperty("db", step.db);
            const bool merged = i + 1 < list.size() && list[i + 1].kind == Kind::nomk;
            o->setProperty("nomk", merged);
            if (merged)
                ++i;
            return o;
        }
        case Kind::nomk: return newStep("nomk");
        case Kind::ts:
        {
            auto* o = newStep("ts");
            o->setProperty("permille", step.permille);
            o->setProperty("algo", juce::String(step.algo ? "v" : "c"));
            // An absent cycle length is written as null, which readEditList takes as absent again
            // because it accepts only numbers here; a stored 0 stays distinct from no value.
            o->setProperty("cycleMs", step.cycleMs ? juce::var(*step.cycleMs) : juce::var());
            o->setProperty("mono", step.mono);
            return o;
        }
        case Kind::trunc:
        case Kind::trim:
        {
            auto* o = newStep(step.kind == Kind::trunc ? "trunc" : "trim");
            o->setProperty("s", step.s);
            o->setProperty("e", step.e);
            return o;
        }
        case Kind::chop:
        {
            auto* o = newStep("chop");
            o->setProperty("i", step.i);
            o->setProperty("s", step.s);
            o->setProperty("e", step.e);
            return o;
        }
        case Kind::rs:
        {
            auto* o = newStep("rs");
            o->setProperty("gen", step.gen);
            return o;
        }
    }
    // Reached only by a kind outside the enum; writeEditList then adds nothing for that step.
    return nullptr;
}
} // namespace

juce::var writeEditList(const EditList& list)
{
    juce::Array<juce::var> array;
    for (size_t i = 0; i < list.size(); ++i)
        if (auto* object = stepObject(list, i))
            array.add(juce::var(object));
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
            list.push_back({.kind = Kind::norm});
        else if (key == "rev")
            list.push_back({.kind = Kind::rev});
        else if (key == "ig")
        {
            list.push_back({.kind = Kind::ig, .db = intFromVar(get("db"), 0)});
            if (flagFromVar(get("nomk")))
                list.push_back({.kind = Kind::nomk});
        }
        else if (key == "nomk")
            list.push_back({.kind = Kind::nomk});
        else if (key == "ts")
        {
            EditStep step{.kind = Kind::ts};
            step.permille = intFromVar(get("permille"), 1000);
            // Only the string "v" selects true; a missing or different value reads as "c".
            step.algo = get("algo").isString() && get("algo").toString() == "v";
            const auto cycle = get("cycleMs");
            if (cycle.isInt() || cycle.isInt64() || cycle.isDouble())
                step.cycleMs = intFromVar(cycle, 0);
            step.mono = flagFromVar(get("mono"));
            list.push_back(step);
        }
        else if (key == "trunc" || key == "trim")
            list.push_back({.kind = key == "trunc" ? Kind::trunc : Kind::trim,
                            .s = intFromVar(get("s"), 0),
                            .e = intFromVar(get("e"), 0)});
        else if (key == "chop")
            list.push_back({.kind = Kind::chop,
                            .i = intFromVar(get("i"), 1),
                            .s = intFromVar(get("s"), 0),
                            .e = intFromVar(get("e"), 0)});
        else if (key == "rs")
            list.push_back({.kind = Kind::rs, .gen = intFromVar(get("gen"), 0)});
    }
    return list;
}

bool isEditPrefix(const EditList& prefix, const EditList& list)
{
    // The size test must come first: std::equal takes its length from `prefix` and would run past
    // the end of a shorter `list`. An empty prefix matches any list.
    return prefix.size() <= list.size() && std::equal(prefix.begin(), prefix.end(), list.begin());
}

EditStep clampedForAudio(const EditStep& step, int64_t frames)
{
    // Steps hold 32-bit positions, so a longer sound is capped at INT32_MAX before the cast; a
    // negative frame count becomes 0, which collapses ranges to 0..0.
    const int32_t last = static_cast<int32_t>(std::clamp<int64_t>(frames, 0, INT32_MAX));
    auto clamped = step;
    switch (step.kind)
    {
        case Kind::ig: clamped.db = std::clamp(step.db, -96, 48); break;
        case Kind::ts:
            clamped.permille = std::clamp(step.permille, 125, 8000);
            if (step.cycleMs)
                clamped.cycleMs = std::clamp(*step.cycleMs, 1, 10000);
            break;
        // Falls through because a chop also carries a frame range, clamped like the other two
        // kinds.
        case Kind::chop: clamped.i = std::max(step.i, 1); [[fallthrough]];
        case Kind::trunc:
        case Kind::trim:
            clamped.s = std::clamp(step.s, 0, last);
            // The lower bound is the start already clamped, so the end cannot precede it: with 100
            // frames, s 50 and e 20 become 50 and 50, an empty range.
            clamped.e = std::clamp(step.e, clamped.s, last);
            break;
        case Kind::rs: clamped.gen = std::max(step.gen, 0); break;
        case Kind::norm:
        case Kind::rev:
        case Kind::nomk: break;
    }
    return clamped;
}
} // namespace ovra::project
