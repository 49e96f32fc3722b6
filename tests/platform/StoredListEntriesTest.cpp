// A stored XML list (the known plug-ins, the presets) read entry by entry: the entries are found
// without the parser, whatever their values hold, and one the parser cannot take is named and
// left out, never the whole list.
#include "platform/StoredListEntries.h"

#include <gtest/gtest.h>

namespace
{
TEST(StoredListEntries, TheEntriesOfAListAreFoundWhateverTheirValuesHold)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* root;
        std::vector<juce::String> children;
        bool closed;
    };
    const Case cases[] = {
        {"empty elements", R"(<L><A a="1"/><B b='2'/></L>)", "L", {R"(<A a="1"/>)", R"(<B b='2'/>)"}, true},
        {"a declaration, comments and text", "<?xml version=\"1.0\"?>\n<!-- x --><L>\n  <A/> text <!-- <B/> --> <C/>\n</L>",
         "L", {"<A/>", "<C/>"}, true},
        {"markup inside quotes", R"(<L><A v="a > b /> </L> <C/>"/><B/></L>)", "L", {R"(<A v="a > b /> </L> <C/>"/>)", "<B/>"},
         true},
        {"nested elements, CDATA and instructions", R"(<L><A><B/><C><D/></C><![CDATA[</A>]]><?p </A>?></A><E/></L>)", "L",
         {R"(<A><B/><C><D/></C><![CDATA[</A>]]><?p </A>?></A>)", "<E/>"}, true},
        {"an empty root", R"(<L a="1"/>)", "L", {}, true},
        {"cut short in an entry", R"(<L><A/><B v="x)", "L", {"<A/>"}, false},
        {"cut short after an entry", R"(<L><A/>)", "L", {"<A/>"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto found = ovra::platform::xmlChildTexts(c.text);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->childCut, juce::String(c.what) == "cut short in an entry");
        EXPECT_EQ(found->rootTag, c.root);
        EXPECT_EQ(found->children, c.children);
        EXPECT_EQ(found->closed, c.closed);
    }
    for (const char* none : {"", "  ", "text", "<!-- only a comment -->", "</L>"})
        EXPECT_FALSE(ovra::platform::xmlChildTexts(none).has_value()) << none;
}

// One entry the checked parser refuses (a reference to half of a surrogate pair, as earlier
// versions wrote one; an instruction before text, which the framework's parser never returns
// from) costs that entry alone.
TEST(StoredListEntries, AnEntryThatCannotBeReadIsLeftOutAndNamed)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::vector<juce::String> kept; // the "n" attributes of the entries read
        const char* leftOut;
    };
    const Case cases[] = {
        {"whole", R"(<L><E n="1"/><E n="2"/></L>)", {"1", "2"}, ""},
        {"a reference to half a character", R"(<L><E n="1"/><E n="Pad &#56575;"/><E n="3"/></L>)", {"1", "3"}, "entry 2"},
        {"an instruction before text", R"(<L><E n="1"><?x?>b</E><E n="2"/></L>)", {"2"}, "entry 1"},
        {"an unknown entity", R"(<L><E n="&nope;"/><E n="2"/><E n="3"/></L>)", {"2", "3"}, "entry 1"},
        {"cut short", R"(<L><E n="1"/><E n="2"/><E n=")", {"1", "2"}, "entry 3 (cut short)"},
        {"damage between the entries", R"(<L><E n="1"/><?x?>b<E n="2"/></L>)", {"1", "2"},
         "the text between the entries"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto read = ovra::platform::readXmlList(c.text, "L");
        ASSERT_NE(read.root, nullptr);
        std::vector<juce::String> kept;
        for (const auto* entry : read.root->getChildIterator())
            kept.push_back(entry->getStringAttribute("n"));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(read.leftOut.joinIntoString(", "), c.leftOut);
    }
    EXPECT_EQ(ovra::platform::readXmlList(R"(<M><E/></M>)", "L").root, nullptr) << "another list";
    EXPECT_EQ(ovra::platform::readXmlList("no list", "L").root, nullptr);
}
} // namespace
