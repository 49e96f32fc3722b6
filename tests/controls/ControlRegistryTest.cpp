/*
 * Checks the registry that connects physical control slots to the program's targets, along with
 * its addresses and value conversions. Descriptors are registered under an address, and a separate
 * map leads from a positional address, such as a fader slot, to a stable one made of scope and id.
 * Because of that split, find looks up exactly the address it is given, while resolve follows the
 * map and can come back empty for a registered slot. NoticeLog records what listeners are told, so
 * the tests can check both the results and the exact order of notices. The last test needs no
 * registry: it converts between values and positions from 0 to 1.
 */
#include "controls/ControlRegistry.h"

#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ovra::ControlAddress;
using ovra::ControlDescriptor;
using ovra::ControlFamily;
using ovra::ControlKind;
using ovra::ControlRegistry;

namespace
{
// Records every notice as one line.
struct NoticeLog : ControlRegistry::Listener
{
    std::vector<std::string> lines;
    // Runs inside the notice, after its line is recorded, so that a test can change the listener
    // list while the registry is still walking it.
    std::function<void()> onRegistered;

    void controlRegistered(const ControlAddress& a) override
    {
        lines.push_back("+" + a.toString().toStdString());
        if (onRegistered)
            onRegistered();
    }
    void controlUnregistered(const ControlAddress& a) override
    {
        lines.push_back("-" + a.toString().toStdString());
    }
    void positionalTargetsChanged() override { lines.push_back("map"); }
};

// Builds a descriptor without setter, getter or conversion functions, enough for tests that look
// only at addresses and labels.
ControlDescriptor placeholderAt(const ControlAddress& address, const juce::String& label = "x")
{
    ControlDescriptor d;
    d.address = address;
    d.label = label;
    return d;
}

// Slots count from 0 while labels count from 1, so fader(3) is the one labelled Fader 4.
ControlAddress fader(int slot)
{
    return ControlAddress::positional(ControlFamily::fader, slot);
}

ControlAddress stable(const char* scope, const char* id)
{
    return ControlAddress::stable(scope, id);
}
} // namespace

TEST(ControlAddress, ValidityTextsAndOrder)
{
    // Button slots run from 0 to 28 and transport slots from 0 to 2, so 29 and 3 are the first
    // ones refused. A stable address needs both scope and id, and an unknown family is refused
    // even for slot 0. Whatever makes an address invalid, its text is the same.
    struct Case
    {
        ControlAddress address;
        bool valid;
        const char* text;
    } cases[] = {
        {stable("pad.3", "pitch"), true, "pad.3/pitch"},
        {fader(0), true, "Fader 0"},
        {ControlAddress::positional(ControlFamily::button, 28), true, "Button 28"},
        {ControlAddress::positional(ControlFamily::knob, 2), true, "Knob 2"},
        {ControlAddress::positional(ControlFamily::button, 29), false, "<invalid>"},
        {ControlAddress::positional(ControlFamily::transport, 3), false, "<invalid>"},
        {ControlAddress::positional(ControlFamily::pad, -1), false, "<invalid>"},
        {ControlAddress::positional(static_cast<ControlFamily>(5), 0), false, "<invalid>"},
        {stable("", "pitch"), false, "<invalid>"},
        {stable("pad.3", ""), false, "<invalid>"},
        {ControlAddress{}, false, "<invalid>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.address.isValid(), c.valid) << c.text;
        EXPECT_EQ(c.address.toString(), c.text);
    }

    EXPECT_EQ(ovra::padScope(3), "pad.3");
    EXPECT_EQ(ovra::groupScope(12), "group.12");
    // The scope helpers do no range check; a negative number simply becomes part of the text.
    EXPECT_EQ(ovra::padScope(-1), "pad.-1");

    // Equality looks only at the fields of the kind.
    auto a = fader(2);
    // A positional address is compared by family and slot, so a leftover scope must not make two
    // equal ones differ.
    a.scope = "ignored";
    EXPECT_EQ(a, fader(2));
    EXPECT_NE(fader(2), stable("pad.0", "pad"));
    ControlAddress none1, none2;
    none2.scope = "x";
    EXPECT_EQ(none1, none2);

    // Kind, then family and slot, then scope and id by code point.
    EXPECT_LT(ControlAddress{}, fader(0));
    // The family is compared before the slot: the last button still comes before the first fader.
    EXPECT_LT(ControlAddress::positional(ControlFamily::button, 28), fader(0));
    EXPECT_LT(fader(7), stable("A", "a"));
    EXPECT_LT(stable("Z", "z"), stable("a", "a")) << "upper case sorts before lower case";
    // The scope decides before the id is looked at, and a scope that is the beginning of another
    // sorts first.
    EXPECT_LT(stable("pad.1", "volume"), stable("pad.10", "a"));
}

// The registry's edge cases, one table of scenarios run against a fresh registry each.
TEST(ControlRegistry, EdgeCases)
{
    struct Scenario
    {
        const char* name;
        // Gets the log too, though the scenarios can leave it alone: the notices are compared
        // after the run.
        std::function<void(ControlRegistry&, NoticeLog&)> run;
        // The complete list expected, in order. An extra notice fails the scenario just as a
        // missing one does.
        std::vector<std::string> notices;
    };
    const std::vector<Scenario> scenarios = {
        {"invalid registrations are refused silently",
         [](ControlRegistry& r, NoticeLog&)
         {
             EXPECT_FALSE(r.registerControl(placeholderAt(stable("", "id"))));
             EXPECT_FALSE(r.registerControl(placeholderAt(stable("scope", ""))));
             EXPECT_FALSE(
                 r.registerControl(placeholderAt(ControlAddress::positional(ControlFamily::button, 29))));
             EXPECT_FALSE(
                 r.registerControl(placeholderAt(ControlAddress::positional(ControlFamily::transport, 3))));
             EXPECT_FALSE(r.registerControl(placeholderAt(ControlAddress{})));
             EXPECT_EQ(r.size(), 0);
         },
         {}},
        {"registering twice keeps the second and notifies twice",
         [](ControlRegistry& r, NoticeLog&)
         {
             EXPECT_TRUE(r.registerControl(placeholderAt(stable("app", "runStop"), "first")));
             const auto* before = r.find(stable("app", "runStop"));
             EXPECT_TRUE(r.registerControl(placeholderAt(stable("app", "runStop"), "second")));
             // The pointer from before the second registration stays good, so code that keeps one
             // sees the new content and not freed memory.
             EXPECT_EQ(r.find(stable("app", "runStop")), before) << "replaced in place";
             EXPECT_EQ(r.find(stable("app", "runStop"))->label, "second");
             EXPECT_EQ(r.size(), 1);
         },
         {"+app/runStop", "+app/runStop"}},
        {"unregistering tells once, a second time nothing",
         [](ControlRegistry& r, NoticeLog&)
         {
             r.registerControl(placeholderAt(stable("pad.0", "pitch")));
             EXPECT_TRUE(r.unregisterControl(stable("pad.0", "pitch")));
             EXPECT_FALSE(r.unregisterControl(stable("pad.0", "pitch")));
             EXPECT_EQ(r.find(stable("pad.0", "pitch")), nullptr);
         },
         {"+pad.0/pitch", "-pad.0/pitch"}},
        {"find and resolve of an unmapped placeholder",
         [](ControlRegistry& r, NoticeLog&)
         {
             r.registerControl(placeholderAt(fader(3), "Fader 4"));
             EXPECT_NE(r.find(fader(3)), nullptr);
             // The slot is registered, but no map entry leads from it to a stable target, so there
             // is nothing to resolve to.
             EXPECT_EQ(r.resolve(fader(3)), nullptr);
             EXPECT_EQ(r.resolve(ControlAddress{}), nullptr);
         },
         {"+Fader 3"}},
        {"handles start at 1, repeat, and refuse invalid addresses",
         [](ControlRegistry& r, NoticeLog&)
         {
             // Handle 0 means no address. It is the answer for an invalid address, and asking for
             // the address behind 0 gives an empty one.
             EXPECT_EQ(r.internAddress(stable("", "x")), 0);
             EXPECT_EQ(r.internedCount(), 0) << "an invalid address is not appended";
             EXPECT_EQ(r.internAddress(stable("pad.0", "pitch")), 1);
             EXPECT_EQ(r.internAddress(fader(0)), 2);
             // Interning the same address again returns the first handle, so a handle can stand in
             // for comparing addresses.
             EXPECT_EQ(r.internAddress(stable("pad.0", "pitch")), 1);
             EXPECT_EQ(r.addressForId(2), fader(0));
             EXPECT_EQ(r.addressForId(0), ControlAddress{});
             EXPECT_EQ(r.addressForId(3), ControlAddress{});
             // Interning needs no registered control. The handle begins to resolve once one is
             // registered at its address and stops when that is removed, while the number stays
             // valid.
             EXPECT_EQ(r.resolveId(1), nullptr) << "interned but not registered";
             r.registerControl(placeholderAt(stable("pad.0", "pitch"), "Pitch"));
             ASSERT_NE(r.resolveId(1), nullptr);
             EXPECT_EQ(r.resolveId(1)->label, "Pitch");
             r.unregisterControl(stable("pad.0", "pitch"));
             EXPECT_EQ(r.resolveId(1), nullptr) << "an answer given before does not outlive its target";
             EXPECT_EQ(r.addressForId(1), stable("pad.0", "pitch")) << "handles outlive registrations";
             EXPECT_EQ(r.resolveId(-4), nullptr);
             // A positional handle follows the map, and a re-registration's new content.
             r.registerControl(placeholderAt(stable("app", "a"), "A"));
             r.registerControl(placeholderAt(stable("app", "b"), "B"));
             // Handle 2 was given to fader 0 above. It is not interned again, yet its answer
             // changes from A to B with the map, so a remembered answer has to be dropped whenever
             // the map or a registration changes.
             r.setPositionalTargets({{fader(0), stable("app", "a")}});
             ASSERT_NE(r.resolveId(2), nullptr);
             EXPECT_EQ(r.resolveId(2)->label, "A");
             r.setPositionalTargets({{fader(0), stable("app", "b")}});
             EXPECT_EQ(r.resolveId(2)->label, "B");
             r.registerControl(placeholderAt(stable("app", "b"), "B again"));
             EXPECT_EQ(r.resolveId(2)->label, "B again");
         },
         {"+pad.0/pitch", "-pad.0/pitch", "+app/a", "+app/b", "map", "map", "+app/b"}},
        {"a valid and an invalid pair: the valid one is installed, the result is false",
         [](ControlRegistry& r, NoticeLog&)
         {
             r.registerControl(placeholderAt(stable("app", "fader0"), "Fader 1 target"));
             // Fader slots end at 7, so the pair for slot 9 is skipped. The false result therefore
             // does not mean that nothing changed: the map was installed and the listeners were
             // told.
             EXPECT_FALSE(
                 r.setPositionalTargets({{fader(0), stable("app", "fader0")}, {fader(9), stable("a", "b")}}));
             ASSERT_NE(r.resolve(fader(0)), nullptr);
             EXPECT_EQ(r.resolve(fader(0))->label, "Fader 1 target");
             EXPECT_EQ(r.stableTargetFor(fader(0)), stable("app", "fader0"));
             EXPECT_EQ(r.stableTargetFor(fader(1)), ControlAddress{});
         },
         {"+app/fader0", "map"}},
        {"two pairs for one slot: the later wins, the result is false",
         [](ControlRegistry& r, NoticeLog&)
         {
             EXPECT_FALSE(
                 r.setPositionalTargets({{fader(0), stable("app", "a")}, {fader(0), stable("app", "b")}}));
             // Neither app/a nor app/b is registered here. The map keeps the target's address on
             // its own, so targets may be registered later.
             EXPECT_EQ(r.stableTargetFor(fader(0)), stable("app", "b"));
         },
         {"map"}},
        {"only invalid pairs change nothing",
         [](ControlRegistry& r, NoticeLog&)
         {
             EXPECT_TRUE(r.setPositionalTargets({{fader(0), stable("app", "a")}}));
             // The pair is the wrong way round, with the stable address where the slot belongs.
             // With no usable pair left, the old map stays in force; only a list that is empty to
             // begin with clears it.
             EXPECT_FALSE(r.setPositionalTargets({{stable("app", "a"), fader(0)}}));
             EXPECT_EQ(r.stableTargetFor(fader(0)), stable("app", "a"));
         },
         {"map"}},
        {"the same list twice notifies once; an empty list clears and notifies",
         [](ControlRegistry& r, NoticeLog&)
         {
             const std::vector<ControlRegistry::PositionalPair> pairs{{fader(0), stable("app", "a")},
                                                                      {fader(1), stable("app", "b")}};
             EXPECT_TRUE(r.setPositionalTargets(pairs));
             // Installing a map equal to the current one counts as success but sends no notice.
             // The same holds for the second empty list, so four calls give two notices.
             EXPECT_TRUE(r.setPositionalTargets(pairs));
             EXPECT_TRUE(r.setPositionalTargets({}));
             EXPECT_TRUE(r.setPositionalTargets({}));
             EXPECT_EQ(r.stableTargetFor(fader(0)), ControlAddress{});
         },
         {"map", "map"}},
    };

    for (const auto& scenario : scenarios)
    {
        ControlRegistry registry;
        NoticeLog log;
        // The log is added twice and a null listener once, for every scenario. Since the expected
        // lists hold each notice once, this also checks that a repeated listener counts once and
        // that null is ignored.
        registry.addListener(&log);
        registry.addListener(&log);
        registry.addListener(nullptr);
        scenario.run(registry, log);
        EXPECT_EQ(log.lines, scenario.notices) << scenario.name;
    }
}

TEST(ControlRegistry, AListenerRemovedDuringANoticeIsNotCalledForIt)
{
    ControlRegistry registry;
    NoticeLog first, second, late;
    // The hook runs while the registry is telling first, which was added before second. At that
    // moment second is still waiting for the notice and late is not in the list yet.
    first.onRegistered = [&]
    {
        registry.removeListener(&second);
        registry.addListener(&late);
    };
    registry.addListener(&first);
    registry.addListener(&second);
    registry.registerControl(placeholderAt(stable("app", "bank")));
    EXPECT_EQ(first.lines.size(), 1u);
    EXPECT_TRUE(second.lines.empty());
    EXPECT_TRUE(late.lines.empty()) << "added during the walk: told from the next notice on";
    // Without this the next notice would run the hook again and change the list once more.
    first.onRegistered = nullptr;
    registry.registerControl(placeholderAt(stable("app", "mode")));
    EXPECT_EQ(late.lines.size(), 1u);
}

TEST(ControlRegistry, SnapshotListsCopiesInAddressOrder)
{
    ControlRegistry registry;
    float value = 0.25f;
    registry.registerControl(ovra::test::testTargetOn(value, "pad.1", "volume"));
    registry.registerControl(placeholderAt(stable("app", "runStop")));
    registry.registerControl(placeholderAt(fader(2)));
    // Fader 2 comes out first though it was registered last: positional addresses sort before
    // stable ones, and then app comes before pad.1.
    const auto copies = registry.snapshot();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].address, fader(2));
    EXPECT_EQ(copies[1].address, stable("app", "runStop"));
    EXPECT_EQ(copies[2].address, stable("pad.1", "volume"));
    // The copy carries the setter along, so calling it changes the original float and not a value
    // inside the copy.
    copies[2].setter(0.75f);
    EXPECT_EQ(value, 0.75f) << "a copy drives the same target";
}

TEST(ControlRegistry, BuiltinPlaceholdersCoverTheFiftyOnePhysicalControls)
{
    ControlRegistry registry;
    NoticeLog log;
    registry.addListener(&log);
    registry.registerBuiltinControls();
    EXPECT_EQ(log.lines.size(), 51u);

    const auto all = registry.snapshot();
    ASSERT_EQ(all.size(), 51u);
    // The counts add up to 29 + 3 + 8 + 8 + 3 = 51. The families stand in the order the snapshot
    // sorts them, so this table can be read in step with it.
    const std::pair<ControlFamily, int> families[] = {{ControlFamily::button, 29},
                                                      {ControlFamily::transport, 3},
                                                      {ControlFamily::pad, 8},
                                                      {ControlFamily::fader, 8},
                                                      {ControlFamily::knob, 3}};
    size_t i = 0;
    // The index i runs on across the families while slot starts again at 0 for each, so a missing
    // or extra slot shifts the entries after it and shows up there.
    for (const auto& [family, count] : families)
        for (int slot = 0; slot < count; ++slot, ++i)
        {
            EXPECT_EQ(all[i].address, ControlAddress::positional(family, slot)) << i;
            // A placeholder can neither be set nor read; it describes the physical control, and a
            // target has to be mapped before anything happens.
            EXPECT_FALSE(all[i].setter || all[i].getter || all[i].fromNormalized || all[i].toNormalized)
                << i;
            EXPECT_EQ(all[i].steps, 0);
            EXPECT_EQ(all[i].skew, 1.0f);
        }

    // Samples of the differences between families. Faders and knobs are continuous from 0 to 127
    // and start at 64, while the buttons, transport keys and pads listed go from 0 to 1 and start
    // at 0.
    struct Expect
    {
        ControlAddress address;
        const char* label;
        ControlKind kind;
        float max;
        float defaultValue;
    } expected[] = {
        {ControlAddress::positional(ControlFamily::button, 0), "Bank", ControlKind::trigger, 1, 0},
        {ControlAddress::positional(ControlFamily::button, 5), "Tempo", ControlKind::momentary, 1, 0},
        {ControlAddress::positional(ControlFamily::button, 12), "Numpad 3", ControlKind::momentary, 1, 0},
        {ControlAddress::positional(ControlFamily::button, 19), "Mode", ControlKind::trigger, 1, 0},
        {ControlAddress::positional(ControlFamily::button, 20), "Song/Segment", ControlKind::toggle, 1, 0},
        {ControlAddress::positional(ControlFamily::button, 28), "Programming 8", ControlKind::momentary, 1,
         0},
        {ControlAddress::positional(ControlFamily::transport, 1), "Run/Stop", ControlKind::trigger, 1, 0},
        {ControlAddress::positional(ControlFamily::pad, 0), "Pad 1", ControlKind::momentary, 1, 0},
        {fader(7), "Fader 8", ControlKind::continuous, 127, 64},
        {ControlAddress::positional(ControlFamily::knob, 1), "Metronome Volume", ControlKind::continuous, 127,
         64},
    };
    for (const auto& e : expected)
    {
        const auto* d = registry.find(e.address);
        ASSERT_NE(d, nullptr) << e.label;
        EXPECT_EQ(d->label, e.label);
        EXPECT_EQ(d->kind, e.kind) << e.label;
        EXPECT_EQ(d->min, 0.0f);
        EXPECT_EQ(d->max, e.max) << e.label;
        EXPECT_EQ(d->defaultValue, e.defaultValue) << e.label;
        EXPECT_EQ(registry.resolve(e.address), nullptr) << "unmapped until a binder maps the slot";
    }
}

TEST(ControlDescriptor, NormalisedPositionsAndValues)
{
    ControlDescriptor d;
    d.kind = ControlKind::continuous;
    d.min = 0.0f;
    d.max = 127.0f;
    // A linear range: 64 of 127 is about 0.504. Values beyond either end are held at 1 or 0, so
    // 300 does not give a position above 1.
    EXPECT_FLOAT_EQ(ovra::normalisedPositionOf(d, 64.0f), 64.0f / 127.0f);
    EXPECT_EQ(ovra::normalisedPositionOf(d, 300.0f), 1.0f);
    EXPECT_EQ(ovra::normalisedPositionOf(d, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(ovra::valueAtNormalisedPosition(d, 0.5f), 63.5f);

    // Four steps leave three gaps. Position 0.5 is 1.5 gaps, which rounds to 2 and gives 127 * 2 /
    // 3 = 84.67, while 0.1 is 0.3 gaps and rounds down to the minimum.
    d.steps = 4; // 0, 42.33, 84.67, 127
    EXPECT_FLOAT_EQ(ovra::valueAtNormalisedPosition(d, 0.5f), 127.0f * 2.0f / 3.0f)
        << "1.5 rounds away from zero";
    EXPECT_FLOAT_EQ(ovra::valueAtNormalisedPosition(d, 0.1f), 0.0f);
    // A single step has no gaps to divide by, so every position gives the minimum.
    d.steps = 1;
    EXPECT_EQ(ovra::valueAtNormalisedPosition(d, 0.9f), 0.0f);
    d.steps = 0;

    // The skew is an exponent on the linear position: 63.5 is half the range, and 0.5 squared is
    // 0.25. The way back takes the root, so 0.25 leads to 63.5 again.
    d.skew = 2.0f;
    EXPECT_FLOAT_EQ(ovra::normalisedPositionOf(d, 63.5f), 0.25f);
    EXPECT_FLOAT_EQ(ovra::valueAtNormalisedPosition(d, 0.25f), 63.5f);

    // With equal ends the linear position would be 0 divided by 0, so the answer is set to 0
    // instead.
    d.min = d.max = 5.0f;
    EXPECT_EQ(ovra::normalisedPositionOf(d, 5.0f), 0.0f) << "an empty range";

    d.toNormalized = [](float v) { return v * 10.0f; };
    d.fromNormalized = [](float p) { return p + 100.0f; };
    // A custom map replaces range and skew altogether: 0.05 * 10 gives 0.5, though the range is
    // still empty and the skew still 2.
    EXPECT_EQ(ovra::normalisedPositionOf(d, 0.05f), 0.5f);
    EXPECT_EQ(ovra::normalisedPositionOf(d, 3.0f), 1.0f) << "custom maps are clamped too";
    // Position 2 is cut to 1 before the map adds 100. The result is not limited afterwards: 101
    // lies well outside the range, which is still 5 to 5.
    EXPECT_EQ(ovra::valueAtNormalisedPosition(d, 2.0f), 101.0f) << "the position is clamped first";
}
