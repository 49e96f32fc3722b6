#pragma once

namespace ovra
{
class ControlRegistry;
class EffectsController;
class HostSlots;
class IMacroMapping;
} // namespace ovra

namespace ovra::ui
{
// What the Macros page reads and changes: the host slot table (null where the program keeps
// none), the controls a Macro may drive, the chains that name an effect's controls in the
// picker, and the Macro edits, each one undoable step.
struct HostSlotsServices
{
    const HostSlots* slots = nullptr;
    ControlRegistry& controls;
    EffectsController& effects;
    IMacroMapping& macros;
};
} // namespace ovra::ui
