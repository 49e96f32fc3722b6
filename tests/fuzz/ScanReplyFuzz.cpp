// Reads arbitrary bytes as the messages between the program and a scanner child: a scan or
// trial reply and the process id (parent side), a scan or trial request (child side).
#include "FuzzSupport.h"

#include "hosting/ScanProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::MemoryBlock message(data, size);
    juce::OwnedArray<juce::PluginDescription> found;
    ovra::scanprotocol::readScanReply(message, found);
    for (auto* description : found)
        (void)description->createIdentifierString();
    (void)ovra::scanprotocol::readTrialReply(message);
    (void)ovra::scanprotocol::readProcessIdMessage(message);
    const auto request = ovra::scanprotocol::parseRequest(message);
    if (request.trial)
        (void)request.trial->state.getSize();
    return 0;
}
