// Fuzz target: the scanner child's reading of a coordinator's request, and the reading of a
// document path from a command line (both come from outside the process).
#include "app/CommandLineDocument.h"
#include "app/PluginScannerSubprocess.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const juce::MemoryBlock message(data, size);
    const auto request = ovra::PluginScannerSubprocess::parseRequest(message);
    (void) request.formatName.length();
    (void) request.fileOrIdentifier.length();
    ovra::documentFromCommandLine(juce::String::fromUTF8(reinterpret_cast<const char*>(data), (int) size));
    return 0;
}
