#pragma once

#include "ui/kit/SectionTitle.h"

// The face sections' title sizes: 1.25 times for large labels or the portrait arrangement.
namespace ovra::ui
{
inline constexpr float largeTitleScale = 1.25f;

// Sets the title's text scale and repaints the title only when the scale changed.
inline void setSectionTitleScale(SectionTitle& title, bool large)
{
    const float scale = large ? largeTitleScale : 1.0f;
    if (scale == title.textScale)
        return;
    title.textScale = scale;
    title.repaint();
}
} // namespace ovra::ui
