// Fuzz target: the scanner child's reading of a coordinator's request, and the reading of a
// document path from a command line, as the program's arguments give it and as a second launch
// sends it over the socket (all come from outside the process).
#include "app/CommandLineDocument.h"
#include "app/PluginScannerSubprocess.h"
#include "app/SecondLaunchChannel.h"
#include "platform/ProgramArguments.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const juce::MemoryBlock message(data, size);
    const auto request = ovra::app::PluginScannerSubprocess::parseRequest(message);
    (void) request.formatName.length();
    (void) request.fileOrIdentifier.length();
    // The program's arguments: zero-ended strings of whatever bytes the caller passed, here the
    // input cut at its zero bytes. Only those the program's entry lets through reach the
    // framework, which builds the command line from them without checking them.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces{"ovra"};
    for (size_t start = 0; start <= bytes.size() && pieces.size() < 64;)
    {
        const auto end = std::min(bytes.find('\0', start), bytes.size());
        pieces.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const auto& piece : pieces)
        argv.push_back(piece.c_str());
    juce::String commandLine;
    for (const auto* argument : ovra::platform::utf8ProgramArguments(static_cast<int>(argv.size()), argv.data()))
        commandLine << juce::String(juce::CharPointer_UTF8(argument)) << ' ';
    ovra::app::documentFromCommandLine(commandLine.trim());
    if (const auto sent = ovra::app::SecondLaunchChannel::commandLineOf(data, size))
        ovra::app::documentFromCommandLine(*sent);
    return 0;
}
