/*
 * Derives the short text shown for a sample from its id, and for a pad also from its tree.
 * sampleIdLabel picks a rule by the id's prefix and treats an id without a known one as a path;
 * padSourceLabel looks up the recorded source for "ovra:" ids and otherwise relies on
 * sampleIdLabel. Text from outside is made well-formed before it is cut up.
 */
#include "padedit/SampleSourceLabels.h"

#include "dsp/StockKit.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"
#include "platform/UrlEscapes.h"
#include "platform/Utf8Text.h"

namespace ovra
{
namespace
{
// The display name of a stock id whose file is in the kit; empty otherwise.
juce::String knownStockName(const juce::String& id)
{
    // The 6 is the length of "stock:". Edit tags are cut off before the lookup, so an edited stock
    // sound still finds its kit entry.
    if (!id.startsWith("stock:"))
        return {};
    const auto name = id.substring(6).upToFirstOccurrenceOf("#", false, false);
    for (const auto& entry : stockKitTable())
        if (name == juce::String::fromUTF8(entry.fileName))
            return juce::String::fromUTF8(entry.displayName);
    return {};
}

bool startsWithIgnoringCase(const juce::String& text, const char* prefix)
{
    return text.startsWithIgnoreCase(prefix);
}

juce::String labelOfUrl(const juce::String& id)
{
    const juce::URL url(id);
    const auto text = url.toString(false).upToFirstOccurrenceOf("#", false, false);
    // The segment is cut out before decoding, so an escaped slash inside a name does not split it:
    // "a%2Fb.wav" becomes "a/b". A name like ".wav" has nothing before its dot and is shown whole.
    const auto last = text.fromLastOccurrenceOf("/", false, false);
    const auto decoded = platform::unescapedUrlText(last);
    const auto withoutExtension = decoded.upToLastOccurrenceOf(".", false, false);
    return withoutExtension.isNotEmpty() ? withoutExtension : decoded;
}

juce::String labelOfPath(const juce::String& id)
{
    const auto component = id.fromLastOccurrenceOf("/", false, false);
    const int dot = component.lastIndexOfChar('.');
    // A dot in first place is part of the name, so ".take" stays as it is, while "take.1.wav"
    // becomes "take.1".
    return dot > 0 ? component.substring(0, dot) : component;
}
} // namespace

juce::String sampleIdLabel(const juce::String& unchecked)
{
    if (unchecked.isEmpty())
        return {};
    // A path brings whatever bytes its file name holds: the framework's string functions copy
    // text that is not well-formed UTF-8 past the end of the copy.
    const auto sampleId = platform::wellFormedText(unchecked);
    if (const auto stock = knownStockName(sampleId); stock.isNotEmpty())
        return stock;
    // "ovra:B:3" loses its prefix up to the first colon, then the colon left in "B:3", giving
    // "B3".
    if (sampleId.startsWith("ovra:"))
        return sampleId.upToFirstOccurrenceOf("#", false, false)
            .fromFirstOccurrenceOf(":", false, false)
            .removeCharacters(":");
    if (startsWithIgnoringCase(sampleId, "file:") || startsWithIgnoringCase(sampleId, "content:"))
        return labelOfUrl(sampleId);
    return labelOfPath(sampleId);
}

juce::String padSourceLabel(const PadParameters& pad)
{
    const auto id = platform::wellFormedText(pad.sampleIdSnapshot());
    if (!id.startsWith("ovra:"))
        return sampleIdLabel(id);
    const auto& tree = pad.getTree();
    // The id of such audio just names a bank and pad, so the source in the tree is tried first and
    // the id's label is the last resort.
    const auto source = platform::wellFormedText(tree.getProperty(ids::sampleSource).toString());
    auto stock = knownStockName(source);
    if (stock.isEmpty())
        stock = knownStockName(id);
    if (stock.isNotEmpty())
        return stock;
    if (source.isNotEmpty())
    {
        const int dot = source.lastIndexOfChar('.');
        return dot < 0 ? source : source.substring(0, dot);
    }
    return sampleIdLabel(id);
}
} // namespace ovra
