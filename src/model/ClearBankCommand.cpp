/*
 * Saves copies of the listed banks on construction, then empties or refills the live bank nodes in
 * place. Both directions first cut the pads, and both rebuild the pad manager's banks before
 * pushing routing and mix state. Hosted instruments and effect chains are handled apart from the
 * trees: before the emptying in perform, after the rebuild in undo.
 */
#include "model/ClearBankCommand.h"

#include "model/IChainStateStore.h"
#include "model/IPadInstrumentApplier.h"
#include "model/IProjectEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <limits>

namespace ovra
{
namespace
{
constexpr int minimumUnits = 512;

// The live tree of a bank. Only the four banks the pad manager keeps are cleared: a stray
// fifth child of a damaged file would otherwise map to pad numbers that name other pads'
// chains.
juce::ValueTree liveBank(const juce::ValueTree& pads, int bank)
{
    return isValidBankNumber(bank) ? pads.getChild(bank) : juce::ValueTree();
}
} // namespace

int unitsForSavedTrees(const std::vector<juce::ValueTree>& trees)
{
    // Summed in 64 bits so that several large trees can't overflow before the clamp: 300
    // characters count as 512, and a total beyond the int range as its maximum.
    int64_t total = 0;
    for (const auto& tree : trees)
        if (tree.isValid())
            if (const auto xml = tree.createXml(); xml != nullptr)
                total += xml->toString().length();
    return static_cast<int>(std::clamp<int64_t>(total, minimumUnits, std::numeric_limits<int>::max()));
}

ClearBankCommand::ClearBankCommand(ProjectCommandContext context, std::vector<int> banks)
    : mContext(std::move(context))
    , mBanks(std::move(banks))
{
    const auto pads = mContext.root.getChildWithName(ids::pads);
    mSavedBanks.reserve(mBanks.size());
    for (const int bank : mBanks)
    {
        const auto live = liveBank(pads, bank);
        // A bank without a tree still gets an entry, because undo pairs mBanks and mSavedBanks by
        // index.
        mSavedBanks.push_back(live.isValid() ? live.createCopy() : juce::ValueTree());
    }
    mUnits = unitsForSavedTrees(mSavedBanks);
}

juce::String ClearBankCommand::undoNameForBank(int bank)
{
    if (!isValidBankNumber(bank))
        return "Clear Bank";
    // Bank 0 gives A and bank 2 gives C.
    return "Clear Bank " + juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank));
}

void ClearBankCommand::cutBankPads()
{
    if (mContext.engine == nullptr)
        return;
    for (const int bank : mBanks)
        if (isValidBankNumber(bank))
            for (int position = 0; position < padsPerBank; ++position)
                mContext.engine->cutPad(padNumber(bank, position));
}

void ClearBankCommand::finishRebuild()
{
    // Banks are rebuilt first, so the two pushes run with the pad manager already on the changed
    // trees.
    if (mContext.padManager != nullptr)
        mContext.padManager->rebuildBanks(mBanks);
    if (mContext.pushOutputRoutingToEngine)
        mContext.pushOutputRoutingToEngine();
    if (mContext.pushMixStateToEngine)
        mContext.pushMixStateToEngine(true);
}

void ClearBankCommand::applyInstrumentsAndChains(const juce::ValueTree& bankTree, int bank, bool restore)
{
    for (int position = 0; position < padsPerBank; ++position)
    {
        // The tree passed in decides which pads have anything to apply. When clearing, it must
        // therefore still be full; an emptied bank would yield no instrument or chain to remove.
        const auto pad = bankTree.getChild(position);
        const int number = padNumber(bank, position);
        if (const auto instrument = pad.getChildWithName(ids::padInstrument);
            instrument.isValid() && mContext.instruments != nullptr)
            mContext.instruments->applyInstrument(number,
                                                  restore ? instrument.createCopy() : juce::ValueTree());
        if (const auto chain = pad.getChildWithName(ids::effectChain);
            chain.isValid() && mContext.effects != nullptr)
            mContext.effects->applyChainState(EffectChainTarget::Pad, number,
                                              restore ? chain.createCopy() : juce::ValueTree());
    }
}

bool ClearBankCommand::perform()
{
    auto pads = mContext.root.getChildWithName(ids::pads);
    cutBankPads();

    // Instruments and chains go first, while their trees still exist, so that whoever
    // runs them lets go of them before the trees are emptied.
    for (const int bank : mBanks)
        applyInstrumentsAndChains(liveBank(pads, bank), bank, false);

    for (const int bank : mBanks)
    {
        auto live = liveBank(pads, bank);
        // The bank node itself stays in the project and only its content goes. On an invalid tree
        // both calls do nothing.
        live.removeAllChildren(nullptr); // from the last child
        live.removeAllProperties(nullptr);
    }

    finishRebuild();
    return true;
}

bool ClearBankCommand::undo()
{
    auto pads = mContext.root.getChildWithName(ids::pads);
    cutBankPads();

    for (std::size_t k = 0; k < mBanks.size(); ++k)
        if (auto live = liveBank(pads, mBanks[k]); live.isValid())
            live.copyPropertiesAndChildrenFrom(mSavedBanks[k], nullptr);

    finishRebuild();

    // Instruments and chains are rebuilt from the restored trees.
    for (std::size_t k = 0; k < mBanks.size(); ++k)
        applyInstrumentsAndChains(mSavedBanks[k], mBanks[k], true);
    return true;
}
} // namespace ovra
