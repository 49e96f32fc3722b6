/*
 * Checks the JSON text form of a MIDI mapping profile in both directions. One fixed profile and
 * its exact text are held against each other, so a change to the writer's layout, member order or
 * line ends shows up here. Damaged input is built as strings, mostly by editing one good binding,
 * and each text is judged by two things: whether a result comes back, and how many parts were
 * skipped. The tests work in memory and share only constants, so their order does not matter.
 */
#include "midi/MidiMappingFile.h"

#include <gtest/gtest.h>

using ovra::BindingClass;
using ovra::BindingFlags;
using ovra::BindingMode;
using ovra::ControlAddress;
using ovra::ControlFamily;
using ovra::MidiDeviceProfile;
using ovra::RelativeEncoding;
using ovra::RouteKind;

namespace
{
// The example document, line by line; joined with CR LF and no final line end.
const char* const exampleLines[] = {
    "{",
    "  \"v\": 1,",
    "  \"device\": \"Desk Controller\",",
    "  \"routes\": [",
    "    {",
    "      \"channel\": 10,",
    "      \"kind\": \"padTrigger\",",
    "      \"instrumentPad\": -1,",
    "      \"thru\": [",
    "        \"notes\"",
    "      ]",
    "    }",
    "  ],",
    "  \"bindings\": [",
    "    {",
    "      \"class\": \"controlChange\",",
    "      \"channel\": 1,",
    "      \"number\": 13,",
    "      \"mode\": \"absolute7Bit\",",
    "      \"relative\": \"twosComplement\",",
    "      \"flags\": [",
    "        \"softTakeover\"",
    "      ],",
    "      \"target\": {",
    "        \"kind\": \"positionalSlot\",",
    "        \"family\": \"fader\",",
    "        \"slot\": 0",
    "      }",
    "    }",
    "  ]",
    "}",
};

juce::String exampleText()
{
    juce::StringArray lines;
    for (const char* line : exampleLines)
        lines.add(line);
    return lines.joinIntoString("\r\n");
}

// Must stay in step with exampleLines: a value changed here needs the same change in the text. The
// pad 0xFF is what the text shows as -1.
MidiDeviceProfile exampleProfile()
{
    MidiDeviceProfile profile;
    profile.device = "Desk Controller";
    profile.routes.push_back({10, RouteKind::padTrigger, 0xFF, ovra::ThruFlags::notes});
    profile.bindings.push_back(
        {BindingClass::controlChange, 1, 13, ControlAddress::positional(ControlFamily::fader, 0),
         BindingMode::absolute7Bit, RelativeEncoding::twosComplement, BindingFlags::softTakeover});
    return profile;
}

// A document with one binding whose members are replaced or removed.
juce::String withBinding(const juce::String& bindingJson)
{
    // The argument goes between the brackets unchecked, so it may also hold several bindings
    // parted by commas.
    return "{\"v\": 1, \"device\": \"D\", \"bindings\": [" + bindingJson + "]}";
}
// Cases edit this text by exact match, spaces included. A replace that finds nothing returns the
// text unchanged, so after a respelling here a case expecting 0 skipped could pass without testing
// its change.
const juce::String goodBinding =
    R"({"class": "controlChange", "channel": 1, "number": 13, "mode": "absolute7Bit",
    "relative": "twosComplement", "flags": [], "target": {"kind": "stableIdentity", "instanceId": "pad.3", "paramKey": "pitch"}})";
} // namespace

TEST(MidiMappingFile, TheExampleIsWrittenByteForByteAndReadsBackEqual)
{
    const auto written = ovra::writeMappingJson(exampleProfile());
    EXPECT_EQ(written, exampleText());
    const auto read = ovra::readMappingJson(written);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->skipped, 0);
    EXPECT_EQ(read->profile, exampleProfile());
    // Equal profiles alone would not show this: a second write must also give the same bytes, so
    // that loading and saving leaves a file as it was.
    EXPECT_EQ(ovra::writeMappingJson(read->profile), written) << "rewritten byte-identical";
}

TEST(MidiMappingFile, FlagsAreListedInTableOrderAndNamesStayUtf8)
{
    auto profile = exampleProfile();
    profile.device = juce::String::fromUTF8("Pad \xc3\xa9 \"Unit\"\t2");
    // A mask holds no order, so the order expected below can come only from the writer.
    profile.bindings[0].flags = BindingFlags::isLsbHalf | BindingFlags::softTakeover;
    profile.routes[0].thru = 0;
    const auto written = ovra::writeMappingJson(profile);
    EXPECT_TRUE(
        written.contains("\"flags\": [\r\n        \"softTakeover\",\r\n        \"isLsbHalf\"\r\n      ],"));
    // The member is the last of its route, so the line end follows the brackets with no comma.
    EXPECT_TRUE(written.contains("\"thru\": []\r\n")) << "an empty mask stays on the member's line";
    // The accented letter stays as its two UTF-8 bytes, while the quotes and the tab are escaped.
    EXPECT_TRUE(written.contains(juce::String::fromUTF8("\"device\": \"Pad \xc3\xa9 \\\"Unit\\\"\\t2\"")));
    EXPECT_EQ(ovra::readMappingJson(written)->profile, profile);
}

TEST(MidiMappingFile, DamagedDocumentsGiveNoResultAndDamagedEntriesAreCounted)
{
    struct Case
    {
        juce::String text;
        int skipped; // -1: no result
    };
    // Arrays opened 100,000 deep and never closed: a reader that calls itself for each level
    // without a limit could run out of stack.
    juce::String deep;
    for (int i = 0; i < 100'000; ++i)
        deep << '[';
    // Some near pairs mark the borders. Version 1.9 reads as 1, but the string "1" gives no
    // result. Bindings may be null, but not an object. Number 128 is refused for a control change,
    // while pitch bend takes 300. 4294967424 is 2^32 + 128, so it must be checked before any
    // narrowing to 32 bits. A route may lack its pad, but a pad given as null is counted.
    const std::vector<Case> cases{
        {"", -1},
        {"   ", -1},
        {"{\"v\": 2, \"device\": \"D\"}", -1},
        {"{\"v\": \"1\", \"device\": \"D\"}", -1},
        {"{\"v\": 1.9, \"device\": \"D\"}", 0},
        {"{\"v\": 1, \"device\": \"\"}", -1},
        {"{\"v\": 1, \"device\": \"D\", \"bindings\": {}}", -1},
        {"{\"v\": 1, \"device\": \"D\", \"routes\": 3}", -1},
        // Read part by part: a cut end, a member nested too deep or holding a number out of
        // range is left out and counted, and what stands before it is kept.
        {"{\"v\": 1, \"device\": \"D\"", 1},
        {"[1, 2]", -1},
        {"{\"v\": 1, \"device\": \"D\", \"x\": " + deep, 3},
        {"{\"v\": 1, \"device\": \"D\", \"x\": 99999999999999999999999}", 1},
        {withBinding(goodBinding + ", " + goodBinding.replace("\"number\": 13", "\"number\": 1e99999")), 1},
        {withBinding(goodBinding.replace("\"pitch\"", "\"pitch\\udcff\"") + ", " + goodBinding), 0},
        {withBinding(goodBinding), 0},
        {withBinding(goodBinding.replace("\"flags\": []", "\"flags\": [\"softTakeover\", \"pickup\"]")), 1},
        {withBinding(goodBinding.replace("\"relative\": \"twosComplement\",", "")), 1},
        {withBinding(goodBinding.replace("\"number\": 13", "\"number\": 4294967424")), 1},
        {withBinding(goodBinding.replace("\"number\": 13", "\"number\": 128")), 1},
        {withBinding(goodBinding.replace("\"number\": 13", "\"number\": -1")), 1},
        {withBinding(
             goodBinding.replace("controlChange", "pitchBend").replace("\"number\": 13", "\"number\": 300")),
         0},
        {withBinding(goodBinding.replace("\"paramKey\": \"pitch\"", "\"paramKey\": \"\"")), 1},
        {withBinding(goodBinding.replace("\"channel\": 1", "\"channel\": 17")), 1},
        {withBinding(
             R"({"class": "note", "channel": 1, "number": 1, "mode": "toggle", "relative": "binaryOffset",
              "target": {"kind": "positionalSlot", "family": "knob", "slot": 3}})"),
         1},
        {"{\"v\": 1, \"device\": \"D\", \"routes\": [{\"channel\": 2, \"kind\": \"off\"}]}", 0},
        {"{\"v\": 1, \"device\": \"D\", \"routes\": [{\"channel\": 2, \"kind\": \"off\", \"instrumentPad\": "
         "null}]}",
         1},
        {"{\"_comment\": \"x\", \"bindings\": null, \"device\": \"D\", \"v\": 1}", 0},
    };
    for (const auto& c : cases)
    {
        // Cut to 200 characters because the deeply nested case would flood a failure message.
        SCOPED_TRACE(c.text.substring(0, 200));
        const auto read = ovra::readMappingJson(c.text);
        // A mismatch here ends the whole test, so later cases and the checks after the loop do not
        // run.
        ASSERT_EQ(read.has_value(), c.skipped >= 0);
        if (read.has_value())
        {
            EXPECT_EQ(read->skipped, c.skipped);
        }
    }

    // The count of skipped parts cannot show which value a missing pad gets, so the field itself
    // is read.
    const auto route = ovra::readMappingJson(
        "{\"v\": 1, \"device\": \"D\", \"routes\": [{\"channel\": 2, \"kind\": \"off\"}]}");
    EXPECT_EQ(route->profile.routes[0].instrumentPad, 0xFF) << "a route without a pad has none";
    const auto bend = ovra::readMappingJson(withBinding(
        goodBinding.replace("controlChange", "pitchBend").replace("\"number\": 13", "\"number\": 300")));
    EXPECT_EQ(bend->profile.bindings[0].number, 300) << "kept as written";
}

TEST(MidiMappingFile, ALargeFileIsRefusedWhole)
{
    // The text is well formed and its long member is one that small documents may carry, which
    // leaves size as the reason for refusal. The text around the 64 MiB of filler adds 39 bytes,
    // so the whole is just over that size.
    juce::String big = "{\"v\": 1, \"device\": \"D\", \"_comment\": \"";
    big << juce::String::repeatedString("x", 64 * 1024 * 1024) << "\"}";
    EXPECT_FALSE(ovra::readMappingJson(big).has_value());
}
