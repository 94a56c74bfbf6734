// Doors and the data they share with placeables. Both are "situated" objects: they stand in an
// area and can be locked, trapped, damaged and scripted (TQDSituated). A door adds the area
// transition it leads to, its load screen, its generic door type and a fail-to-open script.
//
// Situated fields, written in this order into one struct:
//   "Tag" STRING, "LocName", "Description" LOCSTRING, "TemplateResRef" RESREF, "AutoRemoveKey",
//   "CloseLockDC" BYTE, "Conversation" RESREF, "Interruptable" BYTE, "Faction" DWORD, "Plot",
//   "KeyRequired", "Lockable", "Locked", "OpenLockDC" BYTE, "PortraitId" WORD, the seven trap
//   BYTEs, "KeyName" STRING, "AnimationState" BYTE, "Appearance" DWORD, "HP", "CurrentHP" SHORT,
//   "Hardness", "Fort", "Ref", "Will" BYTE, the thirteen scripts RESREF, "VarTable".
// Older files are still read: "Invulnerable" for a missing "Plot", "Portrait" (a name looked up in
// "portraits") for a missing "PortraitId", "Appearance" as a BYTE. Neither older field is written.
//
// Door fields follow: "LinkedTo" STRING, "LinkedToFlags" BYTE, "LoadScreenID" WORD,
// "GenericType_New" DWORD (older files: "GenericType" BYTE), "OnFailToOpen" RESREF, and
// "OnDialog" RESREF only when the file read had it.
// A door's model comes from "doortypes" row Appearance ("Model"), or for appearance 0 from
// "genericdoors" row GenericType ("ModelName"); the same row's "VisibleModel" 0 marks a door that
// is drawn open (animation state 1, and the "trans" animation on its model).
//
// Placed doors add "X", "Y", "Z" and "Bearing" (radians) to their struct of the area instance file.
#pragma once

#include <cstdint>

#include "qdtoolset/qdtclassdef.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class TQDDoor;
class TQDPlaceable;

inline constexpr int32_t kSituatedScripts = 13;
inline constexpr int32_t kDoorResType = 2042;
inline constexpr int32_t kDoorOldResType = 2041;
inline constexpr uint16_t kSituatedNoResType = 65535;

// The labels of the situated scripts, by index.
extern const char* const kSituatedScriptLabels[kSituatedScripts];

class TQDSituated : public TQDObject {
public:
    TQDSituated();
    virtual ~TQDSituated();

    void SetDefaults();
    void CopyFrom(const TQDSituated& a_other);
    bool IsEqual(const TQDSituated& a_other) const;
    // Reading takes the current values as the defaults of absent fields.
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

    uint8_t AutoRemoveKey = 0;
    uint8_t CloseLockDC = 0;
    CResRef Conversation;
    uint8_t Interruptable = 1;
    uint32_t Faction = 1;
    uint8_t Plot = 0;
    CTavString KeyName;
    uint8_t KeyRequired = 0;
    uint8_t Lockable = 1;
    uint8_t Locked = 0;
    uint8_t OpenLockDC = 0;
    uint16_t PortraitId = 0;
    // Read only; never written.
    CResRef Portrait;
    uint8_t TrapDetectable = 1;
    uint8_t TrapDetectDC = 0;
    uint8_t TrapDisarmable = 1;
    uint8_t DisarmDC = 0;
    uint8_t TrapFlag = 0;
    uint8_t TrapOneShot = 1;
    uint8_t TrapType = 0;
    uint8_t AnimationState = 0;
    uint32_t Appearance = 0;
    int16_t HP = 10;
    int16_t CurrentHP = 10;
    uint8_t Hardness = 5;
    uint8_t Fort = 5;
    uint8_t Ref = 0;
    uint8_t Will = 0;
    CResRef m_aScripts[kSituatedScripts];
};

class TQDDoor : public TQDSituated {
public:
    TQDDoor();

    void SetDefaults();
    void CopyFrom(const TQDDoor& a_other);
    // The visible model is derived and not compared.
    bool IsEqual(const TQDDoor& a_other) const;
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;
    // Visible model from the door's table row; a door drawn open (0) is in animation state 1.
    void UpdateVisibleModel();

    CTavString LinkedTo;
    uint8_t LinkedToFlags = 0;
    uint16_t LoadScreenID = 0;
    uint32_t GenericType = 0;
    CResRef OnFailToOpen;
    // The conversation event's script has no field in the editor, but a resave keeps it: the game
    // reads a missing one as "default", which runs its own conversation script, and an empty one as
    // none, so dropping it would change what the door does.
    CResRef OnDialog;
    bool HasOnDialog = false;
    // Not stored: "VisibleModel" of the door's table row.
    int32_t VisibleModel = 1;
};

// "VisibleModel" of "doortypes" at the appearance row (appearance not 0), else of "genericdoors"
// at the generic type row; 0 for an empty cell.
int32_t GetDoorVisibleModel(uint32_t a_nAppearance, uint32_t a_nGenericType);
// The model name of the door's table row; empty when the table, row or cell is missing.
CTavString GetDoorModelName(const TQDDoor& a_door);
// "TemplateResRef" of "doortypes" at the row; "qd_door_normal" when empty or absent.
CTavString GetDoorTypeTemplateResRef(int32_t a_nDoorType);

class TQDDoorTemplate : public TQDTemplate, public TQDDoor {
public:
    TQDDoorTemplate();
    ~TQDDoorTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    CLumObject* BuildModel() override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }

    // Also used on structs embedded in other files.
    void ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    int WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
};

class TQDDoorInstance : public TQDBase, public TQDDoor {
public:
    TQDDoorInstance();
    TQDDoorInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    TQDDoorInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                    float a_fPosX, float a_fPosY, float a_fPosZ);
    ~TQDDoorInstance() override;

    void RecreateModel() override;
    // RecreateModel lists the door's model name, also when the engine cannot make it.
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
    virtual bool MatchesTemplate(TQDTemplate* a_pTemplate);
    // Whether the door still equals a freshly loaded blueprint of its TemplateResRef.
    bool IsUnchangedFromTemplate();
};

bool ReadDoorPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);

// The facing of an orientation about the vertical axis in radians, as placed doors, placeables
// and encounters' spawn points store it, and the orientation of a facing read back.
float SituatedBearing(const Quaternion& a_qOrientation);
Quaternion SituatedOrientation(float a_fBearing);
// Animation speed and the engine's flags and start time of every state animation a kind plays.
void PlayStateAnimation(CLumObject* a_pObject, const char* a_pName, float a_fSpeed = 1.0f);
