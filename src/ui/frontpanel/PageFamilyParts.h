#pragma once

// What every page family of the front panel is built over, declared once for the families'
// headers: the page model that holds the pages' state, the LCD the pages are written on and the
// models the panel is attached to.
namespace ovra::frontpanel
{
struct LcdPageModel;
} // namespace ovra::frontpanel

namespace ovra::ui
{
class PanelLcd;
struct PanelModels;
} // namespace ovra::ui
