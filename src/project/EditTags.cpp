/*
 * Reads the edit steps off the end of a sample id and puts them back as text. parseEditTags peels
 * tags from the right for as long as kindOfTag recognises them; each step keeps its exact text, so
 * withEditTags on the parsed base and edits rebuilds the original id.
 */
#include "project/EditTags.h"

namespace ovra::project
{
namespace
{
bool isNumberText(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789.-+eE");
}

// "-5-10" splits at index 2 into "-5" and "10"; starting at index 1 leaves a leading sign to the
// first bound.
bool isRangeText(const juce::String& text)
{
    // Two bounds joined by "-"; a bound may itself start with a sign.
    for (int i = 1; i < text.length(); ++i)
        if (text[i] == '-' && isNumberText(text.substring(0, i)) && isNumberText(text.substring(i + 1)))
            return true;
    return false;
}

// The kind of one tag body (the text after "#"), or -1 when it is not a tag.
int kindOfTag(const juce::String& body)
{
    // The numbers returned here are cast straight to EditKind by parseEditTags, so they must match
    // its values.
    if (body == "norm")
        return 0;
    if (body == "rev")
        return 1;
    if (body == "nomk")
        return 3;
    if (body.startsWith("ig") && isNumberText(body.substring(2)))
        return 2;
    if (body.startsWith("ts:") && body.length() > 3)
        return 4;
    if (body.startsWith("trunc:") && isRangeText(body.substring(6)))
        return 5;
    if (body.startsWith("trim:") && isRangeText(body.substring(5)))
        return 6;
    if (body.startsWith("chop"))
        return 7;
    if (body.startsWith("rs") && isNumberText(body.substring(2)))
        return 8;
    return -1;
}
} // namespace

ParsedSampleId parseEditTags(const juce::String& sampleId)
{
    ParsedSampleId result;
    auto end = sampleId.length();
    EditList reversed;
    while (end > 0)
    {
        // "kick#rev#norm" yields "#norm", then "#rev", then the base "kick". In "kick#rev#foo" the
        // unknown last tag stops the walk at once, so the whole id is the base and there are no
        // edits.
        const auto hash = sampleId.substring(0, end).lastIndexOfChar('#');
        if (hash < 0)
            break;
        const auto body = sampleId.substring(hash + 1, end);
        const auto kind = kindOfTag(body);
        if (kind < 0)
            break;
        reversed.push_back({static_cast<EditKind>(kind), "#" + body});
        end = hash;
    }
    result.base = sampleId.substring(0, end);
    // Tags were collected last to first; the reverse copy restores oldest first.
    result.edits.assign(reversed.rbegin(), reversed.rend());
    return result;
}

juce::String withEditTags(const juce::String& key, const EditList& edits)
{
    auto text = key;
    for (const auto& step : edits)
        text << step.tag;
    return text;
}

EditList tagsThroughLastStretch(const EditList& edits)
{
    int last = -1;
    for (int i = 0; i < static_cast<int>(edits.size()); ++i)
        if (edits[static_cast<size_t>(i)].kind == EditKind::timeStretch)
            last = i;
    // Fallback for a list without a stretch: norm, trim, rev gives norm, trim.
    if (last < 0)
        for (int i = 0; i < static_cast<int>(edits.size()); ++i)
            if (static_cast<int>(edits[static_cast<size_t>(i)].kind) >= static_cast<int>(EditKind::truncate))
                last = i;
    // With no match `last` is still -1, which makes this an empty range.
    return EditList(edits.begin(), edits.begin() + (last + 1));
}

bool isEditPrefix(const EditList& prefix, const EditList& list)
{
    if (prefix.size() > list.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!(prefix[i] == list[i]))
            return false;
    return true;
}
} // namespace ovra::project
