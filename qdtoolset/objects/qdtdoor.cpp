/*
 * Holds the data shared by situated objects, the door data built on it, the door blueprint and the
 * door placed in an area. Each layer extends the one below: defaults, copying, comparing, reading
 * and writing call the base version first and then handle their own fields. A blueprint is loaded
 * from its own resource, and SetTemplate copies its data into a placed door, which adds position,
 * bearing and a model. Which model is shown, and whether it is visible, is looked up in one of two
 * tables depending on whether Appearance is 0. Changing the data does not change the model:
 * RecreateModel has to follow.
 */
#include "qdtoolset/qdtdoor.h"

#include <cassert>
#include <memory>

#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"

namespace qdtdoor_cpp {

// Marks door models for picking, both in the preview and in the area. It is stored as a number in
// a pointer field.
constexpr uintptr_t kDoorPickGroup = 8;

// The text of a table cell; empty for a missing table, row, column or an empty cell.
CTavString CellText(const char* a_pTable, int64_t a_nRow, const char* a_pColumn)
{
    // The row comes in as 64 bits so that unsigned and signed row numbers both arrive unchanged.
    // An Appearance of 4294967295 is refused here, whereas a plain cast to 32 bits would have made
    // it -1.
    CTavString l_sText;
    if (a_nRow < 0 || a_nRow > INT32_MAX) {
        return l_sText;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString(a_pTable));
    if (!l_pTable->GetCTavStringEntry(static_cast<int32_t>(a_nRow), CTavString(a_pColumn), l_sText)) {
        return CTavString();
    }
    return l_sText;
}

}  // namespace qdtdoor_cpp

// The order is tied to m_aScripts: label i names the field that script i is read from and written
// to. Moving a label would attach the stored scripts to other events.
const char* const kSituatedScriptLabels[kSituatedScripts] = {
    "OnClosed", "OnDamaged", "OnDeath",       "OnDisarm",        "OnHeartbeat",   "OnLock", "OnMeleeAttacked",
    "OnOpen",   "OnSpellCastAt", "OnTrapTriggered", "OnUnlock", "OnUserDefined", "OnClick"};

// Converts the heading to radians, the unit of the "Bearing" field: 90 degrees give about 1.5708.
float SituatedBearing(const Quaternion& a_qOrientation)
{
    return QuaternionHeadingDegrees(a_qOrientation) * 0.017453292f;
}

// The inverse of SituatedBearing: a bearing of 1.5708 is turned back into 90 degrees before the
// rotation is made.
Quaternion SituatedOrientation(float a_fBearing)
{
    return EulerToQuaternion(a_fBearing * 57.295776f, 0.0f, 0.0f);
}

// Accepts a null object, so callers need not test whether a model was made.
void PlayStateAnimation(CLumObject* a_pObject, const char* a_pName, float a_fSpeed)
{
    if (a_pObject != nullptr) {
        a_pObject->PlayAnimation(a_pName, a_fSpeed, 0, 0.0f);
    }
}

// ---- situated data ----

TQDSituated::TQDSituated() { SetDefaults(); }

TQDSituated::~TQDSituated() = default;

// Also the starting point for reading: ReadGFF passes the present values as defaults, so a field
// absent from the file keeps what is set here.
void TQDSituated::SetDefaults()
{
    AutoRemoveKey = 0;
    CloseLockDC = 0;
    Conversation = CResRef();
    Interruptable = 1;
    Faction = 1;
    Plot = 0;
    KeyName = CTavString();
    KeyRequired = 0;
    Lockable = 1;
    Locked = 0;
    OpenLockDC = 0;
    PortraitId = 0;
    Portrait = CResRef();
    TrapDetectable = 1;
    TrapDetectDC = 0;
    TrapDisarmable = 1;
    DisarmDC = 0;
    TrapFlag = 0;
    TrapOneShot = 1;
    TrapType = 0;
    AnimationState = 0;
    Appearance = 0;
    HP = 10;
    CurrentHP = 10;
    Hardness = 5;
    Fort = 5;
    Ref = 0;
    Will = 0;
    // CResRef() is the empty reference, meaning that no script is set for the event.
    for (CResRef& r_script : m_aScripts) {
        r_script = CResRef();
    }
    TemplateResRef = CResRef();
    Tag = CTavString();
    LocalizedName = CTavLocString();
    m_nResType = kSituatedNoResType;
}

// Copies the values field by field after the base class has copied its own. A new field has to be
// added here as well as in IsEqual, ReadGFF and WriteGFF, or it will be lost on placing or saving.
void TQDSituated::CopyFrom(const TQDSituated& a_other)
{
    TQDObject::CopyFrom(a_other);
    AutoRemoveKey = a_other.AutoRemoveKey;
    CloseLockDC = a_other.CloseLockDC;
    Conversation = a_other.Conversation;
    Interruptable = a_other.Interruptable;
    Faction = a_other.Faction;
    Plot = a_other.Plot;
    KeyName = a_other.KeyName;
    KeyRequired = a_other.KeyRequired;
    Lockable = a_other.Lockable;
    Locked = a_other.Locked;
    OpenLockDC = a_other.OpenLockDC;
    PortraitId = a_other.PortraitId;
    Portrait = a_other.Portrait;
    TrapDetectable = a_other.TrapDetectable;
    TrapDetectDC = a_other.TrapDetectDC;
    TrapDisarmable = a_other.TrapDisarmable;
    DisarmDC = a_other.DisarmDC;
    TrapFlag = a_other.TrapFlag;
    TrapOneShot = a_other.TrapOneShot;
    TrapType = a_other.TrapType;
    AnimationState = a_other.AnimationState;
    Appearance = a_other.Appearance;
    HP = a_other.HP;
    CurrentHP = a_other.CurrentHP;
    Hardness = a_other.Hardness;
    Fort = a_other.Fort;
    Ref = a_other.Ref;
    Will = a_other.Will;
    for (int32_t i = 0; i < kSituatedScripts; ++i) {
        m_aScripts[i] = a_other.m_aScripts[i];
    }
    // The contents are copied, not the pointer, so both objects keep a variable table of their
    // own. Both tables must exist.
    m_pVarTable->CopyFrom(*a_other.m_pVarTable);
}

// Compares from cheap to costly: base data, plain fields, scripts, and the variable table last.
// The portrait is compared by its number, into which ReadGFF also converts a portrait given by
// name.
bool TQDSituated::IsEqual(const TQDSituated& a_other) const
{
    if (!TQDObject::IsEqual(a_other)) {
        return false;
    }
    const bool l_bFields =
        AutoRemoveKey == a_other.AutoRemoveKey && CloseLockDC == a_other.CloseLockDC &&
        Conversation == a_other.Conversation && Interruptable == a_other.Interruptable && Faction == a_other.Faction &&
        Plot == a_other.Plot && KeyName == a_other.KeyName && KeyRequired == a_other.KeyRequired &&
        Lockable == a_other.Lockable && Locked == a_other.Locked && OpenLockDC == a_other.OpenLockDC &&
        PortraitId == a_other.PortraitId && TrapDetectable == a_other.TrapDetectable &&
        TrapDetectDC == a_other.TrapDetectDC && TrapDisarmable == a_other.TrapDisarmable &&
        DisarmDC == a_other.DisarmDC && TrapFlag == a_other.TrapFlag && TrapOneShot == a_other.TrapOneShot &&
        TrapType == a_other.TrapType && AnimationState == a_other.AnimationState &&
        Appearance == a_other.Appearance && HP == a_other.HP && CurrentHP == a_other.CurrentHP &&
        Hardness == a_other.Hardness && Fort == a_other.Fort && Ref == a_other.Ref && Will == a_other.Will;
    if (!l_bFields) {
        return false;
    }
    for (int32_t i = 0; i < kSituatedScripts; ++i) {
        if (!(m_aScripts[i] == a_other.m_aScripts[i])) {
            return false;
        }
    }
    return m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

// Reads over the present values: nearly every field names its current value as the default, so a
// field that is absent changes nothing. l_bFound is reused by each call and describes just the
// latest one, so a test of it has to follow its read directly.
void TQDSituated::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bFound, TemplateResRef);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound, Tag);
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocName", &l_bFound, LocalizedName);
    m_lsDescription = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bFound, m_lsDescription);
    AutoRemoveKey = a_pGFF->ReadFieldBYTE(a_pStruct, "AutoRemoveKey", &l_bFound, AutoRemoveKey);
    CloseLockDC = a_pGFF->ReadFieldBYTE(a_pStruct, "CloseLockDC", &l_bFound, CloseLockDC);
    Conversation = a_pGFF->ReadFieldCResRef(a_pStruct, "Conversation", &l_bFound, Conversation);
    Interruptable = a_pGFF->ReadFieldBYTE(a_pStruct, "Interruptable", &l_bFound, Interruptable);
    Faction = a_pGFF->ReadFieldDWORD(a_pStruct, "Faction", &l_bFound, Faction);
    Plot = a_pGFF->ReadFieldBYTE(a_pStruct, "Plot", &l_bFound, Plot);
    // A file without "Plot" may carry the same flag as "Invulnerable". If both are absent the
    // present value stays.
    if (!l_bFound) {
        Plot = a_pGFF->ReadFieldBYTE(a_pStruct, "Invulnerable", &l_bFound, Plot);
    }
    KeyRequired = a_pGFF->ReadFieldBYTE(a_pStruct, "KeyRequired", &l_bFound, KeyRequired);
    Lockable = a_pGFF->ReadFieldBYTE(a_pStruct, "Lockable", &l_bFound, Lockable);
    Locked = a_pGFF->ReadFieldBYTE(a_pStruct, "Locked", &l_bFound, Locked);
    OpenLockDC = a_pGFF->ReadFieldBYTE(a_pStruct, "OpenLockDC", &l_bFound, OpenLockDC);
    // The number wins over the name. When it is found the name is cleared, so the two cannot
    // disagree; otherwise the name is read and its number looked up. The default of 0 does not
    // survive that second path.
    PortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bFound, 0);
    if (l_bFound) {
        Portrait = CResRef();
    } else {
        Portrait = a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bFound, Portrait);
        PortraitId = GetPortraitId(Portrait);
    }
    TrapDetectable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectable", &l_bFound, TrapDetectable);
    TrapDetectDC = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectDC", &l_bFound, TrapDetectDC);
    TrapDisarmable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDisarmable", &l_bFound, TrapDisarmable);
    DisarmDC = a_pGFF->ReadFieldBYTE(a_pStruct, "DisarmDC", &l_bFound, DisarmDC);
    TrapFlag = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapFlag", &l_bFound, TrapFlag);
    TrapOneShot = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapOneShot", &l_bFound, TrapOneShot);
    TrapType = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapType", &l_bFound, TrapType);
    KeyName = a_pGFF->ReadFieldCTavString(a_pStruct, "KeyName", &l_bFound, KeyName);
    AnimationState = a_pGFF->ReadFieldBYTE(a_pStruct, "AnimationState", &l_bFound, AnimationState);
    // The field occurs with two widths, so its type is asked first and the matching read is used.
    if (a_pGFF->GetFieldType(a_pStruct, "Appearance", 0) == CResGFF::FIELD_BYTE) {
        Appearance = a_pGFF->ReadFieldBYTE(a_pStruct, "Appearance", &l_bFound, 0);
    } else {
        Appearance = a_pGFF->ReadFieldDWORD(a_pStruct, "Appearance", &l_bFound, Appearance);
    }
    HP = a_pGFF->ReadFieldSHORT(a_pStruct, "HP", &l_bFound, HP);
    // HP must be read before this line, because it is the default: a file with HP 30 and no
    // "CurrentHP" gives 30 current points, an undamaged object.
    CurrentHP = a_pGFF->ReadFieldSHORT(a_pStruct, "CurrentHP", &l_bFound, HP);
    Hardness = a_pGFF->ReadFieldBYTE(a_pStruct, "Hardness", &l_bFound, Hardness);
    Fort = a_pGFF->ReadFieldBYTE(a_pStruct, "Fort", &l_bFound, Fort);
    Ref = a_pGFF->ReadFieldBYTE(a_pStruct, "Ref", &l_bFound, Ref);
    Will = a_pGFF->ReadFieldBYTE(a_pStruct, "Will", &l_bFound, Will);
    for (int32_t i = 0; i < kSituatedScripts; ++i) {
        m_aScripts[i] = a_pGFF->ReadFieldCResRef(a_pStruct, kSituatedScriptLabels[i], &l_bFound, m_aScripts[i]);
    }
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Writes every field whether or not it differs from its default. Types and labels must match those
// in ReadGFF. The portrait goes out as its number alone, since ReadGFF has already turned a name
// into one.
void TQDSituated::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_lsDescription, "Description");
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "TemplateResRef");
    a_pGFF->WriteFieldBYTE(a_pStruct, AutoRemoveKey, "AutoRemoveKey");
    a_pGFF->WriteFieldBYTE(a_pStruct, CloseLockDC, "CloseLockDC");
    a_pGFF->WriteFieldCResRef(a_pStruct, Conversation, "Conversation");
    a_pGFF->WriteFieldBYTE(a_pStruct, Interruptable, "Interruptable");
    a_pGFF->WriteFieldDWORD(a_pStruct, Faction, "Faction");
    a_pGFF->WriteFieldBYTE(a_pStruct, Plot, "Plot");
    a_pGFF->WriteFieldBYTE(a_pStruct, KeyRequired, "KeyRequired");
    a_pGFF->WriteFieldBYTE(a_pStruct, Lockable, "Lockable");
    a_pGFF->WriteFieldBYTE(a_pStruct, Locked, "Locked");
    a_pGFF->WriteFieldBYTE(a_pStruct, OpenLockDC, "OpenLockDC");
    a_pGFF->WriteFieldWORD(a_pStruct, PortraitId, "PortraitId");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapDetectable, "TrapDetectable");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapDetectDC, "TrapDetectDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapDisarmable, "TrapDisarmable");
    a_pGFF->WriteFieldBYTE(a_pStruct, DisarmDC, "DisarmDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapFlag, "TrapFlag");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapOneShot, "TrapOneShot");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapType, "TrapType");
    a_pGFF->WriteFieldCTavString(a_pStruct, KeyName, "KeyName");
    a_pGFF->WriteFieldBYTE(a_pStruct, AnimationState, "AnimationState");
    // Always written in the wide form; ReadGFF accepts this as well as the byte form.
    a_pGFF->WriteFieldDWORD(a_pStruct, Appearance, "Appearance");
    a_pGFF->WriteFieldSHORT(a_pStruct, HP, "HP");
    a_pGFF->WriteFieldSHORT(a_pStruct, CurrentHP, "CurrentHP");
    a_pGFF->WriteFieldBYTE(a_pStruct, Hardness, "Hardness");
    a_pGFF->WriteFieldBYTE(a_pStruct, Fort, "Fort");
    a_pGFF->WriteFieldBYTE(a_pStruct, Ref, "Ref");
    a_pGFF->WriteFieldBYTE(a_pStruct, Will, "Will");
    for (int32_t i = 0; i < kSituatedScripts; ++i) {
        a_pGFF->WriteFieldCResRef(a_pStruct, m_aScripts[i], kSituatedScriptLabels[i]);
    }
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
}

// ---- door data ----

TQDDoor::TQDDoor() { SetDefaults(); }

// Runs the base defaults first, as the resource type set there is replaced by the door's own.
void TQDDoor::SetDefaults()
{
    TQDSituated::SetDefaults();
    m_nResType = kDoorResType;
    AnimationState = 0;
    LinkedTo = CTavString();
    LinkedToFlags = 0;
    LoadScreenID = 0;
    GenericType = 0;
    OnFailToOpen = CResRef();
    OnDialog = CResRef();
    HasOnDialog = false;
    // Doors count as visible until a lookup in the tables says otherwise.
    VisibleModel = 1;
}

// VisibleModel is copied along with the fields it is derived from, so the copy is consistent
// without another table lookup.
void TQDDoor::CopyFrom(const TQDDoor& a_other)
{
    TQDSituated::CopyFrom(a_other);
    LinkedToFlags = a_other.LinkedToFlags;
    GenericType = a_other.GenericType;
    OnFailToOpen = a_other.OnFailToOpen;
    OnDialog = a_other.OnDialog;
    HasOnDialog = a_other.HasOnDialog;
    LinkedTo = a_other.LinkedTo;
    LoadScreenID = a_other.LoadScreenID;
    VisibleModel = a_other.VisibleModel;
}

// VisibleModel is left out because it follows from Appearance and GenericType, which are both
// compared.
bool TQDDoor::IsEqual(const TQDDoor& a_other) const
{
    return TQDSituated::IsEqual(a_other) && LinkedToFlags == a_other.LinkedToFlags &&
           GenericType == a_other.GenericType && OnFailToOpen == a_other.OnFailToOpen &&
           HasOnDialog == a_other.HasOnDialog && OnDialog == a_other.OnDialog &&
           LinkedTo == a_other.LinkedTo && LoadScreenID == a_other.LoadScreenID;
}

void TQDDoor::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDSituated::ReadGFF(a_pGFF, a_pStruct);
    int32_t l_bFound = 0;
    LinkedTo = a_pGFF->ReadFieldCTavString(a_pStruct, "LinkedTo", &l_bFound, LinkedTo);
    LinkedToFlags = a_pGFF->ReadFieldBYTE(a_pStruct, "LinkedToFlags", &l_bFound, LinkedToFlags);
    LoadScreenID = a_pGFF->ReadFieldWORD(a_pStruct, "LoadScreenID", &l_bFound, LoadScreenID);
    // The wide field is preferred. The byte field can hold no more than 0 to 255 and is read only
    // when the wide one is absent.
    GenericType = a_pGFF->ReadFieldDWORD(a_pStruct, "GenericType_New", &l_bFound, GenericType);
    if (!l_bFound) {
        GenericType = a_pGFF->ReadFieldBYTE(a_pStruct, "GenericType", &l_bFound,
                                            static_cast<uint8_t>(GenericType & 0xFF));
    }
    OnFailToOpen = a_pGFF->ReadFieldCResRef(a_pStruct, "OnFailToOpen", &l_bFound, OnFailToOpen);
    OnDialog = a_pGFF->ReadFieldCResRef(a_pStruct, "OnDialog", &l_bFound, OnDialog);
    // Remembers that the field was present, even if its value is empty. Once set the flag stays
    // set when the door is read again.
    HasOnDialog = HasOnDialog || l_bFound != 0;
    // Has to come after Appearance, GenericType and AnimationState have been read: it looks up the
    // first two and may overwrite the third.
    UpdateVisibleModel();
}

void TQDDoor::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    TQDSituated::WriteGFF(a_pGFF, a_pStruct);
    a_pGFF->WriteFieldCTavString(a_pStruct, LinkedTo, "LinkedTo");
    a_pGFF->WriteFieldBYTE(a_pStruct, LinkedToFlags, "LinkedToFlags");
    a_pGFF->WriteFieldWORD(a_pStruct, LoadScreenID, "LoadScreenID");
    a_pGFF->WriteFieldDWORD(a_pStruct, GenericType, "GenericType_New");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnFailToOpen, "OnFailToOpen");
    // A door that never had this field is saved without it, so loading and saving adds nothing to
    // the file.
    if (HasOnDialog) {
        a_pGFF->WriteFieldCResRef(a_pStruct, OnDialog, "OnDialog");
    }
}

// A door without a visible model is put into state 1, the one CreateModel shows as "opened1". The
// change goes one way: when the door becomes visible again, the state is not set back.
void TQDDoor::UpdateVisibleModel()
{
    VisibleModel = GetDoorVisibleModel(Appearance, GenericType);
    if (VisibleModel == 0) {
        AnimationState = 1;
    }
}

// Appearance 0 means a generic door, whose row is GenericType in the second table. Appearance 5
// reads row 5 of "doortypes" whatever GenericType holds.
int32_t GetDoorVisibleModel(uint32_t a_nAppearance, uint32_t a_nGenericType)
{
    const bool l_bType = a_nAppearance != 0;
    const uint32_t l_nRow = l_bType ? a_nAppearance : a_nGenericType;
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString(l_bType ? "doortypes" : "genericdoors"));
    // A row past 32 bits is outside every table: the table's default answers, as for any row outside.
    int32_t l_nValue = 0;
    l_pTable->GetINTEntry(l_nRow > INT32_MAX ? -1 : static_cast<int32_t>(l_nRow), CTavString("VisibleModel"),
                          l_nValue);
    return l_nValue;
}

// Chooses the table by the same rule as GetDoorVisibleModel, so name and visibility come from the
// same row. The column is named differently in the two tables. The result is empty when the row or
// cell is missing.
CTavString GetDoorModelName(const TQDDoor& a_door)
{
    if (a_door.Appearance != 0) {
        return qdtdoor_cpp::CellText("doortypes", a_door.Appearance, "Model");
    }
    return qdtdoor_cpp::CellText("genericdoors", a_door.GenericType, "ModelName");
}

// A negative row, a row outside the table and an empty cell all lead to the same standard door, so
// the result is never empty.
CTavString GetDoorTypeTemplateResRef(int32_t a_nDoorType)
{
    CTavString l_sName = qdtdoor_cpp::CellText("doortypes", a_nDoorType, "TemplateResRef");
    return l_sName.IsEmpty() ? CTavString("qd_door_normal") : l_sName;
}

// ---- door blueprint ----

TQDDoorTemplate::TQDDoorTemplate() = default;

TQDDoorTemplate::~TQDDoorTemplate() = default;

int TQDDoorTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kDoor));
}

// Starts at the top of the file, as a blueprint is a resource of its own. A placed door is one
// structure inside a larger file and is read through the version that takes a structure.
void TQDDoorTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    ReadFields(a_pGFF, &l_top);
}

void TQDDoorTemplate::ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    // The class name is needed: the one-argument ReadGFF of this class hides the inherited version
    // with two arguments.
    TQDDoor::ReadGFF(a_pGFF, a_pStruct);
    ReadBlueprintFields(*this, *this, a_pGFF, a_pStruct);
}

int TQDDoorTemplate::WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDDoor::WriteGFF(a_pGFF, a_pStruct);
    // The field is one byte wide, so only the low eight bits of the palette number are stored.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nPaletteID & 0xFF), "PaletteID");
    a_pGFF->WriteFieldCTavString(a_pStruct, Comment, "Comment");
    return 1;
}

// Returns 0 when the file cannot be started, otherwise the result of writing it to the path.
int TQDDoorTemplate::Save(const CTavString& a_sPath)
{
    CResGFFStructRef l_top;
    // A blueprint of the older type is written as the current kind: the game reads only that.
    std::unique_ptr<CResGFF> l_pGFF = StartBlueprintGFF("UTD ", l_top);
    if (l_pGFF == nullptr) {
        return 0;
    }
    WriteFields(l_pGFF.get(), &l_top);
    return l_pGFF->WriteGFFToPath(a_sPath);
}

// Makes the preview model. It gets the pick group but no owner, since no placed door stands behind
// it. Null means that the tables give no name or that the model could not be made; otherwise the
// caller takes over the object.
CLumObject* TQDDoorTemplate::BuildModel()
{
    const CTavString l_sName = GetDoorModelName(*this);
    if (l_sName.IsEmpty()) {
        return nullptr;
    }
    Gob* l_pObject = NewGob(l_sName.CStr(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtdoor_cpp::kDoorPickGroup));
    // Uses the value found when the blueprint was read, or the default of 1, without another
    // lookup.
    if (VisibleModel == 0) {
        PlayStateAnimation(l_pObject, "trans");
    }
    return l_pObject;
}

// Reads the two fields the palette shows without loading a whole blueprint. On false neither
// output has been touched; a file without a palette number yields kNoPaletteID.
bool ReadDoorPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTD ", kDoorResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, kNoPaletteID);
    return true;
}

// ---- placed door ----

TQDDoorInstance::TQDDoorInstance() : TQDBase(nullptr) {}

// Without a template the door keeps its defaults and no model is built.
TQDDoorInstance::TQDDoorInstance(Scene* a_pScene, TQDTemplate* a_pTemplate) : TQDBase(a_pScene)
{
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        RecreateModel();
    }
}

TQDDoorInstance::TQDDoorInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY,
                                 float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDBase(a_pScene)
{
    // The placement is set before RecreateModel, because CreateModel copies it to the new object.
    m_qOrientation = Quaternion{a_fW, a_fX, a_fY, a_fZ};
    m_vPosition = Vector{a_fPosX, a_fPosY, a_fPosZ};
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        RecreateModel();
    }
}

TQDDoorInstance::~TQDDoorInstance() = default;

// Replaces the model after a change of data. The old object is deleted and the pointer cleared
// before the new one is made, so a failed creation leaves null and not a dangling pointer.
void TQDDoorInstance::RecreateModel()
{
    delete m_pModel;
    m_pModel = nullptr;
    // The name is listed also when the engine cannot make the model: the module's size counts it.
    m_slModelNames.clear();
    const CTavString l_sName = GetDoorModelName(*this);
    if (!l_sName.IsEmpty()) {
        m_slModelNames.push_back(l_sName);
    }
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
    // Runs after m_pModel has been assigned, so that it meets the new model and not the deleted
    // one.
    UpdateBounds();
}

// Makes the object for the area view and returns it without storing it. The name is taken from the
// door's own data, so both list arguments are ignored.
CLumObject* TQDDoorInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    const CTavString l_sName = GetDoorModelName(*this);
    if (l_sName.IsEmpty()) {
        return nullptr;
    }
    Gob* l_pObject = NewGob(l_sName.CStr(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    l_pObject->SetOrientation(m_qOrientation);
    l_pObject->SetScene(m_pScene);
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtdoor_cpp::kDoorPickGroup));
    // Cast to TQDBase before it becomes a void pointer: with several bases the addresses may
    // differ, so the reader has to cast back to the same type.
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    // State 1 plays "opened1", state 2 "opened2", and any other value shows the door closed.
    PlayStateAnimation(l_pObject, AnimationState == 1 ? "opened1" : AnimationState == 2 ? "opened2" : "closed");
    // Looked up again because Appearance or GenericType may have been changed since the data was
    // read.
    UpdateVisibleModel();
    if (VisibleModel == 0) {
        PlayStateAnimation(l_pObject, "trans");
    }
    return l_pObject;
}

// Copies the door data alone; placement and model stay as they are. A template of another kind
// trips the assert in debug builds and is ignored otherwise.
void TQDDoorInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDDoorTemplate* l_pTemplate = a_pNewTemplate != nullptr ? dynamic_cast<TQDDoorTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate != nullptr) {
        TQDDoor::CopyFrom(*l_pTemplate);
    }
}

void TQDDoorInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                     const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDDoor::WriteGFF(a_pGIT, a_pStruct);
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "X");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "Y");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "Z");
    float l_fBearing = SituatedBearing(m_qOrientation);
    // KeepReadFacing works on two values, as a creature's direction needs. A door has a single
    // bearing, so the second is a placeholder that is not written.
    float l_fUnused = 0.0f;
    // Stands before the write because the variable it receives is the one stored as "Bearing".
    KeepReadFacing(l_fBearing, l_fUnused);
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fBearing, "Bearing");
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
}

// Reads the door fields and the placement from the same structure; the comment comes from a
// separate file and keeps its value when that file is not given. The model is not touched, so a
// shown door needs RecreateModel afterwards.
void TQDDoorInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                    const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDDoor::ReadGFF(a_pGIT, a_pStruct);
    int32_t l_bFound = 0;
    m_vPosition.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "X", &l_bFound, 0.0f);
    m_vPosition.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "Y", &l_bFound, 0.0f);
    m_vPosition.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "Z", &l_bFound, 0.0f);
    const float l_fBearing = a_pGIT->ReadFieldFLOAT(a_pStruct, "Bearing", &l_bFound, 0.0f);
    // The file holds radians, which SituatedOrientation converts back to degrees and then to a
    // rotation.
    const Quaternion l_qFacing = SituatedOrientation(l_fBearing);
    SetOrientation(l_qFacing.w, l_qFacing.x, l_qFacing.y, l_qFacing.z);
    RememberReadFacing(l_fBearing);
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
}

// Tests the kind of the template, not its contents: any door blueprint matches. The comparison of
// values is done by IsUnchangedFromTemplate.
bool TQDDoorInstance::MatchesTemplate(TQDTemplate* a_pTemplate)
{
    return a_pTemplate != nullptr && dynamic_cast<TQDDoorTemplate*>(a_pTemplate) != nullptr;
}

bool TQDDoorInstance::IsUnchangedFromTemplate()
{
    // The blueprint is loaded afresh on each call, so the comparison uses its stored state and not
    // a copy taken when the door was placed. This costs a load per door.
    auto l_pTemplate = std::make_unique<TQDDoorTemplate>();
    l_pTemplate->Load(TemplateResRef.GetResRefStr(), kNoResType);
    // Compares the door data without position or bearing, so moving a door does not count as a
    // change. A different script, variable or AnimationState does.
    return TQDDoor::IsEqual(*l_pTemplate);
}
