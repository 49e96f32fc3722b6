#pragma once

#include "project/RenderRequest.h"

#include <atomic>
#include <functional>

namespace ovra::project
{
class IOfflineRenderHost;

// Renders the active segment or song through the engine as fast as the machine allows into
// the request's files: one mixdown, or a master plus one file per stem. Takes the engine from
// the live callback (the host's callback lock) for the whole run and always gives it back;
// converts to the export rate, removes the converter's latency, keeps a song's ring-out,
// honours cancellation and keeps no file when it fails. Runs on the export job's thread after
// the host's beginOfflineRender. progress (may be null) gets 0..1 after every step.
void renderOffline(RenderResult& result, IOfflineRenderHost& host, const RenderRequest& request,
                   std::atomic<float>* progress, const std::function<bool()>& isCancelled);
// Gives the engine back after a beginOfflineRender whose render never ran (its job was
// dropped): the transport stops at the start, voices stop, the offline mode and the host's
// render flags are cleared.
void abandonOfflineRender(IOfflineRenderHost& host);
} // namespace ovra::project
