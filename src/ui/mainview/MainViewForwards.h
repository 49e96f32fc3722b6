#pragma once

// The types from outside the folder that the main view's headers name by reference only: the
// processor the main view's parts work over and the programming panel they connect to.
namespace ovra
{
class PluginProcessor;
} // namespace ovra

namespace ovra::ui
{
class MasterControlComponent;
} // namespace ovra::ui
