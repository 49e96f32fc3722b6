#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ovra
{
class DerivedSampleLedger;
class IPadManager;
class ISampleCommitter;
class SampleCache;

// What the chop export works with; the main view fills it, the waveform editor owns it.
struct ChopExportServices
{
    std::function<std::optional<int>(const juce::String& label)> createCheckpoint;
    IPadManager* padManager = nullptr;
    SampleCache* sampleCache = nullptr;
    // Samples the pad may play within the machine's memory; 0 or less: no limit.
    std::function<int(int pad)> padSampleAllowance;
    ISampleCommitter* sampleCommitter = nullptr;
    // Where derived sounds came from; may be null.
    DerivedSampleLedger* derived = nullptr;
};

struct ChopExportResult
{
    int status = 2; // 0 done, 1 nothing to export, 2 failed
    int count = 0;  // chops exported when done
    juce::String message;
};

// Turns the regions of a pad's sample (at most eight) into "#chop" samples and loads them onto
// the pads of a bank in region order, with the source's sound settings, a name, and an end at
// the chop's end or the pad's memory allowance. Everything is checked and built before anything
// is stored; writes pass no undo manager (the caller records the step). Message thread.
ChopExportResult exportChopsToPads(ChopExportServices& services, int sourcePad, int bank,
                                   bool copyChannelAssignment);
} // namespace ovra
