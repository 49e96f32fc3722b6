#include "platform/WritableJson.h"

#include "platform/JsonSurrogatePairs.h"
#include "platform/JsonTextCheck.h"
#include "platform/WritableText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace ovra::platform
{
namespace
{
void writeRaw(juce::OutputStream& out, const char* text)
{
    out.write(text, std::strlen(text));
}

void writeInteger(juce::OutputStream& out, juce::int64 value)
{
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.write(buffer, static_cast<size_t>(r.ptr - buffer));
}

// A double as the framework's writer spells it (up to 15 significant digits, an exponent for
// the large and the small), which its reader reads back as the same text again.
void writeNumber(juce::OutputStream& out, double value)
{
    if (!std::isfinite(value))
    {
        writeRaw(out, "null");
        return;
    }
    auto text = juce::var(value).toString();
    if (!text.containsAnyOf(".eE"))
        text << ".0";
    out << text;
}

class JsonWriter
{
public:
    JsonWriter(juce::OutputStream& out, JsonLayout layout)
        : mOut(out)
        , mLines(layout != JsonLayout::oneLine)
        , mLineEnd(layout == JsonLayout::linesCrLf ? "\r\n" : "\n")
    {
    }

    void write(const juce::var& value, int depth)
    {
        if (depth > maxWrittenJsonDepth)
            writeRaw(mOut, "null");
        else if (value.isBool())
            writeRaw(mOut, static_cast<bool>(value) ? "true" : "false");
        else if (value.isInt() || value.isInt64())
            writeInteger(mOut, static_cast<juce::int64>(value));
        else if (value.isDouble())
            writeNumber(mOut, static_cast<double>(value));
        else if (value.isString())
            writeJsonString(mOut, value.toString());
        else if (const auto* array = value.getArray())
        {
            mOut.writeByte('[');
            bool first = true;
            for (const auto& element : *array)
            {
                beginItem(first, depth);
                write(element, depth + 1);
            }
            endItems(first, depth);
            mOut.writeByte(']');
        }
        else if (auto* object = value.getDynamicObject())
        {
            mOut.writeByte('{');
            bool first = true;
            for (const auto& member : object->getProperties())
            {
                beginItem(first, depth);
                writeJsonString(mOut, member.name.toString());
                writeRaw(mOut, ": ");
                write(member.value, depth + 1);
            }
            endItems(first, depth);
            mOut.writeByte('}');
        }
        else
            writeRaw(mOut, "null");
    }

private:
    void breakLine(int depth)
    {
        writeRaw(mOut, mLineEnd);
        mOut.writeRepeatedByte(' ', static_cast<size_t>(2 * depth));
    }

    void beginItem(bool& first, int depth)
    {
        if (!first)
            writeRaw(mOut, mLines ? "," : ", ");
        first = false;
        if (mLines)
            breakLine(depth + 1);
    }

    void endItems(bool first, int depth)
    {
        if (mLines && !first)
            breakLine(depth);
    }

    juce::OutputStream& mOut;
    bool mLines;
    const char* mLineEnd;
};

// The text with every escape of a half of a surrogate pair (after the pairs are joined) spelled
// as the escape of U+FFFD. An escaped backslash goes over whole, so it never starts an escape.
juce::String withHalvesReplaced(const juce::String& json)
{
    const auto joined = joinJsonSurrogatePairs(json);
    if (!joined.contains("\\u"))
        return joined;
    const char* p = joined.toRawUTF8();
    std::string out;
    out.reserve(joined.getNumBytesAsUTF8());
    bool replaced = false;
    while (*p != 0)
    {
        if (*p != '\\')
        {
            out.push_back(*p++);
            continue;
        }
        const int unit = jsonEscapedUnitAt(p);
        if (isHighSurrogate(unit) || isLowSurrogate(unit))
        {
            out += "\\ufffd";
            p += 6;
            replaced = true;
            continue;
        }
        out.push_back(*p++);
        if (*p != 0)
            out.push_back(*p++);
    }
    // Only ASCII escapes changed: the bytes are as well-formed as they were.
    return replaced ? juce::String::fromUTF8(out.data(), static_cast<int>(out.size())) : joined;
}

juce::String describeProblem(JsonTextProblem problem, int maxNestingDepth)
{
    switch (problem)
    {
        case JsonTextProblem::none:
            break;
        case JsonTextProblem::nestedTooDeep:
            return "nested deeper than " + juce::String(maxNestingDepth) + " levels";
        case JsonTextProblem::numberOutOfRange:
            return "a number out of range";
        case JsonTextProblem::unpairedSurrogate:
            return "an escape of half a character";
        case JsonTextProblem::tooManyMembers:
            return "an object of more than " + juce::String(maxJsonObjectMembers) + " members";
        case JsonTextProblem::tooManyNames:
            return "more than " + juce::String(maxJsonDistinctNames) + " different names";
        case JsonTextProblem::costlyMembers:
            return "more members in its objects than it can be read with";
    }
    return {};
}

// The place of a container's members or elements in a text, found without reading their values:
// strings (in either quote) and nesting are followed, nothing else is judged. Each part runs
// from its first byte to the comma or the closing bracket after it (blanks trimmed later).
struct JsonPart
{
    size_t begin = 0;
    size_t end = 0;
};

bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The parts of the container that starts at the first non-blank byte of `text`, whether it is an
// object and whether its closing bracket was found; false when no container starts there.
bool partsOfContainer(const char* text, size_t size, bool& isObject, bool& closed, std::vector<JsonPart>& parts)
{
    closed = false;
    size_t i = 0;
    while (i < size && isJsonBlank(text[i]))
        ++i;
    if (i >= size || (text[i] != '{' && text[i] != '['))
        return false;
    isObject = text[i] == '{';
    const char close = isObject ? '}' : ']';
    ++i;
    int depth = 0;
    bool inString = false;
    char quote = '"';
    size_t begin = i;
    for (; i < size; ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                inString = false;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            inString = true;
            quote = c;
        }
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
        else if (depth == 0 && (c == ',' || c == close))
        {
            parts.push_back({begin, i});
            begin = i + 1;
            if (c == close)
            {
                closed = true;
                return true;
            }
        }
    }
    // Cut short: what is left is one more part.
    parts.push_back({begin, size});
    return true;
}

bool isBlankJsonPart(const char* text, const JsonPart& part)
{
    for (size_t i = part.begin; i < part.end; ++i)
        if (!isJsonBlank(text[i]))
            return false;
    return true;
}

// The end of the member name at the start of the part (a string in either quote, after blanks),
// where the colon after it stands; 0 when there is none.
size_t colonAfterName(const char* text, const JsonPart& part)
{
    size_t i = part.begin;
    while (i < part.end && isJsonBlank(text[i]))
        ++i;
    if (i >= part.end || (text[i] != '"' && text[i] != '\''))
        return 0;
    const char quote = text[i++];
    for (; i < part.end && text[i] != quote; ++i)
        if (text[i] == '\\')
            ++i;
    ++i;
    while (i < part.end && isJsonBlank(text[i]))
        ++i;
    return i < part.end && text[i] == ':' ? i : 0;
}

juce::String jsonPartText(const char* text, size_t begin, size_t end)
{
    return juce::String::fromUTF8(text + begin, static_cast<int>(end - begin));
}

// The value of a text that holds one JSON value of any kind (the framework's parser reads only
// objects and arrays at the top): read as the one element of an array.
std::optional<juce::var> parseValue(const juce::String& text, int maxNestingDepth, std::int64_t maxBytes,
                                    juce::String* reason)
{
    const auto read = parseJsonText("[" + text + "]", maxNestingDepth, maxBytes, reason);
    const auto* array = read.has_value() ? read->getArray() : nullptr;
    if (array == nullptr)
        return std::nullopt;
    if (array->size() != 1)
    {
        if (reason != nullptr)
            *reason = "not JSON: not one value";
        return std::nullopt;
    }
    return array->getReference(0);
}

std::optional<juce::var> readLeavingOut(const juce::String& text, int maxNestingDepth, std::int64_t maxBytes,
                                        int depth, const juce::String& where, std::vector<LeftOutJson>& leftOut)
{
    juce::String reason;
    if (auto whole = parseValue(text, maxNestingDepth, maxBytes, &reason))
        return whole;
    const char* bytes = text.toRawUTF8();
    const auto size = std::strlen(bytes);
    bool isObject = false;
    bool closed = false;
    std::vector<JsonPart> parts;
    if (depth <= 0 || static_cast<std::int64_t>(size) > maxBytes
        || !partsOfContainer(bytes, size, isObject, closed, parts))
    {
        leftOut.push_back({where, reason});
        return std::nullopt;
    }
    // The part after the last comma, or the one of an empty container, may be blank.
    if (!parts.empty() && isBlankJsonPart(bytes, parts.back()))
        parts.pop_back();
    // An object of more members than any of ours is never read, in parts or whole (the
    // framework's reader takes time with the square of their number, and a store's fields are few).
    if (isObject && parts.size() > static_cast<size_t>(maxJsonObjectMembers))
    {
        leftOut.push_back({where, describeProblem(JsonTextProblem::tooManyMembers, maxNestingDepth)});
        return std::nullopt;
    }
    if (!closed)
        leftOut.push_back({where.isEmpty() ? juce::String("the end") : where + ", the end", "cut short"});

    const auto prefix = where.isEmpty() ? juce::String() : where + ", ";
    juce::Array<juce::var> elements;
    auto* object = isObject ? new juce::DynamicObject() : nullptr;
    const juce::var kept(object);
    int index = 0;
    for (const auto& part : parts)
    {
        ++index;
        if (!isObject)
        {
            if (auto value = readLeavingOut(jsonPartText(bytes, part.begin, part.end), maxNestingDepth, maxBytes, depth - 1,
                                            prefix + "entry " + juce::String(index), leftOut))
                elements.add(*value);
            continue;
        }
        const auto colon = colonAfterName(bytes, part);
        const auto name = colon > 0 ? parseValue(jsonPartText(bytes, part.begin, colon), maxNestingDepth, maxBytes, &reason)
                                    : std::nullopt;
        if (!name.has_value() || !name->isString() || name->toString().isEmpty())
        {
            leftOut.push_back({prefix + "member " + juce::String(index), colon > 0 ? reason : "no member name"});
            continue;
        }
        if (auto value = readLeavingOut(jsonPartText(bytes, colon + 1, part.end), maxNestingDepth, maxBytes, depth - 1,
                                        prefix + "\"" + name->toString() + "\"", leftOut))
            object->setProperty(name->toString(), *value);
    }
    if (isObject)
        return kept;
    return juce::var(elements);
}
} // namespace

void writeJsonString(juce::OutputStream& out, const juce::String& text)
{
    out.writeByte('"');
    const auto writable = writableText(text);
    const char* p = writable.toRawUTF8();
    while (*p != 0)
    {
        // Runs of what needs no escape go out in one write.
        const char* run = p;
        while (*p != 0 && static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\')
            ++p;
        if (p > run)
            out.write(run, static_cast<size_t>(p - run));
        if (*p == 0)
            break;
        const auto c = static_cast<unsigned char>(*p++);
        switch (c)
        {
            case '\b': writeRaw(out, "\\b"); break;
            case '\t': writeRaw(out, "\\t"); break;
            case '\n': writeRaw(out, "\\n"); break;
            case '\f': writeRaw(out, "\\f"); break;
            case '\r': writeRaw(out, "\\r"); break;
            case '"': writeRaw(out, "\\\""); break;
            case '\\': writeRaw(out, "\\\\"); break;
            default:
            {
                static constexpr char hex[] = "0123456789abcdef";
                const char escape[6] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
                out.write(escape, 6);
                break;
            }
        }
    }
    out.writeByte('"');
}

juce::String jsonText(const juce::var& value, JsonLayout layout)
{
    juce::MemoryOutputStream out(256);
    JsonWriter(out, layout).write(value, 0);
    // Only well-formed UTF-8 was written.
    return juce::String::fromUTF8(static_cast<const char*>(out.getData()), static_cast<int>(out.getDataSize()));
}

std::optional<juce::var> parseJsonText(const juce::String& text, int maxNestingDepth, std::int64_t maxBytes,
                                       juce::String* reason)
{
    auto refuse = [reason](const juce::String& why) -> std::optional<juce::var>
    {
        if (reason != nullptr)
            *reason = why;
        return std::nullopt;
    };
    if (static_cast<std::int64_t>(text.getNumBytesAsUTF8()) > maxBytes)
        return refuse("longer than " + juce::String(maxBytes) + " bytes");
    const auto repaired = withHalvesReplaced(text);
    if (const auto problem = checkJsonText(repaired, maxNestingDepth); problem != JsonTextProblem::none)
        return refuse(describeProblem(problem, maxNestingDepth));
    juce::var parsed;
    if (const auto result = juce::JSON::parse(repaired, parsed); result.failed())
        return refuse("not JSON: " + result.getErrorMessage());
    if (parsed.isVoid())
        return refuse("no JSON object or array");
    return parsed;
}

std::optional<juce::var> parseJsonTextLeavingOut(const juce::String& text, int maxNestingDepth, std::int64_t maxBytes,
                                                 int depth, std::vector<LeftOutJson>& leftOut)
{
    if (auto whole = parseJsonText(text, maxNestingDepth, maxBytes))
        return whole;
    std::vector<LeftOutJson> parts;
    auto read = readLeavingOut(text, maxNestingDepth, maxBytes, depth, {}, parts);
    // Only an object or an array is a store's text.
    if (read.has_value() && !read->isObject() && !read->isArray())
        read.reset();
    leftOut.insert(leftOut.end(), parts.begin(), parts.end());
    return read;
}

juce::String describeLeftOut(const std::vector<LeftOutJson>& leftOut)
{
    juce::StringArray parts;
    for (const auto& part : leftOut)
        parts.add((part.where.isEmpty() ? juce::String("the whole text") : part.where)
                  + (part.reason.isEmpty() ? juce::String() : " (" + part.reason + ")"));
    return parts.joinIntoString(", ");
}
} // namespace ovra::platform
