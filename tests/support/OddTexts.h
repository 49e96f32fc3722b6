#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::test
{
// Texts that come in as bytes from outside the program (a folder or file name that is no UTF-8,
// a device's or a VST3 plug-in's name with a half of a surrogate pair, a code point past U+10FFFF,
// a pair spelled as two halves), texts of the references and escapes the writers spell,
// and texts a serious name may hold (noncharacters, controls, bidirectional marks, joiners,
// emoji sequences, combining marks, 64 KB), for the round trips of every store. No line breaks:
// no entry of the plug-in lists may hold one.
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
    // A lone high half from UTF-16, at the end.
    const juce::CharPointer_UTF16::CharType highAtEnd[] = {'K', 'i', 't', ' ',
                                                           static_cast<juce::CharPointer_UTF16::CharType>(0xd83c), 0};
    auto chars = [](std::initializer_list<juce::juce_wchar> codes)
    {
        juce::String text;
        for (const auto c : codes)
            text += juce::String::charToString(c);
        return text;
    };
    juce::String controls;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        if (c != '\n' && c != '\r')
            controls += juce::String::charToString(c);
    controls += juce::String::charToString(0x7f);
    juce::String c1;
    for (juce::juce_wchar c = 0x80; c < 0xa0; ++c)
        c1 += juce::String::charToString(c);
    return {
        {"a half of a surrogate pair, as bytes", juce::String::fromUTF8("/home/u/\xed\xb3\xbf/p.ovra")},
        {"a half of a surrogate pair, from UTF-16", juce::String(juce::CharPointer_UTF16(half))},
        {"a code point past U+10FFFF", "Verb " + juce::String::charToString(0x110000)},
        // As the framework makes a string of a file name: the bytes as they are.
        {"bytes that are no UTF-8", juce::String(juce::CharPointer_UTF8("caf\xe9 \xff beat"))},
        {"ampersands, references and escapes",
         juce::String::repeatedString("&amp;&#x41;&lt;\\u0041'\"", 200) + juce::String::repeatedString("&", 1000)},
        {"a long text of everything", everything.toUTF8()},
        {"a high half at the end, from UTF-16", juce::String(juce::CharPointer_UTF16(highAtEnd))},
        {"right-to-left scripts", juce::String::fromUTF8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb9\xd8\xa7\xd9\x84\xd9\x85 Kit")},
        {"a pair spelled as two halves, as bytes", juce::String(juce::CharPointer_UTF8("Pad \xed\xa0\xbd\xed\xb8\x80"))},
        {"noncharacters", "Verb " + chars({0xfffe, 0xffff, 0xfdd0, 0x1fffe, 0x10ffff})},
        {"control characters but line breaks", "a" + controls + "z"},
        {"C1 control characters", "a" + c1 + "z"},
        {"bidirectional marks and isolates",
         "Kit " + chars({0x202e}) + "evil.exe" + chars({0x202c, 0x200f, 0x2066, 0x2067, 0x2068, 0x2069, 0x061c})},
        {"zero widths, a joiner and a byte order mark", chars({0xfeff}) + "Sn" + chars({0x200b}) + "are" + chars({0x200d})},
        {"emoji sequences", chars({0x1f468, 0x200d, 0x1f469, 0x200d, 0x1f467, 0x20, 0x1f1ef, 0x1f1f5, 0x20, 0x1f44d, 0x1f3fd,
                                   0x20, 0x31, 0xfe0f, 0x20e3})},
        {"combining marks", "e" + chars({0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308, 0x309, 0x30a})},
        {"what the writers spell", "<a b=\"c\"> & 'd' </a> ]]> --> <?x?> <!-- \\u0041 \\\" / &amp; &#56575;"},
        {"64 KB of a character past ASCII", juce::String::repeatedString(chars({0x65e5}), 21846)},
    };
}
} // namespace ovra::test
