/*
 * Turns untrusted XML text into an element tree, refusing what the walk in judgeXmlText refuses
 * before the framework's parser runs. parseXmlText judges the text first; when the cost of its
 * references is the one objection, the text goes through ReferenceRespeller and is judged again,
 * and the parser gets the form that passed. State chunks take a shorter path: the text is cut out
 * of the binary form and judged, and the caller learns whether the framework may read it. No state
 * is kept between calls, and a respeller serves one text.
 */
#include "platform/XmlText.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace ovra::platform
{
// Judged with the default limits. A reader with a root element or an entry count of its own passes
// them to parseXmlText instead.
XmlRefusal xmlTextRefusal(const juce::String& text)
{
    return judgeXmlText(text).refusal;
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
            // The shift by 20 turns bytes into whole megabytes, rounded down, so a limit below 1
            // MB would be shown as 0.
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
        case XmlRefusal::notText:
            return "it is not UTF-8 text";
        case XmlRefusal::notWellFormed:
            return "it is not well-formed XML";
        case XmlRefusal::tooManyElements:
            return "it holds more elements than it may";
        case XmlRefusal::tooManyEntries:
            return "it holds more entries than it may";
        case XmlRefusal::otherDocument:
            return "it holds another kind of document";
        case XmlRefusal::unclosedEndTag:
            return "a closing tag has no end";
    }
    // Reached only by a value outside the listed ones. The switch has no default, so a compiler
    // that checks enum switches can point out a reason added without its sentence.
    return {};
}

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

bool isBinaryXml(const void* data, size_t size)
{
    // Four bytes of magic number and four of length come before the text. More than 8 bytes
    // therefore means that at least one byte of text exists, and the callers rely on this when
    // they read bytes[8] or subtract 8 from the size.
    return data != nullptr && size > 8 && juce::ByteOrder::littleEndianInt(data) == binaryXmlMagic;
}
} // namespace

std::optional<juce::String> binaryXmlText(const void* data, size_t size)
{
    if (!isBinaryXml(data, size))
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(data);
    const auto declared = static_cast<size_t>(juce::ByteOrder::littleEndianInt(bytes + 4));
    // The declared length comes from the chunk and may exceed it: of a chunk of 20 bytes that
    // declares 100, the 12 after the header are taken; one that declares 5 gives 5. The length is
    // unsigned here, so one with its top bit set is cut down the same way.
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
    // The checks above leave at least one byte of text, so an empty result here means that the
    // bytes are not well-formed UTF-8.
    return text.has_value() && xmlTextIsSafeToParse(*text);
}

// Exactly maxXmlAttributes passes. The search goes one call deeper per level of the tree and ends
// at the first element over the limit.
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
    // The text is not copied: it must outlive run().
    ReferenceRespeller(const char* text, size_t size)
        : mAt(text)
        , mEnd(text + size)
    {
        // Respelling never lengthens a value: references shrink to characters, and the quotes that
        // must be references are the rarer kind. One reservation is therefore enough.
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
            // The longer openings are tested first. With "<!" before "<!--", the comment "<!-- a>b
            // -->" would end at its first '>', and the rest would be read as text.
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
    // A byte of a character past ASCII fails every range, whether char is signed or not, so a tag
    // with such a name gives up.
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

    // The literal must be in lower case, as only the letters of the text are folded. It serves the
    // named references, which the walk takes in either case ("&QUOT;").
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

    // On false everything left has been copied and mAt is at the end; the output is then
    // incomplete and must not be used.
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

    // Starts at the '<' and, on true, leaves mAt just past the tag's '>'. Each turn of the loop
    // takes either the end of the tag or one attribute with its value.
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
            // The same digit limits as the walk's readEntity. They also keep the sum in range:
            // 0xFFFFFF and 9999999 both fit 32 bits easily.
            if (digit < 0 || ++digits > (hex ? 6 : 7))
                return std::nullopt;
            number = number * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
        }
        if (at == mEnd || digits == 0)
            return std::nullopt;
        // "&#233;" becomes the two bytes of the character and "&#10;" a line break. "&#38;" stays
        // a reference, since a bare '&' would start a new one, and so do zero, other control
        // characters and surrogate halves.
        const bool literal = number == '\t' || number == '\n' || number == '\r' ||
                             (number >= 0x80 && number <= 0x10FFFF && !(number >= 0xD800 && number <= 0xDFFF));
        if (!literal)
            return std::nullopt;
        // mAt moves only on success. After a refusal it is still at the '&', which value() then
        // copies like any other byte.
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
        // Quotes are counted as they stand in the decoded bytes. One written as a number ("&#34;")
        // stays a reference and is not counted.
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
            // The loop ends at the opening kind of quote, so a bare quote found here is of the
            // other kind.
            if (*mAt == '"')
                ++doubleQuotes;
            else if (*mAt == '\'')
                ++singleQuotes;
            decoded += *mAt++;
        }
        if (mAt == mEnd)
            return false;
        ++mAt;
        // A tie takes the double quote. "say &quot;hi&quot;" holds two double quotes and no single
        // one, so it becomes 'say "hi"' with no reference left.
        const char chosen = singleQuotes < doubleQuotes ? '\'' : '"';
        const char* spelled = chosen == '"' ? "&quot;" : "&apos;";
        mOut += chosen;
        // Every quote of the chosen kind has to become a reference again, or the value would end
        // at it.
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

// For "a&b&c" the references stand after 1 and 3 characters, which gives 2 + 6 = 8. A value of
// 1000 ampersands already costs 999000.
std::int64_t xmlValueCopyBytes(const juce::String& value)
{
    std::int64_t doubleQuotes = 0, singleQuotes = 0;
    for (auto p = value.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        doubleQuotes += c == '"' ? 1 : 0;
        singleQuotes += c == '\'' ? 1 : 0;
    }
    // This choice must match the one in ReferenceRespeller::value(), ties included, or the count
    // would be for another spelling.
    const juce::juce_wchar spelledQuote = singleQuotes < doubleQuotes ? '\'' : '"';
    std::int64_t copied = 0, length = 0;
    for (auto p = value.getCharPointer(); !p.isEmpty(); ++length)
    {
        const auto c = p.getAndAdvance();
        const bool reference = c == '&' || c == '<' || c == '>' || c == spelledQuote
                               || (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
        // The same sum as in the walk's readQuotedString: the characters so far are copied twice
        // at each reference. The length counts characters, with a reference as one.
        if (reference)
            copied += 2 * length;
    }
    return copied;
}

juce::String xmlTextWithFewReferences(const juce::String& text)
{
    const char* bytes = text.getCharPointer().getAddress();
    const auto size = std::strlen(bytes);
    // Without an ampersand there is no reference to save, so the text is returned without a pass
    // over its tags.
    if (std::memchr(bytes, '&', size) == nullptr)
        return text;
    ReferenceRespeller respeller(bytes, size);
    if (!respeller.run())
        return text;
    return juce::String::fromUTF8(respeller.text().data(), static_cast<int>(respeller.text().size()));
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text, const XmlTextLimits& limits,
                                               XmlTextFacts* facts)
{
    auto found = judgeXmlText(text, limits);
    // Points at whichever text passed. The respelled string is declared outside the block below so
    // that it still exists when it is parsed.
    const juce::String* checked = &text;
    juce::String respelled;
    // Other refusals concern things that respelling does not change, so they stand at once.
    if (found.refusal == XmlRefusal::costlyReferences)
    {
        respelled = xmlTextWithFewReferences(text);
        if (respelled != text)
            if (auto again = judgeXmlText(respelled, limits); again.refusal == XmlRefusal::none)
            {
                // Both change together, so that the facts belong to the text that is parsed:
                // rootStartTagEnd is then an offset in the respelled text, not in the caller's. If
                // the second judgement refuses too, the first one is kept.
                found = again;
                checked = &respelled;
            }
    }
    // Filled in before the refusal is acted on, so a caller that gets null can still read the
    // reason.
    if (facts != nullptr)
        *facts = found;
    if (found.refusal != XmlRefusal::none)
        return nullptr;
    return juce::parseXML(*checked);
}
} // namespace ovra::platform
