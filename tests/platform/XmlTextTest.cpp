#include "platform/XmlText.h"

#include <gtest/gtest.h>

namespace
{
TEST(XmlText, TextTheFrameworksParserCannotFinishIsRefused)
{
    const struct
    {
        const char* what;
        juce::String text;
        bool parses;
    } cases[] = {
        {"plain element", "<a x=\"1\"><b/></a>", true},
        {"leading declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a><b/></a>", true},
        {"declaration after white space", "\n  <?xml version=\"1.0\"?><a/>", true},
        // Each of these once kept the parser going round for ever.
        {"instruction before text in an element", "<a><?x?>b</a>", false},
        {"a second declaration inside the document", "<?xml version=\"1.0\"?><a>t<?xml version=\"1.0\"?>b</a>", false},
        {"an instruction with no end", "<a>x<?", false},
        {"not XML at all", "plain text", false},
        // The parser makes whatever number a character reference spells into text.
        {"a reference to half a surrogate pair", "<a x=\"&#xDBFF;\"/>", false},
        {"a reference past the last character, in text", "<a>&#x110000;</a>", false},
        {"a reference far past it, in a nested attribute", "<a><b x=\"&#x7FFFFFFF;\"/></a>", false},
        {"references to characters", "<a x=\"&#xE9;&#10;\">&#128293;</a>", true},
        // The parser steps over the end of the text after a cut-off hex reference.
        {"a hex reference cut off by the end", "<a>t&#x01", false},
        {"a hex reference with no digits at the end", "<a>t&#X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::parseXmlText(c.text) != nullptr, c.parses) << c.what;
}

TEST(XmlText, WhatParsesIsTheFrameworksOwnReading)
{
    const auto xml = ovra::platform::parseXmlText("<?xml version=\"1.0\"?>\n<settings theme=\"dark\"><pad index=\"3\"/></settings>");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "settings");
    EXPECT_EQ(xml->getStringAttribute("theme"), "dark");
    EXPECT_EQ(xml->getChildByName("pad")->getIntAttribute("index"), 3);
}

// Reading every attribute of an element walks all before each one, and a value tree made of it
// adds each after a search: an element of more attributes than any of ours has is refused,
// wherever it is in the document.
TEST(XmlText, AnElementOfMoreAttributesThanOursCanHaveIsRefused)
{
    const auto element = [](int attributes)
    {
        juce::String text = "<a";
        for (int i = 0; i < attributes; ++i)
            text << " n" << i << "=\"" << i << "\"";
        return text + "/>";
    };
    const int limit = ovra::platform::maxXmlAttributes;
    const struct
    {
        juce::String text;
        bool parses;
    } cases[] = {
        {element(limit), true},
        {element(limit + 1), false},
        {"<root><b/><c>" + element(limit + 1) + "</c></root>", false},
        {"<root>" + element(limit) + element(limit) + "</root>", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::parseXmlText(c.text) != nullptr, c.parses) << c.text.substring(0, 40);
}
// Every attribute name becomes an identifier in the framework's sorted pool, and every tag name
// too when a value tree is made of the elements: a text of a hundred thousand names took
// seconds, growing with the square of their number. Past maxXmlDistinctNames distinct names, or
// an element of more than maxXmlAttributes attributes, the text is refused in the pass before
// the parser, with its reason; names used again do not count again.
TEST(XmlText, TextOfMoreDistinctNamesThanOursCanHaveIsRefusedBeforeTheParser)
{
    using ovra::platform::XmlRefusal;
    const int names = ovra::platform::maxXmlDistinctNames;
    // `count` attributes named n<first>, n<first + 1>, ..., perElement to each element <e>,
    // inside <r>.
    const auto elements = [](int count, int perElement, bool distinct)
    {
        juce::MemoryOutputStream out;
        out << "<r>";
        for (int i = 0; i < count; ++i)
        {
            out << (i % perElement == 0 ? (i == 0 ? "<e" : "/><e") : "") << " n" << (distinct ? i : i % perElement)
                << "=\"1\"";
        }
        out << "/></r>";
        return out.toString();
    };
    const auto tags = [](int count)
    {
        juce::MemoryOutputStream out;
        out << "<r>";
        for (int i = 0; i < count; ++i)
            out << "<t" << i << "/>";
        out << "</r>";
        return out.toString();
    };
    const struct
    {
        const char* what;
        juce::String text;
        XmlRefusal refusal;
    } cases[] = {
        {"as many names as a text may have", elements(names - 2, 4000, true), XmlRefusal::none},
        {"one name more", elements(names - 1, 4000, true), XmlRefusal::tooManyNames},
        {"a hundred thousand attributes of 4,000 names", elements(100000, 4000, false), XmlRefusal::none},
        {"one element of a hundred thousand attributes", elements(100000, 100000, true), XmlRefusal::tooManyAttributes},
        {"tag names past the limit", tags(names), XmlRefusal::tooManyNames},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ovra::platform::xmlTextRefusal(c.text), c.refusal);
        EXPECT_EQ(ovra::platform::parseXmlText(c.text) != nullptr, c.refusal == XmlRefusal::none);
        EXPECT_EQ(ovra::platform::describeXmlRefusal(c.refusal).isEmpty(), c.refusal == XmlRefusal::none);
    }
}

// What the parser cannot bear is refused before it reads a byte: it recurses once per open
// element, parses the text of an entity it does not know as XML again (reading past the end of
// that text when it ends in an open reference), and copies an attribute value whole again at
// every reference it meets.
TEST(XmlText, NestingEntitiesAndReferencesTheParserCannotBearAreRefused)
{
    const auto nested = [](int depth, bool closed)
    {
        juce::String text;
        for (int i = 0; i < depth; ++i)
            text << "<a>";
        for (int i = 0; closed && i < depth; ++i)
            text << "</a>";
        return text;
    };
    const auto references = [](int count)
    {
        juce::String text;
        for (int i = 0; i < count; ++i)
            text << "&#65;";
        return text;
    };
    const int depth = ovra::platform::maxXmlDepth;
    const struct
    {
        const char* what;
        juce::String text;
        bool parses;
    } cases[] = {
        {"nested as deep as the limit", nested(depth, true), true},
        {"one level deeper", nested(depth + 1, true), false},
        {"32,000 levels never closed", nested(32000, false), false},
        {"an unknown entity whose text is XML ending in an open reference", "<S>&<d>&#x;", false},
        {"an unknown named entity", "<a>&nbsp;</a>", false},
        {"the five named entities, in any case", "<a v=\"&amp;&LT;&gt;&quot;&apos;\">&Amp;</a>", true},
        {"a reference with no digits", "<a>&#;</a>", false},
        {"a hex reference with no digits", "<a v=\"&#x;\"/>", false},
        {"a reference to character zero", "<a>&#0;</a>", false},
        {"a reference without its semicolon", "<a>&#65 </a>", false},
        {"a document type of its own entities", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", false},
        {"comments and character data holding anything", "<a><!-- & <b> --><![CDATA[ &x; <b> ]]></a>", true},
        {"a name past ASCII between attributes", juce::String::fromUTF8("<a x=\"1\" \xe3\x80\x80 y=\"2\"><a></a></a>"), false},
        {"text past ASCII in values and text", juce::String::fromUTF8("<a v=\"caf\xc3\xa9\">caf\xc3\xa9</a>"), true},
        {"an attribute of more references than the copy limit allows", "<a v=\"" + references(20000) + "\"/>", false},
        {"an attribute of fewer", "<a v=\"" + references(4000) + "\"/>", true},
        {"as many references as the text of an element", "<a>" + references(20000) + "</a>", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::parseXmlText(c.text) != nullptr, c.parses) << c.what;
}

// The framework's writer spells every quote, line break and character past ASCII of a value as
// a reference, and its parser copies the value again at each: such values are read in the form
// with few references, where they cost one pass; what stays a reference counts as before.
TEST(XmlText, ValuesOfTheWritersReferencesAreReadInTheFormWithFewReferences)
{
    const auto times = [](const char* piece, int count) { return juce::String::repeatedString(piece, count); };
    const struct
    {
        const char* what;
        juce::String text;
        bool parses;
        juce::String value;
    } cases[] = {
        {"quotes of one kind", "<a v=\"" + times("&quot;x&quot;", 20000) + "\"/>", true, times("\"x\"", 20000)},
        {"line breaks", "<a v=\"" + times("b&#10;", 20000) + "\"/>", true, times("b\n", 20000)},
        {"characters past ASCII", "<a v=\"" + times("&#233;", 20000) + "\"/>", true,
         juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 20000)},
        {"both kinds of quote", "<a v=\"" + times("&quot;", 20000) + times("&apos;", 10) + "\"/>", true,
         times("\"", 20000) + times("'", 10)},
        {"ampersands stay references", "<a v=\"" + times("&amp;", 20000) + "\"/>", false, {}},
        {"references to ASCII stay references", "<a v=\"" + times("&#65;", 20000) + "\"/>", false, {}},
        {"as many quotes nested deeper than the limit",
         times("<a>", ovra::platform::maxXmlDepth + 1) + "<b v=\"" + times("&quot;", 20000) + "\"/>", false, {}},
    };
    for (const auto& c : cases)
    {
        const auto xml = ovra::platform::parseXmlText(c.text);
        ASSERT_EQ(xml != nullptr, c.parses) << c.what;
        if (xml != nullptr)
        {
            EXPECT_EQ(xml->getStringAttribute("v"), c.value) << c.what;
        }
    }
}

TEST(XmlText, TheFormWithFewReferencesSpellsOnlyAttributeValuesAnew)
{
    const struct
    {
        const char* what;
        juce::String text;
        juce::String respelled;
    } cases[] = {
        {"quotes go between the other quote", "<a v=\"&quot;b&quot;\"/>", "<a v='\"b\"'/>"},
        {"the quote held fewer times delimits", "<a v=\"it&apos;s &quot;x&quot;\"/>", "<a v='it&apos;s \"x\"'/>"},
        {"an apostrophe as it stands counts", "<a v=\"it's &quot;x&quot;\" w='&quot;'/>", "<a v='it&apos;s \"x\"' w='\"'/>"},
        {"characters the parser takes as they are", "<a v=\"&#10;&#xE9;&#9;\"/>",
         juce::String::fromUTF8("<a v=\"\n\xc3\xa9\t\"/>")},
        {"other references stay", "<a v=\"&#65;&amp;&lt;&gt;&#1;&#xD800;\"/>", "<a v=\"&#65;&amp;&lt;&gt;&#1;&#xD800;\"/>"},
        {"text and comments stay", "<!-- &quot; --><a>&#10;&quot;</a>", "<!-- &quot; --><a>&#10;&quot;</a>"},
        {"nested elements", "<?xml version=\"1.0\"?>\n<p><v n=\"&quot;\"><s t=\"&#233;\"/></v></p>",
         juce::String::fromUTF8("<?xml version=\"1.0\"?>\n<p><v n='\"'><s t=\"\xc3\xa9\"/></v></p>")},
        {"a value the end cuts off: as it was", "<a v=\"&quot;", "<a v=\"&quot;"},
        {"text that is not tags: as it was", "plain &quot; <a b &quot;", "plain &quot; <a b &quot;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::xmlTextWithFewReferences(c.text), c.respelled) << c.what;
}

// The framework's plug-in wrappers parse a state chunk in its binary XML form without a check.
TEST(XmlText, StateChunksInTheFrameworksXmlFormAreCheckedBeforeItReadsThem)
{
    const auto chunk = [](const char* text, size_t size)
    {
        juce::MemoryOutputStream out;
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(size + 1));
        out.write(text, size);
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    juce::String deep;
    for (int i = 0; i < 6000; ++i)
        deep << "<a>";
    const auto deepText = deep.toStdString();
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool safe;
    } cases[] = {
        {"a plain document", chunk("<state v=\"1\"/>", 14), true},
        {"6,000 levels deep", chunk(deepText.data(), deepText.size()), false},
        {"an entity read again as XML", chunk("<S>&<d>&#x;", 11), false},
        {"text that is not UTF-8", chunk("<a v=\"\xf0\x8c\xac\xa8\"/>", 11), false},
        {"a chunk in another form", juce::MemoryBlock("VST3 state", 10), true},
        {"nothing", juce::MemoryBlock(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::stateChunkIsSafeToParse(c.bytes.getData(), c.bytes.getSize()), c.safe) << c.what;
}

} // namespace
