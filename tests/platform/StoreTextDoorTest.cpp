// Every text a store writes goes through one door (platform/WritableText.h for XML,
// platform/WritableJson.h for JSON): only well-formed UTF-8 is written. A store that calls the
// framework's JSON or XML writers itself, appends UTF-8 by hand or writes a text file with the
// framework's writer writes what came in from outside as it came: a half of a surrogate pair
// as "\udcff" or "&#56575;" or as its bare bytes, and the whole file is refused at the next
// start. This reads every source file of the program and names each one that does.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Found
{
    std::string file;
    std::string shape;
    int line = 0;
};

// The text with comments and the contents of string and character literals blanked (line
// breaks kept), so that only code is searched.
std::string codeOnly(const std::string& text)
{
    std::string code = text;
    enum class In
    {
        code,
        lineComment,
        blockComment,
        string,
        character,
        rawString,
    } in = In::code;
    std::string rawEnd;
    for (size_t i = 0; i < code.size(); ++i)
    {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        auto blank = [&](size_t at)
        {
            if (code[at] != '\n')
                code[at] = ' ';
        };
        switch (in)
        {
            case In::code:
                if (c == '/' && next == '/')
                    in = In::lineComment;
                else if (c == '/' && next == '*')
                    in = In::blockComment;
                else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1]))))
                {
                    const auto open = code.find('(', i + 2);
                    rawEnd = ")" + code.substr(i + 2, open - (i + 2)) + "\"";
                    i = open;
                    in = In::rawString;
                    continue;
                }
                else if (c == '"')
                    in = In::string;
                else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(code[i - 1]))))
                    in = In::character;
                if (in == In::lineComment || in == In::blockComment)
                    blank(i);
                break;
            case In::lineComment:
                if (c == '\n')
                    in = In::code;
                else
                    blank(i);
                break;
            case In::blockComment:
                blank(i);
                if (c == '*' && next == '/')
                {
                    blank(i + 1);
                    ++i;
                    in = In::code;
                }
                break;
            case In::string:
            case In::character:
                if (c == '\\')
                {
                    blank(i);
                    blank(i + 1);
                    ++i;
                }
                else if ((in == In::string && c == '"') || (in == In::character && c == '\''))
                    in = In::code;
                else
                    blank(i);
                break;
            case In::rawString:
                if (code.compare(i, rawEnd.size(), rawEnd) == 0)
                {
                    i += rawEnd.size() - 1;
                    in = In::code;
                }
                else
                    blank(i);
                break;
        }
    }
    return code;
}

int lineAt(const std::string& text, size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// The names the file gives to XML elements: declared of the type, or given what makes or finds
// one.
std::set<std::string> xmlNamesOf(const std::string& code)
{
    static const std::regex shapes[] = {
        std::regex(R"(XmlElement\s*(?:const\s*)?[*&]*\s*(\w+)\s*[;({=,)\[])"),
        std::regex(R"(unique_ptr\s*<\s*(?:juce::)?XmlElement\s*>\s*(\w+))"),
        std::regex(R"(auto\s*[*&]?\s*(\w+)\s*=\s*[^;]*?(?:\w*(?:Xml|XML)\w*\s*[(<]|(?:getChildByName|getFirstChildElement|getChildElement|getNextElement)\b))"),
        std::regex(R"(for\s*\(\s*(?:const\s+)?auto\s*[*&]\s*(\w+)\s*:\s*[^)]*getChildIterator)"),
    };
    std::set<std::string> names;
    for (const auto& shape : shapes)
        for (auto match = std::sregex_iterator(code.begin(), code.end(), shape); match != std::sregex_iterator(); ++match)
            names.insert((*match)[1].str());
    return names;
}

// Every place of the file that writes text around the door, by the shape it has.
std::vector<Found> writersAroundTheDoor(const std::string& file, const std::string& text)
{
    const auto code = codeOnly(text);
    std::vector<Found> found;
    // Each pattern is tried only on a file that holds its word at all (the search is slow).
    auto look = [&](const char* word, const std::string& pattern, const char* shape, const std::string& in)
    {
        if (in.find(word) == std::string::npos)
            return;
        const std::regex compiled(pattern);
        for (auto match = std::sregex_iterator(in.begin(), in.end(), compiled); match != std::sregex_iterator(); ++match)
            found.push_back({file, shape, lineAt(in, static_cast<size_t>(match->position()))});
    };
    look("JSON", R"(JSON\s*::\s*(?:toString|writeToStream)\b|\bwriteAsJSON\b)", "the framework's JSON writer", code);
    look("appendUTF8Char", R"(\bappendUTF8Char\b)", "a raw UTF-8 append", code);
    look("0x", R"(\b0x[cCeEfF]0\s*\|)", "a UTF-8 encoder of its own", code);
    look("Text", R"(\breplaceWithText\b|\bappendText\s*\()", "the framework's text file writer", code);
    look("saveIfNeeded", R"(\bsaveIfNeeded\b)", "the framework's settings file writer", code);
    look("Xml", R"(\btoXmlString\b|\bcopyXmlToBinary\b)", "the framework's XML writer", code);
    look("createXml", R"(\bcreateXml\s*\(\s*\)\s*->\s*(?:toString|writeTo\w*|createDocument)\s*\()", "the framework's XML writer",
         code);
    look("createXml", R"(\bcreateXml\s*\()", "an element of outside text made around the door", code);
    if (code.find("Xml") != std::string::npos || code.find("XML") != std::string::npos
        || code.find("xml") != std::string::npos)
        for (const auto& name : xmlNamesOf(code))
        {
            look(name.c_str(), "\\b" + name + R"(\s*(?:\.|->)\s*(?:toString|writeTo|writeToFile|writeToStream|createDocument)\s*\()",
                 "the framework's XML writer", code);
            look("setValue", R"(\bsetValue\s*\([^;]*,\s*&?)" + name + R"((?:\.get\s*\(\s*\))?\s*\))",
                 "the framework's XML writer (a settings value of an element)", code);
        }
    // A JSON string writer of its own escapes a quote as a backslash and a quote.
    look("\\\\\\\"", R"("\\\\\\"")", "a JSON string writer of its own", text);
    return found;
}

// The door itself, where the framework's writers are called on text made writable first.
const std::set<std::string> doorFiles{
    "src/platform/WritableText.cpp",
    "src/platform/WritableJson.cpp",
};

// What the search finds that writes no outside text around the door, and why.
struct Allowed
{
    const char* file;
    const char* shape;
    const char* why;
};
const Allowed allowed[] = {
    {"src/padedit/PadEditCommand.cpp", "an element of outside text made around the door",
     "measures an undo step's size in XML; writes nothing"},
    {"src/padedit/PadEditCommand.cpp", "the framework's XML writer", "measures an undo step's size in XML; writes nothing"},
    {"src/model/ClearBankCommand.cpp", "an element of outside text made around the door",
     "measures an undo step's size in XML; writes nothing"},
    {"src/model/ClearBankCommand.cpp", "the framework's XML writer", "measures an undo step's size in XML; writes nothing"},
    {"src/processor/settings/SettingsStore.cpp", "an element of outside text made around the door",
     "the machine settings' tree is made writable before, and written through platform::xmlText"},
    {"src/processor/settings/EffectPresetStore.cpp", "an element of outside text made around the door",
     "the presets' tree is made writable before, and written through platform::xmlText"},
    {"src/hosting/PluginSettings.cpp", "an element of outside text made around the door",
     "each plug-in's description goes into the known list, written through platform::xmlText"},
    {"src/hosting/ScanProtocol.cpp", "an element of outside text made around the door",
     "each plug-in's description goes into a scan reply or request, written through platform::xmlText"},
};

std::string relativePath(const juce::File& file, const juce::File& root)
{
    return file.getRelativePathFrom(root).toStdString();
}

TEST(StoreTextDoor, NoSourceFileWritesTextAroundTheDoor)
{
    const auto root = juce::File(OVRA_TEST_SOURCE_DIR).getParentDirectory();
    const auto sources = root.getChildFile("src");
    ASSERT_TRUE(sources.isDirectory());
    std::set<std::pair<std::string, std::string>> seenAllowed;
    std::vector<std::string> around;
    int files = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(sources, true, "*.cpp;*.h", juce::File::findFiles))
    {
        const auto path = relativePath(entry.getFile(), root);
        ++files;
        if (doorFiles.count(path) != 0)
            continue;
        for (const auto& found : writersAroundTheDoor(path, entry.getFile().loadFileAsString().toStdString()))
        {
            bool isAllowed = false;
            for (const auto& allowance : allowed)
                if (found.file == allowance.file && found.shape == allowance.shape)
                {
                    isAllowed = true;
                    seenAllowed.insert({allowance.file, allowance.shape});
                }
            if (!isAllowed)
                around.push_back(found.file + ":" + std::to_string(found.line) + ": " + found.shape);
        }
    }
    EXPECT_GT(files, 1000);
    EXPECT_TRUE(around.empty()) << "These write text around the door (write it through platform::xmlText or "
                                   "platform::jsonText, or name here why what they write is no outside text):\n"
                                << juce::StringArray([&] {
                                       juce::StringArray lines;
                                       for (const auto& line : around)
                                           lines.add(line);
                                       return lines;
                                   }()).joinIntoString("\n");
    for (const auto& allowance : allowed)
        EXPECT_EQ(seenAllowed.count({allowance.file, allowance.shape}), 1u)
            << allowance.file << " no longer has " << allowance.shape << ": take it off the list";
}

// The search finds each shape of writing around the door, and no shape of code that only reads,
// mentions a writer in a comment or a text, or writes through the door.
TEST(StoreTextDoor, TheSearchFindsEachShapeOfWritingAroundTheDoor)
{
    struct Case
    {
        const char* code;
        const char* shape; // nullptr: nothing is found
    };
    const Case cases[] = {
        {"auto t = juce::JSON::toString(v, true);", "the framework's JSON writer"},
        {"juce::JSON::writeToStream(out, v);", "the framework's JSON writer"},
        {"object->writeAsJSON(out, 0, true, 15);", "the framework's JSON writer"},
        {"out.appendUTF8Char(c);", "a raw UTF-8 append"},
        {"bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));", "a UTF-8 encoder of its own"},
        {"file.replaceWithText(text);", "the framework's text file writer"},
        {"file.appendText(line);", "the framework's text file writer"},
        {"properties.saveIfNeeded();", "the framework's settings file writer"},
        {"const auto t = tree.toXmlString();", "the framework's XML writer"},
        {"copyXmlToBinary(*xml, data);", "the framework's XML writer"},
        {"return d.createXml()->toString();", "the framework's XML writer"},
        {"auto xml = tree.createXml();\nreturn xml->toString();", "the framework's XML writer"},
        {"const auto list = knownPluginsXml(types);\nconst auto text = list->toString();", "the framework's XML writer"},
        {"juce::XmlElement doc(\"PROPERTIES\");\nreturn doc.toString();", "the framework's XML writer"},
        {"void f(const juce::XmlElement& e) { e.writeTo(out); }", "the framework's XML writer"},
        {"for (auto* child : xml.getChildIterator()) text << child->toString();", "the framework's XML writer"},
        {"std::unique_ptr<juce::XmlElement> list;\nlist->writeToFile(file, {});", "the framework's XML writer"},
        {"juce::XmlElement e(\"x\");\nproperties.setValue(\"k\", &e);", "the framework's XML writer (a settings value of an element)"},
        {"writeRaw(out, \"\\\\\\\"\");", "a JSON string writer of its own"},
        {"// juce::JSON::toString would write \"\\udcff\"", nullptr},
        {"log(\"replaceWithText failed\");", nullptr},
        {"const auto text = platform::xmlText(doc);", nullptr},
        {"const auto text = platform::jsonText(v, platform::JsonLayout::oneLine);", nullptr},
        {"auto xml = platform::parseXmlText(text);\nconst auto name = xml->getStringAttribute(\"n\");", nullptr},
        {"const auto s = value.toString();", nullptr},
        {"void PluginProcessor::createDocument() {}", nullptr},
        {"const auto digit = c & 0x0F | 0x30;", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const auto found = writersAroundTheDoor("f.cpp", c.code);
        std::set<std::string> shapes;
        for (const auto& one : found)
            shapes.insert(one.shape);
        if (c.shape == nullptr)
            EXPECT_TRUE(shapes.empty()) << *shapes.begin();
        else
            EXPECT_EQ(shapes.count(c.shape), 1u);
    }
}
} // namespace
