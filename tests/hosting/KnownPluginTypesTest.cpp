// The known-plug-in list filled in one pass leaves exactly what the framework's own calls, one
// type at a time, leave: the same types under the same keys, in the same order, with the same
// descriptions, the same blacklist, and a change told to the listeners when there was one.
#include "hosting/KnownPluginTypes.h"

#include "support/QueuedMessages.h"

#include <gtest/gtest.h>

namespace
{
// A description under the key of `file` and `uid`; `version` tells its versions apart (a repeat
// of a key carries the same name: the framework asserts that it does).
juce::PluginDescription typeOf(const juce::String& file, int uid, const juce::String& version,
                               int deprecatedUid = 0)
{
    juce::PluginDescription type;
    type.name = juce::File(file).getFileNameWithoutExtension() + " " + juce::String(uid);
    type.manufacturerName = "Maker";
    type.pluginFormatName = "VST3";
    type.category = "Fx";
    type.version = version;
    type.fileOrIdentifier = file;
    type.uniqueId = uid;
    type.deprecatedUid = deprecatedUid;
    return type;
}

// A stored list with every kind of repeat: the same key again with another description (first
// near the start, again later), keys that differ in one part only, a blacklisted id twice, and
// an element that is neither.
juce::XmlElement storedListWithRepeats()
{
    juce::XmlElement xml("KNOWNPLUGINS");
    const juce::PluginDescription types[] = {
        typeOf("/vst3/A.vst3", 1, "A first"),  typeOf("/vst3/B.vst3", 2, "B"),
        typeOf("/vst3/A.vst3", 1, "A second"), typeOf("/vst3/A.vst3", 7, "A other uid"),
        typeOf("/vst3/A.vst3", 1, "A old", 9), typeOf("/vst3/C.vst3", 3, "C"),
        typeOf("/vst3/B.vst3", 2, "B again"),  typeOf("/vst3/a.vst3", 1, "a lower case"),
        typeOf("/vst3/A.vst3", 1, "A third"),
    };
    for (const auto& type : types)
        xml.addChildElement(type.createXml().release());
    xml.createNewChildElement("BLACKLISTED")->setAttribute("id", "/vst3/Crash.vst3");
    xml.createNewChildElement("SOMETHING")->setAttribute("name", "not a plug-in");
    xml.createNewChildElement("BLACKLISTED")->setAttribute("id", "/vst3/Crash.vst3");
    xml.createNewChildElement("BLACKLISTED")->setAttribute("id", "/vst3/Slow.vst3");
    return xml;
}

// The list's whole content, in order: each type as its stored form, then each blacklisted id.
juce::StringArray contentOf(const juce::KnownPluginList& list)
{
    juce::StringArray content;
    for (const auto& type : list.getTypes())
        content.add(type.createXml()->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    for (const auto& id : list.getBlacklistedFiles())
        content.add("blacklisted " + id);
    return content;
}

struct ChangeCount : juce::ChangeListener
{
    int changes = 0;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
};

// What the listeners of a list heard after `change`.
int changesHeard(juce::KnownPluginList& list, const std::function<void()>& change)
{
    ovra::test::deliverQueuedMessages();
    ChangeCount count;
    list.addChangeListener(&count);
    change();
    ovra::test::deliverQueuedMessages();
    list.removeChangeListener(&count);
    return count.changes;
}
} // namespace

TEST(KnownPluginTypes, AStoredListWithRepeatsReadsAsTheFrameworkReadsIt)
{
    const auto xml = storedListWithRepeats();
    // Into an empty list and into one that held other types and another blacklist.
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "over a list" : "into an empty list");
        juce::KnownPluginList frameworks;
        juce::KnownPluginList ours;
        if (held)
            for (auto* list : {&frameworks, &ours})
            {
                list->addType(typeOf("/vst3/Old.vst3", 5, "Old"));
                list->addToBlacklist("/vst3/Gone.vst3");
            }
        const int frameworkChanges = changesHeard(frameworks, [&] { frameworks.recreateFromXml(xml); });
        const int ourChanges = changesHeard(
            ours, [&] { ovra::hosted::replaceKnownPlugins(ours, ovra::hosted::readKnownPluginsXml(xml)); });
        EXPECT_EQ(contentOf(ours), contentOf(frameworks));
        EXPECT_EQ(ours.getNumTypes(), 6);
        EXPECT_EQ(ours.getBlacklistedFiles().size(), 3);
        EXPECT_EQ(ourChanges, frameworkChanges);
        EXPECT_EQ(ourChanges, 1);
    }
}

TEST(KnownPluginTypes, AnEmptyOrOtherElementEmptiesTheListAsTheFrameworkDoes)
{
    for (const char* tag : {"KNOWNPLUGINS", "PLUGINLIST"})
    {
        SCOPED_TRACE(tag);
        juce::XmlElement xml(tag);
        xml.addChildElement(typeOf("/vst3/A.vst3", 1, "A").createXml().release());
        juce::KnownPluginList frameworks;
        juce::KnownPluginList ours;
        if (juce::String(tag) == "KNOWNPLUGINS")
            xml.deleteAllChildElements();
        // An empty list stays empty and nobody hears of it; one that held a type is emptied.
        for (const bool held : {false, true})
        {
            if (held)
                for (auto* list : {&frameworks, &ours})
                    list->addType(typeOf("/vst3/Old.vst3", 5, "Old"));
            const int frameworkChanges = changesHeard(frameworks, [&] { frameworks.recreateFromXml(xml); });
            const int ourChanges = changesHeard(
                ours,
                [&] { ovra::hosted::replaceKnownPlugins(ours, ovra::hosted::readKnownPluginsXml(xml)); });
            EXPECT_EQ(contentOf(ours), contentOf(frameworks));
            EXPECT_EQ(ours.getNumTypes(), 0);
            EXPECT_EQ(ourChanges, frameworkChanges);
            EXPECT_EQ(ourChanges, held ? 1 : 0);
        }
    }
}

// A scan's finds, with repeats among themselves and of what the list holds, added at once as
// addType adds them one after the other; the count is that of the new ones.
TEST(KnownPluginTypes, AScansFindsAddAsAddTypeAddsThemOneByOne)
{
    juce::Array<juce::PluginDescription> found = {
        typeOf("/vst3/New.vst3", 1, "New"),
        typeOf("/vst3/B.vst3", 2, "B rescanned"),
        typeOf("/vst3/New.vst3", 1, "New again"),
        typeOf("/vst3/Other.vst3", 4, "Other"),
        typeOf("/vst3/B.vst3", 2, "B rescanned twice"),
        typeOf("/vst3/New.vst3", 2, "New, second type"),
    };
    juce::KnownPluginList frameworks;
    juce::KnownPluginList ours;
    for (auto* list : {&frameworks, &ours})
        ovra::hosted::replaceKnownPlugins(*list, ovra::hosted::readKnownPluginsXml(storedListWithRepeats()));
    int frameworkAdded = 0;
    const int frameworkChanges = changesHeard(frameworks,
                                              [&]
                                              {
                                                  for (const auto& type : found)
                                                      frameworkAdded += frameworks.addType(type) ? 1 : 0;
                                              });
    int ourAdded = 0;
    const int ourChanges = changesHeard(ours, [&] { ourAdded = ovra::hosted::addKnownTypes(ours, found); });
    EXPECT_EQ(contentOf(ours), contentOf(frameworks));
    EXPECT_EQ(ourAdded, frameworkAdded);
    EXPECT_EQ(ourAdded, 3);
    EXPECT_EQ(ourChanges, frameworkChanges);

    // Finds that are all known already change descriptions in place and tell nobody.
    const juce::Array<juce::PluginDescription> known = {typeOf("/vst3/C.vst3", 3, "C rescanned")};
    EXPECT_EQ(changesHeard(frameworks, [&] { EXPECT_FALSE(frameworks.addType(known[0])); }), 0);
    EXPECT_EQ(changesHeard(ours, [&] { EXPECT_EQ(ovra::hosted::addKnownTypes(ours, known), 0); }), 0);
    EXPECT_EQ(contentOf(ours), contentOf(frameworks));
}
