// A stand-in GL driver library: every OpenGL 1.1 function as an empty export, glViewport under
// another name when QDSETUP_FAKEGL_LEAVE_OUT_ONE is defined. Only the names matter to the driver
// table, which never calls these.
#include "qdsetup/glentrypoints.h"

#ifdef QDSETUP_FAKEGL_LEAVE_OUT_ONE
#define glViewport qdsetupLeftOutViewport
#endif
#define QDSETUP_DEFINE(name) \
    extern "C" __attribute__((visibility("default"))) void name() {}
QDSETUP_GL11_ENTRY_POINTS(QDSETUP_DEFINE)
