#include "platform/XmlTextWalk.h"

#include "platform/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace ovra::platform
{
namespace
{
using Chars = juce::String::CharPointerType;

// Where the parser asks whether a character is white space. Past ASCII it asks iswspace(),
// whose answer depends on the locale the process runs in (U+3000 is white space in a UTF-8
// locale, not in the "C" one). Between the parts of a tag and before the root element the
// answer decides what the parser reads next; between elements it only decides whether a run
// of it becomes a text element (the parser goes on from the same '<' either way), so there
// the walk asks the same function the parser asks.
enum class Where
{
    prolog,
    tag,
    content,
};

enum class Answer
{
    no,
    yes,
    dependsOnLocale,
};

// Characters past ASCII that some locale takes for white space (the C library's tables of
// UTF-8 locales, and a few more that other tables count), and the controls some take too.
bool mayBeWhiteSpace(juce::juce_wchar c)
{
    return (c >= 0x1c && c <= 0x1f) || c == 0x85 || c == 0xa0 || c == 0x1680 || c == 0x180e ||
           (c >= 0x2000 && c <= 0x200b) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

Answer whiteSpaceAnswer(juce::juce_wchar c)
{
    if (c == ' ' || (c >= 9 && c <= 13))
        return Answer::yes;
    return mayBeWhiteSpace(c) ? Answer::dependsOnLocale : Answer::no;
}

// The parser's identifier characters (XmlIdentifierChars::isIdentifierChar): a table below
// U+00A0, iswalnum() (the locale's letters and digits) above.
Answer identifierAnswer(juce::juce_wchar c)
{
    if (c >= 0xa0)
        return Answer::dependsOnLocale;
    const bool identifier = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '-' || c == ':' || c == '.';
    return identifier ? Answer::yes : Answer::no;
}

int referenceDigit(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The parser's own functions (juce_XmlDocument.cpp of the framework's version 7.0.5), walked
// over the text with the parser's own character pointer and its own member names: each of
// the parser's statements is here in its order, with what it builds counted instead of built.
// The walk stops at the first thing it refuses. Past an error the parser reads on to the end of
// its functions (and hands nothing back), and so does the walk: the parser may still be run on
// such a text, and it must be safe there too.
class FrameworkXmlParserWalk
{
public:
    FrameworkXmlParserWalk(const juce::String& text, const XmlTextLimits& limits)
        : mText(text.getCharPointer())
        , mLimits(limits)
    {
    }

    XmlTextFacts run()
    {
        parseDocumentElement();
        return mFacts;
    }

private:
    bool stopped() const { return mFacts.refusal != XmlRefusal::none; }

    bool refuse(XmlRefusal why)
    {
        if (!stopped())
            mFacts.refusal = why;
        return false;
    }

    // The parser's setLastError(..., false): it reads on, but hands no document back.
    void setFatalError() { errorOccurred = true; }

    size_t offsetOf(Chars at) const { return static_cast<size_t>(at.getAddress() - mText.getAddress()); }

    // CharPointer_UTF8::indexOf of an ASCII literal: the characters before its first
    // occurrence from `from`, or -1.
    static int indexOf(Chars from, const char* literal) { return from.indexOf(juce::CharPointer_ASCII(literal)); }

    void parseDocumentElement()
    {
        const auto size = std::strlen(mText.getAddress());
        if (size > maxXmlTextBytes)
        {
            refuse(XmlRefusal::tooLong);
            return;
        }
        if (!isUtf8Text(mText.getAddress(), size))
        {
            refuse(XmlRefusal::notText);
            return;
        }
        mMaxElements = std::min(mLimits.maxElements,
                                xmlElementsOfAnySize + static_cast<std::int64_t>(size) / xmlBytesPerElement);
        input = mText;
        errorOccurred = false;
        outOfData = false;
        if (input.isEmpty() || !parseHeader() || !parseDTD())
        {
            refuse(XmlRefusal::notWellFormed);
            return;
        }
        const bool result = readNextElement(1);
        if (!result || errorOccurred)
            refuse(XmlRefusal::notWellFormed);
    }

    bool parseHeader()
    {
        skipNextWhiteSpace(Where::prolog);
        if (stopped())
            return false;
        if (juce::CharacterFunctions::compareUpTo(input, juce::CharPointer_ASCII("<?xml"), 5) == 0)
        {
            auto headerEnd = juce::CharacterFunctions::find(input, juce::CharPointer_ASCII("?>"));
            if (headerEnd.isEmpty())
                return false;
            input = headerEnd + 2;
            skipNextWhiteSpace(Where::prolog);
        }
        return !stopped();
    }

    // A document type may declare entities, which the parser expands from its text, or from a
    // file it names: none of our files has one.
    bool parseDTD()
    {
        if (juce::CharacterFunctions::compareUpTo(input, juce::CharPointer_ASCII("<!DOCTYPE"), 9) == 0)
            return refuse(XmlRefusal::declarationOrInstruction);
        return true;
    }

    // CharPointer_UTF8::incrementToEndOfWhitespace, asked where the answer matters.
    void incrementToEndOfWhitespace(Where where)
    {
        for (;;)
        {
            const auto c = *input;
            auto answer = whiteSpaceAnswer(c);
            if (answer == Answer::dependsOnLocale)
            {
                if (where != Where::content)
                {
                    refuse(XmlRefusal::unreadableTag);
                    return;
                }
                answer = juce::CharacterFunctions::isWhitespace(c) ? Answer::yes : Answer::no;
            }
            if (answer == Answer::no)
                return;
            ++input;
        }
    }

    void skipNextWhiteSpace(Where where)
    {
        for (;;)
        {
            incrementToEndOfWhitespace(where);
            if (stopped())
                return;

            if (input.isEmpty())
            {
                outOfData = true;
                break;
            }

            if (*input == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    auto closeComment = indexOf(input, "-->");

                    if (closeComment < 0)
                    {
                        outOfData = true;
                        break;
                    }

                    input += closeComment + 3;
                    continue;
                }

                if (input[1] == '?')
                {
                    input += 2;
                    auto closeBracket = indexOf(input, "?>");

                    if (closeBracket < 0)
                    {
                        outOfData = true;
                        break;
                    }

                    input += closeBracket + 2;
                    continue;
                }
            }

            break;
        }
    }

    // XmlDocument::readNextChar.
    juce::juce_wchar readNextChar()
    {
        auto c = input.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --input;
        }

        return c;
    }

    // XmlIdentifierChars::findEndOfToken.
    Chars findEndOfToken(Chars p)
    {
        for (;;)
        {
            const auto answer = identifierAnswer(*p);
            if (answer == Answer::dependsOnLocale)
            {
                refuse(XmlRefusal::unreadableTag);
                return p;
            }
            if (answer == Answer::no)
                return p;
            ++p;
        }
    }

    // A name the parser makes an identifier of the framework's pool (tag and attribute names).
    bool pooledName(Chars start, Chars end)
    {
        mNames.emplace(start.getAddress(), static_cast<size_t>(end.getAddress() - start.getAddress()));
        return mNames.size() <= static_cast<size_t>(maxXmlDistinctNames) || refuse(XmlRefusal::tooManyNames);
    }

    // An element the parser makes, at the given level (the root's is 1).
    bool madeElement(int level)
    {
        if (++mFacts.elements > mMaxElements)
            return refuse(XmlRefusal::tooManyElements);
        if (level == 2 && mLimits.maxRootChildren >= 0 && ++mRootChildren > mLimits.maxRootChildren)
            return refuse(XmlRefusal::tooManyEntries);
        return true;
    }

    // XmlDocument::readNextElement (alsoParseSubElements always true): whether it made a node.
    bool readNextElement(int level)
    {
        skipNextWhiteSpace(level == 1 ? Where::prolog : Where::tag);
        if (stopped())
            return false;

        if (outOfData)
            return false;

        if (*input == '<')
        {
            ++input;
            auto endOfToken = findEndOfToken(input);
            if (stopped())
                return false;

            if (endOfToken == input)
            {
                // no tag name - but allow for a gap after the '<' before giving an error
                skipNextWhiteSpace(Where::tag);
                endOfToken = findEndOfToken(input);
                if (stopped())
                    return false;

                if (endOfToken == input)
                {
                    setFatalError(); // "tag name missing"
                    return false;    // no node
                }
            }

            // node = new XmlElement (input, endOfToken)
            if (level > maxXmlDepth)
                return refuse(XmlRefusal::tooDeep);
            if (level == 1)
            {
                mFacts.rootTag = juce::String(input, endOfToken);
                if (mLimits.rootTag.isNotEmpty() && mFacts.rootTag != mLimits.rootTag)
                    return refuse(XmlRefusal::otherDocument);
            }
            if (!madeElement(level) || !pooledName(input, endOfToken))
                return false;
            input = endOfToken;
            int attributes = 0;

            // look for attributes
            for (;;)
            {
                skipNextWhiteSpace(Where::tag);
                if (stopped())
                    return false;
                auto c = *input;

                // empty tag..
                if (c == '/' && input[1] == '>')
                {
                    input += 2;
                    noteStartTagEnd(level);
                    break;
                }

                // parse the guts of the element..
                if (c == '>')
                {
                    ++input;
                    noteStartTagEnd(level);
                    readChildElements(level);
                    break;
                }

                // get an attribute..
                const auto identifier = identifierAnswer(c);
                if (identifier == Answer::dependsOnLocale)
                    return refuse(XmlRefusal::unreadableTag);
                if (identifier == Answer::yes)
                {
                    auto attNameEnd = findEndOfToken(input);
                    if (stopped())
                        return false;

                    if (attNameEnd != input)
                    {
                        auto attNameStart = input;
                        input = attNameEnd;
                        skipNextWhiteSpace(Where::tag);
                        if (stopped())
                            return false;

                        if (readNextChar() == '=')
                        {
                            skipNextWhiteSpace(Where::tag);
                            if (stopped())
                                return false;
                            auto nextChar = *input;

                            if (nextChar == '"' || nextChar == '\'')
                            {
                                // new XmlAttributeNode (attNameStart, attNameEnd)
                                if (++attributes > maxXmlAttributes)
                                    return refuse(XmlRefusal::tooManyAttributes);
                                if (!pooledName(attNameStart, attNameEnd))
                                    return false;
                                readQuotedString();
                                if (stopped())
                                    return false;
                                continue;
                            }
                        }
                        else
                        {
                            setFatalError(); // "expected '=' after attribute"
                            noteStartTagEnd(level);
                            return true;     // the node as it is
                        }
                    }
                }
                else
                {
                    if (!outOfData)
                        setFatalError(); // "illegal character found in" the tag
                }

                break;
            }
            noteStartTagEnd(level);
            return !stopped();
        }

        return false;
    }

    void noteStartTagEnd(int level)
    {
        if (level == 1 && mFacts.rootStartTagEnd == 0)
            mFacts.rootStartTagEnd = offsetOf(input);
    }

    // XmlDocument::readChildElements.
    void readChildElements(int level)
    {
        for (;;)
        {
            auto preWhitespaceInput = input;
            skipNextWhiteSpace(Where::content);
            if (stopped())
                return;

            if (outOfData)
            {
                setFatalError(); // "unmatched tags"
                return;
            }

            if (*input == '<')
            {
                auto c1 = input[1];

                if (c1 == '/')
                {
                    // our close tag..
                    auto closeTag = input.indexOf((juce::juce_wchar) '>');

                    if (closeTag >= 0)
                        input += closeTag + 1;
                    else
                        // Every open element around this one would search the rest of the
                        // text again for the end of the same tag.
                        refuse(XmlRefusal::unclosedEndTag);

                    break;
                }

                if (c1 == '!' && juce::CharacterFunctions::compareUpTo(input + 2, juce::CharPointer_ASCII("[CDATA["), 7) == 0)
                {
                    input += 9;

                    for (;;)
                    {
                        auto c0 = *input;

                        if (c0 == 0)
                        {
                            setFatalError(); // "unterminated CDATA section"
                            outOfData = true;
                            break;
                        }

                        if (c0 == ']' && input[1] == ']' && input[2] == '>')
                        {
                            // childAppender.append (XmlElement::createTextElement (...))
                            if (!madeElement(level + 1))
                                return;
                            input += 3;
                            break;
                        }

                        ++input;
                    }
                }
                else
                {
                    // this is some other element, so parse and add it..
                    if (!readNextElement(level + 1))
                        break;
                }
            }
            else // must be a character block
            {
                input = preWhitespaceInput; // roll back to include the leading whitespace
                bool contentShouldBeUsed = false; // ! ignoreEmptyTextElements

                for (;;)
                {
                    auto c = *input;

                    if (c == '<')
                    {
                        if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                        {
                            input += 4;
                            auto closeComment = indexOf(input, "-->");

                            if (closeComment < 0)
                            {
                                setFatalError(); // "unterminated comment"
                                outOfData = true;
                                return;
                            }

                            input += closeComment + 3;
                            continue;
                        }

                        break;
                    }

                    if (c == 0)
                    {
                        setFatalError(); // "unmatched tags"
                        outOfData = true;
                        return;
                    }

                    if (c == '&')
                    {
                        // readEntity (entity): one character, so never parsed again as XML
                        juce::juce_wchar entity = 0;
                        if (!readEntity(entity))
                            return;
                        contentShouldBeUsed = contentShouldBeUsed || !juce::CharacterFunctions::isWhitespace(entity);
                    }
                    else
                    {
                        for (;; ++input)
                        {
                            auto nextChar = *input;

                            if (nextChar == '\r')
                            {
                                nextChar = '\n';

                                if (input[1] == '\n')
                                    continue;
                            }

                            if (nextChar == '<' || nextChar == '&')
                                break;

                            if (nextChar == 0)
                            {
                                setFatalError(); // "unmatched tags"
                                outOfData = true;
                                return;
                            }

                            contentShouldBeUsed = contentShouldBeUsed || !juce::CharacterFunctions::isWhitespace(nextChar);
                        }
                    }
                }

                if (contentShouldBeUsed && !madeElement(level + 1))
                    return;

                // A block that ends where it began (at an instruction the white space before
                // it was skipped with) begins the same way again: the parser never returns.
                if (input == preWhitespaceInput)
                {
                    refuse(XmlRefusal::declarationOrInstruction);
                    return;
                }
            }
        }
    }

    // XmlDocument::readQuotedString, counting what the string's appends copy: the text so far
    // once as the run before a reference ends and once as the reference's character is added.
    void readQuotedString()
    {
        auto quote = readNextChar();
        std::int64_t length = 0;

        while (!outOfData)
        {
            auto c = readNextChar();

            if (c == quote)
                break;

            --input;

            if (c == '&')
            {
                mCopied += 2 * length;
                if (mCopied > maxXmlValueCopyBytes)
                {
                    refuse(XmlRefusal::costlyReferences);
                    return;
                }
                juce::juce_wchar character = 0;
                if (!readEntity(character))
                    return;
                ++length;
            }
            else
            {
                for (;;)
                {
                    auto character = *input;

                    if (character == quote)
                    {
                        ++input;
                        return;
                    }

                    if (character == '&')
                        break;

                    if (character == 0)
                    {
                        setFatalError(); // "unmatched quotes"
                        outOfData = true;
                        return;
                    }

                    ++input;
                    ++length;
                }
            }
        }
    }

    // XmlDocument::readEntity at an '&', for the references it reads as one character: the five
    // named ones (in any case of ASCII letters) and a well-formed reference to a character. Any
    // other makes the parser look the name up in a document type, parse its text as XML again
    // or step past the end of the text: refused.
    bool readEntity(juce::juce_wchar& character)
    {
        // skip over the ampersand
        ++input;
        const char* at = input.getAddress();
        static constexpr struct
        {
            const char* name;
            char character;
        } named[] = {{"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
        for (const auto& entity : named)
        {
            const auto length = std::strlen(entity.name);
            bool same = true;
            for (size_t i = 0; i < length && same; ++i)
            {
                const char c = at[i]; // the text ends in a zero, which matches no letter
                same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == entity.name[i];
            }
            if (same)
            {
                input += static_cast<int>(length);
                character = entity.character;
                return true;
            }
        }
        if (*at != '#')
            return refuse(XmlRefusal::badReference);
        ++at;
        const bool hex = *at == 'x' || *at == 'X';
        if (hex)
            ++at;
        std::uint32_t value = 0;
        int digits = 0;
        for (; *at != ';'; ++at)
        {
            const int digit = referenceDigit(*at, hex);
            if (digit < 0 || ++digits > (hex ? 6 : 7))
                return refuse(XmlRefusal::badReference);
            value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
        }
        if (digits == 0 || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return refuse(XmlRefusal::badReference);
        // The parser reads the same ASCII characters one by one, past the semicolon.
        input = Chars(at + 1);
        character = static_cast<juce::juce_wchar>(value);
        return true;
    }

    const Chars mText;
    const XmlTextLimits& mLimits;
    XmlTextFacts mFacts;
    // The parser's state.
    Chars input{nullptr};
    bool outOfData = false;
    bool errorOccurred = false;
    // What it builds, counted.
    std::int64_t mMaxElements = 0;
    int mRootChildren = 0;
    std::int64_t mCopied = 0;
    std::unordered_set<std::string_view> mNames;
};
} // namespace

XmlTextFacts judgeXmlText(const juce::String& text, const XmlTextLimits& limits)
{
    return FrameworkXmlParserWalk(text, limits).run();
}
} // namespace ovra::platform
