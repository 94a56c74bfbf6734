// Callback helpers the front-end panels share: the (owner, callback) pairs that hand a text on, and
// forwarders that call one virtual operation of the object given as owner (how an embedded skip
// catcher reaches its panel's skip and escape operations).
#pragma once

#include "guitoolkit/guiobject.h"
#include "tavbase/tavstring.h"

// A pair that hears a text: the callback gets the owner and its own copy.
struct CGuiTextAction {
    using Function = void (*)(void* a_pOwner, CTavString a_sText);
    void* m_pOwner = nullptr;
    Function m_pFunction = nullptr;
};

// The default callback of a text pair: the copy is released and nothing else happens.
inline void IgnoreText(void* /*a_pOwner*/, CTavString /*a_sText*/) {}

// Calls the pair with a copy of the text; a pair without a callback ignores it.
inline void CallTextAction(const CGuiTextAction& a_action, const CTavString& a_sText)
{
    CGuiTextAction::Function l_pFunction = a_action.m_pFunction != nullptr ? a_action.m_pFunction : &IgnoreText;
    l_pFunction(a_action.m_pOwner, CTavString(a_sText));
}

// Forwarders: the owner is a GUI object, and its operation runs as it is overridden.
inline void ForwardLeftButtonDown(void* a_pOwner)
{
    if (a_pOwner != nullptr) {
        static_cast<CGuiObject*>(a_pOwner)->OnLeftButtonDown();
    }
}
inline void ForwardRightButtonDown(void* a_pOwner)
{
    if (a_pOwner != nullptr) {
        static_cast<CGuiObject*>(a_pOwner)->OnRightButtonDown();
    }
}
inline void ForwardRefresh(void* a_pOwner)
{
    if (a_pOwner != nullptr) {
        static_cast<CGuiObject*>(a_pOwner)->Refresh();
    }
}
