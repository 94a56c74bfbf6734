/*
 * Models encounters as creature lists plus settings, in two forms: a blueprint that is loaded from
 * and saved to its own resource, and a placed instance that also has an outline and spawn points.
 * Both forms share the base code for copying, comparing and GFF reading and writing, so a field
 * handled there reaches both. An instance takes a blueprint's values by copy and keeps no link to
 * it here. Creature entries are filled by loading the creature they name, and a flag on the
 * encounter records whether that worked for the whole list. Copying a list also sorts it, while
 * reading one keeps the file's order.
 */
#include "qdtoolset/qdtencounter.h"

#include <cassert>
#include <cmath>
#include <strings.h>

#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"

namespace qdtencounter_cpp {

// A plain number carried in a pointer-sized slot of the Gob, not an address. It is uintptr_t so
// that the cast to void* in CreateModel does not change its width.
constexpr uintptr_t kSpawnPointPickGroup = 7;
// Pi / 180. Headings are worked out in degrees but stored in the GIT as radians, so a heading of
// 90 is written as about 1.5708; the constant below undoes this on reading.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;

// The sign of the result gives the order and zero means equal. Case is ignored, so "Wolf" and
// "wolf" count as the same text when the creature list looks for duplicates.
int CompareText(const CTavString& a_a, const CTavString& a_b) { return strcasecmp(a_a.CStr(), a_b.CStr()); }

int CompareResRef(const CResRef& a_a, const CResRef& a_b)
{
    return CompareText(a_a.GetResRefStr(), a_b.GetResRefStr());
}

}  // namespace qdtencounter_cpp

// ---- creature entries ----

TQDEncounterCreature::TQDEncounterCreature(const CResRef& a_cResRef, bool a_bRecompute) : ResRef(a_cResRef)
{
    auto l_pCreature = std::make_unique<TQDCreatureTemplate>();
    // A nonzero result means the creature was loaded. On failure only ResRef has been set from the
    // argument, and m_bResolved is not raised, which is how ReadCreatureList knows to use the
    // values stored in the encounter instead.
    if (l_pCreature->Load(a_cResRef.GetResRefStr(), kNoResType) != 0) {
        // Has to come before ChallengeRating is copied below, so that CR picks up the rating as it
        // stands after the recomputation.
        if (a_bRecompute) {
            l_pCreature->ComputeChallengeRating();
        }
        m_sName = l_pCreature->m_sDisplayName;
        m_sTag = l_pCreature->Tag;
        Appearance = l_pCreature->AppearanceType;
        CR = l_pCreature->ChallengeRating;
        SingleSpawn = 0;
        m_bResolved = 1;
    }
}

void TQDEncounterCreature::CopyFrom(const TQDEncounterCreature& a_other)
{
    Appearance = a_other.Appearance;
    CR = a_other.CR;
    ResRef = a_other.ResRef;
    m_sName = a_other.m_sName;
    m_sTag = a_other.m_sTag;
    SingleSpawn = a_other.SingleSpawn;
    m_bResolved = a_other.m_bResolved;
}

bool TQDEncounterCreature::IsEqual(const TQDEncounterCreature& a_other) const
{
    // CR is compared as an exact float, with no tolerance, while the same field also drives the
    // sort order in FindInsertPosition.
    return Appearance == a_other.Appearance && CR == a_other.CR && ResRef == a_other.ResRef &&
           m_sName == a_other.m_sName && SingleSpawn == a_other.SingleSpawn && m_bResolved == a_other.m_bResolved;
}

// Finds where this entry belongs in a list sorted by CR, then name, then ResRef. Returns true with
// the index of an entry that matches on all three, or false with the index to insert at, which
// equals the list size when the entry goes last. The answer is only meaningful if the list already
// has that order, because the scan stops at the first entry that should follow this one.
bool TQDEncounterCreature::FindInsertPosition(const TQDEncounterCreatureList& a_list, size_t& r_nPosition) const
{
    using qdtencounter_cpp::CompareResRef;
    using qdtencounter_cpp::CompareText;
    size_t i = 0;
    while (i < a_list.size() && a_list[i]->CR < CR) {
        ++i;
    }
    // Walks only the run of entries with the same CR. Example: with (1, Rat), (2, Bat), (2, Wolf),
    // (5, Ogre) and a new (2, Orc), the first loop skips index 0, Orc sorts after Bat at index 1
    // and before Wolf at index 2, so the position is 2.
    for (; i < a_list.size() && a_list[i]->CR == CR; ++i) {
        const int l_nName = CompareText(m_sName, a_list[i]->m_sName);
        const int l_nResRef = CompareResRef(ResRef, a_list[i]->ResRef);
        if (l_nName == 0 && l_nResRef == 0) {
            r_nPosition = i;
            return true;
        }
        // ResRef decides only when the names are equal, so two creatures that share a name and CR
        // still get a fixed order.
        if (l_nName < 0 || (l_nName == 0 && l_nResRef < 0)) {
            break;
        }
    }
    r_nPosition = i;
    return false;
}

// Takes ownership only on success: the caller's pointer is null after true. After false, for a
// null entry or a duplicate, the caller still owns whatever it passed in.
bool InsertEncounterCreature(std::unique_ptr<TQDEncounterCreature>& r_pEntry, TQDEncounterCreatureList& r_list)
{
    size_t l_nPosition = 0;
    if (r_pEntry == nullptr || r_pEntry->FindInsertPosition(r_list, l_nPosition)) {
        return false;
    }
    r_list.insert(r_list.begin() + static_cast<std::ptrdiff_t>(l_nPosition), std::move(r_pEntry));
    return true;
}

// ---- encounter data ----

TQDEncounter::TQDEncounter() { Reset(); }

TQDEncounter::~TQDEncounter() = default;

// Restores the defaults of a new encounter. The constructor relies on it, and it can be called
// again later because the creature list is emptied and not replaced.
void TQDEncounter::Reset()
{
    Faction = 1;
    Active = 1;
    m_bReset = 0;
    ResetTime = 60;
    DifficultyIndex = 1;
    MaxCreatures = 4;
    RecCreatures = 2;
    Respawns = 0;
    SpawnOption = 1;
    PlayerOnly = 0;
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("EncDifficulty"));
    int32_t l_nValue = 0;
    // Uses DifficultyIndex as the row, so that field must be set before this point; with the
    // default of 1 the value comes from row 1. If the lookup fails, Difficulty keeps the value it
    // had.
    if (l_pTable->GetINTEntry(DifficultyIndex, CTavString("VALUE"), l_nValue) != 0) {
        Difficulty = l_nValue;
    }
    OnEntered = OnExhausted = OnExit = OnHeartbeat = OnUserDefined = CResRef();
    // Allocated on the first call only. The other methods dereference m_lCreatures without a check
    // and depend on this having run in the constructor.
    if (m_lCreatures == nullptr) {
        m_lCreatures = std::make_unique<TQDEncounterCreatureList>();
    }
    m_lCreatures->clear();
    // An empty list has no entry that failed to load, so it counts as fully resolved.
    m_bAllResolved = 1;
}

void TQDEncounter::CopyFrom(const TQDEncounter& a_other)
{
    TQDObject::CopyFrom(a_other);
    Faction = a_other.Faction;
    Active = a_other.Active;
    m_bReset = a_other.m_bReset;
    ResetTime = a_other.ResetTime;
    Difficulty = a_other.Difficulty;
    DifficultyIndex = a_other.DifficultyIndex;
    MaxCreatures = a_other.MaxCreatures;
    RecCreatures = a_other.RecCreatures;
    Respawns = a_other.Respawns;
    SpawnOption = a_other.SpawnOption;
    PlayerOnly = a_other.PlayerOnly;
    OnEntered = a_other.OnEntered;
    OnExhausted = a_other.OnExhausted;
    OnExit = a_other.OnExit;
    OnHeartbeat = a_other.OnHeartbeat;
    OnUserDefined = a_other.OnUserDefined;
    m_bAllResolved = a_other.m_bAllResolved;
    m_lCreatures->clear();
    // Entries are cloned, so the two encounters never share one. Going through
    // InsertEncounterCreature sorts the copy and drops duplicates; the result can therefore differ
    // in order and length from a source list that came straight from a file. A rejected clone is
    // freed at the end of its loop pass.
    for (const auto& l_pEntry : *a_other.m_lCreatures) {
        auto l_pCopy = std::make_unique<TQDEncounterCreature>();
        l_pCopy->CopyFrom(*l_pEntry);
        InsertEncounterCreature(l_pCopy, *m_lCreatures);
    }
    m_pVarTable->CopyFrom(*a_other.m_pVarTable);
}

bool TQDEncounter::IsEqual(const TQDEncounter& a_other) const
{
    // The list sizes are compared last in this condition, and the loop below depends on that check
    // to index both lists with the same i.
    if (!TQDObject::IsEqual(a_other) || Active != a_other.Active || PlayerOnly != a_other.PlayerOnly ||
        m_bReset != a_other.m_bReset || Difficulty != a_other.Difficulty ||
        DifficultyIndex != a_other.DifficultyIndex || Faction != a_other.Faction ||
        MaxCreatures != a_other.MaxCreatures || RecCreatures != a_other.RecCreatures ||
        ResetTime != a_other.ResetTime || Respawns != a_other.Respawns || SpawnOption != a_other.SpawnOption ||
        !(OnEntered == a_other.OnEntered) || !(OnExhausted == a_other.OnExhausted) || !(OnExit == a_other.OnExit) ||
        !(OnHeartbeat == a_other.OnHeartbeat) || !(OnUserDefined == a_other.OnUserDefined) ||
        m_lCreatures->size() != a_other.m_lCreatures->size()) {
        return false;
    }
    // Entries are paired by position, so the same creatures in a different order make the
    // encounters unequal.
    for (size_t i = 0; i < m_lCreatures->size(); ++i) {
        if (!(*m_lCreatures)[i]->IsEqual(*(*a_other.m_lCreatures)[i])) {
            return false;
        }
    }
    return m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

// Each field passes its current value as the fallback, so a field absent from the file leaves the
// object as it was, for instance at the Reset defaults. l_bFound is needed only to satisfy the
// calls; its value is not examined.
void TQDEncounter::ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bFound, TemplateResRef);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound, Tag);
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bFound, LocalizedName);
    Active = a_pGFF->ReadFieldBYTE(a_pStruct, "Active", &l_bFound, static_cast<uint8_t>(Active));
    // Difficulty and DifficultyIndex are read independently. The EncDifficulty table is not
    // consulted here, so the stored number replaces the one Reset looked up.
    Difficulty = a_pGFF->ReadFieldINT(a_pStruct, "Difficulty", &l_bFound, Difficulty);
    DifficultyIndex = a_pGFF->ReadFieldINT(a_pStruct, "DifficultyIndex", &l_bFound, DifficultyIndex);
    Faction = a_pGFF->ReadFieldDWORD(a_pStruct, "Faction", &l_bFound, Faction);
    MaxCreatures = a_pGFF->ReadFieldINT(a_pStruct, "MaxCreatures", &l_bFound, MaxCreatures);
    PlayerOnly = a_pGFF->ReadFieldBYTE(a_pStruct, "PlayerOnly", &l_bFound, static_cast<uint8_t>(PlayerOnly));
    RecCreatures = a_pGFF->ReadFieldINT(a_pStruct, "RecCreatures", &l_bFound, RecCreatures);
    m_bReset = a_pGFF->ReadFieldBYTE(a_pStruct, "Reset", &l_bFound, static_cast<uint8_t>(m_bReset));
    ResetTime = a_pGFF->ReadFieldINT(a_pStruct, "ResetTime", &l_bFound, ResetTime);
    Respawns = a_pGFF->ReadFieldINT(a_pStruct, "Respawns", &l_bFound, Respawns);
    SpawnOption = a_pGFF->ReadFieldINT(a_pStruct, "SpawnOption", &l_bFound, SpawnOption);
    OnEntered = a_pGFF->ReadFieldCResRef(a_pStruct, "OnEntered", &l_bFound, OnEntered);
    OnExit = a_pGFF->ReadFieldCResRef(a_pStruct, "OnExit", &l_bFound, OnExit);
    OnExhausted = a_pGFF->ReadFieldCResRef(a_pStruct, "OnExhausted", &l_bFound, OnExhausted);
    OnHeartbeat = a_pGFF->ReadFieldCResRef(a_pStruct, "OnHeartbeat", &l_bFound, OnHeartbeat);
    OnUserDefined = a_pGFF->ReadFieldCResRef(a_pStruct, "OnUserDefined", &l_bFound, OnUserDefined);
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Rebuilds the creature list and returns true if each entry read could be loaded. A missing list
// also gives true, with the list left empty. If an element cannot be fetched, reading stops there
// and the entries before it are kept.
bool TQDEncounter::ReadCreatureList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    m_lCreatures->clear();
    bool l_bAll = true;
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "CreatureList")) {
        return l_bAll;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            break;
        }
        int32_t l_bFound = 0;
        auto l_pEntry =
            std::make_unique<TQDEncounterCreature>(a_pGFF->ReadFieldCResRef(&l_element, "ResRef", &l_bFound), true);
        // The stored appearance and rating are used only when the creature itself could not be
        // loaded; otherwise the creature's own current data wins over what the encounter recorded.
        // Without a stored rating, CR becomes 1.
        if (l_pEntry->m_bResolved == 0) {
            l_bAll = false;
            l_pEntry->Appearance = static_cast<uint32_t>(a_pGFF->ReadFieldINT(&l_element, "Appearance", &l_bFound, 0));
            l_pEntry->CR = a_pGFF->ReadFieldFLOAT(&l_element, "CR", &l_bFound, 1.0f);
        }
        // Belongs to the encounter and not to the creature, so it is read for resolved and
        // unresolved entries alike. It must follow construction, which sets it to 0 on a
        // successful load. Nonzero values are reduced to 1.
        l_pEntry->SingleSpawn = a_pGFF->ReadFieldBYTE(&l_element, "SingleSpawn", &l_bFound, 0) != 0 ? 1 : 0;
        // Appended as is: file order and repeated creatures survive here, unlike in CopyFrom,
        // which goes through the sorted insert.
        m_lCreatures->push_back(std::move(l_pEntry));
    }
    return l_bAll;
}

void TQDEncounter::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    ReadFields(a_pGFF, a_pStruct);
    m_bAllResolved = ReadCreatureList(a_pGFF, a_pStruct) ? 1 : 0;
}

// The field labels must match those in ReadFields and ReadCreatureList, since a label that differs
// would make the reader fall back to its default without reporting it.
void TQDEncounter::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocalizedName");
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "TemplateResRef");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(Active), "Active");
    a_pGFF->WriteFieldINT(a_pStruct, Difficulty, "Difficulty");
    a_pGFF->WriteFieldINT(a_pStruct, DifficultyIndex, "DifficultyIndex");
    a_pGFF->WriteFieldDWORD(a_pStruct, Faction, "Faction");
    a_pGFF->WriteFieldINT(a_pStruct, MaxCreatures, "MaxCreatures");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(PlayerOnly), "PlayerOnly");
    a_pGFF->WriteFieldINT(a_pStruct, RecCreatures, "RecCreatures");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bReset), "Reset");
    a_pGFF->WriteFieldINT(a_pStruct, ResetTime, "ResetTime");
    a_pGFF->WriteFieldINT(a_pStruct, Respawns, "Respawns");
    a_pGFF->WriteFieldINT(a_pStruct, SpawnOption, "SpawnOption");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnEntered, "OnEntered");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnExit, "OnExit");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnExhausted, "OnExhausted");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnHeartbeat, "OnHeartbeat");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnUserDefined, "OnUserDefined");
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
    CResGFFListRef l_list;
    // The list is added even when there are no creatures, so an empty encounter still gets a
    // CreatureList field.
    a_pGFF->AddList(&l_list, a_pStruct, "CreatureList");
    // Unresolved entries too, with what the file stored of them.
    for (const auto& l_pEntry : *m_lCreatures) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, 0);
        // An entry's name and tag are not stored; they are taken again from the creature named by
        // ResRef at the next read. The unsigned Appearance is cast to INT here and cast back in
        // ReadCreatureList.
        a_pGFF->WriteFieldINT(&l_element, static_cast<int32_t>(l_pEntry->Appearance), "Appearance");
        a_pGFF->WriteFieldFLOAT(&l_element, l_pEntry->CR, "CR");
        a_pGFF->WriteFieldCResRef(&l_element, l_pEntry->ResRef, "ResRef");
        a_pGFF->WriteFieldBYTE(&l_element, l_pEntry->SingleSpawn, "SingleSpawn");
    }
}

// Drops the entries whose creature could not be loaded and returns how many went. With five
// entries of which two are unresolved, three stay in their existing order and the result is 2.
int32_t TQDEncounter::RemoveUnresolvedCreatures()
{
    const size_t l_nBefore = m_lCreatures->size();
    std::erase_if(*m_lCreatures, [](const std::unique_ptr<TQDEncounterCreature>& a_pEntry) {
        return a_pEntry->m_bResolved == 0;
    });
    // Holds by construction now, since the entries that would contradict it have just been erased.
    m_bAllResolved = 1;
    return static_cast<int32_t>(l_nBefore - m_lCreatures->size());
}

// ---- encounter blueprint ----

TQDEncounterTemplate::TQDEncounterTemplate() { m_nResType = kEncounterResType; }

TQDEncounterTemplate::~TQDEncounterTemplate() = default;

// Passes the shared helper's result through unchanged; what is specific to encounters is the
// blueprint kind handed to it.
int TQDEncounterTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kEncounter));
}

void TQDEncounterTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    // The qualified name reaches the base overload that takes a struct. Encounter fields and
    // blueprint fields sit side by side in the same top-level struct, so both readers get l_top.
    TQDEncounter::ReadGFF(a_pGFF, &l_top);
    ReadBlueprintFields(*this, *this, a_pGFF, &l_top);
}

int TQDEncounterTemplate::Save(const CTavString& a_sPath)
{
    // SaveBlueprint gets the encounter part as a callback, which writes into the top struct it is
    // given. The file type is four characters long, so the trailing space in "UTE " is part of it.
    return SaveBlueprint(*this, *this, a_sPath, "UTE ",
                         [this](CResGFF* a_pGFF, const CResGFFStructRef* a_pTop) { WriteGFF(a_pGFF, a_pTop); });
}

// Gets the name and palette position straight from the GFF without building a
// TQDEncounterTemplate, which avoids loading each creature in the encounter. When it returns
// false, neither output has been changed; a blueprint without a PaletteID yields kNoPaletteID.
bool ReadEncounterPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTE ", kEncounterResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocalizedName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, kNoPaletteID);
    return true;
}

// ---- spawn points ----

TQDEncounterSpawnPoint::TQDEncounterSpawnPoint(TQDEncounterInstance* a_pEncounter, float a_fPosX, float a_fPosY,
                                               float a_fPosZ, float a_fW, float a_fX, float a_fY, float a_fZ,
                                               Scene* a_pScene)
    : TQDBase(a_pScene), m_pEncounter(a_pEncounter)
{
    // Position and orientation must be set before RecreateModel, because CreateModel copies both
    // onto the new Gob.
    m_vPosition = Vector{a_fPosX, a_fPosY, a_fPosZ};
    m_qOrientation = Quaternion{a_fW, a_fX, a_fY, a_fZ};
    RecreateModel();
    UpdateBounds();
}

TQDEncounterSpawnPoint::~TQDEncounterSpawnPoint() = default;

void TQDEncounterSpawnPoint::RecreateModel()
{
    delete m_pModel;
    // Cleared before CreateModel runs, so the member does not point at the deleted model in the
    // meantime.
    m_pModel = nullptr;
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
}

// Ignores both name lists, as all spawn points use the same Gob. Returns null if the Gob cannot be
// created, and m_pModel then stays null. The caller takes ownership; RecreateModel deletes the old
// object before asking for another.
CLumObject* TQDEncounterSpawnPoint::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    Gob* l_pObject = NewGob("SpawnPoint", nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    l_pObject->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    l_pObject->SetOrientation(m_qOrientation);
    l_pObject->SetUserData2(reinterpret_cast<void*>(qdtencounter_cpp::kSpawnPointPickGroup));
    // Cast to TQDBase* before it becomes a void*, because code that reads the pointer back has to
    // cast to exactly the type that was stored. Storing the derived pointer could give a different
    // address if the base is not at offset zero.
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    l_pObject->SetEnvironmentMap("Chrome1");
    return l_pObject;
}

// ---- placed encounter ----

TQDEncounterInstance::TQDEncounterInstance() = default;

TQDEncounterInstance::TQDEncounterInstance(Scene* a_pScene, TQDTemplate* a_pTemplate) : TQDPolygon(a_pScene)
{
    // Without a template the encounter keeps the defaults set by Reset, and neither the draped
    // points nor the bounds are computed here.
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        ResetDrapedPoints();
        UpdateBounds();
    }
}

TQDEncounterInstance::TQDEncounterInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX,
                                           float a_fY, float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDPolygon(a_pScene, a_fW, a_fX, a_fY, a_fZ, a_fPosX, a_fPosY, a_fPosZ)
{
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        ResetDrapedPoints();
        UpdateBounds();
    }
}

// Spawn points hold a raw pointer back to this encounter. Clearing them in the destructor body
// destroys them while the encounter's members and bases still exist.
TQDEncounterInstance::~TQDEncounterInstance() { DeleteSpawnPoints(); }

// Copies the blueprint's encounter values over this instance; position, outline and spawn points
// are not affected. A null or non-encounter template trips an assert in debug builds, and with
// asserts compiled out the call leaves the instance unchanged.
void TQDEncounterInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDEncounterTemplate* l_pTemplate =
        a_pNewTemplate != nullptr ? dynamic_cast<TQDEncounterTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate != nullptr) {
        TQDEncounter::CopyFrom(*l_pTemplate);
    }
}

void TQDEncounterInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                          const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDEncounter::WriteGFF(a_pGIT, a_pStruct);
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "XPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "YPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "ZPosition");
    CResGFFListRef l_geometry;
    a_pGIT->AddList(&l_geometry, a_pStruct, "Geometry");
    // Points are written in list order, which the reader preserves, so the outline keeps its
    // vertex sequence.
    for (const Vector& r_point : m_lPoints) {
        CResGFFStructRef l_element;
        a_pGIT->AddListElement(&l_element, &l_geometry, 1);
        a_pGIT->WriteFieldFLOAT(&l_element, r_point.x, "X");
        a_pGIT->WriteFieldFLOAT(&l_element, r_point.y, "Y");
        a_pGIT->WriteFieldFLOAT(&l_element, r_point.z, "Z");
    }
    CResGFFListRef l_spawns;
    a_pGIT->AddList(&l_spawns, a_pStruct, "SpawnPointList");
    for (const auto& l_pSpawn : m_lSpawnPoints) {
        CResGFFStructRef l_element;
        a_pGIT->AddListElement(&l_element, &l_spawns, 2);
        a_pGIT->WriteFieldFLOAT(&l_element, l_pSpawn->m_vPosition.x, "X");
        a_pGIT->WriteFieldFLOAT(&l_element, l_pSpawn->m_vPosition.y, "Y");
        a_pGIT->WriteFieldFLOAT(&l_element, l_pSpawn->m_vPosition.z, "Z");
        // Only the heading is stored, as a single angle in radians, and the reader rebuilds the
        // orientation from it with the other two angles at zero.
        float l_fFacing = QuaternionHeadingDegrees(l_pSpawn->m_qOrientation) * qdtencounter_cpp::kDegreesToRadians;
        float l_fUnused = 0.0f;
        // Must sit between the conversion and the write, since it is handed the very value about
        // to be stored. It is the counterpart of RememberReadFacing, which ReadGITFields calls
        // with the raw angle from the file. The second argument is a placeholder whose result is
        // not used.
        l_pSpawn->KeepReadFacing(l_fFacing, l_fUnused);
        a_pGIT->WriteFieldFLOAT(&l_element, l_fFacing, "Orientation");
    }
    // The comment goes to the separate GIC file, so it is written only when both that file and its
    // struct are supplied.
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
}

// Reads back what WriteGITFields stores. Unlike the shared encounter fields, coordinates and
// facings that are absent become 0 and do not keep their current value. Outline points and spawn
// points are appended to the lists the instance already holds.
void TQDEncounterInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                         const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDEncounter::ReadGFF(a_pGIT, a_pStruct);
    int32_t l_bFound = 0;
    m_vPosition.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bFound, 0.0f);
    m_vPosition.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bFound, 0.0f);
    m_vPosition.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bFound, 0.0f);
    CResGFFListRef l_list;
    if (a_pGIT->GetList(&l_list, a_pStruct, "Geometry")) {
        const uint32_t l_nCount = a_pGIT->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGIT->GetListElement(&l_element, &l_list, i)) {
                break;
            }
            m_lPoints.push_back(Vector{a_pGIT->ReadFieldFLOAT(&l_element, "X", &l_bFound, 0.0f),
                                       a_pGIT->ReadFieldFLOAT(&l_element, "Y", &l_bFound, 0.0f),
                                       a_pGIT->ReadFieldFLOAT(&l_element, "Z", &l_bFound, 0.0f)});
        }
    }
    if (a_pGIT->GetList(&l_list, a_pStruct, "SpawnPointList")) {
        const uint32_t l_nCount = a_pGIT->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGIT->GetListElement(&l_element, &l_list, i)) {
                break;
            }
            const float l_fX = a_pGIT->ReadFieldFLOAT(&l_element, "X", &l_bFound, 0.0f);
            const float l_fY = a_pGIT->ReadFieldFLOAT(&l_element, "Y", &l_bFound, 0.0f);
            const float l_fZ = a_pGIT->ReadFieldFLOAT(&l_element, "Z", &l_bFound, 0.0f);
            const float l_fFacing = a_pGIT->ReadFieldFLOAT(&l_element, "Orientation", &l_bFound, 0.0f);
            // EulerToQuaternion is given degrees, so the stored radians are converted first:
            // 1.5708 becomes about 90.
            const Quaternion l_q = EulerToQuaternion(l_fFacing * qdtencounter_cpp::kRadiansToDegrees, 0.0f, 0.0f);
            m_lSpawnPoints.push_back(
                std::make_unique<TQDEncounterSpawnPoint>(this, l_fX, l_fY, l_fZ, l_q.w, l_q.x, l_q.y, l_q.z, m_pScene));
            // Passes the angle exactly as read, in radians, before any conversion rounding. back()
            // is the point that was just appended, so this has to follow the push_back.
            m_lSpawnPoints.back()->RememberReadFacing(l_fFacing);
        }
    }
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
}

void TQDEncounterInstance::ShowModel(bool a_bShow)
{
    TQDPolygon::ShowModel(a_bShow);
    // Spawn points are hidden whichever way the encounter itself is switched. To see them,
    // ShowSpawnPoints(true) has to be called after this.
    ShowSpawnPoints(false);
}

// Tests only the kind of template: any encounter blueprint matches, whether or not this instance
// was made from it, and null does not.
bool TQDEncounterInstance::MatchesTemplate(TQDTemplate* a_pTemplate)
{
    return a_pTemplate != nullptr && dynamic_cast<TQDEncounterTemplate*>(a_pTemplate) != nullptr;
}

void TQDEncounterInstance::AddSpawnPoint(float a_fW, float a_fX, float a_fY, float a_fZ, float a_fPosX, float a_fPosY,
                                         float a_fPosZ)
{
    // The argument order changes here: this method takes the orientation first, while the spawn
    // point's constructor takes the position first. All seven values are floats, so the compiler
    // would not notice a mix-up.
    auto l_pSpawn = std::make_unique<TQDEncounterSpawnPoint>(this, a_fPosX, a_fPosY, a_fPosZ, a_fW, a_fX, a_fY, a_fZ,
                                                             m_pScene);
    // A new point starts hidden, in line with ShowModel, until ShowSpawnPoints(true) is called.
    l_pSpawn->ShowModel(false);
    m_lSpawnPoints.push_back(std::move(l_pSpawn));
}

void TQDEncounterInstance::ShowSpawnPoints(bool a_bShow)
{
    for (const auto& l_pSpawn : m_lSpawnPoints) {
        l_pSpawn->ShowModel(a_bShow);
    }
}

void TQDEncounterInstance::DeleteSpawnPoints() { m_lSpawnPoints.clear(); }

// Copies the encounter data and the polygon part. Spawn points are not handled here;
// CopySettingsAndSpawnPoints duplicates those.
void TQDEncounterInstance::CopyFrom(const TQDEncounterInstance& a_other)
{
    TQDEncounter::CopyFrom(a_other);
    TQDPolygon::CopyFrom(a_other);
}

// Copies settings and creatures field by field and leaves this instance's own position and outline
// alone. Because it does not go through TQDEncounter::CopyFrom, a setting added to the encounter
// has to be added here as well to be carried over.
void TQDEncounterInstance::CopySettingsAndSpawnPoints(const TQDEncounterInstance& a_other)
{
    Comment = a_other.Comment;
    LocalizedName = a_other.LocalizedName;
    TemplateResRef = a_other.TemplateResRef;
    Tag = a_other.Tag;
    Active = a_other.Active;
    m_bAllResolved = a_other.m_bAllResolved;
    PlayerOnly = a_other.PlayerOnly;
    m_bReset = a_other.m_bReset;
    Difficulty = a_other.Difficulty;
    DifficultyIndex = a_other.DifficultyIndex;
    Faction = a_other.Faction;
    MaxCreatures = a_other.MaxCreatures;
    RecCreatures = a_other.RecCreatures;
    ResetTime = a_other.ResetTime;
    Respawns = a_other.Respawns;
    SpawnOption = a_other.SpawnOption;
    OnEntered = a_other.OnEntered;
    OnExhausted = a_other.OnExhausted;
    OnExit = a_other.OnExit;
    OnHeartbeat = a_other.OnHeartbeat;
    OnUserDefined = a_other.OnUserDefined;
    m_lCreatures->clear();
    for (const auto& l_pEntry : *a_other.m_lCreatures) {
        auto l_pCopy = std::make_unique<TQDEncounterCreature>();
        l_pCopy->CopyFrom(*l_pEntry);
        InsertEncounterCreature(l_pCopy, *m_lCreatures);
    }
    m_nSpawnSpare = a_other.m_nSpawnSpare;
    for (const auto& l_pSpawn : a_other.m_lSpawnPoints) {
        const Quaternion& r_q = l_pSpawn->m_qOrientation;
        const Vector& r_v = l_pSpawn->m_vPosition;
        // Builds new points instead of sharing the old ones, so each refers to this encounter as
        // its owner and lives in this instance's scene. They are added after the points already
        // present.
        AddSpawnPoint(r_q.w, r_q.x, r_q.y, r_q.z, r_v.x, r_v.y, r_v.z);
    }
}
