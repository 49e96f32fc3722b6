// The walk that judges every XML text (platform/XmlTextWalk.h) against the framework's parser it
// guards, on arbitrary bytes as text and as a state chunk in the framework's binary XML form:
// - whatever the walk lets through, the parser reads without going deeper than the limit or
//   past the end of the text (the sanitizers see to that), and gives back a document of as many
//   elements as the walk counted, under the root it named;
// - a text the walk finds not well-formed is read by the parser as safely, and the parser gives
//   nothing back: the two agree on which texts are XML;
// - a text refused only for the copies its references would cost reads, in the form with few
//   references, as the same document the parser makes of the text itself (for a short text,
//   which the parser can be left to copy);
// - a state chunk the check passes is read by the framework's own chunk reader likewise.
// The process runs in a UTF-8 locale, where the C library takes characters past ASCII for white
// space and letters, as a host's process may.
#include "FuzzSupport.h"

#include "platform/Utf8Text.h"
#include "platform/XmlText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
std::int64_t elementsOf(const juce::XmlElement& element)
{
    std::int64_t count = 1;
    for (const auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        count += elementsOf(*child);
    return count;
}

[[noreturn]] void disagree(const char* what, const ovra::platform::XmlTextFacts& facts)
{
    std::fprintf(stderr, "The walk and the parser disagree: %s (refusal %d, %lld elements)\n", what,
                 static_cast<int>(facts.refusal), static_cast<long long>(facts.elements));
    std::abort();
}

// The parser's reading of a text the walk judged, against the walk's.
void compareWithTheParser(const juce::String& text, const ovra::platform::XmlTextFacts& facts)
{
    using ovra::platform::XmlRefusal;
    if (facts.refusal != XmlRefusal::none && facts.refusal != XmlRefusal::notWellFormed)
        return;
    const auto xml = juce::parseXML(text);
    if ((xml != nullptr) != (facts.refusal == XmlRefusal::none))
        disagree(xml != nullptr ? "the parser read a text the walk found not well-formed"
                                : "the parser read nothing of a text the walk passed",
                 facts);
    if (xml == nullptr)
        return;
    if (xml->getTagName() != facts.rootTag)
        disagree("another root", facts);
    if (elementsOf(*xml) != facts.elements)
        disagree("another number of elements", facts);
}

void checkText(const juce::String& text)
{
    using ovra::platform::XmlRefusal;
    const auto facts = ovra::platform::judgeXmlText(text);
    compareWithTheParser(text, facts);
    if (facts.refusal == XmlRefusal::costlyReferences)
    {
        const auto respelled = ovra::platform::xmlTextWithFewReferences(text);
        const auto again = ovra::platform::judgeXmlText(respelled);
        compareWithTheParser(respelled, again);
        // The parser copies such a text's values in time growing with the square of their
        // length: only a short one is left to it.
        if (again.refusal == XmlRefusal::none && text.getNumBytesAsUTF8() <= 16384)
        {
            const auto read = ovra::platform::parseXmlText(text);
            const auto original = juce::parseXML(text);
            if (read == nullptr || original == nullptr || !read->isEquivalentTo(original.get(), false))
                disagree("the form with few references is another document", facts);
        }
    }
    // A root of another name is refused before anything of it is read.
    if (facts.refusal == XmlRefusal::none && facts.rootTag.isNotEmpty())
    {
        ovra::platform::XmlTextLimits limits;
        limits.rootTag = facts.rootTag + "x";
        const auto other = ovra::platform::judgeXmlText(text, limits);
        if (other.refusal != XmlRefusal::otherDocument || other.elements != 0)
            disagree("another root was read on", other);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ovra::fuzz::initialise();
    static const bool utf8Locale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    (void)utf8Locale;

    if (const auto text = ovra::platform::utf8TextFromBytes(data, size))
        checkText(*text);

    // The same bytes as a state chunk: the framework's binary XML form, its magic number and the
    // length that most inputs would not spell.
    juce::MemoryOutputStream chunk;
    chunk.writeInt(0x21324356);
    chunk.writeInt(static_cast<int>(size) + 1);
    chunk.write(data, size);
    chunk.writeByte(0);
    for (const auto& bytes : {juce::MemoryBlock(data, size), chunk.getMemoryBlock()})
        if (ovra::platform::stateChunkIsSafeToParse(bytes.getData(), bytes.getSize()))
            (void)juce::AudioProcessor::getXmlFromBinary(bytes.getData(), static_cast<int>(bytes.getSize()));
    return 0;
}
