/*
 * Converts the project's state tree to JSON and back, with a dynamic value as the middle form. On
 * the way out treeToVar builds nested objects and writeCanonicalJson prints them in member order.
 * On the way in the text is checked against the limits, parsed, and handed to readNode, which
 * rebuilds the tree recursively and leaves out children it cannot read. The number and binary
 * rules on both sides belong together: a change to how a value is written needs the matching
 * change where it is read.
 */
#include "project/StateJson.h"
#include "platform/JsonSurrogatePairs.h"
#include "platform/JsonTextCheck.h"
#include "platform/Utf8Text.h"
#include "platform/WritableJson.h"

#include "project/Base64.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ovra::project
{
namespace
{
const juce::Identifier typeKey{"type"};
const juce::Identifier propsKey{"props"};
const juce::Identifier childrenKey{"children"};
const juce::Identifier b64Key{"$b64"};

constexpr const char* typeNameAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-:#@$%";

// The texts are built from the constants that set the limits, so a changed limit shows up in its
// message.
const juce::String nestingMessage = "Project data is nested deeper than "
                                    + juce::String(maxJsonNestingDepth) + " levels";
const juce::String rangeMessage = "Project data holds a number out of range";
const juce::String encodingMessage = "Project data is not valid UTF-8 text";
const juce::String membersMessage = "Project data holds an object of more than "
                                    + juce::String(platform::maxJsonObjectMembers) + " members";
const juce::String namesMessage = "Project data holds more than " + juce::String(platform::maxJsonDistinctNames)
                                  + " different names";
const juce::String costlyMembersMessage = "Project data holds more members in its objects than it can be read with";

void writeRaw(juce::OutputStream& out, const char* text)
{
    out.write(text, std::strlen(text));
}

void writeIndent(juce::OutputStream& out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out.write("  ", 2);
}

// A new line at `depth` in the indented form; nothing in the compact one.
void breakLine(juce::OutputStream& out, bool indented, int depth)
{
    if (indented)
    {
        out.writeByte('\n');
        writeIndent(out, depth);
    }
}

// What comes before an array element or an object member at `depth` + 1: a comma after the
// first, then its line.
void beginItem(juce::OutputStream& out, bool& first, bool indented, int depth)
{
    if (!first)
        out.writeByte(',');
    // Callers look at this flag again after their loop: if it is still true nothing was written,
    // and the closing bracket stays on the same line, giving [] or {} even in the indented form.
    first = false;
    breakLine(out, indented, depth + 1);
}

template <typename Int>
void writeInteger(juce::OutputStream& out, Int value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room and its error code needs no test.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.write(buffer, static_cast<size_t>(r.ptr - buffer));
}

// The binary wrapper, laid out exactly as the object {"$b64": text} would be.
void writeBinary(juce::OutputStream& out, const juce::MemoryBlock& block, bool indented, int depth)
{
    out.writeByte('{');
    breakLine(out, indented, depth + 1);
    writeRaw(out, indented ? "\"$b64\": " : "\"$b64\":");
    writeJsonString(out, encodeBase64(block));
    breakLine(out, indented, depth);
    out.writeByte('}');
}

bool isTypeNameChar(juce::juce_wchar c)
{
    // strchr also finds the terminating zero of the alphabet, so without the last test a zero
    // character would pass. The first test keeps the search to ASCII.
    return c < 128 && std::strchr(typeNameAlphabet, static_cast<int>(c)) != nullptr && c != 0;
}

bool isValidTypeName(const juce::String& name)
{
    if (name.isEmpty())
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (!isTypeNameChar(*p))
            return false;
    return true;
}

// A number is accepted as a type name: 12 becomes "12". A double such as 1.5 becomes "1.5", which
// isValidTypeName then refuses for its dot, and other kinds give an empty name, refused as well.
juce::String typeNameOf(const juce::var& value)
{
    if (value.isString())
        return value.toString();
    if (value.isInt() || value.isInt64())
        return juce::String(static_cast<juce::int64>(value));
    if (value.isDouble())
        return value.toString();
    return {};
}

// Returns false when the nesting limit is exceeded anywhere below `value`.
bool readNode(const juce::var& value, int depth, juce::ValueTree& result)
{
    result = {};
    auto* object = value.getDynamicObject();
    // True means only that the nesting limit was kept. Whether a node was read shows in `result`,
    // which stays invalid for a value that is no object or has no usable type.
    if (object == nullptr)
        return true;
    // The root is read at depth 1, so 512 node levels pass and a node at level 513 makes the whole
    // read fail.
    if (depth > maxJsonNestingDepth)
        return false;

    const auto type = typeNameOf(object->getProperty(typeKey));
    if (!isValidTypeName(type))
        return true;

    juce::ValueTree node{juce::Identifier(type)};

    const auto props = object->getProperty(propsKey);
    if (auto* propsObject = props.getDynamicObject())
    {
        for (const auto& member : propsObject->getProperties())
        {
            if (member.name.isNull() || member.name.toString().isEmpty())
                continue;
            if (isBinaryWrapper(member.value))
            {
                juce::MemoryBlock block;
                const auto text = member.value.getDynamicObject()->getProperty(b64Key).toString();
                // Text that does not decode keeps its property, as an empty block, so the name is
                // not lost and the value stays binary.
                if (!decodeBase64Strict(text, block))
                    block.reset();
                node.setProperty(member.name, juce::var(std::move(block)), nullptr);
            }
            else
            {
                // Other values are stored as they are. A nested object is held by reference, so
                // the tree and the parsed value share it.
                node.setProperty(member.name, member.value, nullptr);
            }
        }
    }

    const auto children = object->getProperty(childrenKey);
    if (const auto* array = children.getArray())
    {
        for (const auto& element : *array)
        {
            juce::ValueTree child;
            // Too much depth in one child ends the read of all its ancestors, while a child that
            // is merely unreadable is skipped and its siblings keep their order.
            if (!readNode(element, depth + 1, child))
                return false;
            if (child.isValid())
                node.appendChild(child, nullptr);
        }
    }

    // Set only once the subtree is complete, so a failed read leaves the caller an invalid tree
    // and not half a node.
    result = node;
    return true;
}

// Checks JSON text before the framework's parser sees it (see platform/JsonTextCheck.h).
juce::Result checkJsonText(const juce::String& text)
{
    switch (platform::checkJsonText(text, maxJsonNestingDepth))
    {
        case platform::JsonTextProblem::nestedTooDeep:
            return juce::Result::fail(nestingMessage);
        case platform::JsonTextProblem::numberOutOfRange:
            return juce::Result::fail(rangeMessage);
        case platform::JsonTextProblem::unpairedSurrogate:
            return juce::Result::fail(encodingMessage);
        case platform::JsonTextProblem::tooManyMembers:
            return juce::Result::fail(membersMessage);
        case platform::JsonTextProblem::tooManyNames:
            return juce::Result::fail(namesMessage);
        case platform::JsonTextProblem::costlyMembers:
            return juce::Result::fail(costlyMembersMessage);
        case platform::JsonTextProblem::none:
            break;
    }
    return juce::Result::ok();
}
} // namespace

juce::var propertyToVar(const juce::MemoryBlock& block)
{
    auto* object = new juce::DynamicObject();
    object->setProperty(b64Key, encodeBase64(block));
    // The var takes a counted reference to the new object and so owns it from here on.
    return juce::var(object);
}

bool isBinaryWrapper(const juce::var& value)
{
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return false;
    const auto& properties = object->getProperties();
    // Exactly one member, holding a string, makes a wrapper. {"$b64": "AA==", "x": 1} or {"$b64":
    // 5} is an ordinary object and is stored as such.
    return properties.size() == 1 && properties.getName(0) == b64Key
           && properties.getValueAt(0).isString();
}

juce::var treeToVar(const juce::ValueTree& tree)
{
    auto* node = new juce::DynamicObject();
    juce::var result(node);
    // Members are printed in the order they are set, so type, props and children must be set in
    // this order to keep the bytes the same. An invalid tree gets an empty type, which readNode
    // turns back into an invalid tree.
    node->setProperty(typeKey, tree.isValid() ? tree.getType().toString() : juce::String());

    auto* props = new juce::DynamicObject();
    node->setProperty(propsKey, juce::var(props));
    juce::Array<juce::var> children;

    if (tree.isValid())
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName(i);
            const auto& value = tree.getProperty(name);
            // JSON has no binary kind, so blocks are wrapped here and readNode unwraps them.
            if (const auto* block = value.getBinaryData())
                props->setProperty(name, propertyToVar(*block));
            else
                props->setProperty(name, value);
        }

        children.ensureStorageAllocated(tree.getNumChildren());
        for (const auto& child : tree)
            children.add(treeToVar(child));
    }

    node->setProperty(childrenKey, juce::var(std::move(children)));
    return result;
}

// `error` is written only when the nesting limit is exceeded. A value that is no node gives an
// invalid tree and leaves `error` as it was, so callers must test the tree and not the text.
juce::ValueTree treeFromVar(const juce::var& value, juce::String* error)
{
    juce::ValueTree result;
    if (!readNode(value, 1, result))
    {
        if (error != nullptr)
            *error = nestingMessage;
        return {};
    }
    return result;
}

juce::ValueTree treeFromVar(const juce::var& value)
{
    return treeFromVar(value, nullptr);
}

void writeJsonNumber(juce::OutputStream& out, double value)
{
    // JSON has no form for NaN or infinity. The null reads back as a void value, not as a number.
    if (!std::isfinite(value))
    {
        writeRaw(out, "null");
        return;
    }

    // "%.17g" in the C locale, whatever the process locale is.
    char buffer[40];
    // Seventeen significant digits are enough for a double to read back as the same value, at the
    // price of forms like 0.10000000000000001 for 0.1. Three bytes are held back so that the
    // suffix below fits.
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer) - 3, value, std::chars_format::general, 17);
    auto length = static_cast<size_t>(r.ptr - buffer);
    bool plain = true;
    for (size_t i = 0; i < length; ++i)
        if (buffer[i] == '.' || buffer[i] == 'e' || buffer[i] == 'E' || buffer[i] == 'n')
            plain = false;
    // 3.0 prints as "3" and would read back as an integer, so it becomes "3.0". 0.5 has its dot
    // and 1e+20 its exponent, and both stay as they are.
    if (plain)
    {
        buffer[length++] = '.';
        buffer[length++] = '0';
    }
    out.write(buffer, length);
}

void writeJsonString(juce::OutputStream& out, const juce::String& text)
{
    // The stores' one rule for text (platform/WritableJson.h): well-formed UTF-8, U+FFFD for
    // each byte that starts no well-formed sequence, only quotes, backslashes and controls
    // escaped.
    platform::writeJsonString(out, text);
}

void writeCanonicalJson(juce::OutputStream& out, const juce::var& value, bool indented, int depth)
{
    // A value built in memory may nest without end (or refer to itself): past the limit
    // nothing more is written.
    if (depth > maxJsonNestingDepth)
    {
        writeRaw(out, "null");
        return;
    }

    if (value.isVoid() || value.isUndefined())
        writeRaw(out, "null");
    else if (value.isBool())
        writeRaw(out, static_cast<bool>(value) ? "true" : "false");
    else if (value.isInt())
        writeInteger(out, static_cast<int>(value));
    else if (value.isInt64())
        writeInteger(out, static_cast<juce::int64>(value));
    else if (value.isDouble())
        writeJsonNumber(out, static_cast<double>(value));
    else if (value.isString())
        writeJsonString(out, value.toString());
    else if (const auto* block = value.getBinaryData())
        writeBinary(out, *block, indented, depth);
    else if (const auto* array = value.getArray())
    {
        out.writeByte('[');
        bool first = true;
        for (const auto& element : *array)
        {
            beginItem(out, first, indented, depth);
            // The depth serves both the indentation and the limit. With a start at 0, a value at
            // depth 512 is still written and one at 513 comes out as null, which also ends a value
            // that contains itself.
            writeCanonicalJson(out, element, indented, depth + 1);
        }
        if (!first)
            breakLine(out, indented, depth);
        out.writeByte(']');
    }
    else if (value.isObject())
    {
        out.writeByte('{');
        // An object of another kind than DynamicObject has no members to list and comes out as {}.
        if (auto* object = value.getDynamicObject())
        {
            bool first = true;
            for (const auto& member : object->getProperties())
            {
                beginItem(out, first, indented, depth);
                writeJsonString(out, member.name.toString());
                writeRaw(out, indented ? ": " : ":");
                writeCanonicalJson(out, member.value, indented, depth + 1);
            }
            if (!first)
                breakLine(out, indented, depth);
        }
        out.writeByte('}');
    }
    else
    {
        writeRaw(out, "null");
    }
}

juce::String toCanonicalJson(const juce::var& value, bool indented)
{
    juce::MemoryOutputStream stream(4096);
    writeCanonicalJson(stream, value, indented, 0);
    return juce::String::fromUTF8(static_cast<const char*>(stream.getData()),
                                  static_cast<int>(stream.getDataSize()));
}

juce::Result parseJsonText(const juce::String& text, juce::var& out)
{
    // Cleared first, and assigned again only after the parser has succeeded, so a caller never
    // sees an old or partly parsed value after a failure.
    out = juce::var();
    if (const auto checked = checkJsonText(text); checked.failed())
        return checked;

    juce::var parsed;
    // Joining comes after the check, which has by then refused text with an unpaired surrogate.
    const auto result = juce::JSON::parse(platform::joinJsonSurrogatePairs(text), parsed);
    if (result.failed())
        return result;
    out = parsed;
    return juce::Result::ok();
}

juce::ValueTree stateTreeFromJson(const juce::String& text, juce::String* error)
{
    juce::var parsed;
    const auto result = parseJsonText(text, parsed);
    if (result.failed())
    {
        if (error != nullptr)
            *error = result.getErrorMessage();
        return {};
    }
    return treeFromVar(parsed, error);
}
juce::ValueTree stateTreeFromJsonBytes(const void* data, size_t size, juce::String* error)
{
    // The bytes are tested before a string is made of them, and a refusal carries the same message
    // as an unpaired surrogate in the text.
    const auto text = platform::utf8TextFromBytes(data, size);
    if (!text.has_value())
    {
        if (error != nullptr)
            *error = encodingMessage;
        return {};
    }
    return stateTreeFromJson(*text, error);
}
} // namespace ovra::project
