#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::test
{
// Texts that come in as bytes from outside the program (a folder or file name that is no UTF-8,
// a device's or a VST3 plug-in's name with a half of a surrogate pair, a code point past U+10FFFF)
// and texts of the references the writers spell, for the round trips of every store.
struct OddText
{
    const char* what;
    juce::String given;
};

inline std::vector<OddText> oddTexts()
{
    // A VST3 class name is UTF-16, and may hold a low surrogate without its high one.
    const juce::CharPointer_UTF16::CharType half[] = {'S', 'y', 'n', 't', 'h', ' ',
                                                      static_cast<juce::CharPointer_UTF16::CharType>(0xdcff), 0};
    // The characters the framework's writer spells as references that a file holds as themselves
    // (a quote, tabs, characters past ASCII; no line breaks, which no entry of the plug-in lists
    // may hold), at length, and one of each odd text.
    juce::MemoryOutputStream everything;
    const juce::String pieces[] = {"\"", "/", "x", "\t", juce::String::fromUTF8("\xc3\xa9"),
                                   juce::String::fromUTF8("\xf0\x9f\x8e\xb5"), "a", " "};
    for (int i = 0; i < 16384; ++i)
        everything << pieces[static_cast<size_t>(i % 8)];
    everything << juce::String::fromUTF8("\xed\xb3\xbf") << juce::String::charToString(0x110000)
               << juce::String(juce::CharPointer_UTF8("\xe9 \xff."));
    return {
        {"a half of a surrogate pair, as bytes", juce::String::fromUTF8("/home/u/\xed\xb3\xbf/p.ovra")},
        {"a half of a surrogate pair, from UTF-16", juce::String(juce::CharPointer_UTF16(half))},
        {"a code point past U+10FFFF", "Verb " + juce::String::charToString(0x110000)},
        // As the framework makes a string of a file name: the bytes as they are.
        {"bytes that are no UTF-8", juce::String(juce::CharPointer_UTF8("caf\xe9 \xff beat"))},
        {"ampersands, references and escapes",
         juce::String::repeatedString("&amp;&#x41;&lt;\\u0041'\"", 200) + juce::String::repeatedString("&", 1000)},
        {"a long text of everything", everything.toUTF8()},
    };
}
} // namespace ovra::test
