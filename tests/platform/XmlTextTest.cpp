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

// Two shapes an earlier check read by a grammar of its own and passed, while the parser read
// them otherwise: an attribute name without its equals sign makes the parser end the tag and
// read on, so the character data that follows is no character data to it, and what comes after
// is elements (here 20,000 levels deep: its stack overflows); and a broken tag before an end tag
// leaves the end tag's text to the parser as text, whose hex reference the end cuts off (it
// steps past the end of the text). The walk takes the parser's own steps and refuses both.
TEST(XmlText, ShapesAnEarlierCheckPassedAreRefusedAlongTheParsersOwnSteps)
{
    using ovra::platform::XmlRefusal;
    const auto chunk = [](const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(text.getNumBytesAsUTF8() + 1));
        out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    const auto deep = juce::String::repeatedString("<a>", 20000);
    const struct
    {
        const char* what;
        juce::String text;
        XmlRefusal refusal;
    } cases[] = {
        {"character data after an attribute without its equals sign, then nesting",
         "<r><x n<![CDATA[>" + deep, XmlRefusal::tooDeep},
        {"the same in a settings file", "<?xml version=\"1.0\"?>\n<PROPERTIES><x n<![CDATA[>" + deep, XmlRefusal::tooDeep},
        {"the same as the root", "<x n<![CDATA[>" + deep, XmlRefusal::notWellFormed},
        {"12 bytes ending in an open hex reference", "<T><- -</&#x", XmlRefusal::badReference},
        {"a cut-off decimal reference in the same place", "<T><- -</&#1", XmlRefusal::badReference},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ovra::platform::xmlTextRefusal(c.text), c.refusal);
        EXPECT_EQ(ovra::platform::parseXmlText(c.text), nullptr);
        const auto bytes = chunk(c.text);
        EXPECT_FALSE(ovra::platform::stateChunkIsSafeToParse(bytes.getData(), bytes.getSize()));
    }
}

// Which texts are XML is the parser's own answer, with all its leniencies: the walk says "none"
// exactly where the parser hands a document back, and counts the elements it makes (text
// between tags included). Each text is given to the framework's parser too.
TEST(XmlText, TheWalkAndTheParserAgreeOnWhatIsXml)
{
    using ovra::platform::XmlRefusal;
    const struct
    {
        const char* what;
        juce::String text;
        XmlRefusal refusal;
        int elements;
    } cases[] = {
        {"a plain document", "<a x=\"1\"><b/>text<c></c></a>", XmlRefusal::none, 4},
        {"declaration, comment and instruction before the root", "<?xml version=\"1.0\"?><!-- c --><?pi x?>\n<a/>",
         XmlRefusal::none, 1},
        {"an instruction between elements", "<a><b/><?pi?><c/></a>", XmlRefusal::none, 3},
        {"text after an instruction", "<a>x<?pi?></a>", XmlRefusal::none, 2},
        {"anything after the root", "<a/>trailing <<< &bad", XmlRefusal::none, 1},
        {"a root cut off in its start tag", "<a b=\"1\"", XmlRefusal::none, 1},
        {"a value without quotes ends the tag, the rest is text", "<r><a x=y/></r>", XmlRefusal::none, 3},
        {"a comment cut off in a tag, then a value the end leaves empty", "<a <!--b=\"\"", XmlRefusal::none, 1},
        {"a comment cut off in a tag, then a value whose text is read as names", "<a <!--b=\"1\">",
         XmlRefusal::notWellFormed, 0},
        {"white space around the equals sign and inside the tag", "< a  b = 'x' ></a>", XmlRefusal::none, 1},
        {"character data", "<a><![CDATA[ <x> & ]]></a>", XmlRefusal::none, 2},
        {"only white space between elements", "<a>\n  <b/>\n</a>", XmlRefusal::none, 2},
        {"an element never closed", "<a><b/>", XmlRefusal::notWellFormed, 0},
        {"no element", "  \n ", XmlRefusal::notWellFormed, 0},
        {"text before the root", "x<a/>", XmlRefusal::notWellFormed, 0},
        {"an attribute without its equals sign", "<a b></a>", XmlRefusal::notWellFormed, 0},
        {"a character the tag cannot hold", "<a !></a>", XmlRefusal::notWellFormed, 0},
        {"a document type inside an element", "<a><!DOCTYPE x></a>", XmlRefusal::notWellFormed, 0},
        {"an unclosed value", "<a><b c=\"1/></a>", XmlRefusal::notWellFormed, 0},
        {"unterminated character data", "<a><![CDATA[ x", XmlRefusal::notWellFormed, 0},
        {"an unterminated comment in text", "<a>x<!-- y", XmlRefusal::notWellFormed, 0},
        // Every open element would search the rest of the text for the end of this tag again.
        {"an end tag without its end", "<a><b><c></c", XmlRefusal::unclosedEndTag, 0},
        // The parser never returns from these.
        {"text after an instruction at the start of an element", "<a><?x?>b</a>",
         XmlRefusal::declarationOrInstruction, 0},
        {"white space, an instruction and text", "<a> <?x?>b</a>", XmlRefusal::declarationOrInstruction, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto facts = ovra::platform::judgeXmlText(c.text);
        EXPECT_EQ(facts.refusal, c.refusal);
        if (c.refusal == XmlRefusal::none)
        {
            EXPECT_EQ(facts.elements, c.elements);
        }
        if (c.refusal == XmlRefusal::none || c.refusal == XmlRefusal::notWellFormed)
        {
            EXPECT_EQ(juce::parseXML(c.text) != nullptr, c.refusal == XmlRefusal::none);
        }
        EXPECT_EQ(ovra::platform::parseXmlText(c.text) != nullptr, c.refusal == XmlRefusal::none);
    }
}

// Past ASCII, whether a character is white space or a letter is the locale's answer. Where the
// parser reads a tag, that answer decides what it reads next: such a character is refused
// there. Between elements it only decides whether a run of it is a text element, and the walk
// asks the parser's own question.
TEST(XmlText, CharactersWhoseReadingDependsOnTheLocaleAreRefusedOnlyInTags)
{
    using ovra::platform::XmlRefusal;
    const auto utf8 = [](const char* text) { return juce::String::fromUTF8(text); };
    const struct
    {
        const char* what;
        juce::String text;
        XmlRefusal refusal;
    } cases[] = {
        {"an ideographic space between attributes", utf8("<a x=\"1\"\xe3\x80\x80y=\"2\"/>"), XmlRefusal::unreadableTag},
        {"one before the root", utf8("\xe3\x80\x80<a/>"), XmlRefusal::unreadableTag},
        {"a letter past ASCII in a tag name", utf8("<caf\xc3\xa9/>"), XmlRefusal::unreadableTag},
        {"an attribute named past ASCII", utf8("<a \xc3\xa9=\"1\"/>"), XmlRefusal::unreadableTag},
        {"an ideographic space between elements", utf8("<a>\xe3\x80\x80<b/>\xe3\x80\x80</a>"), XmlRefusal::none},
        {"letters past ASCII in text and values", utf8("<a v=\"caf\xc3\xa9\">caf\xc3\xa9</a>"), XmlRefusal::none},
        {"a byte order mark before the root", utf8("\xef\xbb\xbf<a/>"), XmlRefusal::notWellFormed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::platform::xmlTextRefusal(c.text), c.refusal) << c.what;
}

// A reader that takes one kind of document is told so by its root's name: a text of another
// root is refused as soon as the name is read, before any element is made. The elements, and a
// root's entries, are counted in the same pass as the other limits: the parser builds every
// element before the reader sees one, a few hundred bytes each, so a text may make no more than
// a reader's limit, nor more than its size allows.
TEST(XmlText, ElementsEntriesAndTheRootAreJudgedInTheSamePass)
{
    using ovra::platform::XmlRefusal;
    const auto elements = [](const char* root, int count)
    {
        return juce::String("<") + root + ">" + juce::String::repeatedString("<t a=\"1\"/>", count) + "</" + root + ">";
    };
    ovra::platform::XmlTextLimits projectRoot;
    projectRoot.rootTag = "projectState";
    ovra::platform::XmlTextLimits tenEntries;
    tenEntries.maxRootChildren = 10;
    ovra::platform::XmlTextLimits hundredElements;
    hundredElements.maxElements = 100;
    const struct
    {
        const char* what;
        juce::String text;
        ovra::platform::XmlTextLimits limits;
        XmlRefusal refusal;
    } cases[] = {
        {"the root the reader takes", elements("projectState", 3), projectRoot, XmlRefusal::none},
        {"another root, deep past the limit after its name",
         "<session>" + juce::String::repeatedString("<a>", 20000), projectRoot, XmlRefusal::otherDocument},
        {"another root cut off after its name", "<session", projectRoot, XmlRefusal::otherDocument},
        {"as many entries as the reader takes", elements("r", 10), tenEntries, XmlRefusal::none},
        {"one more", elements("r", 11), tenEntries, XmlRefusal::tooManyEntries},
        {"text counts as an entry", "<r>" + juce::String::repeatedString("<t/>x", 6) + "</r>", tenEntries,
         XmlRefusal::tooManyEntries},
        {"entries below the root do not", "<r><s>" + juce::String::repeatedString("<t/>", 20) + "</s></r>", tenEntries,
         XmlRefusal::none},
        {"as many elements as the reader takes", elements("r", 99), hundredElements, XmlRefusal::none},
        {"one more, at any depth", "<r><s>" + juce::String::repeatedString("<t/>", 99) + "</s></r>", hundredElements,
         XmlRefusal::tooManyElements},
        // 65,536 elements, and one for every 32 bytes: 95,000 elements of 10 bytes, not 96,000.
        {"small elements as many as a text of their size may make", elements("r", 95000), {}, XmlRefusal::none},
        {"a thousand more", elements("r", 96000), {}, XmlRefusal::tooManyElements},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto facts = ovra::platform::judgeXmlText(c.text, c.limits);
        EXPECT_EQ(facts.refusal, c.refusal);
        if (c.refusal == XmlRefusal::otherDocument)
        {
            EXPECT_EQ(facts.rootTag, "session");
            EXPECT_EQ(facts.elements, 0);
        }
        EXPECT_EQ(ovra::platform::describeXmlRefusal(c.refusal).isEmpty(), c.refusal == XmlRefusal::none);
    }
}

} // namespace
