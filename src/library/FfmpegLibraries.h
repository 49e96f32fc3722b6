#pragma once

#include <juce_core/juce_core.h>

namespace ovra::library::ffmpeg
{
// FFmpeg's libraries are opened on the first decode, not by the loader at start-up: linked
// directly, they and the hundred-odd libraries they depend on were mapped and relocated by
// every start of the program, the plug-in and each test, whether it decoded anything or not.
enum class Library
{
    format,
    codec,
    util,
    resample
};

// The address of a function of one of the libraries, or nullptr when that library cannot be
// opened or does not have it. The libraries, once open, stay open.
void* findFunction(Library library, const char* name);

// Points a function pointer at the library's function of that name; false when there is none.
template <typename Function>
bool findFunction(Function*& slot, Library library, const char* name)
{
    slot = reinterpret_cast<Function*>(findFunction(library, name));
    return slot != nullptr;
}

// A table of FFmpeg functions is a struct with a member per entry of a list X(library, name);
// these two make its members and fill them.
#define OVRA_FFMPEG_FUNCTION_MEMBER(library, name) decltype(&::name) name = nullptr;
#define OVRA_FFMPEG_FIND_FUNCTION(table, missing, lib, name)                                                   \
    if (!::ovra::library::ffmpeg::findFunction((table).name, ::ovra::library::ffmpeg::Library::lib, #name) &&  \
        (missing) == nullptr)                                                                                  \
        (missing) = #name;

// Why the libraries could not be opened; empty when they could.
juce::String openProblem();

// True once this process has opened the libraries.
bool librariesOpened();
} // namespace ovra::library::ffmpeg
