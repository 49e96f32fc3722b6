/*
 * Collects what help needs from the pads, the recorder and the face in one pass; the pad and
 * recorder answers are filled in before the face is touched.
 */
#include "ui/mainview/FaceHelpContext.h"

#include "model/PadManager.h"
#include "processor/Recorder.h"
#include "ui/mainview/FaceplateComponent.h"

namespace ovra::ui::mainview
{
help::HelpContext faceHelpContext(FaceplateComponent* faceplate, const PadManager& pads, const Recorder& recorder)
{
    help::HelpContext context;
    context.recording = recorder.isRecording();
    // Eight pads make a bank here, so pad 19 asks for bank index 2; without a mode object the
    // default stays.
    if (const auto* multi = pads.bankMultiMode(pads.getSelectedPad() / 8))
        context.multiMode = multi->getActiveMode();
    if (faceplate == nullptr)
        return context;
    auto& top = faceplate->top();
    context.menu = static_cast<std::int32_t>(top.menuNavigation().getCurrentMenu());
    context.faderMode = top.performanceMode().getMode();
    context.songMode = top.screenMode().mode == frontpanel::ScreenModeManager::songMode ? 1 : 0;
    context.songEditOpen = top.songEditor().active;
    return context;
}
} // namespace ovra::ui::mainview
