#include "midi/UserJsonFile.h"

#include "platform/AtomicFileWrite.h"
#include "platform/JsonSurrogatePairs.h"
#include "platform/JsonTextCheck.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"

#include <cmath>

namespace ovra::userjson
{
namespace
{
void writeString(juce::MemoryOutputStream& out, const juce::String& text)
{
    out << '"';
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        switch (c)
        {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\b':
                out << "\\b";
                break;
            case '\f':
                out << "\\f";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            default:
                if (c < 0x20)
                    out << "\\u" << juce::String::toHexString(static_cast<int>(c)).paddedLeft('0', 4);
                else
                    out.appendUTF8Char(c);
                break;
        }
    }
    out << '"';
}

void newLine(juce::MemoryOutputStream& out, int indent)
{
    out << "\r\n";
    out.writeRepeatedByte(' ', static_cast<size_t>(indent));
}

void writeValue(juce::MemoryOutputStream& out, const juce::var& value, int indent)
{
    if (value.isString())
        writeString(out, value.toString());
    else if (value.isBool())
        out << (static_cast<bool>(value) ? "true" : "false");
    else if (value.isInt() || value.isInt64())
        out << juce::String(static_cast<juce::int64>(value));
    else if (value.isDouble())
    {
        const double d = value;
        out << (std::isfinite(d) ? juce::String(static_cast<juce::int64>(std::trunc(d))) : juce::String("0"));
    }
    else if (const auto* array = value.getArray())
    {
        out << '[';
        if (!array->isEmpty())
        {
            for (int i = 0; i < array->size(); ++i)
            {
                newLine(out, indent + 2);
                writeValue(out, array->getReference(i), indent + 2);
                if (i + 1 < array->size())
                    out << ',';
            }
            newLine(out, indent);
        }
        out << ']';
    }
    else if (auto* object = value.getDynamicObject())
    {
        out << '{';
        const auto& members = object->getProperties();
        for (int i = 0; i < members.size(); ++i)
        {
            newLine(out, indent + 2);
            writeString(out, members.getName(i).toString());
            out << ": ";
            writeValue(out, members.getValueAt(i), indent + 2);
            if (i + 1 < members.size())
                out << ',';
        }
        newLine(out, indent);
        out << '}';
    }
    else
        out << "null";
}
} // namespace

juce::String write(const juce::var& value)
{
    juce::MemoryOutputStream out(1024);
    writeValue(out, value, 0);
    return out.toUTF8();
}

std::optional<juce::var> parse(const juce::String& text, const char* area)
{
    if (static_cast<int64_t>(text.getNumBytesAsUTF8()) > maxFileBytes)
    {
        platform::logLine(area, "a JSON text of more than 16 MiB was refused");
        return std::nullopt;
    }
    switch (platform::checkJsonText(text, maxNesting))
    {
        case platform::JsonTextProblem::none:
            break;
        case platform::JsonTextProblem::nestedTooDeep:
            platform::logLine(area, "a JSON text nested deeper than " + juce::String(maxNesting) +
                                    " levels was refused");
            return std::nullopt;
        case platform::JsonTextProblem::numberOutOfRange:
            platform::logLine(area, "a JSON text with a number out of range was refused");
            return std::nullopt;
        case platform::JsonTextProblem::unpairedSurrogate:
            platform::logLine(area, "a JSON text with an escape of half a character was refused");
            return std::nullopt;
        case platform::JsonTextProblem::tooManyMembers:
            platform::logLine(area, "a JSON text with an object of more than " +
                                    juce::String(platform::maxJsonObjectMembers) + " members was refused");
            return std::nullopt;
        case platform::JsonTextProblem::tooManyNames:
            platform::logLine(area, "a JSON text of more than " + juce::String(platform::maxJsonDistinctNames) +
                                    " different names was refused");
            return std::nullopt;
        case platform::JsonTextProblem::costlyMembers:
            platform::logLine(area, "a JSON text of more members in its objects than it can be read with was refused");
            return std::nullopt;
    }
    juce::var parsed;
    if (const auto result = juce::JSON::parse(platform::joinJsonSurrogatePairs(text), parsed); result.failed())
    {
        platform::logLine(area, "not JSON: " + result.getErrorMessage());
        return std::nullopt;
    }
    return parsed;
}

std::optional<juce::String> readFile(const juce::File& file, const char* area)
{
    if (!file.existsAsFile())
        return std::nullopt;
    if (file.getSize() > maxFileBytes)
    {
        platform::logLine(area, file.getFullPathName() + " is larger than 16 MiB and was not read");
        return std::nullopt;
    }
    auto text = platform::utf8TextOfFile(file);
    if (!text.has_value())
        platform::logLine(area, file.getFullPathName() + " is not UTF-8 text");
    return text;
}

bool replaceFile(const juce::File& file, const juce::String& text, const char* area,
                 const std::function<bool(const juce::String&)>& isReadable)
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
    {
        platform::logLine(area, "could not create " + folder.getFullPathName());
        return false;
    }
    if (file.existsAsFile())
    {
        const auto current =
            file.getSize() > maxFileBytes ? std::optional<juce::String>{} : platform::utf8TextOfFile(file);
        if (!current.has_value() || !isReadable(*current))
        {
            const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
            if (!file.moveFileTo(aside))
            {
                platform::logLine(area, "could not move the unreadable " + file.getFullPathName() +
                                        " aside; not saved");
                return false;
            }
            platform::logLine(area,
                          "moved the unreadable " + file.getFileName() + " aside as " + aside.getFileName());
        }
    }
    const auto utf8 = text.toUTF8();
    juce::String error;
    if (!platform::writeFileAtomically(file, utf8.getAddress(), utf8.sizeInBytes() - 1, &error))
    {
        platform::logLine(area, "could not write " + file.getFullPathName() + ": " + error);
        return false;
    }
    return true;
}
} // namespace ovra::userjson
