#pragma once

#include "engine/IPadPressModes.h"

namespace ovra
{
class PadManager;
} // namespace ovra

namespace ovra::ui
{
class PadGridComponent;
struct PadRepeatState;
} // namespace ovra::ui

namespace ovra::ui::mainview
{
class FaceTopComponent;

// The machine face's modes a pad press may be taken by, for the pad press rule: MIDI assign
// mode (the grid's assign controller), live erase, the panel's prompts and its mute or solo
// pick, and the face's note repeat. Message thread only.
class FacePadPressModes final : public ovra::IPadPressModes
{
public:
    FacePadPressModes(FaceTopComponent& top, PadRepeatState& repeat, PadGridComponent& grid,
                      ovra::PadManager& pads);

    bool learnPress(int pad) override;
    bool erasing() const override;
    bool erasePress(int pad) override;
    void eraseRelease(int pad) override;
    void answerPrompt(int pad) override;
    bool panelPick(int pad) override;
    bool repeatArmed() const override;
    bool repeatPress(int pad, float velocity) override;
    void repeatRelease(int pad) override;
    bool panelPickHeld() const override;

private:
    FaceTopComponent& mTop;
    PadRepeatState& mRepeat;
    PadGridComponent& mGrid;
    ovra::PadManager& mPads;
};
} // namespace ovra::ui::mainview
