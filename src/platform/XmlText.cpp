#include "platform/XmlText.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace ovra::platform
{
namespace
{
// One pass over the bytes of a text in the framework's own reading of it, checking what its
// parser cannot bear: it recurses once per open element, parses the text of an entity it does
// not know as XML again (and that text may end in an open reference), takes any number a
// reference spells for a character, and builds each attribute value by copying all of it again
// at every reference, and makes each attribute name an identifier of the framework's pool (a
// sorted array, so that every new name moves all the names after it). Where the text is not
// XML the parser gives up, and the scan reads on as if it had not: it may refuse more than
// needed, never less.
class XmlPreScan
{
public:
    XmlPreScan(const char* text, size_t size)
        : mAt(text)
        , mEnd(text + size)
    {
    }

    // Why safe() was false.
    XmlRefusal refusal() const { return mRefusal; }

    bool safe()
    {
        skipWhiteSpace();
        // The declaration, when there is one, is the first thing in the text.
        if (startsWith("<?"))
        {
            if (!skipPast("?>"))
                return true;
        }
        while (mAt < mEnd)
        {
            if (*mAt == '&')
            {
                if (!reference())
                    return refuse(XmlRefusal::badReference);
                continue;
            }
            if (*mAt != '<')
            {
                ++mAt;
                continue;
            }
            if (startsWith("</"))
            {
                if (mDepth > 0)
                    --mDepth;
                if (!skipPast(">"))
                    return true;
            }
            else if (startsWith("<!--"))
            {
                if (!skipPast("-->"))
                    return true;
            }
            else if (startsWith("<![CDATA["))
            {
                if (!skipPast("]]>"))
                    return true;
            }
            else if (startsWith("<!") || startsWith("<?"))
            {
                // A document type (with entities of its own) or an instruction after the
                // start: none of our files has either.
                return refuse(XmlRefusal::declarationOrInstruction);
            }
            else if (!tag())
            {
                return false;
            }
        }
        return true;
    }

private:
    static bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }
    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }
    static int digitValue(char c, bool hex)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (hex && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool startsWith(const char* literal) const
    {
        const auto length = std::strlen(literal);
        return static_cast<size_t>(mEnd - mAt) >= length && std::memcmp(mAt, literal, length) == 0;
    }

    // Moves past the next occurrence of the literal; false (at the end) when there is none.
    bool skipPast(const char* literal)
    {
        const auto length = std::strlen(literal);
        for (; mAt < mEnd; ++mAt)
            if (startsWith(literal))
            {
                mAt += length;
                return true;
            }
        return false;
    }

    void skipWhiteSpace()
    {
        while (mAt < mEnd && isSpace(*mAt))
            ++mAt;
    }

    // White space and comments, as the parser skips them between the parts of a tag.
    void skipWhiteSpaceInTag()
    {
        for (;;)
        {
            skipWhiteSpace();
            if (!startsWith("<!--") || !skipPast("-->"))
                return;
        }
    }

    // At an '&': one of the five named references or a well-formed reference to a character.
    bool reference()
    {
        ++mAt;
        for (const char* name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        {
            const auto length = std::strlen(name);
            // The parser reads the names in any case.
            if (static_cast<size_t>(mEnd - mAt) >= length && juce::CharPointer_ASCII(name).compareIgnoreCaseUpTo(juce::CharPointer_UTF8(mAt), static_cast<int>(length)) == 0)
            {
                mAt += length;
                return true;
            }
        }
        if (mAt == mEnd || *mAt != '#')
            return false;
        ++mAt;
        const bool hex = mAt < mEnd && (*mAt == 'x' || *mAt == 'X');
        if (hex)
            ++mAt;
        std::uint32_t value = 0;
        int digits = 0;
        for (; mAt < mEnd && *mAt != ';'; ++mAt)
        {
            const int digit = digitValue(*mAt, hex);
            if (digit < 0 || ++digits > (hex ? 6 : 7))
                return false;
            value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
        }
        if (mAt == mEnd || digits == 0)
            return false;
        ++mAt;
        return value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    }

    // At the quote that opens an attribute value.
    bool quoted()
    {
        const char quote = *mAt++;
        std::int64_t length = 0;
        while (mAt < mEnd && *mAt != quote)
        {
            if (*mAt == '&')
            {
                // The text so far is copied once as the run before the reference ends and once
                // as the reference's character is added.
                mCopied += 2 * length;
                if (mCopied > maxXmlValueCopyBytes)
                    return refuse(XmlRefusal::costlyReferences);
                if (!reference())
                    return refuse(XmlRefusal::badReference);
            }
            else
            {
                ++mAt;
            }
            ++length;
        }
        if (mAt < mEnd)
            ++mAt;
        return true;
    }

    // At the '<' of a start tag: its name and attributes, as the parser reads them.
    bool tag()
    {
        ++mAt;
        skipWhiteSpaceInTag();
        if (mAt == mEnd || !isNameChar(*mAt))
            return nonAsciiIsRefused();
        if (!name())
            return false;
        int attributes = 0;
        for (;;)
        {
            skipWhiteSpaceInTag();
            if (mAt == mEnd)
                return true;
            if (startsWith("/>"))
            {
                mAt += 2;
                return true;
            }
            if (*mAt == '>')
            {
                ++mAt;
                return ++mDepth <= maxXmlDepth || refuse(XmlRefusal::tooDeep);
            }
            if (!isNameChar(*mAt))
                return nonAsciiIsRefused();
            if (++attributes > maxXmlAttributes)
                return refuse(XmlRefusal::tooManyAttributes);
            if (!name())
                return false;
            skipWhiteSpaceInTag();
            if (mAt == mEnd || *mAt != '=')
                return nonAsciiIsRefused();
            ++mAt;
            skipWhiteSpaceInTag();
            if (mAt == mEnd || (*mAt != '"' && *mAt != '\''))
                return nonAsciiIsRefused(); // the element ends here, and the text goes on
            if (!quoted())
                return false;
        }
    }

    // At the first character of a tag's or an attribute's name: moves past it, false when it is
    // one name too many. (The names of elements become identifiers too when a value tree is
    // made of them.)
    bool name()
    {
        const char* start = mAt;
        while (mAt < mEnd && isNameChar(*mAt))
            ++mAt;
        mNames.emplace(start, static_cast<size_t>(mAt - start));
        return mNames.size() <= static_cast<size_t>(maxXmlDistinctNames) || refuse(XmlRefusal::tooManyNames);
    }

    // Where the parser stops reading a tag. Past ASCII its idea of a letter or of white space
    // depends on the locale, so what it would do there is unknown: such a tag is refused.
    bool nonAsciiIsRefused()
    {
        return mAt == mEnd || static_cast<unsigned char>(*mAt) < 0x80 || refuse(XmlRefusal::unreadableTag);
    }

    bool refuse(XmlRefusal why)
    {
        mRefusal = why;
        return false;
    }

    const char* mAt;
    const char* const mEnd;
    int mDepth = 0;
    std::int64_t mCopied = 0;
    std::unordered_set<std::string_view> mNames;
    XmlRefusal mRefusal = XmlRefusal::none;
};
} // namespace

XmlRefusal xmlTextRefusal(const juce::String& text)
{
    // The string's storage ends in a zero byte whatever it holds, and the parser stops there.
    const char* bytes = text.getCharPointer().getAddress();
    const auto size = std::strlen(bytes);
    if (size > maxXmlTextBytes)
        return XmlRefusal::tooLong;
    const auto start = text.trimStart();
    // The declaration, when there is one, is the first thing in the text.
    const int searchFrom = start.startsWith("<?") ? 2 : 0;
    if (start.substring(searchFrom).contains("<?"))
        return XmlRefusal::declarationOrInstruction;
    XmlPreScan scan(bytes, size);
    return scan.safe() ? XmlRefusal::none : scan.refusal();
}

bool xmlTextIsSafeToParse(const juce::String& text)
{
    return xmlTextRefusal(text) == XmlRefusal::none;
}

juce::String describeXmlRefusal(XmlRefusal refusal)
{
    switch (refusal)
    {
        case XmlRefusal::none:
            return {};
        case XmlRefusal::tooLong:
            return "it is longer than " + juce::String(static_cast<juce::int64>(maxXmlTextBytes >> 20)) + " MB";
        case XmlRefusal::tooDeep:
            return "its elements are nested more than " + juce::String(maxXmlDepth) + " deep";
        case XmlRefusal::declarationOrInstruction:
            return "it holds a document type or an instruction";
        case XmlRefusal::badReference:
            return "it holds a reference that is no character";
        case XmlRefusal::costlyReferences:
            return "its values hold too many references";
        case XmlRefusal::tooManyAttributes:
            return "an element has more than " + juce::String(maxXmlAttributes) + " attributes";
        case XmlRefusal::tooManyNames:
            return "it holds more than " + juce::String(maxXmlDistinctNames) + " different names";
        case XmlRefusal::unreadableTag:
            return "a tag holds characters that are not allowed there";
    }
    return {};
}

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

bool isBinaryXml(const void* data, size_t size)
{
    return data != nullptr && size > 8 && juce::ByteOrder::littleEndianInt(data) == binaryXmlMagic;
}
} // namespace

std::optional<juce::String> binaryXmlText(const void* data, size_t size)
{
    if (!isBinaryXml(data, size))
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(data);
    const auto declared = static_cast<size_t>(juce::ByteOrder::littleEndianInt(bytes + 4));
    const auto length = std::min(declared, size - 8);
    // The text ends at its first zero byte, as the framework reads it.
    const auto* end = static_cast<const char*>(std::memchr(bytes + 8, 0, length));
    const auto textLength = end != nullptr ? static_cast<size_t>(end - (bytes + 8)) : length;
    if (textLength == 0)
        return std::nullopt;
    return utf8TextFromBytes(bytes + 8, textLength);
}

bool stateChunkIsSafeToParse(const void* data, size_t size)
{
    if (!isBinaryXml(data, size))
        return true;
    const auto* bytes = static_cast<const char*>(data);
    // A length the framework reads as negative or zero makes it parse nothing.
    const auto declared = static_cast<juce::int32>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (declared <= 0 || bytes[8] == 0)
        return true;
    const auto text = binaryXmlText(data, size);
    return text.has_value() && xmlTextIsSafeToParse(*text);
}

bool xmlAttributesWithinLimit(const juce::XmlElement& element)
{
    if (element.getNumAttributes() > maxXmlAttributes)
        return false;
    for (const auto* child : element.getChildIterator())
        if (!xmlAttributesWithinLimit(*child))
            return false;
    return true;
}

namespace
{
// One pass over the bytes of a text, copying it with its attribute values spelled anew (see
// xmlTextWithFewReferences). Tags are read as XmlPreScan reads them; anything else in a tag
// gives up, and the text is then handed back as it was.
class ReferenceRespeller
{
public:
    ReferenceRespeller(const char* text, size_t size)
        : mAt(text)
        , mEnd(text + size)
    {
        mOut.reserve(size);
    }

    // False when the text does not read as tags to its end.
    bool run()
    {
        while (mAt < mEnd)
        {
            if (*mAt != '<')
            {
                mOut += *mAt++;
                continue;
            }
            if (startsWith("<!--"))
            {
                if (!copyPast("-->"))
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                if (!copyPast("]]>"))
                    return false;
            }
            else if (startsWith("<?") || startsWith("<!") || startsWith("</"))
            {
                if (!copyPast(">"))
                    return false;
            }
            else if (!tag())
            {
                return false;
            }
        }
        return true;
    }

    std::string& text() { return mOut; }

private:
    static bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }
    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }

    bool startsWith(const char* literal) const
    {
        const auto length = std::strlen(literal);
        return static_cast<size_t>(mEnd - mAt) >= length && std::memcmp(mAt, literal, length) == 0;
    }

    bool startsWithIgnoringCase(const char* literal) const
    {
        const auto length = std::strlen(literal);
        if (static_cast<size_t>(mEnd - mAt) < length)
            return false;
        for (size_t i = 0; i < length; ++i)
        {
            const char c = mAt[i];
            const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != literal[i])
                return false;
        }
        return true;
    }

    bool copyPast(const char* literal)
    {
        const auto length = std::strlen(literal);
        for (; mAt < mEnd; ++mAt)
            if (startsWith(literal))
            {
                mOut.append(mAt, length);
                mAt += length;
                return true;
            }
            else
            {
                mOut += *mAt;
            }
        return false;
    }

    void copyWhiteSpace()
    {
        while (mAt < mEnd && isSpace(*mAt))
            mOut += *mAt++;
    }

    void copyName()
    {
        while (mAt < mEnd && isNameChar(*mAt))
            mOut += *mAt++;
    }

    bool tag()
    {
        mOut += *mAt++;
        if (mAt == mEnd || !isNameChar(*mAt))
            return false;
        copyName();
        for (;;)
        {
            copyWhiteSpace();
            if (mAt == mEnd)
                return false;
            if (startsWith("/>"))
            {
                mOut += "/>";
                mAt += 2;
                return true;
            }
            if (*mAt == '>')
            {
                mOut += *mAt++;
                return true;
            }
            if (!isNameChar(*mAt))
                return false;
            copyName();
            copyWhiteSpace();
            if (mAt == mEnd || *mAt != '=')
                return false;
            mOut += *mAt++;
            copyWhiteSpace();
            if (mAt == mEnd || (*mAt != '"' && *mAt != '\''))
                return false;
            if (!value())
                return false;
        }
    }

    // A reference to a character the parser takes as it is: its UTF-8 bytes, or nothing.
    std::optional<std::string> literalCharacter()
    {
        const char* at = mAt + 2; // past "&#"
        const bool hex = at < mEnd && (*at == 'x' || *at == 'X');
        if (hex)
            ++at;
        std::uint32_t number = 0;
        int digits = 0;
        for (; at < mEnd && *at != ';'; ++at)
        {
            const char c = *at;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || ++digits > (hex ? 6 : 7))
                return std::nullopt;
            number = number * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
        }
        if (at == mEnd || digits == 0)
            return std::nullopt;
        const bool literal = number == '\t' || number == '\n' || number == '\r' ||
                             (number >= 0x80 && number <= 0x10FFFF && !(number >= 0xD800 && number <= 0xDFFF));
        if (!literal)
            return std::nullopt;
        mAt = at + 1;
        return juce::String::charToString(static_cast<juce::juce_wchar>(number)).toStdString();
    }

    // At the quote that opens a value: the value with its references spelled anew, between the
    // quote it holds fewer of.
    bool value()
    {
        const char quote = *mAt++;
        // The value's bytes, each quote marked by itself and every other reference kept.
        std::string decoded;
        size_t doubleQuotes = 0;
        size_t singleQuotes = 0;
        while (mAt < mEnd && *mAt != quote)
        {
            if (*mAt == '&')
            {
                if (startsWithIgnoringCase("&quot;"))
                {
                    decoded += '"';
                    ++doubleQuotes;
                    mAt += 6;
                    continue;
                }
                if (startsWithIgnoringCase("&apos;"))
                {
                    decoded += '\'';
                    ++singleQuotes;
                    mAt += 6;
                    continue;
                }
                if (startsWith("&#"))
                    if (const auto character = literalCharacter())
                    {
                        decoded += *character;
                        continue;
                    }
            }
            if (*mAt == '"')
                ++doubleQuotes;
            else if (*mAt == '\'')
                ++singleQuotes;
            decoded += *mAt++;
        }
        if (mAt == mEnd)
            return false;
        ++mAt;
        const char chosen = singleQuotes < doubleQuotes ? '\'' : '"';
        const char* spelled = chosen == '"' ? "&quot;" : "&apos;";
        mOut += chosen;
        for (const char c : decoded)
        {
            if (c == chosen)
                mOut += spelled;
            else
                mOut += c;
        }
        mOut += chosen;
        return true;
    }

    const char* mAt;
    const char* const mEnd;
    std::string mOut;
};
} // namespace

std::int64_t xmlValueCopyBytes(const juce::String& value)
{
    std::int64_t doubleQuotes = 0, singleQuotes = 0;
    for (auto p = value.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        doubleQuotes += c == '"' ? 1 : 0;
        singleQuotes += c == '\'' ? 1 : 0;
    }
    const juce::juce_wchar spelledQuote = singleQuotes < doubleQuotes ? '\'' : '"';
    std::int64_t copied = 0, length = 0;
    for (auto p = value.getCharPointer(); !p.isEmpty(); ++length)
    {
        const auto c = p.getAndAdvance();
        const bool reference = c == '&' || c == '<' || c == '>' || c == spelledQuote
                               || (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
        if (reference)
            copied += 2 * length;
    }
    return copied;
}

juce::String xmlTextWithFewReferences(const juce::String& text)
{
    const char* bytes = text.getCharPointer().getAddress();
    const auto size = std::strlen(bytes);
    if (std::memchr(bytes, '&', size) == nullptr)
        return text;
    ReferenceRespeller respeller(bytes, size);
    if (!respeller.run())
        return text;
    return juce::String::fromUTF8(respeller.text().data(), static_cast<int>(respeller.text().size()));
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    juce::String respelled;
    const juce::String* checked = &text;
    if (!xmlTextIsSafeToParse(text))
    {
        respelled = xmlTextWithFewReferences(text);
        if (respelled == text || !xmlTextIsSafeToParse(respelled))
            return nullptr;
        checked = &respelled;
    }
    auto document = juce::parseXML(*checked);
    // The check above took every reference the parser reads for a character, so the texts of
    // the parse are whole when the text's bytes are: checked in one pass over them rather than
    // by a walk of the tree, which finds each attribute by walking those before it.
    if (document != nullptr && !(xmlAttributesWithinLimit(*document) && checkedText(*checked).has_value()))
        return nullptr;
    return document;
}
} // namespace ovra::platform
