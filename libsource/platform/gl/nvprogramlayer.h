// What the table loader and the window layer tell the NV program layer (platform/nvprogram.h).
#pragma once

#include "platform/gldispatch.h"
#include "platform/window.h"

namespace qdv::gl::detail {

// Called after every load of the driver's entries, with the context current: puts the layer's
// entries into r_table when the driver lacks NV vertex programs and can serve them over ARB's.
void InstallNVProgramLayer(Dispatch& r_table, ProcAddressQuery a_pQuery);
// Drops what the layer keeps for a context that is being deleted.
void ForgetNVProgramContext(const window::GLContext* a_pContext);

}  // namespace qdv::gl::detail
