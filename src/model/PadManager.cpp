/*
 * Keeps the run-time bank records in step with the pads tree and hands them to readers on other
 * threads. The setters for the active bank and the trigger mode write only the tree;
 * valueTreePropertyChanged then copies the value into an atomic, so a direct edit of the tree
 * takes the same path. mOwnedBanks owns the records, while mBanks publishes plain pointers to them
 * for reading without a lock. A rebuild warns the listeners, builds and publishes new records,
 * retires the old ones and then reports the end. Those two notices are direct calls; bank and
 * selection changes are posted.
 */
#include "model/PadManager.h"

#include "model/Identifiers.h"
#include "model/PadSnapshot.h"
#include "realtime/ThreadMap.h"

namespace ovra
{
namespace
{
// Moves a number outside the range to the nearest bank, so a stored 7 becomes 3 and can index the
// arrays.
int clampBank(int bank)
{
    return juce::jlimit(0, numBanks - 1, bank);
}

bool isOnMessageThread()
{
    // Asks without creating a message manager; when there is none, the answer is false.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

void PadManager::Bank::detachFromTrees()
{
    for (auto& pad : pads)
        if (pad != nullptr)
            pad->detachFromTree();
    if (multiMode != nullptr)
        multiMode->detachFromTrees();
    tree = juce::ValueTree();
}

PadManager::PadManager(juce::ValueTree& root, RetireList* retireList)
    : mRoot(root)
    , mRetireList(retireList)
{
    for (auto& slot : mBanks)
        slot.store(nullptr, std::memory_order_relaxed);

    mPadsTree = mRoot.getChildWithName(ids::pads);
    if (!mPadsTree.isValid())
    {
        mPadsTree = juce::ValueTree(ids::pads);
        mRoot.appendChild(mPadsTree, nullptr);
    }

    // The listener is added only further down, so stored settings are copied into the atomics by
    // hand here.
    if (mPadsTree.hasProperty(ids::activeBank))
        mActiveBank.store(clampBank(static_cast<int>(mPadsTree.getProperty(ids::activeBank))));
    else
        mPadsTree.setProperty(ids::activeBank, 0, nullptr);

    if (mPadsTree.hasProperty(ids::midiTriggerMode))
        mMidiTriggerMode.store(mPadsTree.getProperty(ids::midiTriggerMode).toString() == "absolute" ? 1 : 0);
    else
        mPadsTree.setProperty(ids::midiTriggerMode, "bankRelative", nullptr);

    mPadsTree.addListener(this);
    buildBanks();
}

PadManager::~PadManager()
{
    mPadsTree.removeListener(this);
    // Notices already posted hold a weak reference; clearing the master makes them find null and
    // do nothing.
    masterReference.clear();
    for (int b = numBanks; --b >= 0;)
    {
        // The slot is emptied before its record is deleted. Records are freed directly here, not
        // through a retire list, so no render may still be using this manager.
        mBanks[static_cast<std::size_t>(b)].store(nullptr, std::memory_order_release);
        mOwnedBanks[static_cast<std::size_t>(b)].reset();
    }
}

// Records already handed to the previous list stay there; only later ones go to the new list.
void PadManager::setRetireList(RetireList* retireList)
{
    mRetireList = retireList;
}

void PadManager::setBankInUseTest(BankInUseTest test)
{
    mBankInUse = std::move(test);
}

RetireList& PadManager::retireList()
{
    if (mRetireList != nullptr)
        return *mRetireList;
    if (mOwnRetireList == nullptr)
        mOwnRetireList = std::make_unique<RetireList>();
    return *mOwnRetireList;
}

//==============================================================================
void PadManager::buildBanks()
{
    // Fills up a tree with too few banks; children beyond numBanks stay in the tree but get no
    // record.
    while (mPadsTree.getNumChildren() < numBanks)
        mPadsTree.appendChild(juce::ValueTree(ids::bank), nullptr);
    for (int b = 0; b < numBanks; ++b)
        buildBank(b);
}

// The bank's child must already exist in the tree, which both callers see to. The record is
// completed before anything is published.
void PadManager::buildBank(int number)
{
    auto bank = std::make_unique<Bank>();
    bank->tree = mPadsTree.getChild(number);
    bank->number = number;
    bank->tree.setProperty(ids::bankIndex, number, nullptr);
    while (bank->tree.getNumChildren() < padsPerBank)
        bank->tree.appendChild(juce::ValueTree(ids::pad), nullptr);
    for (int p = 0; p < padsPerBank; ++p)
        bank->pads[static_cast<std::size_t>(p)] =
            std::make_unique<PadParameters>(bank->tree.getChild(p), p, padNumber(number, p) + 1);
    bank->multiMode = std::make_unique<BankMultiMode>(bank->tree, number);

    // Publish the new record before the old one leaves: a reader finds one or the other.
    const auto slot = static_cast<std::size_t>(number);
    // The release pairs with the acquire loads in padParameters and bankMultiMode, so whoever sees
    // the pointer also sees the finished pads.
    mBanks[slot].store(bank.get(), std::memory_order_release);
    auto old = std::move(mOwnedBanks[slot]);
    mOwnedBanks[slot] = std::move(bank);
    retireBank(std::move(old));
}

void PadManager::retireBank(std::unique_ptr<Bank> bank)
{
    if (bank == nullptr)
        return;
    // The audio thread may still read the old pads' mirrors; the tree side goes now.
    bank->detachFromTrees();
    RetireList::InUseTest inUse;
    // The test is copied into the closure, so a waiting record keeps the test that was set when it
    // was retired.
    if (mBankInUse)
        inUse = [test = mBankInUse, raw = bank.get()] { return test(*raw); };
    retireList().retire(bank, std::move(inUse));
}

// A load may have swapped the pads child for another tree. The handle is fetched again and the
// listener moves with it, or later edits would go to the replaced tree.
void PadManager::takePadsTree()
{
    mPadsTree.removeListener(this);
    mPadsTree = mRoot.getChildWithName(ids::pads);
    if (!mPadsTree.isValid())
    {
        mPadsTree = juce::ValueTree(ids::pads);
        mRoot.appendChild(mPadsTree, nullptr);
    }
    mPadsTree.addListener(this);
}

void PadManager::rebuild()
{
    OVRA_ASSERT_MESSAGE_THREAD();
    // Told first, while the old records are still published, so that listeners can let go of them.
    notifyBanksWillRebuild();
    takePadsTree();
    // Taking over another tree reports no property change, so the active bank is read by hand;
    // without the property the current bank stays.
    if (mPadsTree.hasProperty(ids::activeBank))
        mActiveBank.store(clampBank(static_cast<int>(mPadsTree.getProperty(ids::activeBank))));
    buildBanks();
    // Counted after every slot is published, so a reader that sees the new count also finds the
    // new records.
    mRebuildCount.fetch_add(1);
    if (mOwnRetireList != nullptr)
        mOwnRetireList->collectAndFree();
    notifyBanksRebuilt();
}

void PadManager::rebuildBanks(const std::vector<int>& bankNumbers)
{
    OVRA_ASSERT_MESSAGE_THREAD();
    notifyBanksWillRebuild();
    takePadsTree();
    for (const int number : bankNumbers)
    {
        // As unsigned, a negative number becomes huge, so one comparison rejects both -1 and 4.
        if (static_cast<unsigned>(number) >= static_cast<unsigned>(numBanks))
            continue;
        // A missing bank child is recreated, so that every bank always has its record.
        while (mPadsTree.getNumChildren() <= number)
            mPadsTree.appendChild(juce::ValueTree(ids::bank), nullptr);
        buildBank(number);
    }
    mRebuildCount.fetch_add(1);
    if (mOwnRetireList != nullptr)
        mOwnRetireList->collectAndFree();
    notifyBanksRebuilt();
}

//==============================================================================
PadParameters& PadManager::padParameters(int bank, int position)
{
    // An out-of-range number asserts in a debug build and is otherwise clamped, so a valid
    // reference comes back. It belongs to the current record, so don't keep it across a rebuild.
    jassert(static_cast<unsigned>(bank) < numBanks && static_cast<unsigned>(position) < padsPerBank);
    auto* record = mBanks[static_cast<std::size_t>(clampBank(bank))].load(std::memory_order_acquire);
    return *record->pads[static_cast<std::size_t>(juce::jlimit(0, padsPerBank - 1, position))];
}

const PadParameters& PadManager::padParameters(int bank, int position) const
{
    return const_cast<PadManager*>(this)->padParameters(bank, position);
}

PadParameters& PadManager::padParameters(int pad)
{
    jassert(isValidPadNumber(pad));
    const int clamped = juce::jlimit(0, numPads - 1, pad);
    return padParameters(bankOfPad(clamped), positionOfPad(clamped));
}

const PadParameters& PadManager::padParameters(int pad) const
{
    return const_cast<PadManager*>(this)->padParameters(pad);
}

BankMultiMode* PadManager::bankMultiMode(int bank)
{
    // Unlike padParameters, a wrong bank number gives null here and not the nearest bank.
    if (static_cast<unsigned>(bank) >= static_cast<unsigned>(numBanks))
        return nullptr;
    return mBanks[static_cast<std::size_t>(bank)].load(std::memory_order_acquire)->multiMode.get();
}

const BankMultiMode* PadManager::bankMultiMode(int bank) const
{
    return const_cast<PadManager*>(this)->bankMultiMode(bank);
}

//==============================================================================
void PadManager::setActiveBank(int bank)
{
    // The tree calls valueTreePropertyChanged before this returns, so getActiveBank is already up
    // to date. Writing the value already stored causes no callback and no notice.
    mPadsTree.setProperty(ids::activeBank, clampBank(bank), nullptr);
}

void PadManager::cycleBank()
{
    setActiveBank((getActiveBank() + 1) % numBanks);
}

void PadManager::setSelectedPad(int pad)
{
    // The selection lives only in this atomic, not in the tree, and selecting the same pad again
    // still sends a notice.
    mSelectedPad.store(juce::jlimit(0, numPads - 1, pad));
    notifySelectedPadChanged();
}

void PadManager::setMidiTriggerMode(int mode)
{
    mPadsTree.setProperty(ids::midiTriggerMode, mode == 1 ? "absolute" : "bankRelative", nullptr);
}

bool PadManager::isZeroCrossingSnapEnabled() const
{
    return static_cast<bool>(mPadsTree.getProperty(ids::zeroCrossingSnapEnabled, true));
}

void PadManager::setZeroCrossingSnapEnabled(bool enabled)
{
    mPadsTree.setProperty(ids::zeroCrossingSnapEnabled, enabled, nullptr);
}

bool PadManager::isMakeupGainEnabled() const
{
    return static_cast<bool>(mPadsTree.getProperty(ids::makeupGainEnabled, true));
}

void PadManager::setMakeupGainEnabled(bool enabled)
{
    mPadsTree.setProperty(ids::makeupGainEnabled, enabled, nullptr);
}

void PadManager::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears changes in the banks and pads below; only the top node's own
    // properties matter here.
    if (tree != mPadsTree)
        return;
    if (property == ids::activeBank)
    {
        const int bank = clampBank(static_cast<int>(tree.getProperty(ids::activeBank)));
        mActiveBank.store(bank);
        notifyBankSwitchListeners(bank);
    }
    else if (property == ids::midiTriggerMode)
    {
        mMidiTriggerMode.store(tree.getProperty(ids::midiTriggerMode).toString() == "absolute" ? 1 : 0);
    }
}

//==============================================================================
bool PadManager::canTransfer(int padA, int padB) const
{
    if (!isOnMessageThread())
        return false;
    if (!isValidPadNumber(padA) || !isValidPadNumber(padB) || padA == padB)
        return false;
    const auto& a = padParameters(padA);
    const auto& b = padParameters(padB);
    if (a.isLoading() || b.isLoading())
        return false;
    // The transfer is refused if either pad has an instrument child, whichever way the copy goes.
    return !a.getTree().getChildWithName(ids::padInstrument).isValid()
           && !b.getTree().getChildWithName(ids::padInstrument).isValid();
}

bool PadManager::copyPad(int fromPad, int toPad)
{
    if (!canTransfer(fromPad, toPad))
        return false;
    PadSnapshot::capture(padParameters(fromPad)).apply(padParameters(toPad));
    return true;
}

bool PadManager::swapPads(int padA, int padB)
{
    if (!canTransfer(padA, padB))
        return false;
    // Both pads are captured before either is written; otherwise the second would get its own
    // values back.
    const auto a = PadSnapshot::capture(padParameters(padA));
    const auto b = PadSnapshot::capture(padParameters(padB));
    b.apply(padParameters(padA));
    a.apply(padParameters(padB));
    return true;
}

//==============================================================================
void PadManager::addBankSwitchListener(BankSwitchListener* listener)
{
    const juce::ScopedLock lock(mListenerLock);
    mListeners.addIfNotAlreadyThere(listener);
}

void PadManager::removeBankSwitchListener(BankSwitchListener* listener)
{
    const juce::ScopedLock lock(mListenerLock);
    mListeners.removeFirstMatchingValue(listener);
}

bool PadManager::isListening(BankSwitchListener* listener) const
{
    const juce::ScopedLock lock(mListenerLock);
    return mListeners.contains(listener);
}

// Works on a copy of the list, so the lock is not held during a call and listeners may add or
// remove themselves. One added meanwhile waits for the next notice.
template <typename Call>
void PadManager::callListeners(Call&& call)
{
    juce::Array<BankSwitchListener*> copy;
    {
        const juce::ScopedLock lock(mListenerLock);
        copy = mListeners;
    }
    // A listener removed (and perhaps destroyed) by an earlier one is not called.
    for (auto* listener : copy)
        if (isListening(listener))
            call(*listener);
}

void PadManager::notifyBankSwitchListeners(int bank)
{
    juce::WeakReference<PadManager> weak(this);
    // Posted even from the message thread. The bank is captured by value, so two quick switches
    // give two notices, each with its own bank.
    juce::MessageManager::callAsync(
        [weak, bank]
        {
            if (auto* manager = weak.get())
                manager->callListeners([bank](BankSwitchListener& l) { l.bankChanged(bank); });
        });
}

void PadManager::notifySelectedPadChanged()
{
    // Notices are merged: selecting pads 3, 4 and 5 before the posted call runs gives one notice,
    // for 5.
    if (mSelectionNotificationPending.exchange(true))
        return;
    juce::WeakReference<PadManager> weak(this);
    const bool posted = juce::MessageManager::callAsync(
        [weak]
        {
            if (auto* manager = weak.get())
            {
                // Cleared before the pad is read, so a selection arriving after the read posts a
                // new notice and is not lost.
                manager->mSelectionNotificationPending.store(false);
                const int pad = manager->getSelectedPad();
                manager->callListeners([pad](BankSwitchListener& l) { l.selectedPadChanged(pad); });
            }
        });
    // Left set after a failed post, the flag would block every later notice.
    if (!posted)
        mSelectionNotificationPending.store(false);
}

void PadManager::notifyBanksWillRebuild()
{
    callListeners([](BankSwitchListener& l) { l.banksWillRebuild(); });
}

void PadManager::notifyBanksRebuilt()
{
    const int bank = getActiveBank();
    callListeners([bank](BankSwitchListener& l) { l.banksRebuilt(bank); });
}
} // namespace ovra
