/*
 * Checks how keys lead to actions and to their names. Keys are identified in two ways: by an index
 * for the position on the keyboard, which the physical map, the hint texts, the key caps and the X
 * key codes share, and by the JUCE key code, which has a map of its own. Indices run from 0 to 66,
 * and the tests also probe just outside that range, where lookups answer with an empty text, -1 or
 * false.
 */
#include "ui/editor/KeyboardMap.h"
#include "ui/kit/KeyHintText.h"
#include "ui/kit/NativeKeyboardHelper.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// A default-constructed map is empty, so both tables have to be filled by their builders before a
// lookup can find anything.
ovra::ui::KeyboardMap builtKeyboardMap()
{
    ovra::ui::KeyboardMap map;
    ovra::ui::KeyboardMap::buildPhysicalKeyActions(map.physicalKeyActions);
    ovra::ui::KeyboardMap::buildKeyCodeActions(map.keyCodeActions);
    return map;
}

TEST(KeyboardMap, HoldsTheFullAssignmentOfKeysToActions)
{
    const auto map = builtKeyboardMap();
    EXPECT_EQ(map.physicalKeyActions.size(), 48u);
    // That is 4 arrows, 3 single keys, 20 digits and 1 sign, 28 in all.
    EXPECT_EQ(map.keyCodeActions.size(), 28u); // arrows, return, escape, space, two digit rows, "="
    // A sample of the 48 entries. Different keys may share an action: digit 0 is key 39 in the
    // main row and 52 on the number pad, both giving 14, and digit 9 is 38 and 61, both giving 23.
    const std::pair<int, int> physical[] = {{0, 0},   {7, 7},   {10, 31}, {13, 34}, {20, 35}, {27, 42},
                                            {41, 30}, {42, 24}, {39, 14}, {30, 15}, {38, 23}, {52, 14},
                                            {61, 23}, {48, 8},  {51, 11}, {43, 12}, {44, 13}};
    for (const auto& [key, action] : physical)
        EXPECT_EQ(map.physicalKeyActions.at(key), action) << key;
    EXPECT_EQ(map.physicalKeyActions.count(8), 0u) << "the period plays nothing";
}

TEST(KeyboardMap, LooksKeyCodesUpWhateverTheModifiers)
{
    const auto map = builtKeyboardMap();
    struct Case
    {
        juce::KeyPress key;
        std::optional<int> action;
    };
    // A digit's action is 14 plus its value, so 5 gives 19 from either digit row. The letter has
    // no entry here, as letters are found by position only.
    const Case cases[] = {
        {juce::KeyPress(juce::KeyPress::numberPad5), 19},
        {juce::KeyPress('='), 30},
        {juce::KeyPress('=', juce::ModifierKeys::ctrlModifier, 0), 30},
        {juce::KeyPress('a'), std::nullopt},
        {juce::KeyPress('5'), 19},
        {juce::KeyPress(juce::KeyPress::upKey), 10},
        {juce::KeyPress(juce::KeyPress::leftKey), 8},
        {juce::KeyPress(juce::KeyPress::escapeKey), 13},
        {juce::KeyPress(juce::KeyPress::spaceKey), 24},
        {juce::KeyPress(juce::KeyPress::returnKey), 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.actionForKeyCode(c.key), c.action) << c.key.getTextDescription();
    EXPECT_EQ(ovra::ui::KeyboardMap().actionForKeyCode(juce::KeyPress('5')), std::nullopt) << "an empty map";
}

TEST(KeyHintText, NamesEveryKeyTheFaceShows)
{
    // Indices 67, 68 and -1 lie outside the keys and give an empty text instead of failing.
    const std::pair<int, const char*> cases[] = {
        {55, "NUM 3"}, {39, "0"},      {67, ""},     {-1, ""},      {68, ""},      {40, "-"},
        {0, "Z"},      {10, "Q"},      {29, ";"},    {41, "="},     {30, "1"},     {38, "9"},
        {42, "SPACE"}, {43, "RETURN"}, {47, "CAPS"}, {62, "ENTER"}, {63, "L ALT"}, {64, "R ALT"}, {66, "R SHIFT"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(ovra::ui::keyHintText(key), juce::String(text)) << key;
    // Text beyond ASCII has to go through fromUTF8, as juce::String's plain char constructor
    // expects ASCII.
    EXPECT_EQ(ovra::ui::keyHintText(48), juce::String::fromUTF8("\xe2\x86\x90"));
}

TEST(NativeKeyboardHelper, KeyPositionsMapToDistinctXKeyCodes)
{
    // A set drops duplicates, so a size of 67 proves that no two positions share a key code.
    std::set<int> codes;
    for (int key = 0; key < ovra::ui::NativeKeyboardHelper::keyCount; ++key)
        codes.insert(ovra::ui::x11KeyCodeForKeyIndex(key));
    EXPECT_EQ(codes.size(), 67u);
    const std::pair<int, int> known[] = {{43, 36}, {47, 66}, {62, 104}, {63, 64}, {64, 108},
                                         {65, 50}, {66, 62}, {0, 52},   {10, 24}};
    for (const auto& [key, code] : known)
        EXPECT_EQ(ovra::ui::x11KeyCodeForKeyIndex(key), code) << key;
    EXPECT_EQ(ovra::ui::x11KeyCodeForKeyIndex(67), -1);
    // An index outside the keys counts as not held, whatever is pressed at the time.
    EXPECT_FALSE(ovra::ui::keyboardKeyIsDown(67));
    EXPECT_FALSE(ovra::ui::keyboardKeyIsDown(-1));
}

TEST(NativeKeyboardHelper, KeyCapsComeFromTheLayoutOrTheirFixedNames)
{
    // These labels differ from the hint texts for the same index: key 0 is "z" here and "Z" there,
    // 43 is "Enter" and "RETURN", and 47 and 63 are blank here though they have a hint text.
    const std::pair<int, juce::String> cases[] = {{0, "z"},
                                                  {29, ";"},
                                                  {39, "0"},
                                                  {40, "-"},
                                                  {43, "Enter"},
                                                  {44, "Esc"},
                                                  {46, "Del"},
                                                  {47, ""},
                                                  {63, ""},
                                                  {67, ""},
                                                  {48, juce::String::fromUTF8("\xe2\x86\x90")}};
    for (const auto& [key, label] : cases)
        EXPECT_EQ(ovra::ui::keyCapLabelForKeyIndex(key), label) << key;
}
} // namespace
