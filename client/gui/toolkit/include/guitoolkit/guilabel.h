// CGuiLabel: a static text. With a model the text hangs on the model's node "text"; without one
// the text object itself hangs on a node of the parent's model. With the fixed-box flag (0x4, set
// by the owner before binding) the layout's "Obj_Label_Width" and "Obj_Label_Height" give the box.
#pragma once

#include <cstdint>

#include "guitoolkit/guiobject.h"
#include "guitoolkit/guitext.h"

class CGuiLabel : public CGuiObject {
public:
    // The text's line limit as CGuiText takes it; left and top aligned.
    explicit CGuiLabel(int32_t a_nLineLimit);
    ~CGuiLabel() override;

    void OnModelLoaded() override;
    // Yellow text while on, white while off.
    void SetHighlight(int a_bOn) override;
    // Parent hook (without a model of its own), fixed box, caption.
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;

    // With a model, the model hangs on the parent's node; without, the text does. Then Refresh.
    void AttachToParent(CGuiObject* a_pParent, const char* a_pNodeName);
    // The box between two nodes of the parent's model.
    void AttachBetweenNodes(CGuiObject* a_pParent, const char* a_pNodeA, const char* a_pNodeB);
    // The model off its node, or, without one, the text.
    int DislodgeModel();

    CGuiText m_text;
};
