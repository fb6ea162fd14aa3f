// ALSA's library writes its own diagnostics (a missing card, an unknown device, each step of its
// configuration) straight to standard error while SDL probes it, even when SDL goes on to another
// sound system or reports the failure itself. The sound backends call QuietAlsaDiagnostics before
// they open a device: it gives ALSA a handler that drops them. SDL loads ALSA by its library name
// at run time, and so does this, so both reach the same library; without ALSA it does nothing.
#pragma once

#include <dlfcn.h>

namespace alsa_quiet {

using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler);

inline void Drop(const char*, int, const char*, int, const char*, ...) {}

} // namespace alsa_quiet

inline void QuietAlsaDiagnostics() {
    // The library stays loaded for the process's life, so the handler does too.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    static bool quiet = false;
    if (!alsa || quiet) return;
    auto set =
        reinterpret_cast<alsa_quiet::SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(alsa_quiet::Drop);
    quiet = true;
}
