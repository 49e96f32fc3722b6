#include "platform/SettingsFileAccess.h"
#include "platform/SettingsDamageNotices.h"
#include "platform/XmlText.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace ovra::platform;

juce::String propertiesText(const juce::String& valueElement)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"other\" val=\"kept\"/>\n  "
           + valueElement + "\n</PROPERTIES>\n";
}

bool write(const juce::File& file, const juce::String& text)
{
    return file.replaceWithData(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::File asideOf(const juce::File& file)
{
    return file.getSiblingFile(file.getFileName() + ".unreadable");
}

// The framework hands a stored XML value back as one line; some shapes make it read through a
// null pointer (an element with elements of its own, or with two attributes, right after text).
TEST(SettingsFileAccess, AFileWhoseValuesTheFrameworkCannotHandBackIsSetAsideWhole)
{
    const struct
    {
        const char* what;
        const char* value;
        bool read;
    } cases[] = {
        {"an element with a child after text", "<VALUE name=\"k\"><a>t<b><c/></b></a></VALUE>", false},
        {"deeper down", "<VALUE name=\"k\"><a><z>t<b><c/></b></z></a></VALUE>", false},
        {"an element with two attributes after text", "<VALUE name=\"k\"><a>t<b x=\"1\" y=\"2\"/></a></VALUE>", false},
        {"an empty element after text", "<VALUE name=\"k\"><a>t<b/>u</a></VALUE>", true},
        {"text only below the element after text", "<VALUE name=\"k\"><a>t<b>u</b></a></VALUE>", true},
        {"plain nested elements", "<VALUE name=\"k\"><a x=\"1\" y=\"2\"><b><c/></b></a></VALUE>", true},
        // Character references the framework turns into whatever number they spell.
        {"a reference to half a surrogate pair", "<VALUE name=\"k\" val=\"a&#xD800;b\"/>", false},
        {"a reference past the last character", "<VALUE name=\"k\" val=\"&#x110000;\"/>", false},
        {"a reference far past it, in decimal", "<VALUE name=\"k\" val=\"&#4294967295;\"/>", false},
        {"such a reference in a stored element", "<VALUE name=\"k\"><a>&#xDFFF;</a></VALUE>", false},
        {"references to characters", "<VALUE name=\"k\" val=\"caf&#xE9; &#128293;&#10;\"/>", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra.settings");
        const auto text = propertiesText(c.value);
        ASSERT_TRUE(write(file, text));

        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        EXPECT_EQ(asideOf(file).existsAsFile(), !c.read);
        // Set aside whole or not, what can be read of the file is kept.
        EXPECT_EQ(properties->getValue("other"), "kept");
        if (!c.read)
            EXPECT_EQ(asideOf(file).loadFileAsString(), text);
        else
            EXPECT_TRUE(properties->containsKey("k"));
    }
}

// Text past ASCII, line breaks and tabs are written as they are (the framework writes them as
// numeric references, and its parser copies a whole attribute value again at each).
TEST(SettingsFileAccess, EveryStoredTextComesBackAsWritten)
{
    const juce::StringArray values{"<a>t<b><c/></b></a>",
                                   "<list><item id=\"1\"/></list>",
                                   "<a>t<b x=\"1\" y=\"2\"/></a>",
                                   "plain text",
                                   juce::String::fromUTF8("caf\xc3\xa9\n\xe6\x97\xa5\xe6\x9c\xac\r\n\tx"),
                                   "<a v=\"line&#10;break\"/>",
                                   "&#10; as text",
                                   "a < b & \"c\""};
    ovra::test::TempFolder temp;
    const auto file = temp.file("daw-Ovra.settings");
    {
        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        for (int i = 0; i < values.size(); ++i)
            properties->setValue("k" + juce::String(i), values[i]);
        ASSERT_TRUE(savePropertiesFile(*properties, file, "Test"));
    }
    const auto text = file.loadFileAsString();
    EXPECT_FALSE(text.contains("&#233;")) << text;
    EXPECT_FALSE(text.contains("&#10;break")) << text;
    EXPECT_TRUE(text.contains("&amp;#10; as text")) << text;
    const auto reopened = openPropertiesFile(file, settingsFileOptions(), "Test");
    EXPECT_FALSE(asideOf(file).exists());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(reopened->getValue("k" + juce::String(i)), values[i]) << values[i];
}

// Another process may write the file between two reads: a text the framework must not read is
// set aside on the reload too, and what the properties held is written in its place.
TEST(SettingsFileAccess, AReloadSetsADamagedFileAsideAndWritesWhatItHeld)
{
    ovra::test::TempFolder temp;
    const auto file = temp.file("daw-Ovra.settings");
    const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
    properties->setValue("theme", "light");
    ASSERT_TRUE(savePropertiesFile(*properties, file, "Test"));

    const auto damaged = propertiesText("<VALUE name=\"theme\"><a>t<b><c/></b></a></VALUE>");
    ASSERT_TRUE(write(file, damaged));
    EXPECT_FALSE(reloadPropertiesFile(*properties, "Test"));
    EXPECT_EQ(asideOf(file).loadFileAsString(), damaged);
    EXPECT_EQ(properties->getValue("theme"), "light");
    const auto reopened = openPropertiesFile(file, settingsFileOptions(), "Test");
    EXPECT_EQ(reopened->getValue("theme"), "light");

    // A file the framework can read is read again as usual.
    properties->setValue("theme", "dark");
    ASSERT_TRUE(savePropertiesFile(*properties, file, "Test"));
    EXPECT_TRUE(reloadPropertiesFile(*reopened, "Test"));
    EXPECT_EQ(reopened->getValue("theme"), "dark");
}

// `count` entries, each named "e<i>", after the entry "other".
juce::String manyEntries(int count)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < count; ++i)
        out << (i > 0 ? "\n  " : "") << "<VALUE name=\"e" << i << "\" val=\"" << i << "\"/>";
    return out.toString();
}

// `count` attributes "a0=\"0\" a1=..." of one element.
juce::String manyAttributes(int count, const char* quote)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < count; ++i)
        out << " a" << i << "=" << quote << i << quote;
    return out.toString();
}

// The framework's reader adds each entry after a search through those before it, and finds each
// attribute of an element by walking those before it: a file of 20,000 entries took minutes. A
// file with more entries than the program ever writes, or an element (stored, or stored as text)
// with more attributes than any of ours has, is set aside whole like a damaged one.
TEST(SettingsFileAccess, AFileOfMoreEntriesOrAttributesThanOursCanHaveIsSetAsideWhole)
{
    const int entries = maxSettingsFileEntries - 1; // with "other"
    const int attributes = ovra::platform::maxXmlAttributes;
    const struct
    {
        const char* what;
        juce::String value;
        bool read;
    } cases[] = {
        {"as many entries as a file may have", manyEntries(entries), true},
        {"one entry more", manyEntries(entries + 1), false},
        {"a hundred thousand entries", manyEntries(100000), false},
        {"a stored element of as many attributes as it may have", "<VALUE name=\"k\"><settings" + manyAttributes(attributes, "\"") + "/></VALUE>", true},
        {"one attribute more", "<VALUE name=\"k\"><settings" + manyAttributes(attributes + 1, "\"") + "/></VALUE>", false},
        {"an element of too many attributes kept as text", "<VALUE name=\"k\" val=\"&lt;settings" + manyAttributes(attributes + 1, "&quot;") + "/&gt;\"/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra.settings");
        const auto text = propertiesText(c.value);
        ASSERT_TRUE(write(file, text));

        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        EXPECT_EQ(asideOf(file).existsAsFile(), !c.read);
        // What can still be read of a file set aside whole is kept, within the entries a file
        // may have; what could not be read back is not.
        EXPECT_EQ(properties->getValue("other"), "kept");
        if (!c.read)
        {
            EXPECT_EQ(asideOf(file).loadFileAsString(), text);
            EXPECT_LT(properties->getAllProperties().size(), maxSettingsFileEntries);
            EXPECT_FALSE(properties->containsKey("k"));
        }

        // The same on a reload: the file is set aside and what the properties held is written.
        if (c.read)
            continue;
        properties->setValue("theme", "light");
        ASSERT_TRUE(savePropertiesFile(*properties, file, "Test"));
        ASSERT_TRUE(asideOf(file).deleteFile());
        ASSERT_TRUE(write(file, text));
        EXPECT_FALSE(reloadPropertiesFile(*properties, "Test"));
        EXPECT_EQ(asideOf(file).loadFileAsString(), text);
        EXPECT_EQ(openPropertiesFile(file, settingsFileOptions(), "Test")->getValue("theme"), "light");
    }
}
// A file refused for what its XML holds (a hundred thousand attributes of one element, more
// distinct names than a text may have, a value of more references than it may cost) is set
// aside in one pass before the framework's parser, and the notice says why; the values that
// can still be read are kept.
TEST(SettingsFileAccess, AFileRefusedForWhatItsXmlHoldsIsSetAsideWithTheReason)
{
    using ovra::platform::XmlRefusal;
    const auto distinctNames = []
    {
        juce::MemoryOutputStream out;
        out << "<VALUE name=\"k\"><settings>";
        for (int i = 0; i < 20000; ++i)
            out << (i % 4000 == 0 ? (i == 0 ? "<e" : "/><e") : "") << " n" << i << "=\"1\"";
        out << "/></settings></VALUE>";
        return out.toString();
    };
    const auto references = []
    {
        juce::MemoryOutputStream out;
        out << "<VALUE name=\"k\" val=\"";
        for (int i = 0; i < 40000; ++i)
            out << "&amp;&#x41;&lt;";
        out << "\"/>";
        return out.toString();
    };
    const struct
    {
        const char* what;
        juce::String value;
        XmlRefusal refusal;
    } cases[] = {
        {"one element of 100,000 attributes", "<VALUE name=\"k\"><settings" + manyAttributes(100000, "\"") + "/></VALUE>",
         XmlRefusal::tooManyAttributes},
        {"20,000 distinct names", distinctNames(), XmlRefusal::tooManyNames},
        {"a value of 120,000 references", references(), XmlRefusal::costlyReferences},
        {"100,000 small elements", juce::String::repeatedString("<t a=\"1\"/>", 100000), XmlRefusal::tooManyEntries},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra.settings");
        const auto text = propertiesText(c.value);
        ASSERT_TRUE(write(file, text));
        (void)takeSettingsDamageNotices();
        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        EXPECT_EQ(asideOf(file).loadFileAsString(), text);
        EXPECT_EQ(properties->getValue("other"), "kept");
        EXPECT_TRUE(takeSettingsDamageNotices().contains("could not be read whole (" + describeXmlRefusal(c.refusal) + ")."));
    }
}

// A settings file of XML the framework's parser cannot bear is set aside whole, before the
// parser sees it.
TEST(SettingsFileAccess, AFileTheParserCannotBearIsSetAsideWhole)
{
    juce::String deep;
    for (int i = 0; i < 32000; ++i)
        deep << "<a>";
    const juce::String texts[] = {
        propertiesText("<VALUE name=\"k\">" + deep + "</VALUE>"),
        propertiesText("<VALUE name=\"k\"><S>&<d>&#x;</S></VALUE>"),
        // The parser ends the tag at the name without its equals sign and reads what follows
        // the character data's opening as elements.
        propertiesText("<VALUE name=\"k\"><x n<![CDATA[>" + deep + "</VALUE>"),
        // It reads the end tag's text as text, and steps past the end after its reference.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"other\" val=\"kept\"/><- -</&#x",
        // The framework's file reader steps over a byte order mark: so does the check.
        juce::String::fromUTF8("\xef\xbb\xbf") + propertiesText("<VALUE name=\"k\"><x n<![CDATA[>" + deep + "</VALUE>"),
    };
    for (const auto& text : texts)
    {
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra.settings");
        ASSERT_TRUE(write(file, text));
        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        juce::MemoryBlock aside;
        ASSERT_TRUE(asideOf(file).loadFileAsData(aside));
        EXPECT_EQ(aside.toString(), text) << text.substring(0, 120);
        // The values around what the parser cannot bear are kept (that one at most as text).
        EXPECT_EQ(properties->getValue("other"), "kept");
    }
}

// The framework's own writer parses every value again as XML, without a check, and writes the
// file in place without the locks: a properties object of the settings options left with
// changes when it goes (a value of XML 50,000 levels deep as its text, say) never writes, and
// the file stays as it was.
TEST(SettingsFileAccess, APropertiesObjectLeftWithChangesNeverWritesTheFileItself)
{
    ovra::test::TempFolder temp;
    const auto file = temp.file("daw-Ovra.settings");
    const auto text = propertiesText("<VALUE name=\"k\" val=\"v\"/>");
    ASSERT_TRUE(write(file, text));
    {
        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        ASSERT_EQ(properties->getValue("k"), "v");
        properties->setValue("deep", juce::String::repeatedString("<a>", 50000));
        EXPECT_TRUE(properties->needsToBeSaved());
    }
    EXPECT_EQ(file.loadFileAsString(), text);
}

// The framework parses some stored values itself, unchecked (the standalone holder reads its
// audio setup through PropertySet::getXmlValue at every start): a file holding such a value
// whose text is XML the parser cannot bear is set aside, and that value does not come back; the
// others do. Text that is no XML at all stays a value like any other, and so does such text
// under a key our own readers parse (they keep what they cannot read aside as text).
TEST(SettingsFileAccess, AValueWhoseTextTheParserCannotBearIsNotKept)
{
    const struct
    {
        const char* what;
        const char* spelled; // as the file spells it
        const char* text;    // as it reads
        bool kept;
    } cases[] = {
        {"an instruction the parser never leaves", "&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;", "<a><?x?>b</a>", false},
        {"an end tag's reference cut off by the end", "&lt;T&gt;&lt;- -&lt;/&amp;#x", "<T><- -</&#x", false},
        {"an unknown entity", "&lt;a&gt;&amp;x;&lt;/a&gt;", "<a>&x;</a>", false},
        {"a comparison", "a &lt; b", "a < b", true},
        {"XML the parser reads", "&lt;a b=&quot;1&quot;/&gt;", "<a b=\"1\"/>", true},
    };
    {
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra.settings");
        ASSERT_TRUE(write(file, propertiesText("<VALUE name=\"knownPluginList.unreadable\" val=\"&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;\"/>")));
        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        EXPECT_EQ(properties->getValue("knownPluginList.unreadable"), "<a><?x?>b</a>");
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra.settings");
        const auto text = propertiesText(juce::String("<VALUE name=\"audioSetup\" val=\"") + c.spelled + "\"/>");
        ASSERT_TRUE(write(file, text));
        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        EXPECT_EQ(properties->getValue("other"), "kept");
        EXPECT_EQ(properties->containsKey("audioSetup"), c.kept);
        if (c.kept)
        {
            EXPECT_EQ(properties->getValue("audioSetup"), juce::String(c.text));
            EXPECT_FALSE(asideOf(file).exists());
        }
        else
        {
            EXPECT_EQ(asideOf(file).loadFileAsString(), text);
        }
    }
}

// The framework's reader takes a file that starts with the four letters of its binary form for
// that form (reading the rest of the file as one name), whatever follows: such a text is set
// aside like a damaged file, and what can be read of it as ours is kept.
TEST(SettingsFileAccess, AFileThatStartsLikeTheFrameworksBinaryFormIsSetAside)
{
    for (const char* start : {"PROP", "CPRP"})
    {
        SCOPED_TRACE(start);
        ovra::test::TempFolder temp;
        const auto file = temp.file("daw-Ovra.settings");
        const auto text = juce::String(start) + "ERTIES" + propertiesText("<VALUE name=\"k\" val=\"v\"/>");
        ASSERT_TRUE(write(file, text));
        const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
        EXPECT_EQ(asideOf(file).loadFileAsString(), text);
        EXPECT_EQ(properties->getValue("other"), "kept");
        EXPECT_EQ(properties->getAllProperties().size(), 2);
    }
}

// A text whose root's start tag the framework's first read of 8 KB does not hold whole is
// refused: what that read sees would not be what the check read.
TEST(SettingsFileAccess, AFileWhoseRootTagTheFirstReadCannotHoldIsSetAside)
{
    ovra::test::TempFolder temp;
    const auto file = temp.file("daw-Ovra.settings");
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES a=\"" +
                      juce::String::repeatedString("x", 9000) + "\">\n  <VALUE name=\"other\" val=\"kept\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE(write(file, text));
    (void)takeSettingsDamageNotices();
    const auto properties = openPropertiesFile(file, settingsFileOptions(), "Test");
    EXPECT_EQ(asideOf(file).loadFileAsString(), text);
    EXPECT_EQ(properties->getValue("other"), "kept");
}

} // namespace
