/*
 * Holds the help catalogue to its rules and follows an id on its way to the text a user reads. The
 * first test walks the tables themselves, counting entries and checking lengths, characters and
 * fallbacks. The others go through the lookup: an id is resolved to a key and perhaps a number,
 * the HelpContext chooses among the entries of that key, and the number is filled into the title
 * and text. Adding, removing or moving a catalogue entry means changing the expected counts here
 * too.
 */
#include "ui/help/HelpLookup.h"
#include "ui/help/HelpTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
using namespace ovra::ui::help;

// The order matters: a table's position here is the index into expectedKeys and expectedEntries,
// so a table put in elsewhere shifts each count after it.
std::vector<std::span<const HelpEntry>> allTables()
{
    return {headerHelpEntries(),
            machineHelpEntries(),
            waveformHelpEntries(),
            sequenceViewHelpEntries(),
            mixerAndTurntableHelpEntries(),
            effectHelpEntries(),
            libraryAndSettingsHelpEntries()};
}

// Bytes above 0x7E fail whether char is signed or not: as signed values they are negative and fall
// under 0x20, as unsigned ones they exceed 0x7E. An empty string passes, which is why the length
// is checked on its own.
bool isPrintableAscii(const char* text)
{
    for (; *text != 0; ++text)
        if (*text < 0x20 || *text > 0x7E)
            return false;
    return true;
}

TEST(HelpTables, CatalogueHoldsItsKeysWithAFallbackEach)
{
    EXPECT_EQ(helpEntryCount(), 899);
    EXPECT_EQ(helpKeyCount(), 648);
    // Both rows add up to the totals above: the keys to 648, the entries to 899. The second table
    // has 358 entries for 109 keys because many of its texts depend on the machine state.
    const std::size_t expectedKeys[] = {8, 109, 63, 71, 61, 156, 180};
    const std::size_t expectedEntries[] = {9, 358, 64, 71, 61, 156, 180};
    std::map<std::string, std::size_t> tableOfKey;
    const auto tables = allTables();
    for (std::size_t t = 0; t < tables.size(); ++t)
    {
        std::map<std::string, std::vector<const HelpEntry*>> keys;
        for (const auto& entry : tables[t])
        {
            // Entries are appended in table order, so back() below is the last one the table lists
            // for that key.
            keys[entry.id].push_back(&entry);
            EXPECT_GT(std::strlen(entry.title), 0u);
            EXPECT_LE(std::strlen(entry.title), 28u) << entry.title;
            EXPECT_GT(std::strlen(entry.text), 0u);
            EXPECT_LE(std::strlen(entry.text), 220u) << entry.text;
            EXPECT_TRUE(isPrintableAscii(entry.title) && isPrintableAscii(entry.text)) << entry.id;
        }
        EXPECT_EQ(keys.size(), expectedKeys[t]);
        EXPECT_EQ(tables[t].size(), expectedEntries[t]);
        for (const auto& [key, entries] : keys)
        {
            // The entry without a predicate is the fallback and has to come last and alone. With
            // it, a key has a text in whatever state the machine is; a second one earlier in the
            // list would compete with it.
            EXPECT_EQ(entries.back()->predicate, nullptr) << key;
            for (std::size_t i = 0; i + 1 < entries.size(); ++i)
                EXPECT_NE(entries[i]->predicate, nullptr) << key;
            // emplace reports false when an earlier table already brought the key, and the first
            // owner stays in the map.
            EXPECT_TRUE(tableOfKey.emplace(key, t).second) << key << " is in two tables";
        }
    }
}

TEST(HelpLookup, ResolvesIdsToKeysAndNumbers)
{
    // An n of -1 means the id carries no number. An id that is itself a key stays whole, as
    // fader-3 does, while fader-9 is split at its last dash into fader and 9. A pad id adds its
    // two numbers and one: pad_4_1 gives 4 + 1 = 5 and pad_0_3 gives 1, so the second number here
    // is not simply added.
    const struct
    {
        const char* id;
        const char* key;
        int n;
    } cases[] = {
        {"fader-3", "fader-3", -1},
        {"label-disk-11", "label-disk-11", -1},
        {"button-numpad-5", "button-numpad", 5},
        {"pad_4_1", "pad", 5},
        {"pad_0_3", "pad", 1},
        {"pad_4", "pad_4", -1},
        {"pad_1_2_3", "pad_1_2_3", -1},
        {"pad_a_1", "pad_a_1", -1},
        {"hosted.macro#3", "hosted.macro", 3},
        {"hosted.macro#x", "hosted.macro", -1},
        {"hosted.macro#", "hosted.macro", -1},
        {"#12", "#12", -1},
        {"nothing#fader-3", "nothing", -1},
        {"fader-9", "fader", 9},
        {"fader--1", "fader-", 1},
        {"plain", "plain", -1},
    };
    for (const auto& c : cases)
    {
        const auto resolved = resolveHelpId(c.id);
        EXPECT_EQ(resolved.key, juce::String(c.key)) << c.id;
        EXPECT_EQ(resolved.n, c.n) << c.id;
    }
}

TEST(HelpLookup, FillsNumbersAndAnswersWhetherAnIdHasHelp)
{
    const HelpContext home;
    EXPECT_EQ(lookupHelp("button-numpad-5", home)->title, "Numpad 5");
    EXPECT_EQ(lookupHelp("pad_4_1", home)->title, "Pad 5");
    const auto macro = lookupHelp("hosted.macro#x", home);
    ASSERT_TRUE(macro.has_value());
    // Without a number the placeholder is replaced by nothing, so the space before it stays at the
    // end of the title.
    EXPECT_EQ(macro->title, "Plugin knob ");
    EXPECT_EQ(lookupHelp("hosted.macro#12", home)->title, "Plugin knob 12");
    EXPECT_FALSE(lookupHelp("", home).has_value());
    // Only the part before the # is looked up; a valid id behind it does not help.
    EXPECT_FALSE(lookupHelp("nothing#fader-3", home).has_value());
    EXPECT_FALSE(lookupHelp("fader-9", home).has_value());

    EXPECT_TRUE(hasHelpForTarget("fader-3"));
    EXPECT_TRUE(hasHelpForTarget("effect.gate.threshold"));
    EXPECT_TRUE(hasHelpForTarget("setting.sp1200Mode"));
    EXPECT_FALSE(hasHelpForTarget("fader-9"));
    EXPECT_FALSE(hasHelpForTarget(""));
    EXPECT_FALSE(hasHelpForTarget("effect.gate.ratio"));
}

HelpContext contextWith(int faderMode, int menu = 0, bool recording = false, int multiMode = 0,
                        bool songEdit = false)
{
    HelpContext context;
    context.faderMode = faderMode;
    context.menu = menu;
    context.recording = recording;
    context.multiMode = multiMode;
    context.songEditOpen = songEdit;
    return context;
}

TEST(HelpLookup, UndoAndRedoNameThisSystemsKeys)
{
    const HelpContext home;
    const auto undo = lookupHelp("undoButton", home);
    const auto redo = lookupHelp("redoButton", home);
    ASSERT_TRUE(undo.has_value());
    ASSERT_TRUE(redo.has_value());
    EXPECT_TRUE(undo->text.contains("Ctrl+Z does the same.")) << undo->text;
    EXPECT_TRUE(redo->text.contains("Ctrl+Shift+Z does the same.")) << redo->text;
    EXPECT_FALSE(undo->text.contains("Cmd") || redo->text.contains("Cmd"));
}

TEST(HelpLookup, TheMachineStateChoosesTheText)
{
    // Each row changes just the state that should decide. The two Song Edit and Mix rows for the
    // display differ only in songEditOpen, and the first two rows for fader-1 only in multiMode.
    // An empty textStart accepts whatever text comes, since every string starts with it.
    const struct
    {
        const char* id;
        HelpContext context;
        const char* title;
        const char* textStart;
    } cases[] = {
        {"button-mode-cycle", contextWith(1), "Mode: Tune", ""},
        {"button-mode-cycle", contextWith(2), "Mode: Mix", ""},
        {"button-mode-cycle", contextWith(3), "Mode: Pan", ""},
        {"button-mode-cycle", contextWith(0), "Mode button", "The faders do nothing"},
        {"button-mode-cycle", contextWith(7), "Mode button", "A Setup screen"},
        {"pad_2_0", contextWith(6, 0, true), "Pad 3", "Press pad 3 to hear it"},
        {"pad_2_0", contextWith(0, 0, true), "Pad 3", "Recording: every hit on pad 3"},
        {"pad_2_0", contextWith(2, 0, false, 3), "Pad 3", "This bank is in Multi-Chop: pad 3 plays slice 3"},
        {"fader-1", contextWith(1, 0, false, 1), "Fader 1: tune", "Multi-Mode bank"},
        {"fader-1", contextWith(1), "Fader 1: tune", "Tune: sets the pitch of pad 1"},
        {"fader-3", contextWith(4), "Fader 3: end, coarse", "Truncate"},
        {"fader-1", contextWith(7), "Fader 1: frequency / channel", "Filters"},
        {"lcd-display", contextWith(2, 1, false, 0, true), "LCD: Song Edit", ""},
        {"lcd-display", contextWith(2, 1), "LCD: Mix", ""},
        {"lcd-display", contextWith(0, 2), "LCD: Disk menu", ""},
        {"button-numpad-7", contextWith(10), "Numpad 7", "On the record screen"},
        {"button-numpad-7", contextWith(0), "Numpad 7", "Types 7. Two digits"},
        {"view.close", contextWith(2), "Close", "Closes this panel"},
    };
    for (const auto& c : cases)
    {
        const auto help = lookupHelp(c.id, c.context);
        ASSERT_TRUE(help.has_value()) << c.id;
        EXPECT_EQ(help->title, c.title) << c.id;
        EXPECT_TRUE(help->text.startsWith(c.textStart)) << c.id << ": " << help->text;
        EXPECT_FALSE(help->text.contains("{n}"));
    }
}
} // namespace
