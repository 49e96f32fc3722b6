#include "project/StateJson.h"

#include "model/Identifiers.h"
#include "platform/JsonTextCheck.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace ids = ovra::ids;
using namespace ovra::project;

namespace
{
juce::String numberText(double value)
{
    juce::MemoryOutputStream out;
    writeJsonNumber(out, value);
    return out.toString();
}

std::string stringBytes(const juce::String& text)
{
    juce::MemoryOutputStream out;
    writeJsonString(out, text);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

juce::ValueTree sampleTree()
{
    juce::ValueTree root(ids::projectState);
    root.setProperty(ids::name, "A", nullptr);
    root.appendChild(juce::ValueTree(ids::pads), nullptr);
    return root;
}

juce::ValueTree readText(const juce::String& text)
{
    juce::String error;
    auto tree = stateTreeFromJson(text, &error);
    return tree;
}
} // namespace

TEST(StateJson, NumbersHaveExactlyOneSpelling)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},
        {100.0, "100.0"},
        {26040.0, "26040.0"},
        {0.5, "0.5"},
        {0.1, "0.10000000000000001"},
        {1e-7, "9.9999999999999995e-08"},
        {1e21, "1e+21"},
        {-0.0, "-0.0"},
        {-2.5, "-2.5"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), juce::String(c.text)) << c.text;
}

TEST(StateJson, NumberSpellingIgnoresTheProcessLocale)
{
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char* installed = nullptr;
    for (const auto* name : commaLocales)
        if (std::setlocale(LC_NUMERIC, name) != nullptr)
        {
            installed = name;
            break;
        }
    if (installed == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    const auto text = numberText(0.5);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "0.5");
}

TEST(StateJson, IntegersAreWrittenWithoutFraction)
{
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    object->setProperty("a", 3);
    object->setProperty("b", std::numeric_limits<int>::min());
    object->setProperty("c", juce::var(static_cast<juce::int64>(-9007199254740993LL)));
    object->setProperty("d", 3.0);
    object->setProperty("e", juce::var());
    object->setProperty("f", true);
    EXPECT_EQ(toCanonicalJson(juce::var(object.get()), false),
              R"({"a":3,"b":-2147483648,"c":-9007199254740993,"d":3.0,"e":null,"f":true})");
}

TEST(StateJson, StringEscapesFollowTheFixedRules)
{
    // tab, quote, backslash, U+0001, e-acute
    const auto text = juce::String::fromUTF8("\t\"\\\x01\xc3\xa9");
    EXPECT_EQ(stringBytes(text), "\"\\t\\\"\\\\\\u0001\xc3\xa9\"");

    EXPECT_EQ(stringBytes(juce::String::fromUTF8("\b\f\n\r\x0b\x1b/\x7f")),
              "\"\\b\\f\\n\\r\\u000b\\u001b/\x7f\"");
    // Characters beyond the basic plane go out as their UTF-8 bytes, no surrogate pairs.
    EXPECT_EQ(stringBytes(juce::String::fromUTF8("\xf0\x9f\x8e\xb5")), "\"\xf0\x9f\x8e\xb5\"");
}

TEST(StateJson, CompactAndIndentedLayouts)
{
    const auto value = treeToVar(sampleTree());
    EXPECT_EQ(toCanonicalJson(value, false),
              R"({"type":"projectState","props":{"name":"A"},"children":[{"type":"pads","props":{},"children":[]}]})");

    const juce::String indented = "{\n"
                                  "  \"type\": \"projectState\",\n"
                                  "  \"props\": {\n"
                                  "    \"name\": \"A\"\n"
                                  "  },\n"
                                  "  \"children\": [\n"
                                  "    {\n"
                                  "      \"type\": \"pads\",\n"
                                  "      \"props\": {},\n"
                                  "      \"children\": []\n"
                                  "    }\n"
                                  "  ]\n"
                                  "}";
    EXPECT_EQ(toCanonicalJson(value, true), indented);
    EXPECT_EQ(juce::StringArray::fromLines(indented).size(), 13);
}

TEST(StateJson, TreesSurviveAWriteAndReadWithTypesAndOrder)
{
    juce::ValueTree root(ids::projectState);
    juce::MemoryBlock blob;
    blob.append("\x00\x01\x02", 3);
    root.setProperty(ids::volume, 3.0, nullptr)
        .setProperty(ids::index, 3, nullptr)
        .setProperty(ids::eventId, juce::var(static_cast<juce::int64>(1) << 40), nullptr)
        .setProperty(ids::opaqueState, blob, nullptr)
        .setProperty(ids::padName, "z", nullptr)
        .setProperty(ids::bypass, false, nullptr)
        .setProperty(ids::pitch, std::numeric_limits<double>::quiet_NaN(), nullptr);
    for (const auto* type : {"b", "a", "c"})
        root.appendChild(juce::ValueTree(juce::Identifier(type)), nullptr);

    const auto text = toCanonicalJson(treeToVar(root), false);
    const auto back = readText(text);
    ASSERT_TRUE(back.isValid());
    ASSERT_EQ(back.getNumProperties(), root.getNumProperties());
    for (int i = 0; i < root.getNumProperties(); ++i)
        EXPECT_EQ(back.getPropertyName(i), root.getPropertyName(i));
    EXPECT_TRUE(back.getProperty(ids::volume).isDouble());
    EXPECT_TRUE(back.getProperty(ids::index).isInt());
    EXPECT_TRUE(back.getProperty(ids::eventId).isInt64());
    ASSERT_NE(back.getProperty(ids::opaqueState).getBinaryData(), nullptr);
    EXPECT_EQ(*back.getProperty(ids::opaqueState).getBinaryData(), blob);
    EXPECT_TRUE(back.getProperty(ids::pitch).isVoid());
    EXPECT_EQ(back.getChild(0).getType().toString(), "b");
    EXPECT_EQ(back.getChild(2).getType().toString(), "c");
    EXPECT_EQ(toCanonicalJson(treeToVar(back), false), text);
    EXPECT_EQ(toCanonicalJson(treeToVar(root), false), text);

    ovra::test::writeFuzzSeed("ProjectStateRead", "\x04" + text.toStdString());
}

TEST(StateJson, ReaderRejectsBadNodesAndKeepsTheirSiblings)
{
    const struct
    {
        const char* text;
        int children;
        int properties;
    } cases[] = {
        {R"({"type":"x","props":{},"children":[]})", 0, 0},
        {R"({"type":"x","children":{"a":1},"props":[1]})", 0, 0},
        {R"({"type":"x"})", 0, 0},
        {R"({"type":"x","props":{"a":1},"children":[{"type":"bad.name"},{"type":"ok"},{"type":"has space"},{"type":"y@#$%:-_9"}]})", 2, 1},
    };
    for (const auto& c : cases)
    {
        const auto tree = readText(c.text);
        ASSERT_TRUE(tree.isValid()) << c.text;
        EXPECT_EQ(tree.getType().toString(), "x");
        EXPECT_EQ(tree.getNumChildren(), c.children) << c.text;
        EXPECT_EQ(tree.getNumProperties(), c.properties) << c.text;
    }

    for (const auto* text : {R"({"type":"","props":{},"children":[]})", R"({"type":"a.b"})", R"([1])",
                             R"({"type":"caf\u00e9"})", R"({"props":{}})"})
        EXPECT_FALSE(readText(text).isValid()) << text;
    EXPECT_EQ(readText(R"({"type":7})").getType().toString(), "7");

    // A property with an empty name (possible in a value built in memory) is skipped.
    auto* props = new juce::DynamicObject();
    props->setProperty(juce::Identifier::null, 1);
    props->setProperty("b", 2);
    auto* node = new juce::DynamicObject();
    node->setProperty("type", "x");
    node->setProperty("props", juce::var(props));
    const auto tree = treeFromVar(juce::var(node));
    ASSERT_TRUE(tree.isValid());
    EXPECT_EQ(tree.getNumProperties(), 1);
}

TEST(StateJson, BinaryWrappersAreReadOnlyAsDirectProperties)
{
    const auto tree = readText(
        R"({"type":"x","props":{"a":{"$b64":"AAEC"},"b":{"$b64":"AAE"},"c":{"$b64":"AAEC","d":1},"e":[{"$b64":"AAEC"}]}})");
    ASSERT_TRUE(tree.isValid());
    const auto* a = tree.getProperty("a").getBinaryData();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getSize(), 3u);
    EXPECT_EQ((*a)[2], 2);
    const auto* b = tree.getProperty("b").getBinaryData();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getSize(), 0u);
    EXPECT_NE(tree.getProperty("c").getDynamicObject(), nullptr);
    EXPECT_TRUE(tree.getProperty("e").isArray());
    EXPECT_NE(tree.getProperty("e")[0].getDynamicObject(), nullptr);

    // A block nested in an array is still written as a wrapper, in the same layout.
    juce::Array<juce::var> list;
    juce::MemoryBlock block("\x00\x01\x02", 3);
    list.add(juce::var(block));
    EXPECT_EQ(toCanonicalJson(juce::var(list), false), R"([{"$b64":"AAEC"}])");
    EXPECT_EQ(toCanonicalJson(juce::var(list), true), "[\n  {\n    \"$b64\": \"AAEC\"\n  }\n]");
    EXPECT_EQ(toCanonicalJson(juce::var(juce::Array<juce::var>()), true), "[]");
    EXPECT_EQ(toCanonicalJson(juce::var(new juce::DynamicObject()), true), "{}");
}

TEST(StateJson, InvalidTreeIsWrittenAsEmptyNodeAndReadBackInvalid)
{
    const auto text = toCanonicalJson(treeToVar(juce::ValueTree()), false);
    EXPECT_EQ(text, R"({"type":"","props":{},"children":[]})");
    EXPECT_FALSE(readText(text).isValid());
}

TEST(StateJson, DeepNestingIsRefusedWithAMessage)
{
    // Text nested far beyond the limit would otherwise recurse the parser off the stack.
    juce::String deep;
    for (int i = 0; i < 100000; ++i)
        deep << "[";
    juce::var parsed;
    const auto result = parseJsonText(deep, parsed);
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains("nested deeper than 512")) << result.getErrorMessage();

    // Brackets inside strings do not count.
    juce::String quoted = R"({"type":"x","props":{"a":")";
    for (int i = 0; i < 2000; ++i)
        quoted << "[{";
    quoted << R"("}})";
    EXPECT_TRUE(readText(quoted).isValid());

    // A value built in memory, deeper than the limit, is refused as a whole.
    juce::var node;
    for (int i = 0; i < maxJsonNestingDepth + 5; ++i)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("type", "n");
        juce::Array<juce::var> children;
        if (!node.isVoid())
            children.add(node);
        object->setProperty("children", children);
        node = juce::var(object);
    }
    juce::String error;
    EXPECT_FALSE(treeFromVar(node, &error).isValid());
    EXPECT_TRUE(error.contains("nested deeper")) << error;

    // A tree within the limit reads.
    juce::ValueTree chain(juce::Identifier("n"));
    auto leaf = chain;
    for (int i = 0; i < 200; ++i)
    {
        juce::ValueTree child(juce::Identifier("n"));
        leaf.appendChild(child, nullptr);
        leaf = child;
    }
    EXPECT_TRUE(chain.isEquivalentTo(readText(toCanonicalJson(treeToVar(chain), false))));
}

// The framework's reader writes each "\u" escape of a surrogate half as a character of its own,
// which is not UTF-8 text: a half without its other half is refused like bad bytes, and an
// escaped pair reads as the one character it stands for.
TEST(StateJson, EscapesOfHalfACharacterAreRefusedAndPairsReadAsTheirCharacter)
{
    const char* refused[] = {
        R"({"type":"x","props":{"n":"\ud83e"}})",
        R"({"type":"x","props":{"n":"\udd41\ud83e"}})",
        R"({"type":"x","props":{"n":"\ud83e kick"}})",
        R"({"type":"x","props":{"n":"\ud83e\u0041"}})",
        R"({"type":"x","props":{"\udc00":1}})",
        R"({"type":"x","props":{"n":'\udfff'}})",
    };
    for (const auto* text : refused)
    {
        juce::String error;
        EXPECT_FALSE(stateTreeFromJson(text, &error).isValid()) << text;
        EXPECT_EQ(error, "Project data is not valid UTF-8 text") << text;
    }

    const auto drum = juce::String::charToString(static_cast<juce::juce_wchar>(0x1F941));
    EXPECT_EQ(readText(R"({"type":"x","props":{"n":"\ud83e\udd41 kick"}})").getProperty("n").toString(),
              drum + " kick");
    // An escaped backslash before "u" is text.
    EXPECT_EQ(readText(R"({"type":"x","props":{"n":"\\ud83e"}})").getProperty("n").toString(), "\\ud83e");
}

TEST(StateJson, NumbersBeyondTheIntegerRangeAndBadBytesAreRefused)
{
    const struct
    {
        const char* text;
        bool readable;
    } cases[] = {
        {R"({"type":"x","props":{"a":9223372036854775807}})", true},
        {R"({"type":"x","props":{"a":-9223372036854775807}})", true},
        {R"({"type":"x","props":{"a":00000009223372036854775807}})", true},
        {R"({"type":"x","props":{"a":9223372036854775808}})", false},
        {R"({"type":"x","props":{"a":123456789012345678901234567890.5}})", false},
        {R"({"type":"x","props":{"a":"123456789012345678901234567890"}})", true},
        {R"({"type":"x","props":{"a":1.5e300}})", true},
        {R"({"type":"x","props":{"a":1E-0400}})", true},
        {R"({"type":"x","props":{"a":2e+9999}})", true},
        // The framework's reader would overflow an int on these exponents.
        {R"({"type":"x","props":{"a":3333E3333333333}})", false},
        {R"({"type":"x","props":{"a":[1,2e-12345]}})", false},
        {R"({"type":"x","props":{"a":"3333E3333333333"}})", true},
        // A minus sign before a string: the reader would sum the string's digits as a number.
        {R"({"type":"x","props":{"a":-"9256768106941557419 "}})", false},
        {R"({"type":"x","props":{"a":- 5, "b":"x-y"}})", true},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto tree = stateTreeFromJson(c.text, &error);
        EXPECT_EQ(tree.isValid(), c.readable) << c.text;
        if (!c.readable)
        {
            EXPECT_EQ(error, "Project data holds a number out of range") << c.text;
        }
    }
    EXPECT_TRUE(readText(R"({"type":"x","props":{"a":9223372036854775807}})").getProperty("a").isInt64());

    const std::string good = R"({"type":"x","props":{"n":"caf\u00e9"}})";
    EXPECT_TRUE(stateTreeFromJsonBytes(good.data(), good.size(), nullptr).isValid());
    std::vector<std::string> badTexts(2);
    badTexts[0] = R"({"type":"x","props":{"n":")";
    badTexts[0].append("\xff\xfe\"}}");
    badTexts[1] = R"({"type":"x"})";
    badTexts[1].push_back('\0');
    badTexts[1].append("garbage");
    for (const auto& bad : badTexts)
    {
        juce::String error;
        EXPECT_FALSE(stateTreeFromJsonBytes(bad.data(), bad.size(), &error).isValid());
        EXPECT_EQ(error, "Project data is not valid UTF-8 text");
    }
}

namespace
{
// A node whose properties are `members` members ("p0", "p1", ...), each a small integer.
juce::String nodeWithProperties(int members)
{
    juce::MemoryOutputStream out;
    out << R"({"type":"x","props":{)";
    for (int i = 0; i < members; ++i)
        out << (i > 0 ? "," : "") << "\"p" << i << "\":" << (i % 10);
    out << R"(},"children":[]})";
    return out.toString();
}
} // namespace

// The framework's reader adds each member of an object after a search through the ones before
// it: 300,000 members took half a minute. An object of more members than the project tree can
// have is refused with its reason before the reader sees it; arrays and many small objects are
// not limited.
TEST(StateJson, AnObjectOfMoreMembersThanTheTreeCanHaveIsRefused)
{
    const struct
    {
        int members;
        bool readable;
    } cases[] = {
        {ovra::platform::maxJsonObjectMembers, true},
        {ovra::platform::maxJsonObjectMembers + 1, false},
        {300000, false},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto tree = stateTreeFromJson(nodeWithProperties(c.members), &error);
        EXPECT_EQ(tree.isValid(), c.readable) << c.members;
        if (c.readable)
            EXPECT_EQ(tree.getNumProperties(), c.members);
        else
            EXPECT_EQ(error, "Project data holds an object of more than 4096 members") << c.members;
    }

    // Members of different objects, and colons inside strings, are not added up.
    juce::MemoryOutputStream many;
    many << R"({"type":"x","props":{"a":"x:y:z"},"children":[)";
    for (int i = 0; i < ovra::platform::maxJsonObjectMembers * 3; ++i)
        many << (i > 0 ? "," : "") << R"({"type":"c","props":{"b":1,"c":"::"},"children":[]})";
    many << "]}";
    const auto tree = readText(many.toString());
    ASSERT_TRUE(tree.isValid());
    EXPECT_EQ(tree.getNumChildren(), ovra::platform::maxJsonObjectMembers * 3);
}

// The reader adds each member after a search through those before it in its object: within the
// limit of members an object may have, a thousand objects of 4,000 members each (33 MB) took
// 8.4 s. A text whose objects would cost more searches than a project's is refused with its
// reason; the largest object alone still reads.
TEST(StateJson, AStateWhoseObjectsCostMoreSearchesThanAProjectsIsRefused)
{
    const auto childrenOfMembers = [](int children, int members)
    {
        juce::MemoryOutputStream out;
        out << R"({"type":"x","props":{},"children":[)";
        for (int i = 0; i < children; ++i)
        {
            out << (i > 0 ? "," : "") << R"({"type":"c","props":{)";
            for (int m = 0; m < members; ++m)
                out << (m > 0 ? "," : "") << "\"k" << m << "\":0";
            out << R"(},"children":[]})";
        }
        out << "]}";
        return out.toString();
    };
    const struct
    {
        const char* what;
        juce::String text;
        bool readable;
    } cases[] = {
        {"one node of as many members as an object may have", childrenOfMembers(1, 4096), true},
        {"sixteen of them", childrenOfMembers(16, 4096), true},
        {"a hundred", childrenOfMembers(100, 4096), false},
        {"20,000 nodes of 50 members", childrenOfMembers(20000, 50), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::String error;
        const auto tree = stateTreeFromJson(c.text, &error);
        EXPECT_EQ(tree.isValid(), c.readable) << error;
        if (!c.readable)
        {
            EXPECT_EQ(error, "Project data holds more members in its objects than it can be read with");
        }
    }
}

// The framework's reader makes every member name an identifier of its pool, a sorted array in
// which each new name moves all after it: 130,000 children of one property each, named apart,
// took 7.5 s, growing with the square of their number. A text of more distinct names than a
// project has is refused with its reason; names used again, in any number of objects, count
// once, and so do the names of the node form.
TEST(StateJson, AStateOfMoreDistinctNamesThanAProjectHasIsRefused)
{
    const auto childrenNamed = [](int count, int distinct)
    {
        juce::MemoryOutputStream out;
        out << R"({"type":"x","props":{},"children":[)";
        for (int i = 0; i < count; ++i)
            out << (i > 0 ? "," : "") << R"({"type":"c","props":{"n)" << (i % distinct) << R"(":0},"children":[]})";
        out << "]}";
        return out.toString();
    };
    const int names = ovra::platform::maxJsonDistinctNames;
    const struct
    {
        const char* what;
        juce::String text;
        bool readable;
    } cases[] = {
        {"as many names as a text may have", childrenNamed(names - 3, names - 3), true},
        {"one more", childrenNamed(names - 2, names - 2), false},
        {"200,000 children of a few names", childrenNamed(200000, 100), true},
        {"130,000 names", childrenNamed(130000, 130000), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::String error;
        const auto tree = stateTreeFromJson(c.text, &error);
        EXPECT_EQ(tree.isValid(), c.readable);
        if (!c.readable)
        {
            EXPECT_EQ(error, "Project data holds more than 16384 different names");
        }
    }
}
