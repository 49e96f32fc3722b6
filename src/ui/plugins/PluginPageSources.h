#pragma once

// What the plug-ins page reads and writes: the plug-in settings (the known plug-ins, the
// blacklist, the scan folders and formats) and the scan controller that runs the scans. Only
// declared here; the page's panel and its model are handed both by reference.
namespace ovra
{
class PluginSettings;
class ScanController;
} // namespace ovra
