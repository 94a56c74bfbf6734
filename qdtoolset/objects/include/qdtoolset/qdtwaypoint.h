// Waypoints: marked points that scripts find by tag, optionally with a note on the player's map.
//
// Waypoint data fields, written in this order: "Appearance" BYTE, "LinkedTo" STRING,
// "TemplateResRef", "Tag", "LocalizedName", "Description", "HasMapNote" BYTE, "MapNote" LOCSTRING,
// "MapNoteEnabled" BYTE, "VarTable". Blueprints are ".utw" ("UTW ", type 2058 only: waypoints have
// no older blueprint type). A placed waypoint adds "XPosition".."ZPosition" and its facing as a
// direction, "XOrientation" = sin(-facing), "YOrientation" = cos(-facing).
// The marker model is "RESREF" of the "waypoint" table's row Appearance, or "gi_waypoint" when no
// model of that name exists.
#pragma once

#include <cstdint>
#include <vector>

#include "qdtoolset/qdtclassdef.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

inline constexpr int32_t kWaypointResType = 2058;

class TQDWaypoint : public TQDObject {
public:
    TQDWaypoint() = default;
    ~TQDWaypoint();

    void CopyFrom(const TQDWaypoint& a_other);
    bool IsEqual(const TQDWaypoint& a_other) const;
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

    CTavString LinkedTo;
    CTavLocString MapNote;
    uint32_t HasMapNote = 0;
    uint32_t MapNoteEnabled = 1;
    uint8_t Appearance = 1;
};

// The marker model of the appearance row.
CTavString GetWaypointModelName(uint8_t a_nAppearance);

class TQDWaypointTemplate : public TQDTemplate, public TQDWaypoint {
public:
    TQDWaypointTemplate();
    ~TQDWaypointTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    CLumObject* BuildModel() override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
};

bool ReadWaypointPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);

// One entry of a chooser list: the shown text and the row it stands for.
struct TQDListEntry {
    CTavString m_sText;
    int32_t m_nRow = 0;
};
using TQDListEntries = std::vector<TQDListEntry>;

// The waypoint appearances the dialogs offer: every "waypoint" row whose "STRREF" holds a number,
// as its talk-table text.
void FillWaypointAppearanceList(TQDListEntries& r_list);

class TQDWaypointInstance : public TQDBase, public TQDWaypoint {
public:
    TQDWaypointInstance();
    TQDWaypointInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    TQDWaypointInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                        float a_fPosX, float a_fPosY, float a_fPosZ);
    ~TQDWaypointInstance() override;

    void RecreateModel() override;
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
};
