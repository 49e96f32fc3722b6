#pragma once

#include "dsp/SectionHistory.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace ovra
{

// The fixed-response output low-pass of one voice channel: four presets, each two analogue
// sections (a pole pair and a zero pair, unity gain at DC) mapped by the bilinear transform.
// Brightness moves every pole and zero frequency together. Audio thread; no allocation.
class ChebyshevStage
{
public:
    static constexpr int numPresets = 4;

    struct AnalogueSection
    {
        double poleHz;
        double poleQ;
        double zeroHz;
        double zeroQ;
    };

    struct Section : SectionHistory
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    // Rows 1..4 of the preset table (index 0 is preset 1).
    static const std::array<std::array<AnalogueSection, 2>, numPresets>& presetTable();

    ChebyshevStage() { prepare(44100.0); }

    // Stores the rate, clears both sections and forgets the last design; designs at once when
    // a preset is active.
    void prepare(double sampleRate);

    void clearState();
    void setPreset(int preset);
    void setBrightness(double brightness);
    void updateCoefficients();

    float processSample(float x)
    {
        if (!mEnabled)
            return x;
        return runSection(mSections[1], runSection(mSections[0], x));
    }

    // left.processSample and right.processSample on each sample of the two channels, in
    // place; with both stages enabled the two channels run side by side.
    static void processPair(ChebyshevStage& left, ChebyshevStage& right, float* leftSamples,
                            float* rightSamples, int numSamples);

    bool isEnabled() const { return mEnabled; }
    int32_t preset() const { return mPreset; }
    double brightness() const { return mBrightness; }
    const Section& section(int index) const { return mSections[static_cast<size_t>(index)]; }

private:
    static float runSection(Section& s, float x)
    {
        return s.advance(x, s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2);
    }

    void updateIfChanged();

    std::array<Section, 2> mSections{};
    double mSampleRate = 44100.0;
    int32_t mPreset = 0;
    double mBrightness = 1.0;
    bool mEnabled = false;
    int32_t mLastPreset = 0;
    double mLastBrightness = -1.0;
    double mLastRate = 0.0;
};

} // namespace ovra
