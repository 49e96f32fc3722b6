/*
 * Estimates a tempo in two ways from the same onset curve and reconciles them. Frame levels become
 * onset strengths, which feed both a histogram of the intervals between onset peaks and an
 * autocorrelation whose peaks are lags in frames. detectTempo turns the strongest lag into a
 * tempo, lets the histogram confirm a half or double of it, and folds the outcome into the allowed
 * BPM range. A stage without evidence returns zero or an empty value, and the result is written
 * only in the last step, so a failed detection leaves it as it came.
 */
#include "dsp/TempoDetection.h"

#include "realtime/SampleRateRange.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// With the default limits the histogram spans 60 to 400 BPM, so one bin covers 1.7 BPM.
constexpr int kHistogramBins = 200;
constexpr int kMaxCandidates = 4;
// These two bound the loops of foldTempo: halving infinity gives infinity again, so that loop
// would not end without a cap.
constexpr int kMaxFoldings = 16;
constexpr int kMaxHalvings = 8;

// The lag counts onset frames, not samples.
struct AcfPeak
{
    int lag;
    float value;
};

// The margin of 0.1 applies to the ratio: a main tempo of 120 accepts 48 to 72 as its half and 228
// to 252 as its double. mainTempo must be positive, which the caller has checked.
bool isOctaveRelated(double tempo, double mainTempo)
{
    if (!(tempo > 0.0))
        return false;
    const double ratio = tempo / mainTempo;
    return std::abs(ratio - 0.5) < 0.1 || std::abs(ratio - 2.0) < 0.1;
}

// Returns 0 when there is no estimate. The peaks must be in strictly ascending order, or an
// interval of zero would be divided by.
double histogramTempo(const std::vector<int>& peaks, double framesPerMinute, const AnalysisSettings& settings)
{
    if (peaks.size() < 4)
        return 0.0;
    const double low = settings.minBpm;
    // Going up to twice maxBpm matches the shortest lag that detectTempo searches, so both
    // estimates can see a doubled tempo.
    const double high = 2.0 * settings.maxBpm;
    std::vector<double> tempos;
    for (size_t m = 1; m < peaks.size(); ++m)
    {
        const double t = framesPerMinute / static_cast<double>(peaks[m] - peaks[m - 1]);
        if (t >= low && t <= high)
            tempos.push_back(t);
    }
    if (tempos.empty())
        return 0.0;

    const double span = high - low;
    std::vector<float> histogram(kHistogramBins, 0.0f);
    for (const double t : tempos)
    {
        // By default 120 BPM gives 60 / 340 * 200 = 35.3, hence bin 35. The check below drops NaN
        // as well as a tempo exactly at the upper limit, which would land on bin 200.
        const double position = (t - low) / span * kHistogramBins;
        if (!(position >= 0.0 && position < kHistogramBins))
            continue;
        const int bin = static_cast<int>(position);
        // Half votes for the neighbours let tempos that fall either side of a bin edge support
        // each other.
        histogram[static_cast<size_t>(bin)] += 1.0f;
        if (bin > 0)
            histogram[static_cast<size_t>(bin - 1)] += 0.5f;
        if (bin < kHistogramBins - 1)
            histogram[static_cast<size_t>(bin + 1)] += 0.5f;
    }
    // On a tie the first maximum wins, which is the slower tempo.
    const auto top = std::max_element(histogram.begin(), histogram.end());
    const int index = static_cast<int>(top - histogram.begin());
    const double centre = (index + 0.5) / kHistogramBins * span + low;

    // Averaging the raw tempos within 5 percent of the winning bin gives a finer answer than the
    // bin width. Bin 35 has its centre at 120.35, so tempos from about 114.3 to 126.4 take part.
    double sum = 0.0;
    int used = 0;
    for (const double t : tempos)
    {
        if (std::abs(t - centre) <= 0.05 * centre)
        {
            sum += t;
            ++used;
        }
    }
    return used > 0 ? sum / used : centre;
}

// Whole lags are coarse: at 44.1 kHz and a hop of 512, lag 43 means 120.2 BPM and lag 44 means
// 117.5. The peak is therefore placed between lags; the first and last lag lack a neighbour and
// come back unrefined.
double refinedLag(const std::vector<float>& acf, int lag)
{
    const int length = static_cast<int>(acf.size());
    if (lag > 0 && lag < length - 1)
    {
        const double y0 = acf[static_cast<size_t>(lag - 1)];
        const double y1 = acf[static_cast<size_t>(lag)];
        const double y2 = acf[static_cast<size_t>(lag + 1)];
        // This fits a triangle with equal slopes, the steeper side giving the slope. Values 0.6,
        // 0.9, 0.8 give den 0.3 and delta 0.1 / 0.3, so the peak moves a third of a lag to the
        // right.
        const double den = y1 - std::min(y0, y2);
        if (den >= 1e-12)
        {
            const double delta = (y2 - y0) * 0.5 / den;
            if (std::abs(delta) <= 1.0)
                return lag + delta;
        }
    }
    return lag;
}
// Each frame's level: its RMS plus half the RMS of its sample-to-sample differences.
std::vector<float> tempoFrameLevels(const float* x, int n, int hop, int frame, int count)
{
    std::vector<float> level(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
    {
        const long long start = static_cast<long long>(k) * hop;
        const long long end = std::min<long long>(start + frame, n);
        double sumSq = 0.0, sumDiff = 0.0;
        for (long long i = start; i < end; ++i)
        {
            sumSq += static_cast<double>(x[i]) * x[i];
            // Differences stay inside the frame, so a frame's level does not depend on the sample
            // after it.
            if (i < start + frame - 1 && i + 1 < n)
            {
                const float d = x[i + 1] - x[i];
                sumDiff += static_cast<double>(d) * d;
            }
        }
        // The difference term grows with high-frequency content, so a bright attack raises the
        // level more than a dull sound of equal RMS.
        level[static_cast<size_t>(k)] =
            static_cast<float>(std::sqrt(sumDiff / frame) * 0.5 + std::sqrt(sumSq / frame));
    }
    return level;
}

// The onset strength of every frame (the level's rise), scaled to a largest of 1; empty when no
// onset stands out of the mean level.
std::vector<float> tempoOnsets(const std::vector<float>& level, const AnalysisSettings& settings)
{
    const int count = static_cast<int>(level.size());
    std::vector<float> onset(static_cast<size_t>(count), 0.0f);
    double levelSum = 0.0;
    for (int k = 0; k < count; ++k)
    {
        levelSum += level[static_cast<size_t>(k)];
        if (k > 0)
            onset[static_cast<size_t>(k)] =
                std::max(level[static_cast<size_t>(k)] - level[static_cast<size_t>(k - 1)], 0.0f);
    }
    // The level list must not be empty, for this division and for the dereferenced maximum below;
    // detectTempo passes at least 20 frames.
    const float meanLevel = static_cast<float>(levelSum / count);
    const float maxOnset = *std::max_element(onset.begin(), onset.end());
    // With the default significance of 0.5, a mean level of 0.2 needs a largest rise of at least
    // 0.1.
    if (maxOnset <= 1e-9f || meanLevel * settings.onsetSignificance > maxOnset)
        return {};
    for (float& value : onset)
        value /= maxOnset;
    return onset;
}

// The frames whose onset is a local peak above the median plus the threshold.
std::vector<int> tempoOnsetPeaks(const std::vector<float>& onset, const AnalysisSettings& settings)
{
    const int count = static_cast<int>(onset.size());
    std::vector<float> sorted = onset;
    // nth_element reorders its input, hence the copy; onset must keep its time order for the peak
    // search.
    std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.end());
    const float threshold = sorted[static_cast<size_t>(count / 2)] + settings.onsetThreshold;
    std::vector<int> peaks;
    for (int l = 1; l <= count - 2; ++l)
    {
        const float v = onset[static_cast<size_t>(l)];
        // Strict comparisons mean that a plateau yields no peak and that two peaks are never
        // adjacent, so intervals are at least two frames.
        if (v > threshold && v > onset[static_cast<size_t>(l - 1)] && v > onset[static_cast<size_t>(l + 1)])
            peaks.push_back(l);
    }
    return peaks;
}

// The onsets' autocorrelation at lags 0 .. lags - 1, each normalised by its overlap.
std::vector<float> onsetAutocorrelation(const std::vector<float>& onset, int lags)
{
    const int count = static_cast<int>(onset.size());
    double energy = 0.0;
    for (const float v : onset)
        energy += static_cast<double>(v) * v;
    const double meanEnergy = energy / count;
    std::vector<float> acf(static_cast<size_t>(lags), 0.0f);
    if (meanEnergy >= 1e-6)
    {
        for (int m = 0; m < lags; ++m)
        {
            double sum = 0.0;
            for (int i = 0; i < count - m; ++i)
                sum += static_cast<double>(onset[static_cast<size_t>(i)]) * onset[static_cast<size_t>(i + m)];
            // Dividing by the overlap stops long lags from looking weak merely because fewer
            // products are summed. Values can exceed 1: unit onsets at frames 1, 4 and 7 of 8 give
            // lag 3 a mean product of 2 / 5 against a mean energy of 3 / 8, about 1.07.
            acf[static_cast<size_t>(m)] = static_cast<float>(sum / ((count - m) * meanEnergy));
        }
    }
    return acf;
}

// The autocorrelation's peaks from minLag on (above the floor and above three lags either side),
// strongest first.
std::vector<AcfPeak> autocorrelationPeaks(const std::vector<float>& acf, int minLag,
                                          const AnalysisSettings& settings)
{
    const int lags = static_cast<int>(acf.size());
    std::vector<AcfPeak> acfPeaks;
    for (int m = minLag; m < lags; ++m)
    {
        const float v = acf[static_cast<size_t>(m)];
        if (!(v > settings.acfPeakMin))
            continue;
        bool isPeak = true;
        for (int d = 1; d <= 3 && isPeak; ++d)
        {
            // Lags below minLag still count as neighbours, so the slope falling away from lag 0 is
            // not taken for a peak. Neighbours beyond either end are ignored.
            if (m - d >= 0 && !(v > acf[static_cast<size_t>(m - d)]))
                isPeak = false;
            if (m + d < lags && !(v > acf[static_cast<size_t>(m + d)]))
                isPeak = false;
        }
        if (isPeak)
            acfPeaks.push_back({m, v});
    }
    // The stable sort keeps the shorter lag, and so the faster tempo, first among equal strengths.
    std::stable_sort(acfPeaks.begin(), acfPeaks.end(),
                     [](const AcfPeak& a, const AcfPeak& b) { return a.value > b.value; });
    return acfPeaks;
}
} // namespace

double chooseTempoCandidate(const std::vector<TempoCandidate>& candidates, const AnalysisSettings& settings,
                            double mainTempo, float mainStrength, double histogramTempo)
{
    if (mainTempo <= 0.0 || histogramTempo <= 0.0 || candidates.empty())
        return mainTempo;
    const float need = settings.candidateRatio * mainStrength;
    auto agrees = [&](double tempo) { return std::abs(histogramTempo - tempo) <= settings.tolerance; };
    auto preferred = [&](double tempo)
    { return tempo >= settings.preferredLow && tempo <= settings.preferredHigh; };

    if (agrees(mainTempo))
    {
        for (const TempoCandidate& c : candidates)
            if (isOctaveRelated(c.tempo, mainTempo) && agrees(c.tempo) && c.strength >= need &&
                preferred(c.tempo))
                return c.tempo;
        return mainTempo;
    }
    // The histogram contradicts the main tempo here. With a main peak of 170 BPM at 0.8 and a
    // histogram at 85.5, a candidate at 85 needs only 0.56, as it lies in the preferred range;
    // outside that range it would need 0.784. The first match in list order wins.
    for (const TempoCandidate& c : candidates)
    {
        if (!isOctaveRelated(c.tempo, mainTempo) || !agrees(c.tempo))
            continue;
        if (c.strength >= 0.98f * mainStrength || (c.strength >= need && preferred(c.tempo)))
            return c.tempo;
    }
    return mainTempo;
}

std::optional<double> foldTempo(double tempo, const AnalysisSettings& settings)
{
    int foldings = 0;
    while (tempo > settings.maxBpm && foldings < kMaxHalvings)
    {
        tempo *= 0.5;
        ++foldings;
    }
    // Halving can overshoot a range narrower than an octave: for 100 to 150, a tempo of 160
    // becomes 80, is doubled back to 160 and is then rejected below. Zero and negative tempos are
    // not doubled.
    if (tempo > 0.0 && tempo < settings.minBpm)
    {
        while (tempo < settings.minBpm && foldings < kMaxFoldings)
        {
            tempo *= 2.0;
            ++foldings;
        }
    }
    if (!std::isfinite(tempo) || tempo < settings.minBpm || tempo > settings.maxBpm)
        return std::nullopt;
    return std::round(tempo * 10.0) / 10.0;
}

void detectTempo(const float* x, int n, double rate, const AnalysisSettings& settings, AnalysisResult& result)
{
    if (!isUsableSampleRate(rate) || static_cast<double>(n) < settings.minSeconds * rate)
        return;
    // Forcing hop to at least 1 and frame to at least 2 keeps the divisions by them valid.
    const int hop = settings.hop >= 2 ? settings.hop : 1;
    const int frame = settings.frame >= 3 ? settings.frame : 2;
    if (static_cast<long long>(hop) + frame > n)
        return;
    const int frames = (n - frame) / hop;
    // Requires at least 20 onset frames, since count is one more than this number.
    if (frames < 19)
        return;
    const int count = frames + 1;

    const std::vector<float> onset = tempoOnsets(tempoFrameLevels(x, n, hop, frame, count), settings);
    if (onset.empty())
        return;
    const std::vector<int> peaks = tempoOnsetPeaks(onset, settings);

    const double fps = rate / hop;
    const double framesPerMinute = 60.0 * fps;
    const double histTempo = histogramTempo(peaks, framesPerMinute, settings);

    // Lag and tempo are reciprocal, so the fastest tempo sets the smallest lag. At 44.1 kHz with
    // the defaults there are 5168 frames per minute, giving minLag 13 and maxLag 88.
    const int minLag = std::max(static_cast<int>(std::ceil(framesPerMinute / (2.0 * settings.maxBpm))), 1);
    const int maxLag = static_cast<int>(std::ceil(framesPerMinute / settings.minBpm)) + 1;
    // The bound is exclusive, and half the frames must still overlap at the longest lag. A 1.5
    // second clip at 44.1 kHz has 128 frames, so its longest lag is 63, about 82 BPM.
    const int lags = std::max(0, std::min(count / 2, maxLag));
    const std::vector<float> acf = onsetAutocorrelation(onset, lags);
    const std::vector<AcfPeak> acfPeaks = autocorrelationPeaks(acf, minLag, settings);

    double tempo = 0.0;
    if (acfPeaks.empty())
    {
        if (!(histTempo > 0.0))
            return;
        tempo = histTempo;
    }
    else
    {
        const double mainTempo = framesPerMinute / refinedLag(acf, acfPeaks.front().lag);
        const float mainStrength = acfPeaks.front().value;
        std::vector<TempoCandidate> candidates;
        // Starts at 1 because the front peak is already the main tempo.
        for (size_t i = 1; i < acfPeaks.size() && candidates.size() < kMaxCandidates; ++i)
            candidates.push_back({framesPerMinute / refinedLag(acf, acfPeaks[i].lag), acfPeaks[i].value});
        tempo = chooseTempoCandidate(candidates, settings, mainTempo, mainStrength, histTempo);
    }

    // Both estimates may reach twice maxBpm, so folding is needed even for a clear result.
    const std::optional<double> folded = foldTempo(tempo, settings);
    if (!folded)
        return;
    result.bpm = *folded;
    result.hasBpm = true;
}
} // namespace ovra
