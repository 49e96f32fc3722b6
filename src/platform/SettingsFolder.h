#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// The folder that holds the program's settings file and the files kept beside it
// (for example the custom metronome click): $XDG_CONFIG_HOME/daw-Ovra on Linux, that is
// ~/.config/daw-Ovra when XDG_CONFIG_HOME is not set.
// The environment variable OVRA_SETTINGS_DIR, when set and not empty, replaces it, so
// that tests and portable setups never touch the user's own settings.
// The folder is not created here; writers create it when they first need it.
juce::File settingsFolder();

// Why nothing can be written into settingsFolder() (created when missing), in words for the user;
// empty when it takes a file. It writes and removes a hidden probe file of its own.
juce::String settingsFolderWriteProblem();

// The name of the environment variable that overrides settingsFolder().
inline constexpr const char* settingsFolderOverrideVariable = "OVRA_SETTINGS_DIR";

// The machine settings file inside settingsFolder().
juce::File settingsFile();

// The maker's own folder for files its programs share (the news cache and read marks):
// $XDG_DATA_HOME/Velmor Systems on Linux, that is ~/.local/share/Velmor Systems when
// XDG_DATA_HOME is not set or not absolute. Not created here.
juce::File makerDataFolder();

// The appearance image folders beside the settings file.
inline constexpr const char* backgroundsFolderName = "Backgrounds";
inline constexpr const char* texturesFolderName = "Textures";
} // namespace ovra::platform
