// Fuzz target: the scanner child's reading of a coordinator's request, and the reading of a
// document path from a command line, as the program's arguments give it and as a second launch
// sends it over the socket (all come from outside the process).
#include "app/CommandLineDocument.h"
#include "app/PluginScannerSubprocess.h"
#include "app/SecondLaunchChannel.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const juce::MemoryBlock message(data, size);
    const auto request = ovra::PluginScannerSubprocess::parseRequest(message);
    (void) request.formatName.length();
    (void) request.fileOrIdentifier.length();
    // The framework builds the command line from the program's arguments, each a zero-ended
    // string of whatever bytes the caller passed, without checking them.
    const std::string arguments(reinterpret_cast<const char*>(data), size);
    ovra::documentFromCommandLine(juce::String(juce::CharPointer_UTF8(arguments.c_str())));
    if (const auto sent = ovra::SecondLaunchChannel::commandLineOf(data, size))
        ovra::documentFromCommandLine(*sent);
    return 0;
}
