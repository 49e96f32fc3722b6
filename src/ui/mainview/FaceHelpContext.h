#pragma once

#include "ui/help/HelpContext.h"

namespace ovra::ui
{
class FaceplateComponent;
} // namespace ovra::ui

namespace ovra
{
class PadManager;
class Recorder;
}

namespace ovra::ui::help
{
// The help context as the drawn machine shows it: the open menu, the fader mode, segment or
// song mode, Song Edit, the multi mode of the selected pad's bank and the recorder. Without a
// faceplate the defaults hold. (The main view adds which full view is open.)
HelpContext faceHelpContext(FaceplateComponent* faceplate, const PadManager& pads, const Recorder& recorder);
} // namespace ovra::ui::help
