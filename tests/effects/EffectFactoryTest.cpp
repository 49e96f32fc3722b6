/*
 * Pins down what the effect factory hands out for each type number, with the expected ids and
 * choice texts written out by hand so that a change in the effects shows as a mismatch. Two lookup
 * tables, one keyed by type and one by type and parameter index, feed the test that walks types 1
 * to 28. Other tests cover numbers that make nothing, the hosted type, a few named defaults and
 * the shared choice lists. One test also renders audio through a rig, comparing a run at defaults
 * with runs where a single parameter sits at an end of its range.
 */
#include "effects/EffectFactory.h"

#include "effects/EffectChoiceLists.h"
#include "effects/EffectTransportInfo.h"
#include "effects/EffectType.h"
#include "hosting/HostedEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <thread>
#include <vector>

namespace
{
// The parameter ids of every built-in type in their order: state files store values under
// them and presets and bindings name them, so they never change.
const std::map<int, juce::StringArray>& expectedIds()
{
    // A text's position in its list is the parameter index, so reordering entries fails the test
    // just as renaming does. There is no entry for 22, the number the hosted effect reports, and
    // at() throws on a missing key, so a caller has to skip that type first.
    static const std::map<int, juce::StringArray> ids{
        {1, {"gain"}},
        {2, {"amount"}},
        {3, {"width"}},
        {4, {"drive", "output"}},
        {5, {"bits"}},
        {6, {"downsample"}},
        {7, {"band1", "band2", "band3", "band4", "band5", "band6", "band7", "band8"}},
        {8, {"threshold", "ratio", "output", "mode", "attack", "release", "knee"}},
        {9, {"ceiling", "attack", "release"}},
        {10, {"threshold", "attack", "hold", "release", "range"}},
        {11, {"threshold", "ratio", "attack", "release"}},
        {12, {"rate", "depth", "delay", "feedback", "sync"}},
        {13, {"rate", "depth", "delay", "feedback", "sync"}},
        {14, {"rate", "depth", "feedback", "centre", "stages", "sync"}},
        {15, {"mode", "rate", "depth", "sensitivity", "resonance", "centre", "sync"}},
        {16, {"rate", "depth", "shape", "stereo", "sync"}},
        {17, {"mode", "time", "sync", "feedback", "tone", "wobble"}},
        {18, {"slice", "repeats", "smooth", "seed"}},
        {19, {"ir", "predelay", "size", "damping", "lowCut", "width", "dry", "wet"}},
        {20, {"noise", "crackle", "tone", "seed"}},
        {21, {"wowRate", "wowDepth", "flutterRate", "flutterDepth", "drift", "seed"}},
        {23, {"band1", "band2", "band3", "band4", "band5", "band6", "band7", "band8"}},
        {24, {"mode", "cutoff", "resonance"}},
        {25, {"threshold", "ratio", "knee", "attack", "release"}},
        {26, {"attack", "sustain", "output"}},
        {27, {"speed", "tracking", "wow", "hiss", "dropouts"}},
        {28, {"sub", "range", "drive", "tight"}},
    };
    return ids;
}

// The choice texts of every stepped parameter, by (type, index); the long lists are
// checked by their size and ends.
const std::map<std::pair<int, int>, juce::StringArray>& expectedChoices()
{
    // The index in each key counts from zero in the id order above: {17, 2} is the third id of
    // type 17, "sync". The seed lists of types 20 and 21 are left out here because they are
    // generated by seedTexts().
    const juce::StringArray shortSync{"Free", "1/1", "1/2", "1/4", "1/8", "1/16"};
    static const std::map<std::pair<int, int>, juce::StringArray> choices{
        {{8, 3}, {"Auto", "Manual"}},
        {{12, 4}, shortSync},
        {{13, 4}, shortSync},
        {{14, 4}, {"2", "4", "6", "8"}},
        {{14, 5}, shortSync},
        {{15, 0}, {"LFO", "Envelope"}},
        {{15, 6}, shortSync},
        {{16, 2}, {"Sine", "Triangle", "Square"}},
        {{16, 4}, {"Free", "1/1", "1/2", "1/4", "1/8", "1/8t", "1/16", "1/16t", "1/32", "1/32t"}},
        {{17, 0}, {"Digital", "Tape", "PingPong"}},
        {{17, 2}, {"Free", "1/2", "1/4", "1/8", "1/8t", "1/16", "1/16t", "1/32", "1/32t"}},
        {{18, 0}, {"1/4", "1/8", "1/8t", "1/16", "1/16t", "1/32", "1/32t"}},
        {{19, 0},
         {"Small Room", "Small Drum Room", "Nice Drum Room", "Cement Blocks 1", "Cement Blocks 2",
          "French Salon", "Chateau de Logne", "Milan Opera", "Wide Echo Hall", "Parking Garage",
          "Prehistoric Cave", "Rays", "On a Star", "Uni Spring", "Broken Spring", "Vintage Speaker 1",
          "Vintage Speaker 2", "Radio"}},
        {{19, 2}, {"25%", "50%", "75%", "100%"}},
        {{24, 0}, {"Low-pass", "High-pass", "Notch"}},
        {{27, 0}, {"SP", "LP", "EP"}},
    };
    return choices;
}

juce::StringArray seedTexts()
{
    juce::StringArray texts;
    // Starts at 1, so the text at index k reads k + 1: index 0 gives "1" and index 126 gives
    // "127".
    for (int k = 1; k <= 127; ++k)
        texts.add(juce::String(k));
    return texts;
}
} // namespace

TEST(EffectFactory, NumbersOutsideTheTableMakeNothing)
{
    // 0 and 29 lie directly below and above the range 1 to 28, so an off-by-one at either end of
    // the factory is caught.
    for (const int type : {0, 29, -1})
        EXPECT_EQ(ovra::createEffect(static_cast<ovra::EffectType>(type)), nullptr) << type;
}

TEST(EffectFactory, HostedPluginIsAnEmptyHostedEffect)
{
    auto effect = ovra::createEffect(ovra::EffectType::hostedPlugin);
    // The cast gives null for an effect of another class, and the assertion below stops the test
    // before the pointer is used. The effect variable keeps ownership; hosted only borrows.
    auto* hosted = dynamic_cast<ovra::HostedEffect*>(effect.get());
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->getType(), 22);
    EXPECT_EQ(hosted->getParamCount(), 0);
    EXPECT_TRUE(hosted->getParameterTable().empty());
    EXPECT_FALSE(hosted->isLoaded());
    EXPECT_FALSE(hosted->isLoading());
}

TEST(EffectFactory, EveryBuiltInTypeComesWithItsWholeTableAtDefaultsAndUnprepared)
{
    const auto seeds = seedTexts();
    for (int type = 1; type <= 28; ++type)
    {
        SCOPED_TRACE(type);
        if (type == ovra::hostedPluginEffectType)
            continue;
        auto effect = ovra::createEffect(static_cast<ovra::EffectType>(type));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getType(), type);
        // Nothing has called prepare or process yet, so this and the following checks read the
        // values the effect was constructed with.
        EXPECT_EQ(effect->getSampleRate(), 44100.0);
        EXPECT_EQ(effect->getMix(), 1.0f);
        EXPECT_EQ(effect->getInstanceId(), 0);
        const bool keyed = type == ovra::effectTypeNumber(ovra::EffectType::gate) ||
                           type == ovra::effectTypeNumber(ovra::EffectType::ducker);
        EXPECT_EQ(effect->usesSidechain(), keyed) << "only gate and ducker take a key";
        EXPECT_EQ(effect->getMeterDb(), -120.0f);
        EXPECT_TRUE(effect->getStateBlob().isEmpty());

        const auto& ids = expectedIds().at(type);
        const auto& table = effect->getParameterTable();
        // An assertion rather than an expectation, because the loop below pairs table entry i with
        // id i and means nothing once the sizes differ.
        ASSERT_EQ(static_cast<int>(table.size()), ids.size());
        EXPECT_EQ(effect->getParamCount(), ids.size());
        for (size_t i = 0; i < table.size(); ++i)
        {
            const auto& d = table[i];
            SCOPED_TRACE(d.id);
            EXPECT_EQ(d.id, ids[static_cast<int>(i)]) << "the id a state file stores the value under";
            // What a page shows and a knob or binding moves through: a name, a range and a
            // default inside it, at which the effect starts.
            EXPECT_TRUE(d.name.isNotEmpty());
            EXPECT_LT(d.minValue, d.maxValue);
            EXPECT_GE(d.defaultValue, d.minValue);
            EXPECT_LE(d.defaultValue, d.maxValue);
            // The finite check is needed beside the comparison, since infinity is also greater
            // than zero.
            EXPECT_TRUE(std::isfinite(d.skew) && d.skew > 0.0f);
            EXPECT_TRUE(d.automatable);
            EXPECT_EQ(effect->getValue(static_cast<int>(i)), d.defaultValue);

            const auto key = std::make_pair(type, static_cast<int>(i));
            // The type has to be tested as well as the id: type 18 also has a parameter called
            // "seed", but it is expected to have no choice texts and so must fall through to the
            // last branch.
            const bool isSeed = (type == 20 || type == 21) && d.id == "seed";
            if (isSeed)
                EXPECT_EQ(d.choices, seeds);
            else if (expectedChoices().count(key) > 0)
                EXPECT_EQ(d.choices, expectedChoices().at(key));
            else
                EXPECT_TRUE(d.choices.isEmpty());
            if (!d.choices.isEmpty())
            {
                // The range counts both ends. Type 14's "stages" has four texts, so its maximum
                // must lie 3 above its minimum: 3 + 1 = 4.
                EXPECT_EQ(d.choices.size(), static_cast<int>(d.maxValue - d.minValue) + 1)
                    << "one text per whole value";
            }
        }
    }
}

// Every built-in effect does something a user hears: moving one of its parameters to an end
// of its range changes what comes out of it (a stereo tone with a key and a playing transport in).
TEST(EffectFactory, EveryBuiltInTypeHasAParameterThatChangesWhatComesOut)
{
    const ovra::EffectTransportInfo playing{120.0, 0.0, true};
    for (int type = 1; type <= ovra::numEffectTypes; ++type)
    {
        if (type == ovra::hostedPluginEffectType)
            continue;
        SCOPED_TRACE(ovra::effectIdFromType(type));
        // Builds a new rig for each call, so no tail or setting carries over from one render to
        // the next. A parameter of -1 leaves every value at its default.
        const auto render = [&](int parameter, float value)
        {
            ovra::test::BuiltinEffectRig rig(static_cast<ovra::EffectType>(type));
            rig.transport = &playing;
            if (parameter >= 0)
                rig.set(rig.effect->getParameterTable()[static_cast<size_t>(parameter)].id, value);
            auto left = rig.sine(220.0, 0.4f, 0.25);
            const auto right = rig.sine(330.0, 0.3f, 0.25);
            const auto key = rig.sine(3.0, 0.9f, 0.25);
            // Adds a second, faster tone to the left channel only: 0.7 radians per sample is one
            // cycle in about 9 samples. This gives effects that act on high frequencies or on the
            // difference between channels something to work with.
            for (size_t i = 0; i < left.size(); ++i)
                left[i] += 0.2f * static_cast<float>(std::sin(0.7 * static_cast<double>(i)));
            std::vector<float> rightOut;
            auto out = rig.run(left, &right, &rightOut, &key);
            // Right is appended to left so that one comparison covers both channels, and a change
            // in either counts.
            out.insert(out.end(), rightOut.begin(), rightOut.end());
            return out;
        };
        const auto atDefaults = render(-1, 0.0f);
        // Takes a copy of the table, because the temporary effect it comes from is destroyed at
        // the end of this statement.
        const auto table = ovra::createEffect(static_cast<ovra::EffectType>(type))->getParameterTable();
        juce::String audible;
        // The break further down leaves only the inner loop; the isEmpty condition here is what
        // ends the search once a parameter has been found. An end equal to the default is skipped,
        // as it would only repeat the baseline settings. The vectors are compared exactly, so a
        // single differing sample is enough.
        for (size_t p = 0; p < table.size() && audible.isEmpty(); ++p)
            for (const float end : {table[p].minValue, table[p].maxValue})
                if (end != table[p].defaultValue && render(static_cast<int>(p), end) != atDefaults)
                {
                    audible = table[p].id;
                    break;
                }
        EXPECT_TRUE(audible.isNotEmpty()) << "no parameter changes the sound";
    }
}

TEST(EffectFactory, NamedDefaultsReadAsTheirChoiceTexts)
{
    auto compressor = ovra::createEffect(ovra::EffectType::qorx160Compressor);
    // In id order: threshold -12, ratio 4, output 0, mode 0, attack 10, release 100, knee 0. Mode
    // 0 picks the first choice text, "Auto".
    const float compressorDefaults[] = {-12, 4, 0, 0, 10, 100, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(compressor->getValue(i), compressorDefaults[i]) << i;

    auto reverb = ovra::createEffect(ovra::EffectType::reverb);
    EXPECT_EQ(reverb->getParameterTable()[0].choices[5], "French Salon");
    // The stored value is used directly as an index into the texts; "Nice Drum Room" is at index
    // 2, so the default must be 2.
    EXPECT_EQ(reverb->getParameterTable()[0].choices[static_cast<int>(reverb->getValue(0))],
              "Nice Drum Room");

    auto delay = ovra::createEffect(ovra::EffectType::delay);
    EXPECT_EQ(delay->getParameterTable()[2].choices[1], "1/2") << "the delay's sync has no 1/1";
    auto chorus = ovra::createEffect(ovra::EffectType::chorus);
    // The same stored value 1 reads "1/1" here but "1/2" in the delay, so the two sync lists
    // cannot be swapped for one another.
    EXPECT_EQ(chorus->getParameterTable()[4].choices[1], "1/1");

    auto vinyl = ovra::createEffect(ovra::EffectType::vinyl);
    EXPECT_EQ(vinyl->getParameterTable()[3].choices[0], "1");
    EXPECT_EQ(vinyl->getParameterTable()[3].choices[126], "127");
}

TEST(EffectFactory, SharedListsAreBuiltOnceEvenUnderConcurrentFirstUse)
{
    // Sized before the threads start, so the vector never reallocates and each thread writes only
    // its own element without a lock.
    std::vector<const juce::StringArray*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index t is captured by value; by reference, a thread could read it after the loop had
    // moved on.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = &ovra::tapeWobbleSeedTexts(); });
    // Joining makes the writes visible to this thread, so the pointers may be read only after this
    // loop.
    for (auto& thread : threads)
        thread.join();
    // Compares addresses, not contents: eight equal copies would fail, since every caller must get
    // the same object.
    for (const auto* list : seen)
        EXPECT_EQ(list, seen[0]);
    EXPECT_EQ(seen[0]->size(), 127);
    EXPECT_NE(&ovra::vinylSeedTexts(), &ovra::tapeWobbleSeedTexts()) << "a list of its own";
    // The two seed lists hold equal texts although the line above requires them to be separate
    // objects.
    EXPECT_EQ(ovra::vinylSeedTexts(), ovra::tapeWobbleSeedTexts());
    EXPECT_EQ(&ovra::reverbRoomNames(), &ovra::reverbRoomNames());
    EXPECT_EQ(ovra::reverbRoomNames().size(), 18);
}
