/*
 * Turns a return address into readable function names and sorts those names by matching text.
 * describeCode finds the loaded module with dladdr, then asks addr2line about the offset inside
 * it. The two predicates search the resulting string, so they depend on its demangled spelling and
 * answer false for a bare module and offset.
 */
#include "support/CodeAddresses.h"

#include <dlfcn.h>

namespace ovra::test
{
juce::String describeCode(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return "unknown code";
    // The program itself may be named as it was started, relative to where it started.
    const auto module = juce::File::isAbsolutePath(info.dli_fname)
                            ? juce::File(info.dli_fname)
                            : juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    // The return address is just past the call: the call itself is a byte before.
    const auto offset = static_cast<juce::uint64>(static_cast<const char*>(address) -
                                                  static_cast<const char*>(info.dli_fbase)) - 1;
    // The fallback text: with the module loaded at 0x1000, address 0x1235 gives +0x234.
    const auto where = module.getFileName() + " +0x" + juce::String::toHexString(static_cast<juce::int64>(offset));
    juce::ChildProcess addr2line;
    if (!addr2line.start(juce::StringArray{"addr2line", "-f", "-C", "-i", "-e", module.getFullPathName(),
                                           "0x" + juce::String::toHexString(static_cast<juce::int64>(offset))}))
        return where;
    juce::StringArray lines;
    lines.addLines(addr2line.readAllProcessOutput());
    juce::StringArray functions;
    for (int i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] != "??")
            functions.add(lines[i]);
    return functions.isEmpty() ? where : functions.joinIntoString(" < ");
}

bool isFrameworkVst3EventListCode(const juce::String& description)
{
    // A match anywhere in the chain is enough, so an inlined frame counts too.
    return description.contains("ArrayBase<Steinberg::Vst::Event, juce::CriticalSection>") ||
           description.contains("Array<Steinberg::Vst::Event, juce::CriticalSection") ||
           description.contains("HeapBlock<Steinberg::Vst::Event");
}

bool isFrameworkHostLockOnRender(const juce::String& description)
{
    return description.contains("juce::MessageManager::isThisTheMessageThread") ||
           description.contains("juce::AudioProcessorParameter::sendValueChangedMessageToListeners");
}
} // namespace ovra::test
