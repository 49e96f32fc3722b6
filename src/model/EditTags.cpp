/*
 * Splits a sample id into its base name and its trailing edit tags, writes such ids back, and
 * derives related ids from them. parseEditTags turns the text into code points and peels tags off
 * the right end, each read by parseTag, until one is refused. editStepTag is the way back for a
 * single step, and withSteps joins a base name with the first so many steps. The functions at the
 * end work out how many leading steps to keep and leave the writing to withSteps. Nothing is kept
 * between calls.
 */
#include "model/EditTags.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace ovra
{
namespace
{
using Kind = EditStep::Kind;

// Tags are read on the text's characters (code points), so that a cut falls where JUCE's own
// character positions put it, whatever bytes the text was made from.
using Text = std::u32string_view;

std::u32string charactersOf(const juce::String& text)
{
    std::u32string characters;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        characters.push_back(static_cast<char32_t>(p.getAndAdvance()));
    return characters;
}

bool isDigit(char32_t c) noexcept
{
    return c >= U'0' && c <= U'9';
}

// A non-empty run of digits that fits a 32-bit int; anything else gives nothing.
std::optional<int32_t> parseDigits(Text text) noexcept
{
    // No digits is a refusal, not a zero, so a bare "#ig" is no tag. Leading zeros are accepted:
    // "#ig06" reads as 6 and is written back as "#ig6".
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    for (const char32_t c : text)
    {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<int64_t>(c - U'0');
        // Checked after every digit, so the 64-bit value stays far from overflowing however long
        // the run is. "2147483647" passes; "2147483648" is refused at its last digit.
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

TagRange parseRange(Text operand) noexcept
{
    const auto dash = operand.find(U'-');
    if (dash == Text::npos)
        return {};
    // The split is at the first dash, so "10-20-30" fails on its second half "20-30" and "-5-10"
    // on its empty first half. The order of the two numbers is not checked: "20-10" is valid.
    const auto first = parseDigits(operand.substr(0, dash));
    const auto second = parseDigits(operand.substr(dash + 1));
    if (!first || !second)
        return {};
    return {*first, *second, true};
}

// The number of digits from `at` on; 0 when `at` is the end of the text or holds no digit.
size_t digitRun(Text text, size_t at) noexcept
{
    size_t n = 0;
    while (at + n < text.size() && isDigit(text[at + n]))
        ++n;
    return n;
}

bool startsWith(Text text, Text prefix) noexcept
{
    // substr shortens its count to what is there, so a text shorter than the prefix compares
    // unequal and needs no length check.
    return text.substr(0, prefix.size()) == prefix;
}

// "<permille>-v|c[-c<cycleMs>][-m]", to its very end.
std::optional<EditStep> parseStretch(Text operand)
{
    // `pos` marks how much has been consumed. "1500-v-c30-m" gives permille 1500 (pos 4), the "-v"
    // method (pos 6), cycleMs 30 (pos 10) and mono (pos 12, the end).
    EditStep step{.kind = Kind::ts};
    size_t pos = digitRun(operand, 0);
    const auto permille = parseDigits(operand.substr(0, pos));
    if (!permille)
        return std::nullopt;
    step.permille = *permille;
    // The length test has to come first, since it guards both index reads. It also keeps `pos`
    // within the text for the substr calls below, which throw when they start past the end.
    if (pos + 2 > operand.size() || operand[pos] != U'-' || (operand[pos + 1] != U'v' && operand[pos + 1] != U'c'))
        return std::nullopt;
    step.algo = operand[pos + 1] == U'v';
    pos += 2;
    // Position alone tells this "-c" from the method's: in "1500-c-c30" the first is the method,
    // the second the cycle. Once it is seen, digits must follow, or the whole tag is refused.
    if (operand.substr(pos, 2) == U"-c")
    {
        const size_t run = digitRun(operand, pos + 2);
        const auto cycle = parseDigits(operand.substr(pos + 2, run));
        if (!cycle)
            return std::nullopt;
        step.cycleMs = *cycle;
        pos += 2 + run;
    }
    if (operand.substr(pos, 2) == U"-m")
    {
        step.mono = true;
        pos += 2;
    }
    // Leftover text refuses the tag. This also fixes the order of the options: "1500-v-m-c30"
    // stops after "-m" with "-c30" unread.
    if (pos != operand.size())
        return std::nullopt;
    return step;
}

std::optional<EditStep> parseRangeStep(Kind kind, Text operand)
{
    const auto range = parseRange(operand);
    if (!range.valid)
        return std::nullopt;
    return EditStep{.kind = kind, .s = range.first, .e = range.second};
}

// One tag, "#" included, by the first rule that applies.
std::optional<EditStep> parseTag(Text tag)
{
    // The tags without operands are compared whole, so "#norm2" is no tag. Once one of the
    // prefixes below matches, its branch decides alone; a bad operand is not tried against later
    // rules.
    if (tag == U"#norm")
        return EditStep{.kind = Kind::norm};
    if (tag == U"#rev")
        return EditStep{.kind = Kind::rev};
    if (tag == U"#nomk")
        return EditStep{.kind = Kind::nomk};
    if (startsWith(tag, U"#ig"))
    {
        const auto db = parseDigits(tag.substr(3));
        if (!db)
            return std::nullopt;
        return EditStep{.kind = Kind::ig, .db = *db};
    }
    if (startsWith(tag, U"#ts:"))
        return parseStretch(tag.substr(4));
    if (startsWith(tag, U"#trunc:"))
        return parseRangeStep(Kind::trunc, tag.substr(7));
    if (startsWith(tag, U"#trim:"))
        return parseRangeStep(Kind::trim, tag.substr(6));
    if (startsWith(tag, U"#chop"))
    {
        const auto operand = tag.substr(5);
        // "#chop3:100-200" leaves the operand "3:100-200", which splits at the first colon into
        // number 3 and range 100 to 200.
        const auto colon = operand.find(U':');
        if (colon == Text::npos)
            return std::nullopt;
        const auto number = parseDigits(operand.substr(0, colon));
        const auto range = parseRange(operand.substr(colon + 1));
        if (!number || !range.valid)
            return std::nullopt;
        return EditStep{.kind = Kind::chop, .i = *number, .s = range.first, .e = range.second};
    }
    if (startsWith(tag, U"#rs"))
    {
        const auto operand = tag.substr(3);
        if (operand.empty())
            return EditStep{.kind = Kind::rs};
        const auto gen = parseDigits(operand);
        // "#rs0" is refused because generation 0 is written as the bare "#rs".
        if (!gen || *gen < 1)
            return std::nullopt;
        return EditStep{.kind = Kind::rs, .gen = *gen};
    }
    return std::nullopt;
}

juce::String withSteps(const juce::String& baseName, const std::vector<EditStep>& steps, size_t count)
{
    juce::String text = baseName;
    for (size_t n = 0; n < count && n < steps.size(); ++n)
        text += editStepTag(steps[n]);
    return text;
}

juce::String range(int32_t a, int32_t b)
{
    return juce::String(a) + "-" + juce::String(b);
}

bool isCut(Kind kind) noexcept
{
    return kind == Kind::trunc || kind == Kind::trim || kind == Kind::chop || kind == Kind::rs;
}

// The number of steps up to and including the last one of a kind that `matches`; 0 for none.
template <class Predicate>
size_t countThroughLast(const std::vector<EditStep>& steps, Predicate matches)
{
    // Counts down with n one above the index, so that the unsigned counter ends at 0 without
    // wrapping and the result can be used directly as a count.
    for (size_t n = steps.size(); n > 0; --n)
        if (matches(steps[n - 1].kind))
            return n;
    return 0;
}

// A stretch wins even when a cut follows it: ts, trim, norm gives 1. Cuts are looked for only when
// there is no stretch: norm, trim, rev gives 2.
size_t countThroughLastStretch(const std::vector<EditStep>& steps)
{
    const size_t throughStretch = countThroughLast(steps, [](Kind kind) { return kind == Kind::ts; });
    return throughStretch > 0 ? throughStretch : countThroughLast(steps, isCut);
}
} // namespace

bool operator==(const EditStep& a, const EditStep& b) noexcept
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind)
    {
        case Kind::norm:
        case Kind::rev:
        case Kind::nomk: return true;
        case Kind::ig: return a.db == b.db;
        // An absent cycleMs differs from every present one, 0 included, just as the tag differs
        // with and without "-c0".
        case Kind::ts: return a.permille == b.permille && a.algo == b.algo && a.cycleMs == b.cycleMs && a.mono == b.mono;
        case Kind::trunc:
        case Kind::trim: return a.s == b.s && a.e == b.e;
        case Kind::chop: return a.i == b.i && a.s == b.s && a.e == b.e;
        case Kind::rs: return a.gen == b.gen;
    }
    // Reached only by a kind without a case above. A new kind must be added there, or two
    // identical steps of it compare unequal.
    return false;
}

TagRange parseTagRange(const juce::String& operand)
{
    return parseRange(charactersOf(operand));
}

// "kick#7#norm#ig6" yields ig, then norm, then stops at "#7", giving the base name "kick#7" and
// the steps norm, ig.
EditTags parseEditTags(const juce::String& text)
{
    const auto characters = charactersOf(text);
    // A view into `characters`, which therefore has to stay alive and unchanged during the loop.
    // The steps hold plain values and keep no view.
    const Text whole(characters);
    size_t end = whole.size();
    std::vector<EditStep> found;
    while (end > 0)
    {
        // Searching from end - 1 skips the "#" of the tag just taken; `end` is above 0 here, so
        // the subtraction cannot wrap. A tag at position 0 sets `end` to 0, which ends the loop
        // with an empty base name.
        const auto hash = whole.rfind(U'#', end - 1);
        if (hash == Text::npos)
            break;
        auto step = parseTag(whole.substr(hash, end - hash));
        if (!step)
            break;
        found.push_back(*step);
        end = hash;
    }
    std::reverse(found.begin(), found.end());
    // `end` counts code points, as juce::String::substring does; a byte count would cut in the
    // wrong place after any non-ASCII character.
    const auto baseName = end == whole.size() ? text : text.substring(0, static_cast<int>(end));
    return {baseName, std::move(found)};
}

juce::String editStepTag(const EditStep& step)
{
    switch (step.kind)
    {
        case Kind::norm: return "#norm";
        case Kind::rev: return "#rev";
        case Kind::ig: return "#ig" + juce::String(step.db);
        case Kind::nomk: return "#nomk";
        case Kind::ts:
        {
            juce::String tag = "#ts:" + juce::String(step.permille) + (step.algo ? "-v" : "-c");
            // Tests whether a value is present, not whether it is non-zero, so a cycleMs of 0 is
            // still written, as "-c0".
            if (step.cycleMs)
                tag += "-c" + juce::String(*step.cycleMs);
            if (step.mono)
                tag += "-m";
            return tag;
        }
        case Kind::trunc: return "#trunc:" + range(step.s, step.e);
        case Kind::trim: return "#trim:" + range(step.s, step.e);
        case Kind::chop: return "#chop" + juce::String(step.i) + ":" + range(step.s, step.e);
        case Kind::rs: return step.gen == 0 ? juce::String("#rs") : "#rs" + juce::String(step.gen);
    }
    // A kind without a case writes no text, and its step would vanish from the id.
    return {};
}

juce::String withEditTags(const juce::String& baseName, const std::vector<EditStep>& steps)
{
    return withSteps(baseName, steps, steps.size());
}

std::vector<EditStep> stepsThroughLastStretch(const std::vector<EditStep>& steps)
{
    const auto count = static_cast<std::ptrdiff_t>(countThroughLastStretch(steps));
    return {steps.begin(), steps.begin() + count};
}

juce::String tagsThroughLastStretch(const EditTags& tags)
{
    return withSteps(tags.baseName, tags.steps, countThroughLastStretch(tags.steps));
}

juce::String editsThroughLastStretch(const EditTags& tags)
{
    const auto& steps = tags.steps;
    size_t runStart = countThroughLast(steps, [](Kind kind) { return kind == Kind::ts; });
    if (runStart == 0)
        return withEditTags(tags.baseName, steps);
    // From a count to the index of that step, then back over the stretches directly before it. For
    // norm, ts, ts, trim it goes 3, 2, 1, so only "#norm" is kept and the trim is dropped too. An
    // earlier stretch behind another kind of step stays.
    --runStart; // the last stretch step itself
    while (runStart > 0 && steps[runStart - 1].kind == Kind::ts)
        --runStart;
    return withSteps(tags.baseName, steps, runStart);
}

juce::String withResampleTag(const EditTags& tags)
{
    const auto& steps = tags.steps;
    if (!steps.empty() && steps.back().kind == Kind::rs)
    {
        // Widened to 64 bits so that adding 1 to the largest gen cannot overflow. "a#rs" becomes
        // "a#rs2" and then "a#rs3", while "a#rs#norm" gets a new "#rs" because its resample step
        // is not the last.
        const int64_t gen = steps.back().gen;
        const int64_t next = gen == 0 ? 2 : gen + 1;
        return withSteps(tags.baseName, steps, steps.size() - 1) + "#rs" + juce::String(next);
    }
    return withEditTags(tags.baseName, steps) + "#rs";
}
} // namespace ovra
