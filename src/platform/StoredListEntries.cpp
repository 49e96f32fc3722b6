#include "platform/StoredListEntries.h"

#include "platform/XmlText.h"

#include <cstring>

namespace ovra::platform
{
namespace
{
class XmlChildScanner
{
public:
    XmlChildScanner(const char* text, size_t size)
        : mText(text)
        , mSize(size)
    {
    }

    std::optional<XmlChildTexts> run()
    {
        skipProlog();
        if (!at("<") || mAt + 1 >= mSize || !isNameStart(mText[mAt + 1]))
            return std::nullopt;
        XmlChildTexts result;
        const auto nameStart = mAt + 1;
        auto nameEnd = nameStart;
        while (nameEnd < mSize && !isBlankByte(mText[nameEnd]) && mText[nameEnd] != '/' && mText[nameEnd] != '>')
            ++nameEnd;
        result.rootTag = juce::String::fromUTF8(mText + nameStart, static_cast<int>(nameEnd - nameStart));
        bool empty = false;
        if (!skipTag(empty))
            return result; // cut short in the root's own tag
        if (empty)
        {
            result.closed = true;
            return result;
        }
        while (mAt < mSize)
        {
            if (mText[mAt] != '<')
            {
                ++mAt;
                continue;
            }
            if (at("</"))
            {
                result.closed = true;
                return result;
            }
            if (skipMarkup())
                continue;
            const auto start = mAt;
            if (!skipElement())
            {
                result.childCut = true;
                return result;
            }
            result.children.push_back(juce::String::fromUTF8(mText + start, static_cast<int>(mAt - start)));
        }
        return result;
    }

private:
    static bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart(char c) { return c != '/' && c != '!' && c != '?' && !isBlankByte(c) && c != '>'; }

    bool at(const char* literal) const
    {
        const auto length = std::strlen(literal);
        return mAt + length <= mSize && std::memcmp(mText + mAt, literal, length) == 0;
    }

    // Past the next `literal` (or to the end).
    void skipPast(const char* literal)
    {
        const auto length = std::strlen(literal);
        while (mAt < mSize && !at(literal))
            ++mAt;
        mAt = std::min(mSize, mAt + length);
    }

    // A comment, a CDATA section, an instruction or a declaration at the current place; false
    // when none starts here.
    bool skipMarkup()
    {
        if (at("<!--"))
            skipPast("-->");
        else if (at("<![CDATA["))
            skipPast("]]>");
        else if (at("<?"))
            skipPast("?>");
        else if (at("<!"))
            skipPast(">");
        else
            return false;
        return true;
    }

    void skipProlog()
    {
        for (;;)
        {
            while (mAt < mSize && isBlankByte(mText[mAt]))
                ++mAt;
            if (!skipMarkup())
                return;
        }
    }

    // From the "<" of a start tag past its ">", through quoted values; `empty` when it ends in
    // "/>". False when the text ends first.
    bool skipTag(bool& empty)
    {
        ++mAt;
        char quote = 0;
        for (; mAt < mSize; ++mAt)
        {
            const char c = mText[mAt];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                empty = mText[mAt - 1] == '/';
                ++mAt;
                return true;
            }
        }
        return false;
    }

    // From the "<" of an element past its end. False when the text ends first.
    bool skipElement()
    {
        int depth = 0;
        while (mAt < mSize)
        {
            if (mText[mAt] != '<')
            {
                ++mAt;
                continue;
            }
            if (at("</"))
            {
                skipPast(">");
                if (--depth <= 0)
                    return true;
                continue;
            }
            if (skipMarkup())
                continue;
            bool empty = false;
            if (!skipTag(empty))
                return false;
            if (!empty)
                ++depth;
            else if (depth == 0)
                return true;
        }
        return false;
    }

    const char* mText;
    const size_t mSize;
    size_t mAt = 0;
};
} // namespace

std::optional<XmlChildTexts> xmlChildTexts(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    return XmlChildScanner(bytes, std::strlen(bytes)).run();
}

XmlListRead readXmlList(const juce::String& text, const juce::String& rootTag)
{
    XmlListRead read;
    if (auto whole = parseXmlText(text))
    {
        if (whole->hasTagName(rootTag))
            read.root = std::move(whole);
        return read;
    }
    const auto parts = xmlChildTexts(text);
    if (!parts.has_value() || parts->rootTag != rootTag)
        return read;
    read.root = std::make_unique<juce::XmlElement>(rootTag);
    std::vector<std::unique_ptr<juce::XmlElement>> entries;
    int place = 0;
    for (const auto& child : parts->children)
    {
        ++place;
        if (auto entry = parseXmlText(child))
            entries.push_back(std::move(entry));
        else
            read.leftOut.add("entry " + juce::String(place));
    }
    // Last to first, each put in front: a child added at the end is added after a walk through
    // all the others.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        read.root->prependChildElement(entry->release());
    if (parts->childCut)
        read.leftOut.add("entry " + juce::String(place + 1) + " (cut short)");
    else if (!parts->closed)
        read.leftOut.add("the end (cut short)");
    // The entries all read alone, so what the parser could not take stands between them.
    if (read.leftOut.isEmpty())
        read.leftOut.add("the text between the entries");
    return read;
}
} // namespace ovra::platform
