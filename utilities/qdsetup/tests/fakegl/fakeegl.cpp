// A stand-in EGL library with the functions of the version probe; each answers failure.
#include "qdsetup/glentrypoints.h"

#define QDSETUP_DEFINE(name) \
    extern "C" __attribute__((visibility("default"))) void* name() { return nullptr; }
QDSETUP_EGL_ENTRY_POINTS(QDSETUP_DEFINE)
