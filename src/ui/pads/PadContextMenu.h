#pragma once

#include "model/ChannelParamCommand.h"
#include "ui/kit/PadMenuLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra
{
class EditHistory;
class IPadManager;
class MidiAssignController;
class PadAnalysisController;
} // namespace ovra

namespace ovra::ui
{
class IPadContextActions;

// The popup menu of one on-screen pad: the key and tempo read-out, the audio, trigger and pitch
// modes and the output channel as submenus, and the pad's verbs. Mode and velocity choices are
// written straight into the pad; the channel choice is one undo step ("Channel Assign"); every
// other verb goes to the front panel's pad actions. One instance serves all pads of a grid.
// Message thread only.
class PadContextMenu
{
public:
    enum ItemId
    {
        stereoId = 1,
        monoSumId = 2,
        monoLeftId = 3,
        monoRightId = 4,
        oneShotId = 5,
        gateId = 6,
        muteId = 7,
        soloId = 8,
        loadSoundId = 9,
        resampleId = 10,
        normalizeId = 11,
        reverseId = 12,
        editWaveformId = 13,
        deleteSoundId = 14,
        infoRowId = 16,
        renameId = 17,
        assignMidiId = 18,
        midiNoteId = 19,
        sp1200PitchId = 20,
        cleanPitchId = 21,
        loadInstrumentId = 22,
        openInstrumentId = 23,
        clearInstrumentId = 24,
        velocityEnabledId = 25,
        velocityFullId = 26,
        firstChannelId = 100,
        submenuRowId = -1,
    };

    PadContextMenu(IPadManager& padManager, IPadContextActions& actions);
    ~PadContextMenu();

    EditHistory* mEditHistory = nullptr;
    PadAnalysisController* mAnalysis = nullptr;
    MidiAssignController* mAssignController = nullptr;
    std::function<int()> mSp1200Mode;
    std::function<bool(int)> mPadReceivesMidiNotes;
    GroupResetContext mGroupResetContext;

    // The menu for a pad (0..31; an empty menu otherwise), as open shows it.
    juce::PopupMenu build(int pad);
    // Shows the menu for the pad centred over the target and returns at once; the choice is
    // handled later on the message thread while this menu still exists.
    void open(int pad, juce::Component* target);
    // What a choice does.
    void handleResult(int pad, int result);

    // 8 while the SP-1200 mode is on, else 32.
    int channelCount() const;

    // Writes channel c (clamped to 1..channelCount) and the group that follows it onto the pad;
    // with a history, one "Channel Assign" step when anything changed.
    static void assignPadChannel(IPadManager& padManager, EditHistory* history,
                                 const GroupResetContext& context, int pad, int channel, bool sp1200,
                                 int channelCount);

    PadMenuLookAndFeel& menuLook() noexcept { return mLooks->menu; }
    PadMenuLookAndFeel& submenuLook() noexcept { return mLooks->submenu; }

private:
    juce::PopupMenu buildSubmenus(int pad, juce::PopupMenu menu);
    bool showsMidiVelocity(int pad, bool hasSample) const;

    // The top-level look (with the pointer) and the submenus' look. Shared, so that they can
    // outlive this object until a dismissed menu window has let go of them.
    struct Looks
    {
        PadMenuLookAndFeel menu{true};
        PadMenuLookAndFeel submenu{false};
    };

    IPadManager& mPadManager;
    IPadContextActions& mActions;
    std::shared_ptr<Looks> mLooks = std::make_shared<Looks>();

    JUCE_DECLARE_WEAK_REFERENCEABLE(PadContextMenu)
};
} // namespace ovra::ui
