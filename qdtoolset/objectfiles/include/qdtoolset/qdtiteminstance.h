// TQDItemInstance: an item placed in an area or held in a placed object's inventory. The instance
// base joined with the item data, whose container is an item container in instance form (a bag
// owns the item instances inside it).
//
// Its struct (area instance file and instance-form inventory lists), in this order:
//   "XPosition", "YPosition", "ZPosition" FLOAT; "XOrientation" = sin(-facing),
//   "YOrientation" = cos(-facing) FLOAT; "Comment" into the comment file's struct; the item data
//   fields; "ItemList" (the contents, when there are any).
// Reading turns an item whose base item lies on the ground ("RotateOnGround" 1: about Y, 2: about
// X) a quarter turn after its facing; writing takes that turn off again before the facing is
// measured, so a read and a write give back the direction that was read. "Cost" is always
// computed anew when read.
#pragma once

#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtitem.h"

class TQDItemInstance : public TQDBase, public TQDItem {
public:
    explicit TQDItemInstance(Scene* a_pScene);
    TQDItemInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    TQDItemInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                    float a_fPosX, float a_fPosY, float a_fPosZ);
    explicit TQDItemInstance(const TQDItemInstance* a_pSource);
    ~TQDItemInstance() override;
    void RecreateModel() override;
    // a_models receives every model name the object is built of; a_others is not used by items.
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;

    void CopyPropertiesFrom(TQDTemplate* a_pTemplate);
    int32_t CountProperties() const;
    // Builds the model and hands every model name to the collector (when given).
    CLumObject* BuildItemModel(TQDNameList* r_pNames);

private:
    void CopyItemFields(const TQDItem& a_source);
};

// The quarter turn an item lying on the ground gets after its facing ("RotateOnGround" 1 or 2).
Quaternion ItemGroundTurn(int32_t a_nRotateOnGround);
// The facing of an orientation about the vertical axis, in radians (0 when it points straight
// up or down), and the facing rotation of a direction read from a file ((0, 0) faces 0).
float FacingRadians(const Quaternion& a_qOrientation);
Quaternion FacingFromDirection(float a_fX, float a_fY);
