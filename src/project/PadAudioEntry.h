#pragma once

// The pad audio entry (PadAudioEntry, its base PadAudioBase and the store receipt) lives
// with the project bundle that holds it.
#include "project/ProjectBundle.h"
