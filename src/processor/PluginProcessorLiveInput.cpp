#include "processor/PluginProcessor.h"

namespace ovra
{
// The live sampling input comes with the live-input work; until then there is no input to
// stop.
void PluginProcessor::stopLiveSampling()
{
}
} // namespace ovra
