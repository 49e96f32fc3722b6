#include "effects/EffectFactory.h"

#include "effects/EffectChoiceLists.h"
#include "hosting/HostedEffect.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace
{
struct Row
{
    const char* id;
    const char* name;
    float minValue;
    float maxValue;
    float defaultValue;
    const char* unit;
    float skew;
};

// The parameter table of every built-in type, as the effect pages and state files know it.
const std::map<int, std::vector<Row>>& expectedTables()
{
    static const std::map<int, std::vector<Row>> tables{
        {1, {{"gain", "Gain", -60, 24, 0, "dB", 1}}},
        {2, {{"amount", "Amount", 0, 1, 1, "", 1}}},
        {3, {{"width", "Width", 0, 2, 1, "", 1}}},
        {4, {{"drive", "Drive", 0, 48, 0, "dB", 1}, {"output", "Output", -24, 24, 0, "dB", 1}}},
        {5, {{"bits", "Bits", 1, 16, 12, "bit", 1}}},
        {6, {{"downsample", "Downsample", 1, 64, 1, "x", 1}}},
        {7,
         {{"band1", "63 Hz", -15, 15, 0, "dB", 1},
          {"band2", "125 Hz", -15, 15, 0, "dB", 1},
          {"band3", "250 Hz", -15, 15, 0, "dB", 1},
          {"band4", "500 Hz", -15, 15, 0, "dB", 1},
          {"band5", "1 kHz", -15, 15, 0, "dB", 1},
          {"band6", "2 kHz", -15, 15, 0, "dB", 1},
          {"band7", "4 kHz", -15, 15, 0, "dB", 1},
          {"band8", "8 kHz", -15, 15, 0, "dB", 1}}},
        {8,
         {{"threshold", "Threshold", -40, 0, -12, "dB", 1},
          {"ratio", "Ratio", 1, 40, 4, ":1", 0.27f},
          {"output", "Output", -20, 20, 0, "dB", 1},
          {"mode", "Mode", 0, 1, 0, "", 1},
          {"attack", "Attack", 0.1f, 200, 10, "ms", 0.23f},
          {"release", "Release", 5, 1000, 100, "ms", 0.3f},
          {"knee", "Knee", 0, 24, 0, "dB", 1}}},
        {9,
         {{"ceiling", "Ceiling", -24, 0, -0.3f, "dB", 1},
          {"attack", "Attack", 0.05f, 10, 1, "ms", 0.3f},
          {"release", "Release", 1, 500, 50, "ms", 0.35f}}},
        {10,
         {{"threshold", "Threshold", -80, 0, -40, "dB", 1},
          {"attack", "Attack", 0.05f, 50, 1, "ms", 0.3f},
          {"hold", "Hold", 0, 500, 10, "ms", 0.3f},
          {"release", "Release", 5, 2000, 100, "ms", 0.3f},
          {"range", "Range", -80, 0, -80, "dB", 1}}},
        {11,
         {{"threshold", "Threshold", -60, 0, -30, "dB", 1},
          {"ratio", "Ratio", 1, 20, 8, ":1", 0.4f},
          {"attack", "Attack", 0.1f, 200, 5, "ms", 0.3f},
          {"release", "Release", 10, 1000, 200, "ms", 0.3f}}},
        {12,
         {{"rate", "Rate", 0.01f, 10, 0.5f, "Hz", 0.3f},
          {"depth", "Depth", 0, 100, 50, "%", 1},
          {"delay", "Delay", 5, 40, 15, "ms", 1},
          {"feedback", "Feedback", 0, 95, 0, "%", 1},
          {"sync", "Sync", 0, 5, 0, "", 1}}},
        {13,
         {{"rate", "Rate", 0.01f, 10, 0.3f, "Hz", 0.3f},
          {"depth", "Depth", 0, 100, 70, "%", 1},
          {"delay", "Delay", 0.1f, 10, 2, "ms", 0.5f},
          {"feedback", "Feedback", -95, 95, 50, "%", 1},
          {"sync", "Sync", 0, 5, 0, "", 1}}},
        {14,
         {{"rate", "Rate", 0.01f, 10, 0.4f, "Hz", 0.3f},
          {"depth", "Depth", 0, 100, 70, "%", 1},
          {"feedback", "Feedback", 0, 95, 40, "%", 1},
          {"centre", "Centre", 200, 2000, 800, "Hz", 0.5f},
          {"stages", "Stages", 0, 3, 1, "", 1},
          {"sync", "Sync", 0, 5, 0, "", 1}}},
        {15,
         {{"mode", "Mode", 0, 1, 0, "", 1},
          {"rate", "Rate", 0.01f, 10, 1.5f, "Hz", 0.3f},
          {"depth", "Depth", 0, 100, 70, "%", 1},
          {"sensitivity", "Sensitivity", 0, 100, 50, "%", 1},
          {"resonance", "Resonance", 0.3f, 20, 4, "Q", 0.4f},
          {"centre", "Centre", 200, 2000, 600, "Hz", 0.5f},
          {"sync", "Sync", 0, 5, 0, "", 1}}},
        {16,
         {{"rate", "Rate", 0.05f, 20, 5, "Hz", 0.3f},
          {"depth", "Depth", 0, 100, 50, "%", 1},
          {"shape", "Shape", 0, 2, 0, "", 1},
          {"stereo", "Stereo", 0, 100, 0, "%", 1},
          {"sync", "Sync", 0, 9, 0, "", 1}}},
        {17,
         {{"mode", "Mode", 0, 2, 1, "", 1},
          {"time", "Time", 1, 2000, 350, "ms", 0.3f},
          {"sync", "Sync", 0, 8, 0, "", 1},
          {"feedback", "Feedback", 0, 95, 40, "%", 1},
          {"tone", "Tone", 0, 100, 60, "%", 1},
          {"wobble", "Wobble", 0, 100, 25, "%", 1}}},
        {18,
         {{"slice", "Slice", 0, 6, 3, "", 1},
          {"repeats", "Repeats", 1, 16, 4, "", 1},
          {"smooth", "Smooth", 0, 100, 20, "%", 1},
          {"seed", "Seed", 0, 127, 0, "", 1}}},
        {19,
         {{"ir", "IR", 0, 17, 2, "", 1},
          {"predelay", "Predelay", 0, 200, 0, "ms", 1},
          {"size", "Size", 0, 3, 3, "", 1},
          {"damping", "Damping", 0, 100, 50, "%", 1},
          {"lowCut", "Low Cut", 0, 100, 0, "%", 1},
          {"width", "Width", 0, 100, 100, "%", 1},
          {"dry", "Dry", 0, 100, 100, "%", 1},
          {"wet", "Wet", 0, 100, 35, "%", 1}}},
        {20,
         {{"noise", "Noise", 0, 100, 35, "%", 1},
          {"crackle", "Crackle", 0, 100, 40, "%", 1},
          {"tone", "Tone", 500, 12000, 4500, "Hz", 0.3f},
          {"seed", "Seed", 1, 127, 1, "", 1}}},
        {21,
         {{"wowRate", "Wow Rate", 0.1f, 4, 0.8f, "Hz", 1},
          {"wowDepth", "Wow", 0, 100, 35, "%", 1},
          {"flutterRate", "Flutter Rate", 4, 15, 7, "Hz", 1},
          {"flutterDepth", "Flutter", 0, 100, 20, "%", 1},
          {"drift", "Drift", 0, 100, 15, "%", 1},
          {"seed", "Seed", 1, 127, 1, "", 1}}},
        {23,
         {{"band1", "63 Hz", -12, 12, 0, "dB", 1},
          {"band2", "125 Hz", -12, 12, 0, "dB", 1},
          {"band3", "250 Hz", -12, 12, 0, "dB", 1},
          {"band4", "500 Hz", -12, 12, 0, "dB", 1},
          {"band5", "1 kHz", -12, 12, 0, "dB", 1},
          {"band6", "2 kHz", -12, 12, 0, "dB", 1},
          {"band7", "4 kHz", -12, 12, 0, "dB", 1},
          {"band8", "8 kHz", -12, 12, 0, "dB", 1}}},
        {24,
         {{"mode", "Mode", 0, 2, 0, "", 1},
          {"cutoff", "Cutoff", 20, 20000, 1000, "Hz", 0.25f},
          {"resonance", "Resonance", 0.5f, 12, 0.707f, "Q", 0.4f}}},
        {25,
         {{"threshold", "Threshold", -100, 0, -40, "dB", 1},
          {"ratio", "Ratio", 1, 20, 2, ":1", 1},
          {"knee", "Knee", 0, 40, 30, "dB", 1},
          {"attack", "Attack", 0, 99, 20, "", 1},
          {"release", "Release", 0, 99, 20, "", 1}}},
        {26,
         {{"attack", "Attack", -100, 100, 0, "%", 1},
          {"sustain", "Sustain", -100, 100, 0, "%", 1},
          {"output", "Output", -12, 12, 0, "dB", 1}}},
        {27,
         {{"speed", "Speed", 0, 2, 0, "", 1},
          {"tracking", "Tracking", 0, 10, 3, "", 1},
          {"wow", "Wow", 0, 10, 3, "", 1},
          {"hiss", "Hiss", 0, 10, 0, "", 1},
          {"dropouts", "Dropouts", 0, 10, 2, "", 1}}},
        {28,
         {{"sub", "Sub", 0, 10, 5, "", 1},
          {"range", "Range", 40, 160, 100, "Hz", 1},
          {"drive", "Drive", 0, 10, 2, "", 1},
          {"tight", "Tight", 0, 10, 5, "", 1}}},
    };
    return tables;
}

// The choice texts of every stepped parameter, by (type, index); the long lists are
// checked by their size and ends.
const std::map<std::pair<int, int>, juce::StringArray>& expectedChoices()
{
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
    for (int k = 1; k <= 127; ++k)
        texts.add(juce::String(k));
    return texts;
}
} // namespace

TEST(EffectFactory, NumbersOutsideTheTableMakeNothing)
{
    for (const int type : {0, 29, -1})
        EXPECT_EQ(ovra::createEffect(static_cast<ovra::EffectType>(type)), nullptr) << type;
}

TEST(EffectFactory, HostedPluginIsAnEmptyHostedEffect)
{
    auto effect = ovra::createEffect(ovra::EffectType::hostedPlugin);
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
        if (type == 22)
            continue;
        auto effect = ovra::createEffect(static_cast<ovra::EffectType>(type));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getType(), type);
        EXPECT_EQ(effect->getSampleRate(), 44100.0);
        EXPECT_EQ(effect->getMix(), 1.0f);
        EXPECT_EQ(effect->getInstanceId(), 0);
        EXPECT_EQ(effect->usesSidechain(), type == 10 || type == 11) << "only gate and ducker take a key";
        EXPECT_EQ(effect->getMeterDb(), -120.0f);
        EXPECT_TRUE(effect->getStateBlob().isEmpty());

        const auto& rows = expectedTables().at(type);
        const auto& table = effect->getParameterTable();
        ASSERT_EQ(table.size(), rows.size());
        EXPECT_EQ(effect->getParamCount(), static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
        {
            SCOPED_TRACE(rows[i].id);
            const auto& d = table[i];
            EXPECT_EQ(d.id, rows[i].id);
            EXPECT_EQ(d.name, rows[i].name);
            EXPECT_EQ(d.minValue, rows[i].minValue);
            EXPECT_EQ(d.maxValue, rows[i].maxValue);
            EXPECT_EQ(d.defaultValue, rows[i].defaultValue);
            EXPECT_EQ(d.unit, rows[i].unit);
            EXPECT_EQ(d.skew, rows[i].skew);
            EXPECT_TRUE(d.automatable);
            EXPECT_EQ(effect->getValue(static_cast<int>(i)), rows[i].defaultValue);

            const auto key = std::make_pair(type, static_cast<int>(i));
            const bool isSeed = (type == 20 || type == 21) && d.id == "seed";
            if (isSeed)
                EXPECT_EQ(d.choices, seeds);
            else if (expectedChoices().count(key) > 0)
                EXPECT_EQ(d.choices, expectedChoices().at(key));
            else
                EXPECT_TRUE(d.choices.isEmpty());
            if (!d.choices.isEmpty())
            {
                EXPECT_EQ(d.choices.size(), static_cast<int>(d.maxValue - d.minValue) + 1)
                    << "one text per whole value";
            }
        }
    }
}

TEST(EffectFactory, NamedDefaultsReadAsTheirChoiceTexts)
{
    auto compressor = ovra::createEffect(ovra::EffectType::qorx160Compressor);
    const float compressorDefaults[] = {-12, 4, 0, 0, 10, 100, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(compressor->getValue(i), compressorDefaults[i]) << i;

    auto reverb = ovra::createEffect(ovra::EffectType::reverb);
    EXPECT_EQ(reverb->getParameterTable()[0].choices[5], "French Salon");
    EXPECT_EQ(reverb->getParameterTable()[0].choices[static_cast<int>(reverb->getValue(0))],
              "Nice Drum Room");

    auto delay = ovra::createEffect(ovra::EffectType::delay);
    EXPECT_EQ(delay->getParameterTable()[2].choices[1], "1/2") << "the delay's sync has no 1/1";
    auto chorus = ovra::createEffect(ovra::EffectType::chorus);
    EXPECT_EQ(chorus->getParameterTable()[4].choices[1], "1/1");

    auto vinyl = ovra::createEffect(ovra::EffectType::vinyl);
    EXPECT_EQ(vinyl->getParameterTable()[3].choices[0], "1");
    EXPECT_EQ(vinyl->getParameterTable()[3].choices[126], "127");
}

TEST(EffectFactory, SharedListsAreBuiltOnceEvenUnderConcurrentFirstUse)
{
    std::vector<const juce::StringArray*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = &ovra::tapeWobbleSeedTexts(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* list : seen)
        EXPECT_EQ(list, seen[0]);
    EXPECT_EQ(seen[0]->size(), 127);
    EXPECT_NE(&ovra::vinylSeedTexts(), &ovra::tapeWobbleSeedTexts()) << "a list of its own";
    EXPECT_EQ(ovra::vinylSeedTexts(), ovra::tapeWobbleSeedTexts());
    EXPECT_EQ(&ovra::reverbRoomNames(), &ovra::reverbRoomNames());
    EXPECT_EQ(ovra::reverbRoomNames().size(), 18);
}
