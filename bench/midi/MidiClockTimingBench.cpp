#include "midi/MidiClockSender.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/MidiRouter.h"
#include "support/ScriptedMidiDevices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

// Clock timing with real threads and real time: an audio thread paced like a 48 kHz device
// with 512-frame periods, and (for following) a driver thread sending clock at 120 bpm. The
// device output and input are the scripted ones of the tests: what is measured is when the
// port schedules each clock, and where the input places each incoming clock, not the system's
// MIDI driver.
namespace midiclocktiming
{
using Clock = std::chrono::steady_clock;
constexpr double deviceRate = 48000.0;
constexpr int period = 512;
constexpr double clockMs = 60000.0 / 120.0 / 24.0; // 20.833 ms
constexpr int seconds = 10;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(
        std::clamp(p * static_cast<double>(values.size() - 1), 0.0, static_cast<double>(values.size() - 1)));
    return values[index];
}

// Runs body(blockIndex) once per period, at the period's real time, for the given seconds.
// Returns the 99th percentile of how late the thread woke, in ms (the machine's own jitter).
template <typename Body>
double runPacedAudioThread(int forSeconds, Body&& body)
{
    std::vector<double> lateness;
    const auto step = std::chrono::duration<double>(period / deviceRate);
    const auto start = Clock::now();
    const int blocks = static_cast<int>(forSeconds * deviceRate / period);
    for (int block = 0; block < blocks; ++block)
    {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(step * block);
        std::this_thread::sleep_until(due);
        lateness.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        body(block);
    }
    return percentile(lateness, 0.99);
}

// The machine's clock at 120 bpm through the device output: the spacing of the scheduled
// clocks against 20.833 ms.
void sentClockSpacing(benchmark::State& state)
{
    for (auto _ : state)
    {
        ovra::test::ScriptedDeviceMidiOutputPort port;
        port.prepare(deviceRate, period);
        port.openDevice("scripted");
        ovra::MidiClockSender sender(&port);
        sender.setEnabled(true);
        const double late = runPacedAudioThread(seconds,
                                                [&](int block)
                                                {
                                                    ovra::TransportPosition position;
                                                    position.isPlaying = true;
                                                    position.bpm = 120.0;
                                                    position.ppqPosition =
                                                        block * period / (deviceRate / 2.0);
                                                    sender.emit(position, period, deviceRate);
                                                    port.flushPendingNoteOffs(period);
                                                });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<double> clocks;
        for (const auto& sent : port.sent())
            if (!sent.bytes.empty() && sent.bytes[0] == 0xF8)
                clocks.push_back(sent.atMs);
        port.close();
        std::vector<double> deviations;
        for (size_t i = 1; i < clocks.size(); ++i)
            deviations.push_back(std::abs(clocks[i] - clocks[i - 1] - clockMs));
        state.counters["p99WakeLatenessMs"] = late;
        state.counters["firstDeviationMs"] = deviations.empty() ? 0.0 : deviations.front();
        state.counters["clocks"] = static_cast<double>(clocks.size());
        state.counters["p99DeviationMs"] = percentile(deviations, 0.99);
        state.counters["maxDeviationMs"] = percentile(deviations, 1.0);
    }
}
BENCHMARK(sentClockSpacing)->Iterations(1)->Unit(benchmark::kSecond);

// Records where the router placed each clock and passes it on to the transport that follows.
struct PlacedClocks final : ovra::MidiClockSink
{
    void handleRealtime(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset) noexcept override
    {
        if (status == 0xF8 && count < places.size())
            places[count++] = blockStart + offset;
        follower.handleRealtime(status, data1, data2, offset);
    }
    ovra::MidiClockTransportSource follower;
    std::vector<int64_t> places = std::vector<int64_t>(4096);
    size_t count = 0;
    int64_t blockStart = 0;
};

// Another device's clock at 120 bpm arriving on slot 1 from its own paced thread: the residual
// of the placed clocks to their fitted line, and the tempo read from them.
void followedClock(benchmark::State& state)
{
    for (auto _ : state)
    {
        ovra::MidiRouter router;
        router.prepare(period, deviceRate);
        PlacedClocks sink;
        sink.follower.setEnabled(true);
        router.setClockSink(&sink);
        auto& input = router.getDeviceManager().slotInput(1);
        std::atomic<bool> running{true};
        std::thread driver(
            [&]
            {
                input.handleIncomingMidiMessage(nullptr, juce::MidiMessage::midiStart());
                const auto start = Clock::now();
                for (int k = 0; running.load(); ++k)
                {
                    std::this_thread::sleep_until(
                        start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double, std::milli>(clockMs * k)));
                    input.handleIncomingMidiMessage(nullptr, juce::MidiMessage::midiClock());
                }
            });
        const juce::MidiBuffer none;
        const double late = runPacedAudioThread(seconds,
                                                [&](int)
                                                {
                                                    router.process(none, period);
                                                    sink.follower.advance(period, deviceRate);
                                                    sink.blockStart += period;
                                                });
        running.store(false);
        driver.join();
        router.setClockSink(nullptr);

        // Least-squares line through (k, place of clock k), skipping the first second.
        const size_t first = std::min<size_t>(sink.count, 48);
        const auto n = static_cast<double>(sink.count - first);
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t k = first; k < sink.count; ++k)
        {
            const auto x = static_cast<double>(k);
            const auto y = static_cast<double>(sink.places[k]);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double slope = n > 1 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0.0;
        const double intercept = n > 0 ? (sy - slope * sx) / n : 0.0;
        std::vector<double> residuals;
        for (size_t k = first; k < sink.count; ++k)
            residuals.push_back(std::abs(static_cast<double>(sink.places[k]) - (intercept + slope * k)) *
                                1000.0 / deviceRate);
        state.counters["clocks"] = static_cast<double>(sink.count);
        state.counters["maxResidualMs"] = percentile(residuals, 1.0);
        state.counters["p99ResidualMs"] = percentile(residuals, 0.99);
        state.counters["bpm"] = sink.follower.getPosition().bpm;
        state.counters["p99WakeLatenessMs"] = late;
    }
}
BENCHMARK(followedClock)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace midiclocktiming
