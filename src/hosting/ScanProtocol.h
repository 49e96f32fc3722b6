#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <optional>

namespace ovra
{
// The worker id the scan coordinator puts on a scanner child's command line.
inline constexpr const char* pluginScanWorkerId = "ovra-plugin-scan-v1";

// The messages between the program and its scanner children (both ends use these).
//
// - Process id, child to parent, once: "__ovra_pid_" and the child's id as a signed 64-bit
//   little-endian integer (19 bytes).
// - Scan request, parent to child: the format name, a zero byte, the file or identifier, a
//   zero byte (UTF-8, nothing else).
// - Trial request: the same two fields, then "trial", the sample rate, the block size, the
//   kind ("effect" or "instrument"), the plug-in's description as XML and its state in the
//   state text form, each followed by a zero byte, and for an editor trial "editor" and a zero
//   byte. The child creates the plug-in, lays out its buses, prepares it, restores the state,
//   prepares it again and renders one block; for an editor trial it then opens the plug-in's
//   editor and closes it again.
// - Scan reply: an XML document with the root "LIST" and one "PLUGIN" element per
//   description found. Trial reply: an XML document with the root "TRIAL" and the attributes
//   "ok" (1 or 0) and "error".
namespace scanprotocol
{
inline constexpr const char* processIdTag = "__ovra_pid_";
inline constexpr size_t processIdTagLength = 11;
inline constexpr size_t processIdMessageSize = 19;
inline constexpr const char* trialField = "trial";
inline constexpr const char* editorField = "editor";

juce::MemoryBlock makeProcessIdMessage(juce::int64 processId);
// The id of a process-id message: exactly 19 bytes beginning with the tag; nothing otherwise.
std::optional<juce::int64> readProcessIdMessage(const juce::MemoryBlock& message);

struct TrialSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool instrument = false;
    bool editor = false; // the trial opens the plug-in's editor too
    juce::PluginDescription description;
    juce::MemoryBlock state;
};

struct Request
{
    juce::String formatName;
    juce::String fileOrIdentifier;
    bool isTrial = false;
    // Only for a trial whose fields could all be read.
    std::optional<TrialSettings> trial;
};

juce::MemoryBlock makeScanRequest(const juce::String& formatName, const juce::String& fileOrIdentifier);
juce::MemoryBlock makeTrialRequest(const juce::String& formatName, const juce::String& fileOrIdentifier,
                                   const TrialSettings& settings);
// Each field ends at a zero byte or at the end of the message; a field that is not UTF-8 text
// reads as empty. Nothing beyond the message is read.
Request parseRequest(const juce::MemoryBlock& message);

juce::String makeScanReply(const juce::OwnedArray<juce::PluginDescription>& found);
// Appends every plug-in description of a scan reply; a reply that is not such XML adds none.
void readScanReply(const juce::MemoryBlock& reply, juce::OwnedArray<juce::PluginDescription>& found);

juce::String makeTrialReply(bool ok, const juce::String& error);
struct TrialReply
{
    bool ok = false;
    juce::String error;
};
// A reply that is not a trial reply counts as a failed trial.
TrialReply readTrialReply(const juce::MemoryBlock& reply);
} // namespace scanprotocol
} // namespace ovra
