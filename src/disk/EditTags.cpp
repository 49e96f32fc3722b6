#include "disk/EditTags.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace ovra::disk
{
namespace
{

bool isDigit(juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

// A non-empty run of digits that fits a 32-bit int; anything else gives nothing.
std::optional<int32_t> parseDigits(const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;
    int64_t value = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// Length of the digit run in text from position `at`.
int digitRun(const juce::String& text, int at)
{
    int n = 0;
    while (at + n < text.length() && isDigit(text[at + n]))
        ++n;
    return n;
}

// "<permille>-v|c[-c<cycleMs>][-m]", to its very end.
std::optional<EditStep> parseStretch(const juce::String& operand)
{
    EditStep step;
    step.kind = EditStep::Kind::ts;
    int pos = 0;
    const int digits = digitRun(operand, pos);
    const auto permille = parseDigits(operand.substring(pos, pos + digits));
    if (!permille)
        return std::nullopt;
    step.permille = *permille;
    pos += digits;
    if (pos + 2 > operand.length() || operand[pos] != '-' || (operand[pos + 1] != 'v' && operand[pos + 1] != 'c'))
        return std::nullopt;
    step.algo = static_cast<char>(operand[pos + 1]);
    pos += 2;
    if (pos + 1 < operand.length() && operand[pos] == '-' && operand[pos + 1] == 'c')
    {
        const int run = digitRun(operand, pos + 2);
        const auto cycle = parseDigits(operand.substring(pos + 2, pos + 2 + run));
        if (!cycle)
            return std::nullopt;
        step.cycleMs = *cycle;
        pos += 2 + run;
    }
    if (pos + 1 < operand.length() && operand[pos] == '-' && operand[pos + 1] == 'm')
    {
        step.mono = true;
        pos += 2;
    }
    if (pos != operand.length())
        return std::nullopt;
    return step;
}

std::optional<EditStep> parseRangeStep(EditStep::Kind kind, const juce::String& operand)
{
    const auto range = parseTagRange(operand);
    if (!range.valid)
        return std::nullopt;
    EditStep step;
    step.kind = kind;
    step.s = range.first;
    step.e = range.second;
    return step;
}

std::optional<EditStep> parseTag(const juce::String& tag)
{
    EditStep step;
    if (tag == "#norm" || tag == "#rev" || tag == "#nomk")
    {
        step.kind = tag == "#norm" ? EditStep::Kind::norm : (tag == "#rev" ? EditStep::Kind::rev : EditStep::Kind::nomk);
        return step;
    }
    if (tag.startsWith("#ig"))
    {
        const auto db = parseDigits(tag.substring(3));
        if (!db)
            return std::nullopt;
        step.kind = EditStep::Kind::ig;
        step.db = *db;
        return step;
    }
    if (tag.startsWith("#ts:"))
        return parseStretch(tag.substring(4));
    if (tag.startsWith("#trunc:"))
        return parseRangeStep(EditStep::Kind::trunc, tag.substring(7));
    if (tag.startsWith("#trim:"))
        return parseRangeStep(EditStep::Kind::trim, tag.substring(6));
    if (tag.startsWith("#chop"))
    {
        const juce::String operand = tag.substring(5);
        const int colon = operand.indexOfChar(':');
        if (colon < 0)
            return std::nullopt;
        const auto number = parseDigits(operand.substring(0, colon));
        const auto range = parseTagRange(operand.substring(colon + 1));
        if (!number || !range.valid)
            return std::nullopt;
        step.kind = EditStep::Kind::chop;
        step.i = *number;
        step.s = range.first;
        step.e = range.second;
        return step;
    }
    if (tag.startsWith("#rs"))
    {
        const juce::String operand = tag.substring(3);
        step.kind = EditStep::Kind::rs;
        if (operand.isEmpty())
            return step;
        const auto gen = parseDigits(operand);
        if (!gen || *gen < 1)
            return std::nullopt;
        step.gen = *gen;
        return step;
    }
    return std::nullopt;
}

juce::String withSteps(const juce::String& baseName, std::vector<EditStep>::const_iterator first, std::vector<EditStep>::const_iterator last)
{
    juce::String text = baseName;
    for (auto it = first; it != last; ++it)
        text += editStepTag(*it);
    return text;
}

juce::String range(int32_t a, int32_t b)
{
    return juce::String(a) + "-" + juce::String(b);
}

bool isCut(EditStep::Kind kind) noexcept
{
    return kind == EditStep::Kind::trunc || kind == EditStep::Kind::trim || kind == EditStep::Kind::chop
           || kind == EditStep::Kind::rs;
}
} // namespace

TagRange parseTagRange(const juce::String& operand)
{
    const int dash = operand.indexOfChar('-');
    if (dash < 0)
        return {};
    const auto first = parseDigits(operand.substring(0, dash));
    const auto second = parseDigits(operand.substring(dash + 1));
    if (!first || !second)
        return {};
    return {*first, *second, true};
}

EditTags parseEditTags(const juce::String& text)
{
    juce::String rest = text;
    std::vector<EditStep> found;
    while (rest.isNotEmpty())
    {
        const int hash = rest.lastIndexOfChar('#');
        if (hash < 0)
            break;
        auto step = parseTag(rest.substring(hash));
        if (!step)
            break;
        found.push_back(std::move(*step));
        rest = rest.substring(0, hash);
    }
    std::reverse(found.begin(), found.end());
    return {rest, std::move(found)};
}

juce::String editStepTag(const EditStep& step)
{
    switch (step.kind)
    {
        case EditStep::Kind::norm: return "#norm";
        case EditStep::Kind::rev: return "#rev";
        case EditStep::Kind::ig: return "#ig" + juce::String(step.db);
        case EditStep::Kind::nomk: return "#nomk";
        case EditStep::Kind::ts:
        {
            juce::String tag = "#ts:" + juce::String(step.permille) + (step.algo == 'v' ? "-v" : "-c");
            if (step.cycleMs)
                tag += "-c" + juce::String(*step.cycleMs);
            if (step.mono)
                tag += "-m";
            return tag;
        }
        case EditStep::Kind::trunc: return "#trunc:" + range(step.s, step.e);
        case EditStep::Kind::trim: return "#trim:" + range(step.s, step.e);
        case EditStep::Kind::chop: return "#chop" + juce::String(step.i) + ":" + range(step.s, step.e);
        case EditStep::Kind::rs: return step.gen == 0 ? juce::String("#rs") : "#rs" + juce::String(step.gen);
    }
    return {};
}

juce::String withEditTags(const juce::String& baseName, const std::vector<EditStep>& steps)
{
    return withSteps(baseName, steps.begin(), steps.end());
}

juce::String tagsThroughLastStretch(const EditTags& tags)
{
    const auto& steps = tags.steps;
    auto endAfterLast = [&steps](auto predicate) {
        for (size_t i = steps.size(); i > 0; --i)
            if (predicate(steps[i - 1].kind))
                return static_cast<std::ptrdiff_t>(i);
        return std::ptrdiff_t{0};
    };
    std::ptrdiff_t end = endAfterLast([](EditStep::Kind kind) { return kind == EditStep::Kind::ts; });
    if (end == 0)
        end = endAfterLast(isCut);
    return withSteps(tags.baseName, steps.begin(), steps.begin() + end);
}

juce::String editsThroughLastStretch(const EditTags& tags)
{
    const auto& steps = tags.steps;
    size_t last = steps.size();
    for (size_t i = steps.size(); i > 0; --i)
        if (steps[i - 1].kind == EditStep::Kind::ts)
        {
            last = i - 1;
            break;
        }
    if (last == steps.size())
        return withEditTags(tags.baseName, steps);
    size_t runStart = last;
    while (runStart > 0 && steps[runStart - 1].kind == EditStep::Kind::ts)
        --runStart;
    return withSteps(tags.baseName, steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(runStart));
}

juce::String withResampleTag(const EditTags& tags)
{
    const auto& steps = tags.steps;
    if (!steps.empty() && steps.back().kind == EditStep::Kind::rs)
    {
        const int64_t gen = steps.back().gen;
        const int64_t next = gen == 0 ? 2 : gen + 1;
        return withSteps(tags.baseName, steps.begin(), steps.end() - 1) + "#rs" + juce::String(next);
    }
    return withEditTags(tags.baseName, steps) + "#rs";
}
} // namespace ovra::disk
