#pragma once

#include "project/ProjectBundle.h"
#include "project/SanitiseReport.h"

namespace ovra::project
{
// Frames in 600 s at the bundle's engine rate; 15624000 (600 s at 26040 Hz) when the rate is
// not a positive number.
int64_t maxEntrySamples(double engineRate);

// Load-time check of a whole bundle: sanitises the state tree, then checks each pad audio
// entry's declared channels, length, source rate and gain base. An unusable entry is marked
// missing (never removed); an unfit base is discarded. Tree notes come first, then one note
// per manifest change at "manifest/ovra:<bank>:<pad>".
SanitiseReport sanitiseBundle(ProjectBundle& bundle);
} // namespace ovra::project
