/*
 * Repairs a loaded state tree in place, so that later code meets numbers in range and lists with
 * the expected kinds of children. sanitiseStateTree passes the tree through one step per area, and
 * all steps write to one report. Values are clamped where a near value makes sense, removed where
 * they cannot be read, and children are dropped where no repair fits. The small property helpers
 * do the reading, clamping and noting, and the pad, bank and effect steps are built from them.
 */
#include "project/StateTreeSanitiser.h"

#include "model/Identifiers.h"
#include "model/PadNumbering.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace ovra::project
{
namespace sanitise
{
namespace
{
const juce::String nonNumeric = "non-numeric or non-finite -> default";

// Looks at a list's children from the last, so that a drop leaves the others' indexes: one not
// of `type` is dropped ("not a <type> child"); any other is handed to `check` with its path,
// which gives the reason to drop it, or nothing to keep it (repairing it as it sees fit).
template <typename Check>
void sanitiseChildrenOfType(juce::ValueTree& list, const juce::Identifier& type, const juce::String& listPath,
                            SanitiseReport& report, Check check)
{
    // A missing list arrives as an invalid tree, which has no children, so callers need not test
    // for it. Because the walk runs backwards, the index in a note is the child's place before any
    // drop.
    for (int k = list.getNumChildren(); --k >= 0;)
    {
        const auto path = listPath + index(k);
        // This is a handle on the same shared node, so what `check` repairs changes the list
        // itself.
        auto child = list.getChild(k);
        const juce::String drop = child.hasType(type) ? check(child, path) : "not a " + type.toString() + " child";
        if (drop.isNotEmpty())
        {
            list.removeChild(k, nullptr);
            addDropNote(report, path, drop);
        }
    }
}
} // namespace

juce::String index(int i)
{
    return "[" + juce::String(i) + "]";
}

juce::String formatReal(double value)
{
    std::ostringstream out;
    // The classic locale keeps the dot whatever the process locale is. The default precision
    // shortens 0.123456789 to 0.123457, so the result suits notes and not storage.
    out.imbue(std::locale::classic());
    out << value;
    return juce::String(out.str());
}

bool readFiniteNumber(const juce::var& value, double& out)
{
    if (value.isInt() || value.isInt64())
    {
        out = static_cast<double>(static_cast<juce::int64>(value));
        return true;
    }
    if (value.isDouble())
    {
        const auto d = static_cast<double>(value);
        if (!std::isfinite(d))
            return false;
        out = d;
        return true;
    }
    if (value.isString())
    {
        const auto text = value.toString().trim();
        // getDoubleValue takes the number a text begins with, so "12px" would read as 12. The
        // character filter refuses such text, and words like "nan" with it.
        if (text.isEmpty() || !text.containsOnly("0123456789.-+eE"))
            return false;
        const auto d = text.getDoubleValue();
        if (!std::isfinite(d))
            return false;
        out = d;
        return true;
    }
    return false;
}

// True only when x was set. A missing property gives false without a note; an unreadable one is
// removed and noted, so that whoever reads the tree later falls back to the default.
bool readNumberProperty(juce::ValueTree& node, const juce::Identifier& id, const juce::String& path,
                        const juce::String& note, SanitiseReport& report, double& x)
{
    if (!node.hasProperty(id))
        return false;
    if (readFiniteNumber(node.getProperty(id), x))
        return true;
    node.removeProperty(id, nullptr);
    addRepairNote(report, path, note);
    return false;
}

void clampNumberProperty(juce::ValueTree& node, const juce::Identifier& id, double low, double high,
                         const juce::String& nodePath, SanitiseReport& report)
{
    const auto path = nodePath + "/" + id.toString();
    double x = 0.0;
    if (!readNumberProperty(node, id, path, nonNumeric, report, x))
        return;
    const auto c = x < low ? low : (x > high ? high : x);
    // A value already in range is left exactly as stored, so a text "0.5" stays text here, whereas
    // clampIntProperty stores its value as an int.
    if (c != x)
    {
        addRepairNote(report, path, formatReal(x) + " -> " + formatReal(c));
        node.setProperty(id, c, nullptr);
    }
}

void clampIntProperty(juce::ValueTree& node, const juce::Identifier& id, int low, int high,
                      const juce::String& nodePath, SanitiseReport& report)
{
    const auto path = nodePath + "/" + id.toString();
    double x = 0.0;
    if (!readNumberProperty(node, id, path, nonNumeric, report, x))
        return;
    const auto& value = node.getProperty(id);
    // Converting a double beyond the int range is undefined, so it is limited first. With a range
    // of 1 to 32, 3e10 becomes 2147483647, then 32, and the note reads "2147483647 -> 32".
    const auto limited = juce::jlimit(static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()), x);
    const auto d = static_cast<int>(std::trunc(limited));
    const auto c = d < low ? low : std::min(d, high);
    if (c != d)
    {
        addRepairNote(report, path, juce::String(d) + " -> " + juce::String(c));
        node.setProperty(id, c, nullptr);
    }
    else if (!value.isInt())
    {
        // In range but not stored as an int: text "5" becomes 5, and 7.9 in a range of 0 to 7 is
        // cut to 7. No note is made for this.
        node.setProperty(id, d, nullptr);
    }
}

// The property may be missing. Only a value that cannot be read as a number is removed; a readable
// one is kept whatever its size, and x is not used further.
void requireNumberProperty(juce::ValueTree& node, const juce::Identifier& id, const juce::String& nodePath,
                           SanitiseReport& report)
{
    double x = 0.0;
    readNumberProperty(node, id, nodePath + "/" + id.toString(), nonNumeric, report, x);
}

void sanitisePad(juce::ValueTree& node, const juce::String& nodePath, SanitiseReport& report, bool isMultiInstance)
{
    // Multi instances share the remaining checks with ordinary pads, but these two properties are
    // not looked at on them.
    if (!isMultiInstance)
    {
        clampIntProperty(node, ids::channelAssignment, 1, 32, nodePath, report);
        clampIntProperty(node, ids::mixGroup, firstGroup, lastGroup, nodePath, report);
    }
    clampNumberProperty(node, ids::startPoint, 0.0, 1.0, nodePath, report);
    clampNumberProperty(node, ids::endPoint, 0.0, 1.0, nodePath, report);

    // Runs after both clamps, so only the order can still be wrong. Start 0.8 with end 0.2 resets
    // the pair to 0 and 1; equal points are kept, and with one point missing nothing is compared.
    double start = 0.0;
    double end = 0.0;
    if (node.hasProperty(ids::startPoint) && node.hasProperty(ids::endPoint)
        && readFiniteNumber(node.getProperty(ids::startPoint), start)
        && readFiniteNumber(node.getProperty(ids::endPoint), end) && start > end)
    {
        addRepairNote(report, nodePath, "startPoint > endPoint -> reset to [0,1]");
        node.setProperty(ids::startPoint, 0.0, nullptr);
        node.setProperty(ids::endPoint, 1.0, nullptr);
    }

    requireNumberProperty(node, ids::pitch, nodePath, report);
    requireNumberProperty(node, ids::volume, nodePath, report);
    requireNumberProperty(node, ids::pan, nodePath, report);

    auto regions = node.getChildWithName(ids::regions);
    sanitiseChildrenOfType(regions, ids::region, nodePath + "/regions", report,
                           [&report](juce::ValueTree& region, const juce::String& path) -> juce::String
                           {
                               double rs = 0.0;
                               double re = 0.0;
                               // Unlike the pad's own points, a region is not clamped: 0.2 to 1.2
                               // is dropped, and so is an empty one from 0.5 to 0.5. A bad colour
                               // index does not cost the region, as it is clamped below.
                               const bool fits =
                                   region.hasProperty(ids::regionStart) && region.hasProperty(ids::regionEnd)
                                   && readFiniteNumber(region.getProperty(ids::regionStart), rs)
                                   && readFiniteNumber(region.getProperty(ids::regionEnd), re) && rs >= 0.0
                                   && rs < re && re <= 1.0;
                               if (!fits)
                                   return "region range invalid (needs 0 <= start < end <= 1)";
                               clampIntProperty(region, ids::regionColorIndex, 0, 7, path, report);
                               return {};
                           });

    auto cuePoints = node.getChildWithName(ids::cuePoints);
    sanitiseChildrenOfType(cuePoints, ids::cuePoint, nodePath + "/cuePoints", report,
                           [&report](juce::ValueTree& cue, const juce::String& path) -> juce::String
                           {
                               // A cue without a position is kept as it is.
                               if (!cue.hasProperty(ids::cuePosition))
                                   return {};
                               double position = 0.0;
                               if (!readFiniteNumber(cue.getProperty(ids::cuePosition), position) || position > 1.0)
                                   return "cuePosition invalid";
                               // -1 marks a tombstone and passes without a note. Another negative
                               // value, such as -0.3, is turned into -1, while a position above 1
                               // has already been dropped.
                               if (position < 0.0 && position != -1.0)
                               {
                                   cue.setProperty(ids::cuePosition, -1.0, nullptr);
                                   addRepairNote(report, path, "negative cuePosition -> tombstone");
                               }
                               return {};
                           });
}

void sanitiseEffectChain(juce::ValueTree& chain, const juce::String& chainPath, SanitiseReport& report)
{
    for (int i = 0; i < chain.getNumChildren(); ++i)
    {
        auto slot = chain.getChild(i);
        // Children of other types are passed over, not removed, and they still count in the index
        // shown in the path.
        if (!slot.hasType(ids::effectSlot))
            continue;
        const auto path = chainPath + "/effectSlot" + index(i);
        clampNumberProperty(slot, ids::wetDry, 0.0, 1.0, path, report);
        if (slot.getProperty(ids::effectType).toString() == "reverb")
        {
            double wet = 0.0;
            // The clamp above may have removed an unreadable value, so a missing one is tested
            // too. A reverb at 5 is clamped to 1 and gets one note; one at 0.3 passes the clamp
            // and is forced to 1 here.
            if (!slot.hasProperty(ids::wetDry) || !readFiniteNumber(slot.getProperty(ids::wetDry), wet)
                || wet != 1.0)
            {
                slot.setProperty(ids::wetDry, 1.0, nullptr);
                addRepairNote(report, path, "reverb wetDry forced to 1.0");
            }
        }
    }
}

namespace
{
void sanitiseMultiMode(juce::ValueTree& multiMode, const juce::String& path, SanitiseReport& report)
{
    clampIntProperty(multiMode, ids::multiSourcePad, 0, 7, path, report);
    int count = 0;
    for (const auto& child : multiMode)
        count += child.hasType(ids::multiInstance) ? 1 : 0;
    if (count <= 7)
    {
        // With five instances three empty ones are appended and the note reads "5 -> 8". Only
        // multiInstance children are counted, so other children do not fill a place.
        for (int n = count; n < 8; ++n)
            multiMode.appendChild(juce::ValueTree(ids::multiInstance), nullptr);
        addRepairNote(report, path, "multiInstance children topped up " + juce::String(count) + " -> 8");
    }
    for (int j = 0; j < multiMode.getNumChildren(); ++j)
    {
        auto child = multiMode.getChild(j);
        if (child.hasType(ids::multiInstance))
            sanitisePad(child, path + "/multiInstance" + index(j), report, true);
    }
}

void sanitiseBank(juce::ValueTree& bank, const juce::String& path, SanitiseReport& report)
{
    // Only the first eight places must hold pads. A multiMode node at index 8 is left alone, while
    // one at index 5 is dropped like any other stray child.
    const auto k = std::min(bank.getNumChildren(), 8);
    for (int i = k; --i >= 0;)
    {
        if (!bank.getChild(i).hasType(ids::pad))
        {
            bank.removeChild(i, nullptr);
            addDropNote(report, path + index(i), "not a pad child among the first 8");
        }
    }
    // Indexes in these paths are counted after the drops above, so they can differ from the places
    // named in the drop notes.
    for (int i = 0; i < bank.getNumChildren(); ++i)
    {
        auto child = bank.getChild(i);
        if (child.hasType(ids::pad))
        {
            const auto padPath = path + "/pad" + index(i);
            sanitisePad(child, padPath, report, false);
            auto chain = child.getChildWithName(ids::effectChain);
            if (chain.isValid())
                sanitiseEffectChain(chain, padPath + "/effectChain", report);
        }
        else if (child.hasType(ids::multiMode))
        {
            sanitiseMultiMode(child, path + "/multiMode", report);
        }
    }
}

void sanitisePads(juce::ValueTree& root, SanitiseReport& report)
{
    auto pads = root.getChildWithName(ids::pads);
    if (!pads.isValid())
        return;
    clampIntProperty(pads, ids::activeBank, 0, 3, "pads", report);
    // The check returns nothing, so this pass only filters by type. It has to come before the cut
    // to four, or a stray child could take the place of a real bank.
    sanitiseChildrenOfType(pads, ids::bank, "pads", report,
                           [](juce::ValueTree&, const juce::String&) { return juce::String(); });
    // Banks go from the end: of six, those at index 5 and then 4 are removed. Fewer than four are
    // not topped up.
    while (pads.getNumChildren() > 4)
    {
        pads.removeChild(pads.getNumChildren() - 1, nullptr);
        addDropNote(report, "pads", "extra bank child beyond 4");
    }
    for (int b = 0; b < pads.getNumChildren(); ++b)
    {
        auto bank = pads.getChild(b);
        sanitiseBank(bank, "pads/bank" + index(b), report);
    }
}
} // namespace
} // namespace sanitise

SanitiseReport sanitiseStateTree(juce::ValueTree& state, bool embedSettings)
{
    using namespace sanitise;
    SanitiseReport report;
    // An invalid tree has nothing to repair and gives an empty report.
    if (!state.isValid())
        return report;

    clampNumberProperty(state, ids::masterMixGain, 0.0, 8.0, "projectState", report);
    sanitisePads(state, report);
    sanitiseSegments(state, report);
    sanitiseSongs(state, report);
    sanitiseMixes(state, report);
    sanitiseGroups(state, report);
    sanitiseChannelEffects(state, report);
    sanitiseMasterEffects(state, report);
    sanitiseTurntable(state, report);
    sanitiseMetadata(state, report);
    sanitiseHostParams(state, report);
    sanitiseEmbeddedSettings(state, embedSettings, report);
    return report;
}
} // namespace ovra::project
