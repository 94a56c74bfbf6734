// Regions drawn on the ground of an area: the polygon base of triggers and encounters, and the
// trigger kind.
//
// A polygon's outline vertices hold x and y relative to the instance's position and z as a height
// in the area; its draped points are the outline fitted to the ground (what the area view draws;
// never stored). A drawn outline is made simple and wound with the inside on the left
// (NormalizeOutline) before it is draped.
//
// Trigger data fields, written in this order: "Tag", "TemplateResRef", "LocalizedName",
// "AutoRemoveKey" BYTE, "Faction" DWORD, "Cursor" BYTE, "HighlightHeight" FLOAT, "KeyName",
// "LinkedTo" STRING, "LinkedToFlags" BYTE, "LoadScreenID" WORD, "PortraitId" WORD, "Type" INT,
// the seven trap BYTEs, "OnDisarm", "OnTrapTriggered", "OnClick", "ScriptHeartbeat",
// "ScriptOnEnter", "ScriptOnExit", "ScriptUserDefine" RESREF, "VarTable". A placed trigger adds
// "XPosition".."ZPosition", "XOrientation".."ZOrientation" (the x, y, z of its orientation) and
// "Geometry" (struct id 3: "PointX", "PointY", "PointZ").
#pragma once

#include <cstdint>
#include <vector>

#include "qdtoolset/qdtclassdef.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CHitInfo;
class CLumScene;

inline constexpr int32_t kTriggerResType = 2032;
inline constexpr int32_t kTriggerOldResType = 2031;

using TQDPointList = std::vector<Vector>;

class TQDPolygon : public TQDBase {
public:
    // Polygons answer these as the area view's ground fitting needs them.
    static constexpr float kDrapeStartHeight = 1.0f;
    static constexpr float kDrapeEndHeight = -10.0f;
    static constexpr float kDrapeRaise = 25.0f;
    static constexpr float kGroundOffset = 0.025f;
    static constexpr float kDrapeStep = 1.0f;
    static constexpr float kDrapeHeightStep = 0.2f;
    // Samples along one edge at most: an outline vertex far outside the area (a damaged file) must
    // not sample every unit of its edge.
    static constexpr int32_t kMaxEdgeSamples = 1024;
    static constexpr int32_t kMaxWalkSteps = 7500;
    // Two points closer than this in x and in y are one.
    static constexpr float kSamePoint = 0.02f;
    static constexpr float kBoundsMargin = 0.025f;

    TQDPolygon();
    explicit TQDPolygon(Scene* a_pScene);
    TQDPolygon(Scene* a_pScene, float a_fW, float a_fX, float a_fY, float a_fZ, float a_fPosX, float a_fPosY,
               float a_fPosZ);
    explicit TQDPolygon(const TQDPolygon& a_other);
    ~TQDPolygon() override;

    void RecreateModel() override {}
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    // The draped points' box, widened by kBoundsMargin in x and y; unchanged without points.
    void UpdateBounds() override;
    void ShowModel(bool a_bShow) override { m_bShown = a_bShow ? 1 : 0; }

    void ResetDrapedPoints();
    void Drape(CLumScene* a_pScene, CHitInfo& r_hitInfo);
    void DrapeAndUpdateBounds(CLumScene* a_pScene, CHitInfo& r_hitInfo);
    bool NormalizeOutline();
    void CopyFrom(const TQDPolygon& a_other);
    bool HasInteriorOnLeft() const;
    // Even-odd rule in x and y, the point in the area's frame.
    bool ContainsPoint(const Vector& a_vPoint) const;
    void ReverseOrder();
    // Deletes a closing copy of the first vertex and every vertex that repeats its predecessor.
    void RemoveDuplicatePoints();

    TQDPointList m_lPoints;
    TQDPointList m_lDrapedPoints;
    int32_t m_nPickOrder = 0;
    int32_t m_bShown = 0;

private:
    // Casts down at (x, y) of the polygon's frame; true when the area's ground was found (its
    // height in r_hitInfo's hit point).
    bool SampleGround(CLumScene* a_pScene, CHitInfo& r_hitInfo, float a_fX, float a_fY, float a_fStartHeight) const;
    // The nearest crossing of edge a_nEdge by another edge: its point and the index of the end
    // vertex of the crossing edge, or -1.
    int32_t FindIntersection(const TQDPointList& a_points, int32_t a_nEdge, Vector& r_vPoint) const;
};

class TQDTrigger : public TQDObject {
public:
    TQDTrigger();
    ~TQDTrigger();

    void Reset();
    void CopyFrom(const TQDTrigger& a_other);
    bool IsEqual(const TQDTrigger& a_other) const;
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

    int32_t Type = 0;
    uint32_t Faction = 1;
    uint8_t AutoRemoveKey = 0;
    float HighlightHeight = 3.0f;
    CTavString KeyName;
    uint32_t PortraitId = 0;
    // Never written; cleared when a file carries "PortraitId".
    CResRef Portrait;
    uint8_t Cursor = 0;
    CResRef OnClick;
    CResRef ScriptHeartbeat;
    CResRef ScriptOnEnter;
    CResRef ScriptOnExit;
    CResRef ScriptUserDefine;
    CTavString LinkedTo;
    uint8_t LinkedToFlags = 0;
    uint16_t LoadScreenID = 0;
    uint8_t TrapDetectable = 1;
    uint8_t TrapDetectDC = 10;
    uint8_t TrapDisarmable = 1;
    uint8_t DisarmDC = 10;
    uint8_t TrapFlag = 0;
    uint8_t TrapOneShot = 1;
    uint8_t TrapType = 0;
    CResRef OnDisarm;
    CResRef OnTrapTriggered;
};

class TQDTriggerTemplate : public TQDTemplate, public TQDTrigger {
public:
    TQDTriggerTemplate();
    ~TQDTriggerTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
};

bool ReadTriggerPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);

class TQDTriggerInstance : public TQDPolygon, public TQDTrigger {
public:
    TQDTriggerInstance();
    TQDTriggerInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    TQDTriggerInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                       float a_fPosX, float a_fPosY, float a_fPosZ);
    explicit TQDTriggerInstance(const TQDTriggerInstance& a_other);
    ~TQDTriggerInstance() override;

    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
    virtual bool MatchesTemplate(TQDTemplate* a_pTemplate);
    virtual void CopyTriggerData(const TQDTriggerInstance& a_other);
};
