/*
 * Checks the key name table, the lookup by pitch class and the transposition of names. Table
 * entries come in pairs, so pitch class p has its major name at 2p and its minor name at 2p + 1.
 */
#include "dsp/KeyNames.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(KeyNames, TableListsMajorThenMinorPerPitchClass)
{
    const juce::StringArray& table = ovra::keyNameTable();
    ASSERT_EQ(table.size(), 24);
    EXPECT_EQ(table[0], "C");
    EXPECT_EQ(table[1], "Cm");
    EXPECT_EQ(table[2], "C#");
    EXPECT_EQ(table[3], "C#m");
    EXPECT_EQ(table[22], "B");
    EXPECT_EQ(table[23], "Bm");
}

TEST(KeyNames, ConcurrentFirstUseBuildsOneTable)
{
    std::vector<const juce::StringArray*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes its own slot, and the slots are read after the joins, so the test needs
    // no lock.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &ovra::keyNameTable(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* table : seen)
        EXPECT_EQ(table, seen[0]);
}

TEST(KeyNames, NameWrapsThePitchClass)
{
    struct Case
    {
        int pitchClass;
        bool minor;
        const char* expected;
    };
    // Negative classes need care because % keeps the sign in C++: -13 % 12 is -1, which has to
    // become 11, B.
    for (const Case& c : {Case{0, false, "C"}, Case{9, true, "Am"}, Case{13, false, "C#"},
                          Case{-1, true, "Bm"}, Case{-13, false, "B"}, Case{24, true, "Cm"}})
        EXPECT_EQ(ovra::keyName(c.pitchClass, c.minor), juce::String(c.expected)) << c.pitchClass;
}

TEST(KeyNames, Transposition)
{
    struct Case
    {
        const char* key;
        int semitones;
        const char* expected;
    };
    // Names outside the table, such as Bb, come back unchanged. The largest int leaves 7 modulo
    // 12, taking C#m to G#m; adding the pitch class before reducing would overflow.
    const Case cases[] = {
        {"Am", 3, "Cm"},
        {"B", 1, "C"},
        {"C", -1, "B"},
        {"F#m", 12, "F#m"},
        {"D#", -27, "C"},
        {"Bb", 2, "Bb"},
        {"c", 5, "c"},
        {"m", 4, "m"},
        {"", 3, ""},
        {"Hm", 1, "Hm"},
        {"C#m", 2147483647, "G#m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ovra::transposeKeyName(c.key, c.semitones), juce::String(c.expected))
            << c.key << " " << c.semitones;
}
