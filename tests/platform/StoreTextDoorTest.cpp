// Every text a store writes goes through one door (platform/WritableText.h for XML,
// platform/WritableJson.h for JSON, the library's text binding for its database): only
// well-formed UTF-8 is written. A store that calls the
// framework's JSON or XML writers itself, appends UTF-8 by hand or writes a text file with the
// framework's writer writes what came in from outside as it came: a half of a surrogate pair
// as "\udcff" or "&#56575;" or as its bare bytes, and the whole file is refused at the next
// start. This reads every source file of the program and names each one that does.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
// One place found. `shape` is compared word for word with the entries of `allowed`, so rewording a
// shape means rewording its entries there and in the test's cases.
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
    // Characters are replaced in place and never removed, so an offset into the result is the same
    // offset in the source text, and lines can be counted in either.
    std::string code = text;
    // What the character at `i` lies in. It is carried from one character to the next, which is
    // how a comment or literal spanning many characters, or lines, is followed.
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
            // Only here can a comment or literal open, so a quote inside a comment or a slash pair
            // inside a string changes nothing. A single quote right after a hex digit, as in
            // 1'000, is taken as a digit separator and opens no character literal.
            case In::code:
                if (c == '/' && next == '/')
                    in = In::lineComment;
                else if (c == '/' && next == '*')
                    in = In::blockComment;
                else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1]))))
                {
                    // For R"x(text)x" the bracket is found after the delimiter x, so `rawEnd`
                    // becomes )x" and `i` lands on the bracket. The loop's own step then goes to
                    // the first character of the contents.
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
                // The state has just changed on this character, so a comment's first slash is
                // blanked here. The opening quote of a literal stays in the code.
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
                    // Both marks of the end go at once, and the slash is stepped over so that it
                    // cannot be read as the start of another comment.
                    blank(i + 1);
                    ++i;
                    in = In::code;
                }
                break;
            case In::string:
            case In::character:
                if (c == '\\')
                {
                    // An escape is taken as a pair: in "a\"b" the quote after the backslash is
                    // blanked with it and does not end the string.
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
                // Quotes and backslashes mean nothing in a raw string, so only the full end mark
                // closes it. `i` is left on the mark's last character, and the loop steps past it.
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

// The code as words (names, numbers) and single marks, with where each starts.
struct Token
{
    std::string text;
    size_t at = 0;
};

// Marks are never joined: xml->toString() becomes xml, -, >, toString, ( and ), and :: becomes two
// colons. The patterns below therefore spell each mark on its own. A number such as 0xE0 stays one
// word.
std::vector<Token> tokensOf(const std::string& code)
{
    std::vector<Token> tokens;
    for (size_t i = 0; i < code.size();)
    {
        // The character functions take values of unsigned char, and a plain char past ASCII may be
        // negative.
        const auto c = static_cast<unsigned char>(code[i]);
        if (std::isspace(c))
        {
            ++i;
            continue;
        }
        const auto start = i;
        if (std::isalnum(c) || c == '_')
            while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_'))
                ++i;
        else
            ++i;
        tokens.push_back({code.substr(start, i - start), start});
    }
    return tokens;
}

bool isName(const std::string& word)
{
    // Numbers are words too but start with a digit, so they are turned down here along with the
    // single marks.
    return !word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_');
}

bool holdsXmlWord(const std::string& word)
{
    // The spelling matters: createXml, parseXmlText and knownPluginsXml match, while xmlText does
    // not. That one is the door and gives back a text, so a variable holding its result is not
    // taken for an element.
    return word.find("Xml") != std::string::npos || word.find("XML") != std::string::npos;
}

// Whether the words from `i` on are `words` ("" stands for any one word).
bool wordsAt(const std::vector<Token>& tokens, size_t i, std::initializer_list<const char*> words)
{
    for (const char* word : words)
    {
        // Running out of words is no match, even for "", which needs some word to be there.
        if (i >= tokens.size() || (*word != '\0' && tokens[i].text != word))
            return false;
        ++i;
    }
    return true;
}

// The names the file gives to XML elements: declared of the type, or given what makes or finds
// one.
std::set<std::string> xmlNamesOf(const std::vector<Token>& tokens)
{
    // Calls that give back an element without saying so in their name, so `holdsXmlWord` would
    // miss them.
    static const std::set<std::string> finders{"getChildByName", "getFirstChildElement", "getChildElement",
                                               "getNextElement"};
    // The names hold for the whole file, without regard to scope: a name declared as an element in
    // one function counts as one in the others too.
    std::set<std::string> names;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const auto& word = tokens[i].text;
        if (word == "XmlElement")
        {
            // XmlElement [const] [*&]... name, then one of ; ( { = , ) [
            size_t j = i + 1;
            if (j < tokens.size() && tokens[j].text == "const")
                ++j;
            while (j < tokens.size() && (tokens[j].text == "*" || tokens[j].text == "&"))
                ++j;
            // In `const juce::XmlElement& e)` the steps above pass the & and stop at e, and the
            // bracket after it shows a declared name. The length is checked too because the search
            // in the list of marks is one for a substring.
            if (j + 1 < tokens.size() && isName(tokens[j].text) && std::string(";({=,)[").find(tokens[j + 1].text) != std::string::npos
                && tokens[j + 1].text.size() == 1)
                names.insert(tokens[j].text);
            // unique_ptr<juce::XmlElement> name
            if (j < tokens.size() && tokens[j].text == ">" && j + 1 < tokens.size() && isName(tokens[j + 1].text))
                names.insert(tokens[j + 1].text);
        }
        else if (word == "auto")
        {
            size_t j = i + 1;
            while (j < tokens.size() && (tokens[j].text == "*" || tokens[j].text == "&"))
                ++j;
            // Only a plain name directly followed by = goes on. A structured binding or a lambda's
            // auto parameter is passed over.
            if (j + 1 >= tokens.size() || !isName(tokens[j].text) || tokens[j + 1].text != "=")
                continue;
            // The whole initializer is read up to its semicolon, so the call may stand anywhere in
            // it: `auto xml = tree.createXml();` makes xml a name. The bracket after the word
            // tells a call from a mere mention.
            for (size_t k = j + 2; k < tokens.size() && tokens[k].text != ";"; ++k)
                if ((holdsXmlWord(tokens[k].text) && k + 1 < tokens.size()
                     && (tokens[k + 1].text == "(" || tokens[k + 1].text == "<"))
                    || finders.count(tokens[k].text) != 0)
                {
                    names.insert(tokens[j].text);
                    break;
                }
        }
        else if (word == "for" && wordsAt(tokens, i + 1, {"("}))
        {
            // For `for (auto* child : xml.getChildIterator())`, `j` stands on auto, child is at j
            // + 2 and the colon at j + 3. The scan after it ends at the first closing bracket,
            // which comes after the call's name.
            size_t j = i + 2;
            if (j < tokens.size() && tokens[j].text == "const")
                ++j;
            if (!wordsAt(tokens, j, {"auto"}) || j + 3 >= tokens.size()
                || (tokens[j + 1].text != "*" && tokens[j + 1].text != "&") || !isName(tokens[j + 2].text)
                || tokens[j + 3].text != ":")
                continue;
            for (size_t k = j + 4; k < tokens.size() && tokens[k].text != ")"; ++k)
                if (tokens[k].text == "getChildIterator")
                    names.insert(tokens[j + 2].text);
        }
    }
    return names;
}

// Every place of the file that writes text around the door, by the shape it has.
std::vector<Found> writersAroundTheDoor(const std::string& file, const std::string& text)
{
    // The names are gathered from the whole file before the search starts, so the search needs no
    // order between a declaration and its use.
    const auto code = codeOnly(text);
    const auto tokens = tokensOf(code);
    std::vector<Found> found;
    auto add = [&](size_t at, const char* shape) { found.push_back({file, shape, lineAt(code, at)}); };
    // Names too common to report by themselves. They count only when called on a known element or
    // straight on the result of createXml(), so `value.toString()` passes.
    static const std::set<std::string> xmlWriters{"toString", "writeTo", "writeToFile", "writeToStream", "createDocument"};
    const auto names = xmlNamesOf(tokens);
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        // Each word takes at most one branch, the first that fits. The encoder branch looks for
        // the lead byte of a UTF-8 sequence being put together, as in 0xE0 | (cp >> 12). A second
        // | rules it out, since that is a logical or.
        const auto& word = tokens[i].text;
        const auto at = tokens[i].at;
        if ((word == "JSON" && (wordsAt(tokens, i + 1, {":", ":", "toString"}) || wordsAt(tokens, i + 1, {":", ":", "writeToStream"})))
            || word == "writeAsJSON")
            add(at, "the framework's JSON writer");
        else if (word == "appendUTF8Char")
            add(at, "a raw UTF-8 append");
        else if (word.size() == 4 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')
                 && std::string("cCeEfF").find(word[2]) != std::string::npos && word[3] == '0'
                 && wordsAt(tokens, i + 1, {"|"}) && !wordsAt(tokens, i + 2, {"|"}))
            add(at, "a UTF-8 encoder of its own");
        else if (word == "replaceWithText" || (word == "appendText" && wordsAt(tokens, i + 1, {"("})))
            add(at, "the framework's text file writer");
        else if (word == "saveIfNeeded")
            add(at, "the framework's settings file writer");
        else if (word.rfind("sqlite3_bind_text", 0) == 0)
            add(at, "a library text bound around the door");
        else if (word == "toXmlString" || word == "copyXmlToBinary")
            add(at, "the framework's XML writer");
        else if (word == "createXml" && wordsAt(tokens, i + 1, {"("}))
        {
            // Reported even when nothing is written here, because the element already holds the
            // tree's text as it came. When a writer is called straight on the result, as in
            // createXml()->toString(), the same word gives a second finding.
            add(at, "an element of outside text made around the door");
            if (wordsAt(tokens, i + 1, {"(", ")", "-", ">", ""}) && xmlWriters.count(tokens[i + 5].text) != 0
                && wordsAt(tokens, i + 6, {"("}))
                add(at, "the framework's XML writer");
        }
        else if (names.count(word) != 0)
        {
            // `j` is moved past the . or the two marks of -> to the method's name. A name followed
            // by anything else is only mentioned, not called on.
            size_t j = i + 1;
            if (wordsAt(tokens, j, {"."}))
                j += 1;
            else if (wordsAt(tokens, j, {"-", ">"}))
                j += 2;
            else
                continue;
            if (j + 1 < tokens.size() && xmlWriters.count(tokens[j].text) != 0 && tokens[j + 1].text == "(")
                add(at, "the framework's XML writer");
        }
        else if (word == "setValue" && wordsAt(tokens, i + 1, {"("}))
        {
            // The last argument of the call: [&] name [.get()].
            int depth = 0;
            // 0 stands for not found. No real position can be 0, since the call's name and opening
            // bracket come before both.
            size_t lastComma = 0, close = 0;
            // The depth keeps the commas of inner calls apart: in setValue("k", f(a, b)) only the
            // comma after "k" is at depth 1.
            for (size_t k = i + 1; k < tokens.size(); ++k)
            {
                if (tokens[k].text == "(")
                    ++depth;
                else if (tokens[k].text == ")" && --depth == 0)
                {
                    close = k;
                    break;
                }
                else if (tokens[k].text == "," && depth == 1)
                    lastComma = k;
            }
            // A setValue with a single argument, such as that of a control, stores nothing under a
            // key and is left alone.
            if (lastComma == 0 || close == 0)
                continue;
            size_t k = lastComma + 1;
            if (tokens[k].text == "&")
                ++k;
            // The argument must be the element and nothing more: e, &e, or xml.get(), whose four
            // words after the name put the closing bracket at k + 5. An argument like
            // xml->getStringAttribute("n") is a text and does not count.
            const bool element = k < close && names.count(tokens[k].text) != 0
                                 && (k + 1 == close || (wordsAt(tokens, k + 1, {".", "get", "(", ")"}) && k + 5 == close));
            if (element)
                add(at, "the framework's XML writer (a settings value of an element)");
        }
    }
    // A JSON string writer of its own escapes a quote as a backslash and a quote.
    for (auto at = text.find("\"\\\\\\\"\""); at != std::string::npos; at = text.find("\"\\\\\\\"\"", at + 1))
        found.push_back({file, "a JSON string writer of its own", lineAt(text, at)});
    // The string writers just above are searched for in the source text itself, as their literals
    // are blank in `code`. They come last in the result, whatever their line.
    return found;
}

// The door itself, where the framework's writers are called on text made writable first.
const std::set<std::string> doorFiles{
    "src/platform/WritableText.cpp",
    "src/platform/WritableJson.cpp",
    // The library's one binding of a text, which makes it writable first.
    "src/library/SqliteStatement.cpp",
};

// What the search finds that writes no outside text around the door, and why.
struct Allowed
{
    // An entry covers every place of its shape in its file, not a single line. `why` is for the
    // reader and is not looked at by the test.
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
    {"src/project/WritesInFlight.cpp", "the framework's text file writer",
     "a note of a fixed word and a stored path, which is well-formed text on one line (platform/StoredPath.h)"},
};

std::string relativePath(const juce::File& file, const juce::File& root)
{
    // Matched as text against the paths in the two lists, which start at src and use forward
    // slashes.
    return file.getRelativePathFrom(root).toStdString();
}

TEST(StoreTextDoor, NoSourceFileWritesTextAroundTheDoor)
{
    const auto root = juce::File(OVRA_TEST_SOURCE_DIR).getParentDirectory();
    // Only the program's sources are walked. The tests lie outside this folder, so the samples
    // further down are not reported.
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
                    // Noted so that entries matching nothing can be told at the end.
                    seenAllowed.insert({allowance.file, allowance.shape});
                }
            if (!isAllowed)
                around.push_back(found.file + ":" + std::to_string(found.line) + ": " + found.shape);
        }
    }
    // A walk that found few or no files would leave `around` empty and prove nothing, so a minimum
    // is asked for. Door files are counted as well.
    EXPECT_GT(files, 1000);
    EXPECT_TRUE(around.empty()) << "These write text around the door (write it through platform::xmlText or "
                                   "platform::jsonText, or name here why what they write is no outside text):\n"
                                << juce::StringArray([&] {
                                       juce::StringArray lines;
                                       for (const auto& line : around)
                                           lines.add(line);
                                       return lines;
                                   }()).joinIntoString("\n");
    // An entry whose writer is gone would silently let in a new one of the same shape, so it has
    // to be removed.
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
    // The samples without a shape each come close to one: 0x0F before | is no lead byte, since its
    // first digit is 0, and createDocument after PluginProcessor:: is not called on an element.
    const Case cases[] = {
        {"auto t = juce::JSON::toString(v, true);", "the framework's JSON writer"},
        {"juce::JSON::writeToStream(out, v);", "the framework's JSON writer"},
        {"object->writeAsJSON(out, 0, true, 15);", "the framework's JSON writer"},
        {"out.appendUTF8Char(c);", "a raw UTF-8 append"},
        {"bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));", "a UTF-8 encoder of its own"},
        {"file.replaceWithText(text);", "the framework's text file writer"},
        {"file.appendText(line);", "the framework's text file writer"},
        {"properties.saveIfNeeded();", "the framework's settings file writer"},
        {"sqlite3_bind_text(statement, 1, name.toRawUTF8(), -1, SQLITE_TRANSIENT);", "a library text bound around the door"},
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
        // One sample may show several shapes: `return d.createXml()->toString();` gives both the
        // element and the writer. Only the expected one is asked for, so the others do no harm.
        std::set<std::string> shapes;
        for (const auto& one : found)
            shapes.insert(one.shape);
        // The message's *shapes.begin() is evaluated only when the check fails, and then the set
        // is not empty.
        if (c.shape == nullptr)
            EXPECT_TRUE(shapes.empty()) << *shapes.begin();
        else
            EXPECT_EQ(shapes.count(c.shape), 1u);
    }
}
} // namespace
