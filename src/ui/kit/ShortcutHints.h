#pragma once

#include <atomic>

namespace ovra::ui
{
// The machine setting "showShortcutHints": written by the editor and the settings screen, read
// by the face buttons when the pointer enters them.
inline std::atomic<bool> shortcutHintsEnabled{false};
} // namespace ovra::ui
