#pragma once

namespace ovra::project
{
// The writing application's name, version and build identifier as project files record them.
inline constexpr const char* appName = "daw-Ovra";
inline constexpr const char* appVersion = "3.0.0";

#ifdef OVRA_BUILD_ID
inline constexpr const char* appBuild = OVRA_BUILD_ID;
#else
// Builds that are not stamped with their source revision.
inline constexpr const char* appBuild = "00000000";
#endif
} // namespace ovra::project
