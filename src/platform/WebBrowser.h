#pragma once

#include <string>

namespace ovra::platform
{
// Opens a web address in the user's browser (xdg-open on Linux) as an argument vector, never
// through a shell, and without waiting for the browser. Only http and https addresses of
// visible ASCII characters are passed on; returns false for anything else or when the opener
// could not be started.
bool openInWebBrowser(const std::string& address);
} // namespace ovra::platform
