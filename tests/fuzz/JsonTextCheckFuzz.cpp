// The check that judges every JSON text the framework's parser reads (platform/JsonTextCheck.h)
// against that parser, on arbitrary bytes as text, at the nesting limits our readers give it:
// whatever the check lets through, the parser reads (after the surrogate pairs are joined, as
// every reader does) without going past the end of the text or overflowing a number (the
// sanitizers see to that), into values nested no deeper than the limit, objects of no more
// members and no more distinct names than the check allows, and names and strings that are
// UTF-8 text.
#include "FuzzSupport.h"

#include "platform/JsonSurrogatePairs.h"
#include "platform/JsonTextCheck.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

namespace
{
[[noreturn]] void disagree(const char* what, int limit)
{
    std::fprintf(stderr, "The JSON check let through what the parser reads otherwise: %s (nesting limit %d)\n", what,
                 limit);
    std::abort();
}

bool isText(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    return ovra::platform::isUtf8Text(bytes, std::strlen(bytes));
}

// The deepest nesting of objects and arrays in the value (a plain value is 0).
int walk(const juce::var& value, std::set<juce::String>& names, int limit)
{
    int deepest = 0;
    if (auto* object = value.getDynamicObject())
    {
        const auto& properties = object->getProperties();
        if (properties.size() > ovra::platform::maxJsonObjectMembers)
            disagree("an object of more members than the limit", limit);
        for (const auto& property : properties)
        {
            names.insert(property.name.toString());
            if (!isText(property.name.toString()))
                disagree("a member name that is not UTF-8 text", limit);
            deepest = std::max(deepest, walk(property.value, names, limit));
        }
        return deepest + 1;
    }
    if (auto* array = value.getArray())
    {
        for (const auto& element : *array)
            deepest = std::max(deepest, walk(element, names, limit));
        return deepest + 1;
    }
    if (value.isString() && !isText(value.toString()))
        disagree("a string that is not UTF-8 text", limit);
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ovra::fuzz::initialise();
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text)
        return 0;
    // The nesting limits of the readers: the library browser's state, the smart queries and
    // controller maps, the project's state.
    for (const int limit : {1, 8, 64, 512})
    {
        if (ovra::platform::checkJsonText(*text, limit) != ovra::platform::JsonTextProblem::none)
            continue;
        juce::var parsed;
        if (juce::JSON::parse(ovra::platform::joinJsonSurrogatePairs(*text), parsed).failed())
            continue;
        std::set<juce::String> names;
        if (walk(parsed, names, limit) > limit)
            disagree("values nested deeper than the limit", limit);
        if (names.size() > static_cast<size_t>(ovra::platform::maxJsonDistinctNames))
            disagree("more distinct names than the limit", limit);
    }
    return 0;
}
