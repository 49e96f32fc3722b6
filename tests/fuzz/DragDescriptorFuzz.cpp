// Fuzz target: the four drag descriptor readers, which read texts that other views (and other
// programs' drags) hand to the pads.
#include "FuzzSupport.h"
#include "ui/kit/DragDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    const auto* chars = reinterpret_cast<const char*>(data);
    if (size > 100'000 || !juce::CharPointer_UTF8::isValidString(chars, static_cast<int>(size)))
        return 0;
    const auto text = juce::String::fromUTF8(chars, static_cast<int>(size));
    namespace dd = ovra::ui::DragDescriptor;

    // A pad reads as -1 or a non-negative number, and a pad written reads back as itself.
    const int pad = dd::parseMachinePad(text);
    if (pad < -1 || (pad >= 0 && dd::parseMachinePad(dd::makeMachinePad(pad)) != pad))
        std::abort();

    // Sample ids read back from the list they make, in order.
    const auto ids = dd::parseLibrarySamples(text);
    if (dd::parseLibrarySamples(dd::makeLibrarySamples(ids)) != ids)
        std::abort();

    // Plug-in ids are the text after the prefix, unchanged.
    const auto instrument = dd::parseHostedInstrument(text);
    if (instrument.isNotEmpty() && dd::makeHostedInstrument(instrument) != text)
        std::abort();
    const auto effect = dd::parseHostedEffectPlugin(text);
    if (effect.isNotEmpty() && dd::makeHostedEffectPlugin(effect) != text)
        std::abort();
    return 0;
}
