// The bytes of exports, for comparing two builds: a song of short loud hits with long silences
// between them (sounds that clip, silences long enough for the converter to rest) rendered
// offline through the converter and the export writer into mixdowns at 16 and 24 bits, at two
// rates, in both converter modes, and into group stems. Each file's XXH3 is printed as
//   export-hash <name> <hex>
// on standard error; two builds export the same bytes when they print the same lines. With
// OVRA_KEEP_EXPORTS set the files stay where the lines "export-folder" say.
#include "project/TestExportProcessor.h"

#include "model/SegmentEvents.h"
#include "project/OfflineRender.h"
#include "sequencer/SequenceEvent.h"

#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace
{
uint64_t fileHash(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return XXH3_64bits(bytes.getData(), bytes.getSize());
}

void BM_ExportHashes(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const int mode : {ovra::RateConverter::HeldSinc, ovra::RateConverter::Lagrange})
            for (const double rate : {44100.0, 48000.0})
                for (const int bits : {16, 24})
                    for (const int kind : {0, 1})
                    {
                        if (kind == 1 && (bits == 16 || rate == 44100.0))
                            continue;
                        TestExportProcessor processor(26040.0, 512);
                        processor.converterMode = mode;
                        auto& engine = processor.model.engine;
                        // A 0.4 s hit that decays, loud enough to clip where hits overlap.
                        auto sound = std::make_unique<juce::AudioBuffer<float>>(2, 10416);
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < sound->getNumSamples(); ++i)
                                sound->setSample(ch, i,
                                                 static_cast<float>(4.0 * std::exp(-i / 2500.0) *
                                                                    std::sin(i * 0.021 * (ch + 1))));
                        engine.getSampleCache().insertProcessed("hash:hit", sound, 26040.0);
                        for (int pad = 0; pad < 4; ++pad)
                        {
                            processor.model.pads.padParameters(pad).resetSampleInfo("hash:hit");
                            processor.model.padTree(pad).setProperty(ovra::ids::mixGroup, pad + 1, nullptr);
                        }
                        // 8 bars of 4/4 at 120 bpm: hits on the first two beats of bars 1, 4 and 8.
                        auto& segment = processor.model.sequencer.segment(1);
                        juce::ValueTree segmentTree = segment.getSegmentTree();
                        segmentTree.setProperty(ovra::ids::lengthBars, 8, nullptr);
                        juce::ValueTree events = segment.getEventsTree();
                        for (const int bar : {0, 3, 7})
                            for (int beat = 0; beat < 2; ++beat)
                                for (int pad = 0; pad < 4; ++pad)
                                {
                                    ovra::SequenceEvent e;
                                    e.eventPad = pad;
                                    e.tick = (bar * 4 + beat) * 960 + pad * 37;
                                    e.velocity = 1.0f;
                                    e.eventId = processor.model.sequencer.takeNextEventId();
                                    juce::ValueTree node(ovra::ids::event);
                                    ovra::SegmentEvents::writeEvent(node, e);
                                    events.appendChild(node, nullptr);
                                }
                        processor.model.root.getChildWithName(ovra::ids::sequencer)
                            .setProperty(ovra::ids::activeSegment, 1, nullptr);
                        engine.getInternalTransport().bpm.store(120.0);
                        processor.publishSequence();

                        const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                                .getChildFile("ovra-hash-bench-" + juce::Uuid().toString());
                        folder.createDirectory();
                        ovra::project::RenderRequest request;
                        request.kind = kind;
                        request.sampleRate = rate;
                        request.bitDepth = bits;
                        request.target = kind == 1 ? folder : folder.getChildFile("mix.wav");
                        request.master = folder.getChildFile("master.wav");
                        if (kind == 1)
                            for (int group = 1; group <= 4; ++group)
                                request.stems.push_back(
                                    {group, folder.getChildFile("group" + juce::String(group) + ".wav"), -1});
                        request.lengthSamples = static_cast<int64_t>(16.0 * 26040.0);
                        request.blockSize = 512;
                        processor.beginOfflineRender();
                        ovra::project::RenderResult result;
                        ovra::project::renderOffline(result, processor, request, nullptr, {});
                        if (!result.ok)
                            state.SkipWithError(result.error.toRawUTF8());
                        const auto name = juce::String(mode == ovra::RateConverter::HeldSinc ? "held" : "lagrange") +
                                          "-" + juce::String(static_cast<int>(rate)) + "-" + juce::String(bits) +
                                          (kind == 1 ? "-stems" : "-mix");
                        for (const auto& path : result.files)
                        {
                            const juce::File file(path);
                            std::fprintf(stderr, "export-hash %s/%s %016" PRIx64 " clipped %lld bytes %lld\n",
                                         name.toRawUTF8(), file.getFileName().toRawUTF8(), fileHash(file),
                                         static_cast<long long>(result.clippedSamples),
                                         static_cast<long long>(file.getSize()));
                        }
                        // OVRA_KEEP_EXPORTS keeps the files (their folder is printed) to look at.
                        if (juce::SystemStats::getEnvironmentVariable("OVRA_KEEP_EXPORTS", {}).isEmpty())
                            folder.deleteRecursively();
                        else
                            std::fprintf(stderr, "export-folder %s\n", folder.getFullPathName().toRawUTF8());
                    }
    }
}
} // namespace

BENCHMARK(BM_ExportHashes)->Iterations(1)->Unit(benchmark::kSecond);
