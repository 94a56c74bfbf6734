// What the window backends share inside the layer: the context base that knows how to stop being
// current, and the record of the context current on this thread.
#pragma once

#include "platform/window.h"

namespace qdv::window::detail {

class ContextImpl : public GLContext {
public:
    // Leaves no context current in this context's window system.
    virtual void MakeNotCurrent() = 0;
};

void SetCurrentContext(ContextImpl* a_pContext);
ContextImpl* CurrentContextImpl();

// Stores "call: reason" as the layer's last error and returns false, for one-line failures.
bool Fail(const std::string& a_sCall, const std::string& a_sReason);

// SDL's mode list of the primary display; the default source of GetDisplayModes.
DisplayModes& SdlDisplayModesInstance();

}  // namespace qdv::window::detail
