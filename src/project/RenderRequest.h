#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra::project
{
// One stem file of a stems export: a pad stem is {0, file, pad 0..31}, a group stem
// {group 1..32, file, -1}.
struct StemTarget
{
    int group = 0;
    juce::File file;
    int pad = -1;
};

// What an export writes. The verbs set kind, target, master and stems; the export start
// fills the format from the settings and, for renders, the length, block size and mode.
struct RenderRequest
{
    int kind = 0;               // 0: one file at target; 1: master plus one file per stem
    double sampleRate = 44100.0;
    int bitDepth = 24;
    juce::File target;          // kind 0: the WAV file; kind 1: the stems' staging folder
    juce::File master;          // kind 1: the master file (empty: none)
    std::vector<StemTarget> stems;
    juce::StringArray warnings;
    int64_t lengthSamples = 0;  // engine-rate frames of the segment or song
    int blockSize = 0;          // the processor's prepared block size
    bool songMode = false;
};

// The outcome of one offline render.
struct RenderResult
{
    bool ok = false;
    juce::String error;
    juce::StringArray files;    // finished files, in output order
    juce::StringArray warnings;
    int64_t clippedSamples = 0;
    int64_t outputLength = 0;   // frames per file
    bool cancelled = false;
};
} // namespace ovra::project
