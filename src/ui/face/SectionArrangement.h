#pragma once

#include "ui/kit/SectionTitle.h"
#include "ui/kit/SectionTitleScale.h"

namespace ovra::ui
{
// The two switches a section of the face is laid out by: the upright arrangement and the large
// labels. Its title is drawn large under either. Each setter says whether its switch moved, so
// the section lays out and repaints only then. Message thread only.
struct SectionArrangement
{
    bool portrait = false;
    bool largeLabels = false;

    bool setPortrait(bool upright, SectionTitle& title)
    {
        if (upright == portrait)
            return false;
        portrait = upright;
        setSectionTitleScale(title, portrait || largeLabels);
        return true;
    }

    // The label switch alone decides the title's scale until the next arrangement switch.
    bool setLargeLabels(bool large, SectionTitle& title)
    {
        if (large == largeLabels)
            return false;
        largeLabels = large;
        setSectionTitleScale(title, largeLabels);
        return true;
    }
};
} // namespace ovra::ui
