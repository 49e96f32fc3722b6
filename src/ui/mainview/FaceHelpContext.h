#pragma once

#include "ui/help/HelpContext.h"

namespace ovra
{
class PadManager;
class Recorder;
}

namespace ovra::ui::mainview
{
class FaceplateComponent;

// The help context as the drawn machine shows it: the open menu, the fader mode, segment or
// song mode, Song Edit, the multi mode of the selected pad's bank and the recorder. Without a
// faceplate the defaults hold. (The main view adds which full view is open.)
help::HelpContext faceHelpContext(FaceplateComponent* faceplate, const PadManager& pads, const Recorder& recorder);
} // namespace ovra::ui::mainview
