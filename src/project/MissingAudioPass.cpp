/*
 * Sorts the audio records of a read bundle into missing and present ones, fills the load report
 * and passes the outcome to the processor. A missing record is kept as unresolved when a receipt
 * backs it; a present one adds its receipt's hash to the kept set. Gain bases go through the same
 * choice as their pads. The hand-over comes last because it moves the unresolved records away.
 */
#include "project/MissingAudioPass.h"

#include "project/IProjectProcessor.h"
#include "project/UnresolvedReceipts.h"

#include "model/Identifiers.h"

namespace ovra::project
{
namespace
{
juce::String displayName(const PadAudioEntry& record, const juce::ValueTree& padNode)
{
    auto name = padNode.getProperty(ids::padName).toString().trim();
    if (name.isEmpty())
    {
        // The prefix "stock:" is six characters long. Other sources lose what follows their last
        // dot: "kick.v2.wav" gives "kick.v2".
        const auto& source = record.source;
        if (source.startsWith("stock:"))
            name = source.substring(6);
        else if (const auto dot = source.lastIndexOfChar('.'); dot >= 0)
            name = source.substring(0, dot);
        else
            name = source;
    }

    juce::String printable;
    // Characters outside printable ASCII are dropped, not replaced, so a name can end up empty;
    // the label is then the pad's position alone.
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p <= 0x7E)
            printable += *p;
    return printable.trim().substring(0, 24);
}
} // namespace

juce::String missingPadLabel(const PadAudioEntry& record, const juce::ValueTree& livePads)
{
    const auto bank = juce::jlimit(0, 3, record.bank);
    const auto pad = juce::jlimit(0, 7, record.pad);
    // Bank 1, pad 2 gives index 10. The clamping keeps the index within 0 to 31 whatever the
    // record says.
    auto label = padLabel(bank * 8 + pad);
    const auto name = displayName(record, findPadNode(livePads, record.bank, record.pad));
    if (name.isNotEmpty())
        label << " " << name;
    return label;
}

void runMissingAudioPass(const ProjectBundle& bundle, IProjectProcessor& processor, ProjectReadReport& report)
{
    auto unresolved = std::make_shared<UnresolvedReceipts>();
    std::set<juce::String> kept;
    const auto livePads = processor.getProjectState().getChildWithName(ids::pads);

    for (const auto& record : bundle.pads)
    {
        const auto label = missingPadLabel(record, livePads);
        const auto key = padKey(record.bank, record.pad);

        if (record.missing)
        {
            report.missingPads.add(label);
            ++report.silentPads;
            if (record.receiptBacked && record.receipt.has_value())
            {
                report.missingExplained = true;
                unresolved->pads.emplace(withEditTags(key, record.layers), record);
            }
        }
        else if (record.receipt.has_value())
        {
            kept.insert(record.receipt->hash);
        }

        if (record.base.has_value())
        {
            const auto& base = *record.base;
            if (base.missing)
            {
                // A pad that is missing itself is already listed, so its base adds no second line.
                if (!record.missing)
                    report.missingPads.add(label + " (gain base)");
                if (base.receiptBacked && base.receipt.has_value())
                {
                    report.missingExplained = true;
                    unresolved->bases.emplace(withEditTags(key, base.layers), base);
                }
            }
            else if (base.receipt.has_value())
            {
                kept.insert(base.receipt->hash);
            }
        }
    }

    // Only a gap that a receipt explains can set this; missing pads without a receipt do not.
    report.audioOnOtherDevice = report.missingExplained && !bundle.storeAvailable;
    kept.insert(bundle.storeReceipts.begin(), bundle.storeReceipts.end());
    report.storeReceipts = kept;

    report.historyDropped = bundle.historyDropped;
    if (bundle.history != nullptr)
        report.restorableCheckpoints = processor.countRestorableCheckpoints(*bundle.history);

    processor.adoptReadResults(std::move(unresolved), kept, bundle.history);
}
} // namespace ovra::project
