#pragma once

#include "realtime/AudioThreadWake.h"

#include "model/BankMultiMode.h"
#include "model/BankSwitchListener.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include "realtime/Retirer.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// Owns the `pads` sub-tree of the project and what hangs on it at run time: four banks of
// eight pads with one PadParameters each, one BankMultiMode per bank, the active bank,
// the selected pad, the MIDI trigger mode and the two editing switches. Tells its
// listeners about bank and selection changes and rebuilds; copies and swaps pads.
//
// A rebuild replaces the bank records, but never deletes one under the audio thread: the
// replaced record is detached from the tree and handed to a retire list, which frees it
// once no render can still see it. The owner (the processor) hands over the engine's list
// with setRetireList; until then the manager keeps a list of its own.
class PadManager : public juce::ValueTree::Listener, public IPadManager
{
public:
    // The run-time objects of one bank.
    struct Bank
    {
        juce::ValueTree tree;
        int number = 0;
        std::array<std::unique_ptr<PadParameters>, padsPerBank> pads;
        std::unique_ptr<BankMultiMode> multiMode;

        // Detaches every object from the tree, keeping what the audio thread reads.
        void detachFromTrees();
    };

    // Answers true while the audio engine still holds on to something of the given bank
    // record (beyond the render itself, which the retire list's counters cover).
    using BankInUseTest = std::function<bool(const Bank&)>;

    explicit PadManager(juce::ValueTree& root, RetireList* retireList = nullptr);
    ~PadManager() override;

    PadManager(const PadManager&) = delete;
    PadManager& operator=(const PadManager&) = delete;

    // Message thread. Banks replaced from now on go to this list (null: the manager's own).
    void setRetireList(RetireList* retireList);
    void setBankInUseTest(BankInUseTest test);

    //==============================================================================
    PadParameters& padParameters(int bank, int position) override;
    const PadParameters& padParameters(int bank, int position) const override;
    PadParameters& padParameters(int pad) override;
    const PadParameters& padParameters(int pad) const override;
    BankMultiMode* bankMultiMode(int bank) override;
    const BankMultiMode* bankMultiMode(int bank) const override;
    int getRebuildCount() const override { return mRebuildCount.load(std::memory_order_acquire); }
    int getActiveBank() const override { return mActiveBank.load(std::memory_order_acquire); }
    void setActiveBank(int bank) override;
    void cycleBank() override;
    int getSelectedPad() const override { return mSelectedPad.load(std::memory_order_acquire); }
    void setSelectedPad(int pad) override;
    bool copyPad(int fromPad, int toPad) override;
    bool swapPads(int padA, int padB) override;
    bool isZeroCrossingSnapEnabled() const override;
    void setZeroCrossingSnapEnabled(bool enabled) override;
    bool isMakeupGainEnabled() const override;
    void setMakeupGainEnabled(bool enabled) override;
    void addBankSwitchListener(BankSwitchListener* listener) override;
    void removeBankSwitchListener(BankSwitchListener* listener) override;

    //==============================================================================
    // 1 absolute (notes address all 32 pads), 0 bank-relative.
    int getMidiTriggerMode() const { return mMidiTriggerMode.load(std::memory_order_acquire); }
    void setMidiTriggerMode(int mode);

    // After a project load replaced the content below the root.
    void rebuild();
    // After the listed banks' trees were replaced (numbers above 3 are skipped).
    void rebuildBanks(const std::vector<int>& bankNumbers);

    const juce::ValueTree& getPadsTree() const noexcept { return mPadsTree; }

    void notifySelectedPadChanged();
    void notifyBankSwitchListeners(int bank);
    void notifyBanksWillRebuild();
    void notifyBanksRebuilt();

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    void takePadsTree();
    void buildBanks();
    void buildBank(int number);
    void retireBank(std::unique_ptr<Bank> bank);
    RetireList& retireList();
    bool isListening(BankSwitchListener* listener) const;
    template <typename Call>
    void callListeners(Call&& call);
    bool canTransfer(int padA, int padB) const;

    juce::ValueTree& mRoot;
    juce::ValueTree mPadsTree;
    std::array<std::unique_ptr<Bank>, numBanks> mOwnedBanks;
    std::array<WakingAtomic<Bank*>, numBanks> mBanks{};
    WakingAtomic<int> mActiveBank{0};
    std::atomic<int> mRebuildCount{0};
    WakingAtomic<int> mSelectedPad{0};
    std::atomic<bool> mSelectionNotificationPending{false};
    WakingAtomic<int> mMidiTriggerMode{0};
    juce::Array<BankSwitchListener*> mListeners;
    juce::CriticalSection mListenerLock;

    RetireList* mRetireList = nullptr;
    std::unique_ptr<RetireList> mOwnRetireList;
    BankInUseTest mBankInUse;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PadManager)
};
} // namespace ovra
