#include "project/EditList.h"

#include "project/LenientJsonRead.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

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

namespace
{
bool isDigits(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789");
}

// An optionally signed run of digits.
bool isInteger(const juce::String& text)
{
    return isDigits(text.startsWithChar('-') ? text.substring(1) : text);
}

std::optional<std::pair<int32_t, int32_t>> rangeOf(const juce::String& text)
{
    for (int i = 1; i < text.length(); ++i)
        if (text[i] == '-' && isInteger(text.substring(0, i)) && isInteger(text.substring(i + 1)))
            return std::make_pair(text.substring(0, i).getIntValue(), text.substring(i + 1).getIntValue());
    return std::nullopt;
}

// Reads an optionally signed integer at `pos`, moving past it.
std::optional<int32_t> integerAt(const juce::String& text, int& pos)
{
    int end = pos;
    if (end < text.length() && text[end] == '-')
        ++end;
    const int digitsStart = end;
    while (end < text.length() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == digitsStart)
        return std::nullopt;
    const auto value = text.substring(pos, end).getIntValue();
    pos = end;
    return value;
}

std::optional<EditStepFields> stretchOf(const juce::String& rest)
{
    // integer "-" ("v" | "c") ["-c" integer] ["-m"]
    int pos = 0;
    const auto permille = integerAt(rest, pos);
    if (!permille || (rest.substring(pos, pos + 2) != "-v" && rest.substring(pos, pos + 2) != "-c"))
        return std::nullopt;
    edit::TimeStretch s{*permille, rest[pos + 1] == 'v', std::nullopt, false};
    pos += 2;
    if (rest.substring(pos, pos + 2) == "-c")
    {
        int after = pos + 2;
        if (const auto cycle = integerAt(rest, after))
        {
            s.cycleMs = *cycle;
            pos = after;
        }
    }
    if (rest.substring(pos) == "-m")
    {
        s.mono = true;
        pos += 2;
    }
    if (pos != rest.length())
        return std::nullopt;
    return s;
}
} // namespace

std::optional<EditStepFields> editStepFields(const EditStep& step)
{
    const auto& tag = step.tag;
    if (tag == "#norm")
        return edit::Normalize{};
    if (tag == "#rev")
        return edit::Reverse{};
    if (tag == "#nomk")
        return edit::NoMakeup{};
    if (tag.startsWith("#ig") && isInteger(tag.substring(3)))
        return edit::InputGain{tag.substring(3).getIntValue()};
    if (tag.startsWith("#ts:"))
        return stretchOf(tag.substring(4));
    if (tag.startsWith("#trunc:"))
        if (auto r = rangeOf(tag.substring(7)))
            return edit::Truncate{r->first, r->second};
    if (tag.startsWith("#trim:"))
        if (auto r = rangeOf(tag.substring(6)))
            return edit::Trim{r->first, r->second};
    if (tag.startsWith("#chop"))
    {
        const auto rest = tag.substring(5);
        const int colon = rest.indexOfChar(':');
        if (colon > 0 && isInteger(rest.substring(0, colon)))
            if (auto r = rangeOf(rest.substring(colon + 1)))
                return edit::Chop{rest.substring(0, colon).getIntValue(), r->first, r->second};
    }
    if (tag == "#rs")
        return edit::Resample{0};
    if (tag.startsWith("#rs") && isInteger(tag.substring(3)))
        return edit::Resample{tag.substring(3).getIntValue()};
    return std::nullopt;
}

EditStep editStepFromFields(const EditStepFields& fields)
{
    const auto kind = static_cast<EditKind>(fields.index());
    const juce::String tag = std::visit(
        Overloaded{
            [](const edit::Normalize&) { return juce::String("#norm"); },
            [](const edit::Reverse&) { return juce::String("#rev"); },
            [](const edit::NoMakeup&) { return juce::String("#nomk"); },
            [](const edit::InputGain& s) { return "#ig" + juce::String(s.db); },
            [](const edit::TimeStretch& s) {
                auto text = "#ts:" + juce::String(s.permille) + (s.algo ? "-v" : "-c");
                if (s.cycleMs)
                    text << "-c" << juce::String(*s.cycleMs);
                if (s.mono)
                    text << "-m";
                return text;
            },
            [](const edit::Truncate& s) { return "#trunc:" + juce::String(s.s) + "-" + juce::String(s.e); },
            [](const edit::Trim& s) { return "#trim:" + juce::String(s.s) + "-" + juce::String(s.e); },
            [](const edit::Chop& s) {
                return "#chop" + juce::String(s.i) + ":" + juce::String(s.s) + "-" + juce::String(s.e);
            },
            [](const edit::Resample& s) { return s.gen == 0 ? juce::String("#rs") : "#rs" + juce::String(s.gen); },
        },
        fields);
    return EditStep{kind, tag};
}

juce::var writeEditList(const EditList& list)
{
    std::vector<EditStepFields> steps;
    for (const auto& step : list)
        if (auto fields = editStepFields(step))
            steps.push_back(*fields);

    juce::Array<juce::var> array;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        juce::DynamicObject* object = std::visit(
            Overloaded{
                [](const edit::Normalize&) { return newStep("norm"); },
                [](const edit::Reverse&) { return newStep("rev"); },
                [&](const edit::InputGain& s) {
                    auto* o = newStep("ig");
                    o->setProperty("db", s.db);
                    const bool merged = i + 1 < steps.size()
                                        && std::holds_alternative<edit::NoMakeup>(steps[i + 1]);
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
            steps[i]);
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

    const auto add = [&list](const EditStepFields& fields) { list.push_back(editStepFromFields(fields)); };
    for (const auto& element : *array)
    {
        auto* object = element.getDynamicObject();
        if (object == nullptr)
            continue;
        const auto get = [object](const char* name) { return object->getProperty(name); };
        const auto key = textFromVar(get("k"));

        if (key == "norm")
            add(edit::Normalize{});
        else if (key == "rev")
            add(edit::Reverse{});
        else if (key == "ig")
        {
            add(edit::InputGain{intFromVar(get("db"), 0)});
            if (flagFromVar(get("nomk")))
                add(edit::NoMakeup{});
        }
        else if (key == "nomk")
            add(edit::NoMakeup{});
        else if (key == "ts")
        {
            edit::TimeStretch s;
            s.permille = intFromVar(get("permille"), 1000);
            s.algo = get("algo").isString() && get("algo").toString() == "v";
            const auto cycle = get("cycleMs");
            if (cycle.isInt() || cycle.isInt64() || cycle.isDouble())
                s.cycleMs = intFromVar(cycle, 0);
            s.mono = flagFromVar(get("mono"));
            add(s);
        }
        else if (key == "trunc")
            add(edit::Truncate{intFromVar(get("s"), 0), intFromVar(get("e"), 0)});
        else if (key == "trim")
            add(edit::Trim{intFromVar(get("s"), 0), intFromVar(get("e"), 0)});
        else if (key == "chop")
            add(edit::Chop{intFromVar(get("i"), 1), intFromVar(get("s"), 0), intFromVar(get("e"), 0)});
        else if (key == "rs")
            add(edit::Resample{intFromVar(get("gen"), 0)});
    }
    return list;
}

EditStepFields clampedForAudio(const EditStepFields& step, int64_t frames)
{
    const int32_t last = static_cast<int32_t>(std::clamp<int64_t>(frames, 0, INT32_MAX));
    const auto range = [last](int32_t& s, int32_t& e) {
        s = std::clamp(s, 0, last);
        e = std::clamp(e, s, last);
    };
    return std::visit(
        Overloaded{
            [](edit::InputGain s) -> EditStepFields {
                s.db = std::clamp(s.db, -96, 48);
                return s;
            },
            [](edit::TimeStretch s) -> EditStepFields {
                s.permille = std::clamp(s.permille, 125, 8000);
                if (s.cycleMs)
                    s.cycleMs = std::clamp(*s.cycleMs, 1, 10000);
                return s;
            },
            [&](edit::Truncate s) -> EditStepFields {
                range(s.s, s.e);
                return s;
            },
            [&](edit::Trim s) -> EditStepFields {
                range(s.s, s.e);
                return s;
            },
            [&](edit::Chop s) -> EditStepFields {
                s.i = std::max(s.i, 1);
                range(s.s, s.e);
                return s;
            },
            [](edit::Resample s) -> EditStepFields {
                s.gen = std::max(s.gen, 0);
                return s;
            },
            [](const auto& s) -> EditStepFields { return s; },
        },
        step);
}
} // namespace ovra::project
