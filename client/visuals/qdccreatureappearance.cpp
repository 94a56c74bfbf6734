// The creature model builder: which models and textures an appearance loads, under which part ids,
// with which colours, maps, scales and nodes, and what it removes.
//
// Every name is made from table cells and fixed fragments and goes to the resource manager only as
// a resource name: a name that does not fit one (too long, empty) names nothing. Table rows come
// from the server and from haks, so a row outside its table is refused with a log line instead
// of being read as the empty row.
#include "clientvisuals/qdccreatureappearance.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientvisuals/qdcpreload.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "math3d/list.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdccreatureappearance_cpp {

using TableMember = std::unique_ptr<C2DA> CQDTwoDimArrays::*;

// A null set of rules, a missing table and a table that is not loaded all end as the same null
// here, so the readers below need one test. For them a table that is not there behaves like a
// table without the row.
const C2DA* TableOf(TableMember a_pMember)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = l_pArrays != nullptr ? (l_pArrays->*a_pMember).get() : nullptr;
    return l_pTable != nullptr && l_pTable->m_bLoaded != 0 ? l_pTable : nullptr;
}

// The row is unsigned, so one comparison covers the whole range: with 10 rows, 0 to 9 pass and 10
// is refused. A missing table has no rows at all.
bool HasRow(TableMember a_pMember, uint32_t a_nRow)
{
    const C2DA* l_pTable = TableOf(a_pMember);
    return l_pTable != nullptr && a_nRow < static_cast<uint32_t>(l_pTable->m_nNumRows);
}

// A missing table and a row past the end both give the empty string. A caller that has to tell a
// bad row from an empty cell asks HasRow first.
CTavString Text(TableMember a_pMember, uint32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    const C2DA* l_pTable = TableOf(a_pMember);
    if (l_pTable != nullptr && a_nRow < static_cast<uint32_t>(l_pTable->m_nNumRows)) {
        l_pTable->GetCTavStringEntry(static_cast<int32_t>(a_nRow), CTavString(a_pColumn), l_sValue);
    }
    return l_sValue;
}

// The default stands in for a missing table, a missing row and a cell that GetINTEntry reports as
// unreadable by returning 0. The hide flags rely on the default of 0: a cell that can't be read
// hides nothing.
int32_t Int(TableMember a_pMember, uint32_t a_nRow, const char* a_pColumn, int32_t a_nDefault = 0)
{
    int32_t l_nValue = 0;
    const C2DA* l_pTable = TableOf(a_pMember);
    if (l_pTable == nullptr || a_nRow >= static_cast<uint32_t>(l_pTable->m_nNumRows) ||
        l_pTable->GetINTEntry(static_cast<int32_t>(a_nRow), CTavString(a_pColumn), l_nValue) == 0) {
        return a_nDefault;
    }
    return l_nValue;
}

// Same rule as Int, but each caller must choose its default. Scales pass 1.0, so a missing cell
// leaves the model at its own size; the size cells of a creature pass 0.0.
float Float(TableMember a_pMember, uint32_t a_nRow, const char* a_pColumn, float a_fDefault)
{
    float l_fValue = 0.0f;
    const C2DA* l_pTable = TableOf(a_pMember);
    if (l_pTable == nullptr || a_nRow >= static_cast<uint32_t>(l_pTable->m_nNumRows) ||
        l_pTable->GetFLOATEntry(static_cast<int32_t>(a_nRow), CTavString(a_pColumn), l_fValue) == 0) {
        return a_fDefault;
    }
    return l_fValue;
}

// The line is written as it comes, so callers end it with their own newline. Without a debug log
// it is dropped silently.
void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

// A made-up name fits a resource name or names nothing; it is never cut down to another name.
bool ResRefOf(const CTavString& a_sName, CResRef& r_cName)
{
    const int32_t l_nLength = a_sName.GetLength();
    // A name of exactly kLength characters still fits. On refusal r_cName stays as the caller
    // passed it, which NameOf uses to return a default name.
    if (l_nLength <= 0 || l_nLength > static_cast<int32_t>(CResRef::kLength)) {
        return false;
    }
    r_cName = CResRef(a_sName.CStr());
    return true;
}

// A name that does not fit and a missing resource manager both count as "not there", so the
// callers move on to their fallback name instead of failing.
bool Exists(const CTavString& a_sName, uint16_t a_nType)
{
    CResRef l_cName;
    return ResRefOf(a_sName, l_cName) && g_pTavResMan != nullptr &&
           g_pTavResMan->Exists(l_cName, a_nType, nullptr) != 0;
}

// The result of ResRefOf is dropped on purpose: a name that does not fit gives the default
// resource name. Use it where an empty name is allowed, such as the part model in
// ApplyPartTexture; LoadPart and Queue test the name themselves.
CResRef NameOf(const CTavString& a_sName)
{
    CResRef l_cName;
    ResRefOf(a_sName, l_cName);
    return l_cName;
}

// Pads to at least three digits and cuts nothing: 7 gives "007", 42 gives "042", 1234 gives
// "1234". Model and texture numbers in resource names have this form.
CTavString Number(uint32_t a_nValue)
{
    CTavString l_sText;
    l_sText.Format("%03u", a_nValue);
    return l_sText;
}

// No padding, unlike Number: phenotype 2 goes into a name as "2", not "002".
CTavString Decimal(uint32_t a_nValue)
{
    CTavString l_sText;
    l_sText.Format("%u", a_nValue);
    return l_sText;
}

bool HasLetter(const CTavString& a_sCell, char a_cLetter) { return a_sCell.Find(a_cLetter) >= 0; }

// Armour numbers that stand for "the body's own part".
bool IsFallbackNumber(uint8_t a_nNumber) { return a_nNumber <= 2 || a_nNumber == 255; }
// 255 is not in this range, so it counts as a robe here, while IsFallbackNumber treats it as "use
// the body's part".
bool IsNoRobe(uint8_t a_nNumber) { return a_nNumber <= 2; }

// Missing models are told once each: every creature of a row and every update would repeat it.
std::set<std::string>& ReportedModels()
{
    // One set for all creatures, made on first use. It keeps growing until ForgetReportedModels
    // empties it.
    static std::set<std::string> s_reported;
    return s_reported;
}

}  // namespace qdccreatureappearance_cpp

namespace qca = qdccreatureappearance_cpp;

// A null creature is tolerated: the loaders return 0 for it and the log lines carry
// QD_OBJECT_INVALID as the id.
CQDCCreatureAppearance::CQDCCreatureAppearance(CQDCCreature* a_pCreature) : m_pCreature(a_pCreature) {}

// After this call a model that still fails to load is logged once more.
void CQDCCreatureAppearance::ForgetReportedModels() { qca::ReportedModels().clear(); }

// ---- Cells and names ----

uint8_t CQDCCreatureAppearance::ModelKindOf(const CTavString& a_sModelType)
{
    // The order decides when a cell holds several letters: 'P' wins over 'S', and 'S' wins over
    // 'F' and 'L'. "FWT" is kKindFull; a cell with none of these letters, the empty one included,
    // falls through to kKindSimple.
    if (qca::HasLetter(a_sModelType, 'P')) {
        return kKindPartBased;
    }
    if (qca::HasLetter(a_sModelType, 'S')) {
        return kKindSimple;
    }
    if (qca::HasLetter(a_sModelType, 'F') || qca::HasLetter(a_sModelType, 'L')) {
        return kKindFull;
    }
    return kKindSimple;
}

// A part based row gets a tail without the letter only if its cell is exactly "P". Other rows must
// carry a 'T': "FT" allows a tail, "F" does not.
bool CQDCCreatureAppearance::AllowsTail(const CTavString& a_sModelType)
{
    return a_sModelType == CTavString("P") || qca::HasLetter(a_sModelType, 'T');
}

// The same rule with 'W'. UpdateCloak asks this too, so a row that allows no wings shows no cloak
// either.
bool CQDCCreatureAppearance::AllowsWings(const CTavString& a_sModelType)
{
    return a_sModelType == CTavString("P") || qca::HasLetter(a_sModelType, 'W');
}

// The loaders call this before they touch the model or m_data, so a row outside the table leaves
// the creature as it stands.
bool CQDCCreatureAppearance::CheckAppearanceRow(const CQDCAppearanceData& a_data) const
{
    if (qca::HasRow(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType)) {
        return true;
    }
    CTavString l_sLine;
    l_sLine.Format("Creature %x: appearance %u is no row of Appearance; no model\n", CreatureId(),
                   static_cast<uint32_t>(a_data.m_nAppearanceType));
    qca::Log(l_sLine);
    return false;
}

// One colour above 255 refuses the whole load, not just its entry. Only the six item colours of
// the body or the cloak are tested, chosen by a_bCloak.
bool CQDCCreatureAppearance::CheckColors(const CQDCAppearanceData& a_data, bool a_bCloak) const
{
    const uint16_t l_anBody[] = {a_data.m_nLeatherColor1, a_data.m_nLeatherColor2, a_data.m_nClothColor1,
                                 a_data.m_nClothColor2,   a_data.m_nMetalColor1,   a_data.m_nMetalColor2};
    const uint16_t l_anCloak[] = {a_data.m_nCloakLeatherColor1, a_data.m_nCloakLeatherColor2,
                                  a_data.m_nCloakClothColor1,   a_data.m_nCloakClothColor2,
                                  a_data.m_nCloakMetalColor1,   a_data.m_nCloakMetalColor2};
    const uint16_t* l_pColors = a_bCloak ? l_anCloak : l_anBody;
    for (int i = 0; i < 6; ++i) {
        // A palette has 256 rows; a larger number would spill into the palette index of the entry.
        if (l_pColors[i] > 255) {
            CTavString l_sLine;
            l_sLine.Format("Creature %x: colour %u is no palette row; no model\n", CreatureId(),
                           static_cast<uint32_t>(l_pColors[i]));
            qca::Log(l_sLine);
            return false;
        }
    }
    return true;
}

uint32_t CQDCCreatureAppearance::CreatureId() const
{
    return m_pCreature != nullptr ? m_pCreature->m_idSelf : QD_OBJECT_INVALID;
}

CTavString CQDCCreatureAppearance::ModelTypeOf(const CQDCAppearanceData& a_data) const
{
    return qca::Text(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "MODELTYPE");
}

// Only gender 1 reads row 1; every other number reads row 0, so an odd value from the server still
// yields a usable letter. An empty cell gives '\0', which PartPrefix leaves out of the name.
char CQDCCreatureAppearance::GenderLetterOf(uint8_t a_nGender)
{
    const CTavString l_sCell = qca::Text(&CQDTwoDimArrays::m_pGENDER, a_nGender == 1 ? 1u : 0u, "GENDER");
    return l_sCell.IsEmpty() ? '\0' : l_sCell.CStr()[0];
}

char CQDCCreatureAppearance::GetGenderLetter() const { return GenderLetterOf(m_data.m_nGender); }

// Builds the start shared by the part based names: with a gender letter "M" and a RACE cell "H"
// the prefix is "PMH". The phenotype is left out because callers add different ones.
CTavString CQDCCreatureAppearance::PartPrefix(const CQDCAppearanceData& a_data) const
{
    CTavString l_sPrefix("P");
    const char l_cGender = GenderLetterOf(a_data.m_nGender);
    if (l_cGender != '\0') {
        // The letter needs a terminator of its own before it can become a string.
        const char l_aGender[2] = {l_cGender, '\0'};
        l_sPrefix = l_sPrefix + CTavString(l_aGender);
    }
    l_sPrefix = l_sPrefix + qca::Text(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "RACE");
    return l_sPrefix;
}

// Continues the example of PartPrefix: "PMH" with phenotype 2 gives "PMH2". Body part names are
// built on this as well.
CTavString CQDCCreatureAppearance::SkeletonName(const CQDCAppearanceData& a_data) const
{
    return PartPrefix(a_data) + qca::Decimal(a_data.m_nPhenotype);
}

// If "PMH2" does not exist, the answer is "PMH0". That second name is not tested here; LoadPart
// reports it if it is missing too. Phenotype 0 is not retried, since the name would be the same.
CTavString CQDCCreatureAppearance::ResolvedSkeletonName(const CQDCAppearanceData& a_data) const
{
    const CTavString l_sName = SkeletonName(a_data);
    if (!qca::Exists(l_sName, kResModel) && a_data.m_nPhenotype != 0) {
        return PartPrefix(a_data) + CTavString("0");
    }
    return l_sName;
}

// The cell stays text because it goes straight into a model name. A missing row or an empty cell
// means phenotype "0".
CTavString CQDCCreatureAppearance::DefaultPhenotype(uint8_t a_nPhenotype)
{
    const CTavString l_sCell = qca::Text(&CQDTwoDimArrays::m_pPhenotype, a_nPhenotype, "DefaultPhenoType");
    return l_sCell.IsEmpty() ? CTavString("0") : l_sCell;
}

// Copies the stored numbers, not those of an update in progress. r_pParts must have room for
// kBodyParts bytes.
void CQDCCreatureAppearance::CopyPartNumbers(bool a_bArmor, uint8_t* r_pParts) const
{
    const uint8_t* l_pSource = a_bArmor ? m_data.m_anArmorParts : m_data.m_anBodyParts;
    std::copy(l_pSource, l_pSource + CQDCAppearanceData::kBodyParts, r_pParts);
}

// Asks for phenotype 0 whatever phenotype the data holds: head 5 with prefix "PMH" looks for
// "PMH0_HEAD005".
int32_t CQDCCreatureAppearance::HeadModelExists(const CQDCAppearanceData& a_data) const
{
    return qca::Exists(PartPrefix(a_data) + CTavString("0_HEAD") + qca::Number(a_data.m_nHead), kResModel) ? 1 : 0;
}

// r_pEntries must hold kColorEntries values. The order of the entries is fixed, because LoadCloak
// compares two such lists position by position. The two colours of a pair share a palette and
// differ in the row.
void CQDCCreatureAppearance::BuildColorList(const CQDCAppearanceData& a_colors, uint16_t* r_pEntries)
{
    // Palette index in the high byte, palette row in the low byte.
    auto l_entry = [](uint16_t a_nPalette, uint16_t a_nRow) {
        // Palette 4 with row 10 gives 0x040A. The mask keeps an oversized row out of the high
        // byte: row 300 becomes 44 and the palette index stays intact.
        return static_cast<uint16_t>((a_nPalette << 8) | (a_nRow & 0xFF));
    };
    r_pEntries[0] = l_entry(0, a_colors.m_nSkinColor);
    r_pEntries[1] = l_entry(1, a_colors.m_nHairColor);
    r_pEntries[2] = l_entry(2, a_colors.m_nMetalColor1);
    r_pEntries[3] = l_entry(2, a_colors.m_nMetalColor2);
    r_pEntries[4] = l_entry(4, a_colors.m_nClothColor1);
    r_pEntries[5] = l_entry(4, a_colors.m_nClothColor2);
    r_pEntries[6] = l_entry(5, a_colors.m_nLeatherColor1);
    r_pEntries[7] = l_entry(5, a_colors.m_nLeatherColor2);
    r_pEntries[8] = l_entry(6, a_colors.m_nTattooColor1);
    r_pEntries[9] = l_entry(6, a_colors.m_nTattooColor2);
}

// Puts the six cloak colours into the item slots of a copy and lets BuildColorList do the rest, so
// skin, hair and tattoo still come from a_data, which is not changed.
void CQDCCreatureAppearance::BuildCloakColorList(const CQDCAppearanceData& a_data, uint16_t* r_pEntries)
{
    CQDCAppearanceData l_colors = a_data;
    l_colors.m_nMetalColor1 = a_data.m_nCloakMetalColor1;
    l_colors.m_nMetalColor2 = a_data.m_nCloakMetalColor2;
    l_colors.m_nClothColor1 = a_data.m_nCloakClothColor1;
    l_colors.m_nClothColor2 = a_data.m_nCloakClothColor2;
    l_colors.m_nLeatherColor1 = a_data.m_nCloakLeatherColor1;
    l_colors.m_nLeatherColor2 = a_data.m_nCloakLeatherColor2;
    BuildColorList(l_colors, r_pEntries);
}

// ---- Steps shared by the loaders ----

CQDCAnimBase* CQDCCreatureAppearance::Model() const
{
    return m_pCreature != nullptr ? m_pCreature->GetAnimBase() : nullptr;
}

// Null means the part has no object or the creature has no model yet. LoadCloak and LoadBodyParts
// use this as the test for whether a cloak is worn.
Gob* CQDCCreatureAppearance::PartObject(uint8_t a_nPart) const
{
    CQDCAnimBase* l_pModel = Model();
    return l_pModel != nullptr ? l_pModel->GetPartObject(a_nPart) : nullptr;
}

// A name that does not fit is treated like a model that fails to load: logged and answered with 0.
// Removing an older part and taking back the stored number is left to the caller.
int32_t CQDCCreatureAppearance::LoadPart(const CTavString& a_sModel, uint8_t a_nPart, uint8_t a_nKind)
{
    CResRef l_cModel;
    if (m_pCreature != nullptr && qca::ResRefOf(a_sModel, l_cModel) &&
        m_pCreature->LoadModel(l_cModel, a_nPart, a_nKind) != 0) {
        return 1;
    }
    // insert tells whether the name is new to the set, so the log names only the first creature
    // that ran into the missing model.
    if (qca::ReportedModels().insert(a_sModel.CStr()).second) {
        CTavString l_sLine;
        l_sLine.Format("Creature %x: the model %s does not load\n", CreatureId(), a_sModel.CStr());
        qca::Log(l_sLine);
    }
    return 0;
}

void CQDCCreatureAppearance::RemovePart(uint8_t a_nPart)
{
    if (m_pCreature != nullptr) {
        m_pCreature->UnloadModelPart(a_nPart);
    }
}

// Works on the loaded object, so it must come after LoadPart and again after every reload of the
// part. For creatures other than the player's own it does nothing.
void CQDCCreatureAppearance::ApplyPlayerTextureQuality(uint8_t a_nPart)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || m_pCreature == nullptr || l_pApp->GetPlayerCreature() != m_pCreature) {
        return;
    }
    if (Gob* l_pObject = PartObject(a_nPart)) {
        l_pObject->SetDownsample(0);
    }
}

// A filled cell goes through the creature, an empty one straight to the animation base with 0 in
// place of the 1. Both need a model, hence the test first.
void CQDCCreatureAppearance::ApplyEnvironmentMap(uint8_t a_nPart, const CTavString& a_sCell)
{
    CQDCAnimBase* l_pModel = Model();
    if (l_pModel == nullptr) {
        return;
    }
    if (!a_sCell.IsEmpty()) {
        // "DEFAULT" in a cell means the area's map, which the object resolves.
        m_pCreature->SetPartEnvironmentMap(a_nPart, 1, qca::NameOf(a_sCell));
    } else {
        l_pModel->SetPartEnvironmentMap(a_nPart, 0, 1, CResRef("DEFAULT"));
    }
}

// Used for the body of part based creatures. It differs from ApplyEnvironmentMap in the empty
// cell, which passes an empty map name here instead of "DEFAULT".
void CQDCCreatureAppearance::ApplyBodyEnvironmentMap(const CTavString& a_sCell)
{
    CQDCAnimBase* l_pModel = Model();
    if (l_pModel == nullptr) {
        return;
    }
    if (!a_sCell.IsEmpty()) {
        m_pCreature->SetPartEnvironmentMap(kPartBody, 1, qca::NameOf(a_sCell));
    } else {
        l_pModel->SetPartEnvironmentMap(kPartBody, 0, 1, CResRef());
    }
}

// a_pColors must point to kColorEntries values. Body parts pass their model name as a_sPartModel;
// head, tail, wings and cloak pass an empty one.
void CQDCCreatureAppearance::ApplyPartTexture(uint8_t a_nPart, const CTavString& a_sPartModel,
                                              const CTavString& a_sTexture, const uint16_t* a_pColors)
{
    if (CQDCAnimBase* l_pModel = Model()) {
        l_pModel->SetPartTextureColors(a_nPart, qca::NameOf(a_sPartModel), qca::NameOf(a_sTexture), kColorEntries,
                                       a_pColors, 0, 1);
    }
}

// A part loaded in the middle of an animation would start from the beginning and move out of step
// with the body. It is started at the body's time instead: with the body at 0.8, the part begins
// at 0.8.
void CQDCCreatureAppearance::SyncAnimation(uint8_t a_nPart)
{
    CQDCAnimBase* l_pModel = Model();
    if (l_pModel == nullptr) {
        return;
    }
    const CTavString l_sName = l_pModel->GetAnimationName(m_pCreature->GetAnimation());
    Gob* l_pBody = l_pModel->GetPartObject(kPartBody);
    Gob* l_pPart = l_pModel->GetPartObject(a_nPart);
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    // The order matters: GetAnimationTime is reached only with a body, a part and an animation
    // name. If it gives null there is no time to copy, and the part is left alone.
    if (l_pBody == nullptr || l_pPart == nullptr || l_sName.IsEmpty() ||
        l_pBody->GetAnimationTime(l_sName.CStr(), &l_fTime, &l_fLength) == nullptr) {
        return;
    }
    l_pPart->PlayAnimation(l_sName.CStr(), 1.0f, 2, l_fTime);
}

// Loads nothing despite its name: it takes the old body down, and the caller loads the next one.
// m_pCreature must not be null.
void CQDCCreatureAppearance::ReloadBody()
{
    auto l_takeDown = [](CLumObject* a_pObject) {
        // Each object is taken out of the scene and then let go by its parent, so it no longer
        // depends on the body about to be removed.
        a_pObject->SetScene(nullptr);
        a_pObject->AttachTo(nullptr, nullptr, 0);
    };
    // The held items and everything else hanging on the body are kept for the new body. The monk's
    // eyes go for good: they are made again for the new body once it is there.
    for (const uint8_t l_nPart : {kPartLeftItem, kPartRightItem}) {
        if (Gob* l_pItem = PartObject(l_nPart)) {
            l_takeDown(l_pItem);
        }
    }
    m_pCreature->RemoveMonkEyes();
    if (Gob* l_pBody = PartObject(kPartBody)) {
        // The list is filled completely before the first object is detached, so detaching does not
        // disturb the walk.
        List<CLumObject*> l_attached;
        l_pBody->CollectAttached(l_attached);
        for (int32_t i = 0; i < l_attached.Num(); ++i) {
            l_takeDown(l_attached[i]);
        }
    }
    // This comes last: whatever still hung on the body at this point would lose its parent.
    RemovePart(kPartBody);
}

// Every load of a body ends here, after the model is in place. m_pCreature is used without a test,
// so callers have checked it.
void CQDCCreatureAppearance::FinishBody(uint8_t a_nModelType, int32_t a_bHideSpecialItems)
{
    if (CQDCAnimBase* l_pModel = Model()) {
        l_pModel->HideSpecialItems(a_bHideSpecialItems);
    }
    m_pCreature->SetModelType(a_nModelType);
    // A new body holds its weapons as the hands say.
    m_pCreature->UpdateAttackStyle();
}

// ---- Updates ----

CTavString CQDCCreatureAppearance::ReadModelCells(const CQDCAppearanceData& a_data)
{
    // The two sizes go into m_data before a loader runs, so they change even if the load then
    // fails. LoadWholeModel has to carry them over when it replaces the record.
    m_data.m_fPersonalSpace = qca::Float(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "perspace", 0.0f);
    m_data.m_fHeight = qca::Float(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "HEIGHT", 0.0f);
    return ModelTypeOf(a_data);
}

// For a part based row this brings only the skeleton; the parts on it come from UpdateBodyParts.
// Other rows get their one complete model here.
int32_t CQDCCreatureAppearance::UpdateModel(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    const uint8_t l_nKind = ModelKindOf(ReadModelCells(a_data));
    return l_nKind == kKindPartBased ? LoadSkeleton(a_data) : LoadWholeModel(a_data, l_nKind);
}

// A whole model has no separate parts, so there is nothing to do and the answer is success. A 0
// would make Update stop before head, tail, wings and cloak.
int32_t CQDCCreatureAppearance::UpdateBodyParts(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    return ModelKindOf(ReadModelCells(a_data)) == kKindPartBased ? LoadBodyParts(a_data) : 1;
}

// A whole model brings its own head: the number is recorded, and a head part left from an earlier
// part based body is removed.
int32_t CQDCCreatureAppearance::UpdateHead(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    if (ModelKindOf(ModelTypeOf(a_data)) == kKindPartBased) {
        return LoadHead(a_data, kKindPartBased);
    }
    m_data.m_nHead = a_data.m_nHead;
    RemovePart(kPartHead);
    return 1;
}

// If the row allows no tail, the wanted number is recorded all the same and the part goes. That
// counts as success.
int32_t CQDCCreatureAppearance::UpdateTail(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    const CTavString l_sType = ModelTypeOf(a_data);
    if (!AllowsTail(l_sType)) {
        m_data.m_nTail = a_data.m_nTail;
        RemovePart(kPartTail);
        return 1;
    }
    return LoadTail(a_data, ModelKindOf(l_sType));
}

int32_t CQDCCreatureAppearance::UpdateWings(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    const CTavString l_sType = ModelTypeOf(a_data);
    if (!AllowsWings(l_sType)) {
        m_data.m_nWings = a_data.m_nWings;
        RemovePart(kPartWings);
        return 1;
    }
    return LoadWings(a_data, ModelKindOf(l_sType));
}

// The cloak follows the wings' permission, not one of its own.
int32_t CQDCCreatureAppearance::UpdateCloak(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    const CTavString l_sType = ModelTypeOf(a_data);
    if (!AllowsWings(l_sType)) {
        m_data.m_nCloak = a_data.m_nCloak;
        RemovePart(kPartCloak);
        return 1;
    }
    return LoadCloak(a_data, ModelKindOf(l_sType));
}

// The flags pick the steps: 0x40 model, 0x01 body parts, 0x20 recolouring, 0x02 head, 0x04 tail,
// 0x08 wings, 0x10 cloak. 0x40 takes the place of 0x01: 0x43 runs UpdateModel and UpdateHead but
// not UpdateBodyParts. A failed model or body step returns 0 at once, as the later parts would
// have nothing to hang on.
int32_t CQDCCreatureAppearance::Update(const CQDCAppearanceData& a_data, uint32_t a_nFlags, int32_t a_bVisibleCloaks)
{
    if ((a_nFlags & 0x40) != 0) {
        if (UpdateModel(a_data) == 0) {
            return 0;
        }
    } else if ((a_nFlags & 0x01) != 0 && UpdateBodyParts(a_data) == 0) {
        return 0;
    }
    if ((a_nFlags & 0x20) != 0) {
        // LoadBodyParts uses up this flag and turns it into m_bBodyColorsChanged, which LoadHead
        // reads. The body step must therefore stay ahead of the head step.
        m_bForceRecolor = 1;
        if (UpdateBodyParts(a_data) == 0) {
            return 0;
        }
    }
    // Head, tail, wings and cloak failing leave the body standing: the next update tries again.
    if ((a_nFlags & 0x02) != 0) {
        UpdateHead(a_data);
    }
    if ((a_nFlags & 0x04) != 0) {
        UpdateTail(a_data);
    }
    if ((a_nFlags & 0x08) != 0) {
        UpdateWings(a_data);
    }
    // With cloaks switched off the flag is ignored and the stored cloak stays as it was.
    if ((a_nFlags & 0x10) != 0 && a_bVisibleCloaks != 0) {
        UpdateCloak(a_data);
    }
    return 1;
}

// ---- Loaders ----

int32_t CQDCCreatureAppearance::LoadSkeleton(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    // These three values make up the skeleton's name. If none has changed, the loaded skeleton
    // stays and only the record is brought up to date.
    if (a_data.m_nAppearanceType != m_data.m_nAppearanceType || a_data.m_nPhenotype != m_data.m_nPhenotype ||
        a_data.m_nGender != m_data.m_nGender) {
        // The old parts belong to the old body. Without these flags the later loaders would find
        // their stored numbers unchanged and load nothing.
        m_bHeadPending = m_bTailPending = m_bWingsPending = m_bAllPartsPending = m_bCloakPending = 1;
        ReloadBody();
        if (LoadPart(ResolvedSkeletonName(a_data), kPartBody, kKindPartBased) == 0) {
            return 0;
        }
        // ReloadBody took the monk's eyes away for good, so this runs only once the new body is
        // loaded.
        m_pCreature->UpdateMonkVisuals();
        ApplyBodyEnvironmentMap(qca::Text(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "ENVMAP"));
        ApplyPlayerTextureQuality(kPartBody);
    }
    // Recorded after the load: if it fails, m_data keeps the old values, and the next update sees
    // the difference and tries again.
    m_data.m_nAppearanceType = a_data.m_nAppearanceType;
    m_data.m_nPhenotype = a_data.m_nPhenotype;
    m_data.m_nGender = a_data.m_nGender;
    m_data.m_nSkinColor = a_data.m_nSkinColor;
    m_data.m_nHairColor = a_data.m_nHairColor;
    m_data.m_nTattooColor1 = a_data.m_nTattooColor1;
    m_data.m_nTattooColor2 = a_data.m_nTattooColor2;
    FinishBody(1, 0);
    return 1;
}

int32_t CQDCCreatureAppearance::LoadWholeModel(const CQDCAppearanceData& a_data, uint8_t a_nKind)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    // Only the row decides, because phenotype and gender are no part of a whole model's name.
    // Other differences in a_data are not taken over on this way out.
    if (a_data.m_nAppearanceType == m_data.m_nAppearanceType) {
        return 1;
    }
    const uint16_t l_nRow = a_data.m_nAppearanceType;
    // RACE holds the complete model name here; for part based rows the same column is only a piece
    // of the prefix.
    const CTavString l_sModel = qca::Text(&CQDTwoDimArrays::m_pAppearance, l_nRow, "RACE");
    const CTavString l_sMap = qca::Text(&CQDTwoDimArrays::m_pAppearance, l_nRow, "ENVMAP");
    ReloadBody();
    if (LoadPart(l_sModel, kPartBody, a_nKind) == 0) {
        return 0;
    }
    m_pCreature->UpdateMonkVisuals();
    if (Gob* l_pBody = PartObject(kPartBody)) {
        l_pBody->MakeCharacter();
    }
    ApplyEnvironmentMap(kPartBody, l_sMap);
    ApplyPlayerTextureQuality(kPartBody);
    // The floats were just read from the row; the rest of the record is the new data.
    const float l_fPersonalSpace = m_data.m_fPersonalSpace;
    const float l_fHeight = m_data.m_fHeight;
    // This also stores the new head, tail, wings and cloak numbers, although none of those parts
    // has been loaded yet.
    m_data = a_data;
    m_data.m_fPersonalSpace = l_fPersonalSpace;
    m_data.m_fHeight = l_fHeight;
    // Needed because the record above already equals the new data. With tail 3 wanted and tail 3
    // stored, LoadAttachment would return at once if the tail were not marked as pending.
    m_bHeadPending = m_bTailPending = m_bWingsPending = m_bCloakPending = 1;

    const CTavString l_sType = ModelTypeOf(a_data);
    // The start values serve 'S' and a cell without a known letter. 'L' changes the type to 3 and
    // still hides the special items; 'F' gives type 1 and shows them. 'S' is asked first, so "SL"
    // stays type 2.
    int32_t l_bHide = 1;
    uint8_t l_nModelType = 2;
    if (!qca::HasLetter(l_sType, 'S')) {
        if (qca::HasLetter(l_sType, 'L')) {
            l_nModelType = 3;
        } else if (qca::HasLetter(l_sType, 'F')) {
            l_bHide = 0;
            l_nModelType = 1;
        }
    }
    FinishBody(l_nModelType, l_bHide);
    m_pCreature->OnDrawWeapon();
    return 1;
}

// Replaces the skeleton if needed, records the new state, works out whether the colours changed,
// then walks the parts. For each part it settles the number, finds a model that exists, and
// reloads, recolours or removes it. A model that exists but does not load ends the walk with 0.
int32_t CQDCCreatureAppearance::LoadBodyParts(const CQDCAppearanceData& a_data)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data) || !CheckColors(a_data, false)) {
        return 0;
    }
    const bool l_bArmor = a_data.m_bArmor != 0;
    // Armour or bare body decides both which numbers are read and which stored numbers they are
    // compared with. The two arrays must be chosen together.
    const uint8_t* l_pSource = l_bArmor ? a_data.m_anArmorParts : a_data.m_anBodyParts;
    uint8_t* l_pStored = l_bArmor ? m_data.m_anArmorParts : m_data.m_anBodyParts;

    bool l_bBodyReloaded = false;
    if (a_data.m_nAppearanceType != m_data.m_nAppearanceType || a_data.m_nPhenotype != m_data.m_nPhenotype ||
        a_data.m_nGender != m_data.m_nGender) {
        m_bHeadPending = m_bTailPending = m_bWingsPending = m_bAllPartsPending = m_bCloakPending = 1;
        m_pCreature->RemoveMonkEyes();
        RemovePart(kPartBody);
        if (LoadPart(ResolvedSkeletonName(a_data), kPartBody, kKindPartBased) == 0) {
            return 0;
        }
        m_pCreature->UpdateMonkVisuals();
        ApplyBodyEnvironmentMap(qca::Text(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "ENVMAP"));
        ApplyPlayerTextureQuality(kPartBody);
        l_bBodyReloaded = true;
    }
    // Putting armour on or off switches to the other stored array, whose numbers say nothing about
    // the parts loaded now. So all of them are loaded again.
    if (a_data.m_bArmor != m_data.m_bArmor) {
        m_bAllPartsPending = 1;
    }
    m_data.m_nAppearanceType = a_data.m_nAppearanceType;
    m_data.m_nPhenotype = a_data.m_nPhenotype;
    m_data.m_nGender = a_data.m_nGender;
    m_data.m_bArmor = a_data.m_bArmor;

    uint16_t l_anColors[kColorEntries];
    BuildColorList(a_data, l_anColors);
    // The comparison must stand before the colours are copied into m_data below; afterwards
    // nothing would differ. The result outlives this call, because LoadHead uses it to recolour a
    // head it does not reload.
    m_bBodyColorsChanged =
        m_bForceRecolor != 0 || a_data.m_nSkinColor != m_data.m_nSkinColor ||
                a_data.m_nHairColor != m_data.m_nHairColor || a_data.m_nTattooColor1 != m_data.m_nTattooColor1 ||
                a_data.m_nTattooColor2 != m_data.m_nTattooColor2 || a_data.m_nMetalColor1 != m_data.m_nMetalColor1 ||
                a_data.m_nMetalColor2 != m_data.m_nMetalColor2 || a_data.m_nClothColor1 != m_data.m_nClothColor1 ||
                a_data.m_nClothColor2 != m_data.m_nClothColor2 || a_data.m_nLeatherColor1 != m_data.m_nLeatherColor1 ||
                a_data.m_nLeatherColor2 != m_data.m_nLeatherColor2
            ? 1
            : 0;
    m_bForceRecolor = 0;
    if (l_bArmor) {
        // The body's own numbers are kept beside the armour's because the loop falls back on
        // m_data.m_anBodyParts where the armour leaves a part to the body.
        std::copy(std::begin(a_data.m_anBodyParts), std::end(a_data.m_anBodyParts), m_data.m_anBodyParts);
    } else {
        // Without armour no old armour number may remain, or the next armour would be compared
        // with it.
        std::fill(std::begin(m_data.m_anArmorParts), std::end(m_data.m_anArmorParts), uint8_t{0});
    }
    m_data.m_nSkinColor = a_data.m_nSkinColor;
    m_data.m_nHairColor = a_data.m_nHairColor;
    m_data.m_nTattooColor1 = a_data.m_nTattooColor1;
    m_data.m_nTattooColor2 = a_data.m_nTattooColor2;
    m_data.m_nMetalColor1 = a_data.m_nMetalColor1;
    m_data.m_nMetalColor2 = a_data.m_nMetalColor2;
    m_data.m_nClothColor1 = a_data.m_nClothColor1;
    m_data.m_nClothColor2 = a_data.m_nClothColor2;
    m_data.m_nLeatherColor1 = a_data.m_nLeatherColor1;
    m_data.m_nLeatherColor2 = a_data.m_nLeatherColor2;

    const CTavString l_sSkeleton = SkeletonName(a_data);
    const CTavString l_sPrefix = PartPrefix(a_data);
    const char l_cGender = GenderLetterOf(a_data.m_nGender);
    const char l_aGender[2] = {l_cGender, '\0'};
    // Read before the loop, since the robe decides whether the other parts are shown, whatever
    // their order.
    const uint8_t l_nRobeSource = l_pSource[CQDCAppearanceData::kPartRobe];
    bool l_bRobe = false;

    for (uint8_t i = 0; i < CQDCAppearanceData::kBodyParts; ++i) {
        const bool l_bShoulder =
            i == CQDCAppearanceData::kPartRightShoulder || i == CQDCAppearanceData::kPartLeftShoulder;
        // LoadCloak sets this when a cloak comes off, to bring back the shoulders without touching
        // the rest of the body.
        if (m_bShouldersOnly != 0 && !l_bShoulder) {
            continue;
        }
        // A part table cut short (a hak's) names no model for the parts it lacks.
        if (!qca::HasRow(&CQDTwoDimArrays::m_pCAPart, i)) {
            CTavString l_sLine;
            l_sLine.Format("Creature %x: part %u is no row of CAPart; no model\n", CreatureId(),
                           static_cast<uint32_t>(i));
            qca::Log(l_sLine);
            continue;
        }
        const CTavString l_sPart = qca::Text(&CQDTwoDimArrays::m_pCAPart, i, "MDLNAME");
        // Two numbers are carried from here: l_nSource is what the data says and is stored and
        // compared, l_nNumber picks the model. With armour number 1 over body number 4 the model
        // ends in "004", but 1 is stored.
        uint8_t l_nSource = l_pSource[i];
        uint8_t l_nNumber = l_nSource;
        if (l_bArmor && qca::IsFallbackNumber(l_nSource)) {
            l_nNumber = m_data.m_anBodyParts[i];
            // If the body has no number of its own either, this part and the ones after it in the
            // loop are handled as changed, even if their stored numbers match.
            if (l_nNumber == 255) {
                m_bAllPartsPending = 1;
            }
        }
        if (i == CQDCAppearanceData::kPartRobe) {
            // Without a robe the part is removed and its number stored at once; the model search
            // below is not needed.
            if (qca::IsNoRobe(l_nNumber)) {
                RemovePart(i);
                l_pStored[i] = l_nSource;
                continue;
            }
            l_bRobe = true;
        } else if (!qca::IsNoRobe(l_nRobeSource)) {
            // In the robe's row, column i + 2 answers for part i: part 0 reads column 2, part 7
            // reads column 9. A 1 hides the part.
            int32_t l_nHidden = 0;
            const C2DA* l_pRobes = qca::TableOf(&CQDTwoDimArrays::m_pParts_Robe);
            // A robe row the table lacks, or a cell it lacks, hides the part: the robe covers it.
            if (l_pRobes == nullptr || l_pRobes->GetINTEntry(l_nRobeSource, i + 2, l_nHidden) == 0 || l_nHidden == 1) {
                // Both numbers become 0, so the part is removed further down and 0 is stored. When
                // the robe comes off, the part's real number differs from that 0 and the part is
                // loaded again.
                l_nNumber = 0;
                l_nSource = 0;
            }
        }
        // With skeleton "PMH2", a part cell "CHEST" and number 4 this is "PMH2_CHEST004".
        CTavString l_sModel = l_sSkeleton + CTavString("_") + l_sPart + qca::Number(l_nNumber);
        // Number 0 loads nothing, so its model is not looked for. If phenotype 0 lacks the model
        // there is no other name to try: the loop goes on, and both the loaded part and its stored
        // number stay.
        if (l_nNumber != 0 && !qca::Exists(l_sModel, kResModel)) {
            if (a_data.m_nPhenotype == 0) {
                continue;
            }
            // Second try with the phenotype named by the table: if "PMH2_CHEST004" is missing and
            // the cell says 0, "PMH0_CHEST004" is used. If that is missing too, the part is left
            // as it is.
            l_sModel =
                l_sPrefix + DefaultPhenotype(a_data.m_nPhenotype) + CTavString("_") + l_sPart + qca::Number(l_nNumber);
            if (!qca::Exists(l_sModel, kResModel)) {
                continue;
            }
        }
        // The texture never depends on the phenotype.
        CTavString l_sTexture =
            CTavString("P") + CTavString(l_aGender) + CTavString("H0_") + l_sPart + qca::Number(l_nNumber);
        // Rows above 568 may bring a texture under their own prefix. It is taken only if the
        // resource exists; otherwise the shared "H0" texture stays.
        if (a_data.m_nAppearanceType > 568) {
            const CTavString l_sOwn = l_sPrefix + CTavString("0_") + l_sPart + qca::Number(l_nNumber);
            if (qca::Exists(l_sOwn, kResPaletteTexture)) {
                l_sTexture = l_sOwn;
            }
        }
        // An unchanged part keeps its model and at most gets new colours, which saves the reload.
        if (m_bAllPartsPending == 0 && l_pStored[i] == l_nSource) {
            if (l_nNumber != 0 && m_bBodyColorsChanged != 0) {
                ApplyPartTexture(i, l_sModel, l_sTexture, l_anColors);
            }
            // In the shoulders-only pass an equal number proves nothing: the cloak removed the
            // shoulder models but left their stored numbers. So they go on to be loaded.
            if (!(m_bShouldersOnly != 0 && l_bShoulder)) {
                continue;
            }
        }
        RemovePart(i);
        l_pStored[i] = l_nSource;
        // The place stays empty when nothing is wanted, or when armour number 1 or 2 points to a
        // body part that is 0. The old part is already gone and the number stored.
        if ((l_nNumber == 0 && l_nSource == 0) || (l_bArmor && l_nNumber == 0 && (l_nSource == 1 || l_nSource == 2))) {
            continue;
        }
        // A loaded cloak may cover the shoulders, each side by its own column. The number is
        // stored although no model is loaded; the shoulders-only pass brings it back after the
        // cloak.
        if (l_bShoulder && PartObject(kPartCloak) != nullptr &&
            qca::TableOf(&CQDTwoDimArrays::m_pCloakModel) != nullptr &&
            qca::Int(&CQDTwoDimArrays::m_pCloakModel, a_data.m_nCloak,
                     i == CQDCAppearanceData::kPartRightShoulder ? "HIDESHOR" : "HIDESHOL") != 0) {
            continue;
        }
        if (LoadPart(l_sModel, i, kKindPartBased) == 0) {
            // Cleared on failure as well, or the next full update would load only shoulders.
            // m_bAllPartsPending is left alone, so a full reload that broke off is done again.
            m_bShouldersOnly = 0;
            return 0;
        }
        ApplyPartTexture(i, l_sModel, l_sTexture, l_anColors);
    }

    if (Gob* l_pBody = PartObject(kPartBody)) {
        l_pBody->MakeCharacter();
    }
    FinishBody(1, 0);
    // Only a new skeleton needs the weapons brought out again; changed parts do not affect them.
    if (l_bBodyReloaded) {
        m_pCreature->OnDrawWeapon();
    }
    if (l_bRobe) {
        // The robe is a part with its own animation, so it has to join the body's in step.
        SyncAnimation(CQDCAppearanceData::kPartRobe);
        // The ready overlays start again with the robe.
        m_pCreature->UpdateCombatReadyPose(0, 0);
    }
    // Reached only when no load failed, so a pending reload is not forgotten before it has
    // succeeded.
    m_bAllPartsPending = 0;
    m_bShouldersOnly = 0;
    return 1;
}

// The monk's eyes go before the head, and the visuals are worked out again once it is gone.
// m_pCreature must not be null.
void CQDCCreatureAppearance::RemoveHeadPart()
{
    m_pCreature->RemoveMonkEyes();
    RemovePart(kPartHead);
    m_pCreature->UpdateMonkVisuals();
}

// Undoes what LoadHead did to the item's own object: the attachment, the scale and the texture
// setting. An item the client does not know gives 0, and LoadHead then stops with its record
// unchanged.
int32_t CQDCCreatureAppearance::TakeOffHelmet(uint32_t a_oidHelmet)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(a_oidHelmet) : nullptr;
    if (l_pItem == nullptr) {
        return 0;
    }
    if (Gob* l_pObject = l_pItem->GetPartObject(kPartBody)) {
        l_pObject->AttachTo(nullptr, nullptr, 0);
        // LoadHead scaled the helmet for this creature's row; without the reset the item would
        // keep that size away from the head.
        l_pObject->SetScale(1.0f, 1);
        l_pObject->SetDownsample(1);
    }
    CQDCArea* l_pArea = l_pItem->GetArea();
    // An item that has an area goes back to its own place there. One without an area has nowhere
    // to be shown and leaves the scene.
    if (l_pArea != nullptr && l_pItem->GetAnimBase() != nullptr) {
        l_pItem->GetAnimBase()->SetPosition(l_pItem->m_vPosition.x, l_pItem->m_vPosition.y, l_pItem->m_vPosition.z);
        l_pItem->GetAnimBase()->SetOrientation(l_pItem->m_vOrientation);
    } else if (l_pItem->GetAnimBase() != nullptr) {
        l_pItem->GetAnimBase()->SetScene(nullptr);
    }
    // One impact state that is set is enough: the textures are applied again once, and the break
    // keeps it from happening for each state.
    for (int i = 0; i < 5; ++i) {
        if (m_pCreature->m_anImpactState[i] != 0) {
            l_pItem->ReapplyTextures();
            break;
        }
    }
    return 1;
}

// A helmet takes the place of the head model, so three cases follow: neither head nor helmet, a
// helmet, or a plain head. Head number 0 with a helmet is the second case, not the first.
int32_t CQDCCreatureAppearance::LoadHead(const CQDCAppearanceData& a_data, uint8_t a_nKind)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    const uint32_t l_oidNone = CQDCAppearanceData::kNoObject;
    if (a_data.m_nHead == 0 && a_data.m_oidHelmet == l_oidNone) {
        RemoveHeadPart();
        m_data.m_oidHelmet = a_data.m_oidHelmet;
        m_data.m_nHead = a_data.m_nHead;
        return 1;
    }
    const CTavString l_sMap = qca::Text(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "ENVMAP");
    // The old helmet comes off before the new one goes on. If the same helmet is still worn, it is
    // left attached.
    if (m_data.m_oidHelmet != l_oidNone && m_data.m_oidHelmet != a_data.m_oidHelmet) {
        if (TakeOffHelmet(m_data.m_oidHelmet) == 0) {
            return 0;
        }
    }
    if (a_data.m_oidHelmet != l_oidNone) {
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(a_data.m_oidHelmet) : nullptr;
        if (l_pItem == nullptr) {
            return 0;
        }
        // The head model is there only if no helmet was worn before; when one helmet replaces
        // another it is already gone.
        if (m_data.m_oidHelmet == l_oidNone) {
            RemoveHeadPart();
        }
        Gob* l_pHelmet = l_pItem->GetPartObject(kPartBody);
        Gob* l_pBody = PartObject(kPartBody);
        if (l_pHelmet != nullptr && l_pBody != nullptr) {
            // The helmet is the item's own object hung on the "head_g" node of the body, not a
            // part loaded under kPartHead. That is why TakeOffHelmet has to give it back.
            l_pHelmet->AttachTo(l_pBody, "head_g", 0);
            if (GetQDClientApp()->GetPlayerCreature() == m_pCreature) {
                l_pHelmet->SetDownsample(0);
            }
            // The gender comes from the record, which the body loaders set. The body has to be
            // updated before the helmet for the scale to match.
            const char* l_pColumn = m_data.m_nGender == 1 ? "HELMET_SCALE_F" : "HELMET_SCALE_M";
            l_pHelmet->SetScale(qca::Float(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, l_pColumn, 1.0f),
                                1);
        }
        m_data.m_oidHelmet = a_data.m_oidHelmet;
        m_data.m_nHead = a_data.m_nHead;
        return 1;
    }

    const CTavString l_sPrefix = PartPrefix(a_data);
    const CTavString l_sHead = CTavString("_HEAD") + qca::Number(a_data.m_nHead);
    CTavString l_sModel = l_sPrefix + qca::Decimal(a_data.m_nPhenotype) + l_sHead;
    // The texture is named with phenotype 0 whatever the model uses: head 12 with phenotype 2
    // takes model "PMH2_HEAD012" and texture "PMH0_HEAD012".
    const CTavString l_sTexture = l_sPrefix + CTavString("0") + l_sHead;
    // The fallback name is not tested; LoadPart logs it if it does not load either.
    if (!qca::Exists(l_sModel, kResModel) && a_data.m_nPhenotype != 0) {
        l_sModel = l_sPrefix + DefaultPhenotype(a_data.m_nPhenotype) + l_sHead;
    }
    uint16_t l_anColors[kColorEntries];
    if (m_bHeadPending != 0 || a_data.m_nAppearanceType != m_data.m_nAppearanceType ||
        a_data.m_nGender != m_data.m_nGender || a_data.m_nHead != m_data.m_nHead ||
        a_data.m_oidHelmet != m_data.m_oidHelmet) {
        m_bHeadPending = 0;
        RemoveHeadPart();
        m_data.m_oidHelmet = a_data.m_oidHelmet;
        m_data.m_nHead = a_data.m_nHead;
        if (LoadPart(l_sModel, kPartHead, a_nKind) == 0) {
            return 0;
        }
        // The colours come from m_data, not a_data, so the head gets the same colours the body was
        // last given.
        BuildColorList(m_data, l_anColors);
        ApplyPartTexture(kPartHead, CTavString(), l_sTexture, l_anColors);
        ApplyPlayerTextureQuality(kPartHead);
    } else if (m_bBodyColorsChanged != 0) {
        // The head itself is unchanged, but the last LoadBodyParts found other colours, so only
        // the texture is applied again.
        BuildColorList(m_data, l_anColors);
        ApplyPartTexture(kPartHead, CTavString(), l_sTexture, l_anColors);
    }
    ApplyEnvironmentMap(kPartHead, l_sMap);
    return 1;
}

int32_t CQDCCreatureAppearance::LoadTail(const CQDCAppearanceData& a_data, uint8_t a_nKind)
{
    return LoadAttachment(a_data, a_nKind, true);
}

int32_t CQDCCreatureAppearance::LoadWings(const CQDCAppearanceData& a_data, uint8_t a_nKind)
{
    return LoadAttachment(a_data, a_nKind, false);
}

// Tail and wings differ only in table, part id, stored number and flag. Row 0 means none and is a
// success.
int32_t CQDCCreatureAppearance::LoadAttachment(const CQDCAppearanceData& a_data, uint8_t a_nKind, bool a_bTail)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data)) {
        return 0;
    }
    const qca::TableMember l_pTable = a_bTail ? &CQDTwoDimArrays::m_pTailModel : &CQDTwoDimArrays::m_pWingModel;
    const uint8_t l_nPart = a_bTail ? kPartTail : kPartWings;
    const uint32_t l_nRow = a_bTail ? a_data.m_nTail : a_data.m_nWings;
    // References into the object: writing to them changes m_data and the pending flag of the tail
    // or the wings directly.
    uint32_t& r_nStored = a_bTail ? m_data.m_nTail : m_data.m_nWings;
    int32_t& r_bPending = a_bTail ? m_bTailPending : m_bWingsPending;
    if (l_nRow == 0) {
        RemovePart(l_nPart);
        r_nStored = 0;
        return 1;
    }
    if (a_data.m_nCloak != 0 && qca::TableOf(&CQDTwoDimArrays::m_pCloakModel) != nullptr &&
        qca::Int(&CQDTwoDimArrays::m_pCloakModel, a_data.m_nCloak, a_bTail ? "HIDETAIL" : "HIDEWING") != 0) {
        RemovePart(l_nPart);
        // The number is stored although nothing is shown: LoadCloak looks at it later to know that
        // there is something to bring back when the cloak comes off.
        r_nStored = l_nRow;
        return 1;
    }
    if (!qca::HasRow(l_pTable, l_nRow)) {
        CTavString l_sLine;
        l_sLine.Format("Creature %x: %s %u is no row of %s; no model\n", CreatureId(), a_bTail ? "tail" : "wings",
                       l_nRow, a_bTail ? "TailModel" : "WingModel");
        qca::Log(l_sLine);
        RemovePart(l_nPart);
        r_nStored = 0;
        return 0;
    }
    const CTavString l_sModel = qca::Text(l_pTable, l_nRow, "MODEL");
    const CTavString l_sMap = qca::Text(l_pTable, l_nRow, "ENVMAP");
    // Same number and same body: the part in place is kept. After a change of body the flag is set
    // and an equal number is loaded again.
    if (r_bPending == 0 && l_nRow == r_nStored) {
        return 1;
    }
    r_bPending = 0;
    RemovePart(l_nPart);
    r_nStored = l_nRow;
    if (LoadPart(l_sModel, l_nPart, a_nKind) == 0) {
        RemovePart(l_nPart);
        // With 0 stored, the wanted number differs at the next update and the load is tried again,
        // though the pending flag is already cleared.
        r_nStored = 0;
        return 0;
    }
    ApplyPlayerTextureQuality(l_nPart);
    // Not every tail or wing model has a palette texture. Where one exists under the model's own
    // name, it gets the creature's colours.
    if (qca::Exists(l_sModel, kResPaletteTexture)) {
        uint16_t l_anColors[kColorEntries];
        BuildColorList(m_data, l_anColors);
        ApplyPartTexture(l_nPart, CTavString(), l_sModel, l_anColors);
    }
    ApplyEnvironmentMap(l_nPart, l_sMap);
    if (Gob* l_pObject = PartObject(l_nPart)) {
        l_pObject->SetScale(
            qca::Float(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "WING_TAIL_SCALE", 1.0f), 1);
    }
    SyncAnimation(l_nPart);
    return 1;
}

// The two switches say what the old cloak may have hidden. The stored numbers were kept while
// hidden, so the pending flags must be set, or LoadAttachment would take the parts as loaded.
// Failures are logged there and not passed on.
int32_t CQDCCreatureAppearance::ReloadAfterCloak(const CQDCAppearanceData& a_data, uint8_t a_nKind, int32_t a_bWings,
                                                 int32_t a_bTail)
{
    if (a_bWings != 0 && a_data.m_nWings != 0) {
        m_bWingsPending = 1;
        LoadWings(a_data, a_nKind);
    }
    if (a_bTail != 0 && a_data.m_nTail != 0) {
        m_bTailPending = 1;
        LoadTail(a_data, a_nKind);
    }
    return 1;
}

// Four ways through: no cloak, a row that cannot be used, a change of texture alone, and a full
// load. Only the last replaces the cloak model.
int32_t CQDCCreatureAppearance::LoadCloak(const CQDCAppearanceData& a_data, uint8_t a_nKind)
{
    if (m_pCreature == nullptr || !CheckAppearanceRow(a_data) || !CheckColors(a_data, true)) {
        return 0;
    }
    const qca::TableMember l_pCloaks = &CQDTwoDimArrays::m_pCloakModel;
    const bool l_bTable = qca::TableOf(l_pCloaks) != nullptr;
    if (a_data.m_nCloak == 0) {
        if (PartObject(kPartCloak) != nullptr) {
            int32_t l_bHidWings = 0;
            int32_t l_bHidTail = 0;
            if (l_bTable) {
                // The flags are read from the row of the old cloak, which is still in m_data here;
                // two lines further the number is gone.
                l_bHidWings = qca::Int(l_pCloaks, m_data.m_nCloak, "HIDEWING");
                l_bHidTail = qca::Int(l_pCloaks, m_data.m_nCloak, "HIDETAIL");
            }
            RemovePart(kPartCloak);
            m_data.m_nCloak = 0;
            ReloadAfterCloak(a_data, a_nKind, m_data.m_nWings != 0 ? l_bHidWings : 0,
                             m_data.m_nTail != 0 ? l_bHidTail : 0);
            if (a_data.m_anArmorParts[CQDCAppearanceData::kPartRightShoulder] != 0 ||
                a_data.m_anArmorParts[CQDCAppearanceData::kPartLeftShoulder] != 0) {
                // Limits LoadBodyParts to the two shoulders, which the cloak may have removed
                // without changing their stored numbers.
                m_bShouldersOnly = 1;
                LoadBodyParts(a_data);
            }
        }
        m_data.m_nCloak = 0;
        return 1;
    }
    if (!l_bTable || !qca::HasRow(l_pCloaks, a_data.m_nCloak)) {
        if (l_bTable) {
            CTavString l_sLine;
            l_sLine.Format("Creature %x: cloak %u is no row of CloakModel; no model\n", CreatureId(),
                           static_cast<uint32_t>(a_data.m_nCloak));
            qca::Log(l_sLine);
        }
        RemovePart(kPartCloak);
        m_data.m_nCloak = 0;
        // The row cannot say what the cloak would hide, so both wings and tail are brought back.
        ReloadAfterCloak(a_data, a_nKind, 1, 1);
        return 0;
    }
    const int32_t l_nModel = qca::Int(l_pCloaks, a_data.m_nCloak, "MODEL");
    const int32_t l_nTexture = qca::Int(l_pCloaks, a_data.m_nCloak, "TEXTURE");
    // With prefix "PMH", phenotype 0 and MODEL 3 the name is "PMH0_cloak_003". The texture carries
    // neither prefix nor phenotype: TEXTURE 5 gives "cloak_005" for all bodies.
    const CTavString l_sModel = PartPrefix(a_data) + qca::Decimal(a_data.m_nPhenotype) + CTavString("_cloak_") +
                                qca::Number(static_cast<uint32_t>(l_nModel));
    const CTavString l_sTexture = CTavString("cloak_") + qca::Number(static_cast<uint32_t>(l_nTexture));
    const CTavString l_sMap = qca::Text(l_pCloaks, a_data.m_nCloak, "ENVMAP");
    uint16_t l_anColors[kColorEntries];
    BuildCloakColorList(a_data, l_anColors);
    uint16_t l_anOld[kColorEntries];
    // Rebuilds the colour list from the stored values. The copy only supplies a full record: all
    // ten fields that reach the list are overwritten from m_data.
    CQDCAppearanceData l_old = a_data;
    l_old.m_nCloakLeatherColor1 = m_data.m_nCloakLeatherColor1;
    l_old.m_nCloakLeatherColor2 = m_data.m_nCloakLeatherColor2;
    l_old.m_nCloakClothColor1 = m_data.m_nCloakClothColor1;
    l_old.m_nCloakClothColor2 = m_data.m_nCloakClothColor2;
    l_old.m_nCloakMetalColor1 = m_data.m_nCloakMetalColor1;
    l_old.m_nCloakMetalColor2 = m_data.m_nCloakMetalColor2;
    l_old.m_nSkinColor = m_data.m_nSkinColor;
    l_old.m_nHairColor = m_data.m_nHairColor;
    l_old.m_nTattooColor1 = m_data.m_nTattooColor1;
    l_old.m_nTattooColor2 = m_data.m_nTattooColor2;
    BuildCloakColorList(l_old, l_anOld);
    const bool l_bColorsDiffer = !std::equal(l_anColors, l_anColors + kColorEntries, l_anOld);
    // Must be worked out before m_data takes the new number, like the colour comparison above it.
    const bool l_bSameRow = a_data.m_nCloak == m_data.m_nCloak;
    auto l_copyColors = [this, &a_data]() {
        m_data.m_nCloakLeatherColor1 = a_data.m_nCloakLeatherColor1;
        m_data.m_nCloakLeatherColor2 = a_data.m_nCloakLeatherColor2;
        m_data.m_nCloakClothColor1 = a_data.m_nCloakClothColor1;
        m_data.m_nCloakClothColor2 = a_data.m_nCloakClothColor2;
        m_data.m_nCloakMetalColor1 = a_data.m_nCloakMetalColor1;
        m_data.m_nCloakMetalColor2 = a_data.m_nCloakMetalColor2;
    };
    // A pending cloak belongs to a body that is gone, so the shortcuts are skipped and it is
    // loaded in full.
    if (m_bCloakPending == 0) {
        // Two cases need no new model: another row with the same MODEL but another TEXTURE, or the
        // same row with other colours. If cloak 3 has model 2 and texture 5 and cloak 4 has model
        // 2 and texture 6, only the texture changes.
        const bool l_bTextureOnly =
            (!l_bSameRow && m_data.m_nCloak != 0 && qca::Int(l_pCloaks, m_data.m_nCloak, "MODEL") == l_nModel &&
             qca::Int(l_pCloaks, m_data.m_nCloak, "TEXTURE") != l_nTexture) ||
            (l_bSameRow && l_bColorsDiffer);
        if (l_bTextureOnly) {
            ApplyPartTexture(kPartCloak, CTavString(), l_sTexture, l_anColors);
            ApplyEnvironmentMap(kPartCloak, l_sMap);
            l_copyColors();
            m_data.m_nCloak = a_data.m_nCloak;
            return 1;
        }
        if (l_bSameRow) {
            return 1;
        }
    }
    m_bCloakPending = 0;
    RemovePart(kPartCloak);
    m_data.m_nCloak = a_data.m_nCloak;
    l_copyColors();
    if (LoadPart(l_sModel, kPartCloak, a_nKind) == 0) {
        RemovePart(kPartCloak);
        // 0 makes the next update see a difference and try the cloak again.
        m_data.m_nCloak = 0;
        return 0;
    }
    // Done only after the cloak has loaded, so a failed cloak costs the creature nothing else. The
    // stored wing and tail numbers stay, so the parts can be restored later. LoadAttachment
    // applies the same columns when wings or tail are updated on their own.
    if (qca::Int(l_pCloaks, a_data.m_nCloak, "HIDEWING") != 0) {
        RemovePart(kPartWings);
    }
    if (qca::Int(l_pCloaks, a_data.m_nCloak, "HIDETAIL") != 0) {
        RemovePart(kPartTail);
    }
    if (qca::Int(l_pCloaks, a_data.m_nCloak, "HIDESHOL") != 0) {
        RemovePart(CQDCAppearanceData::kPartLeftShoulder);
    }
    if (qca::Int(l_pCloaks, a_data.m_nCloak, "HIDESHOR") != 0) {
        RemovePart(CQDCAppearanceData::kPartRightShoulder);
    }
    ApplyPlayerTextureQuality(kPartCloak);
    ApplyPartTexture(kPartCloak, CTavString(), l_sTexture, l_anColors);
    ApplyEnvironmentMap(kPartCloak, l_sMap);
    if (Gob* l_pObject = PartObject(kPartCloak)) {
        l_pObject->SetScale(1.0f, 1);
    }
    SyncAnimation(kPartCloak);
    m_pCreature->UpdateCombatReadyPose(0, 0);
    return 1;
}

// ---- Preloading ----

int32_t CQDCCreatureAppearance::Queue(const CTavString& a_sModel, const CTavString& a_sTexture, uint8_t a_nKind)
{
    // Only the model's name has to fit. The texture may be empty, and one that does not fit is
    // passed as the default name.
    CResRef l_cModel;
    if (m_pCreature == nullptr || !qca::ResRefOf(a_sModel, l_cModel)) {
        return 0;
    }
    return m_pCreature->QueueModel(l_cModel, qca::NameOf(a_sTexture), a_nKind);
}

// Uses the names of the loaders without their fallbacks: a skeleton is queued under its own
// phenotype only. No part of the creature or of m_data is changed.
int32_t CQDCCreatureAppearance::PreloadModel(const CQDCAppearanceData& a_data)
{
    if (!CheckAppearanceRow(a_data)) {
        return 0;
    }
    const uint8_t l_nKind = ModelKindOf(ModelTypeOf(a_data));
    if (l_nKind == kKindPartBased) {
        return Queue(SkeletonName(a_data), CTavString(), l_nKind);
    }
    return Queue(qca::Text(&CQDTwoDimArrays::m_pAppearance, a_data.m_nAppearanceType, "RACE"), CTavString(), l_nKind);
}

// Queues the likely names without asking whether they exist and without regard to robes or cloaks,
// so it may ask for more than LoadBodyParts will use. The result says only that the row was part
// based, not that anything was queued.
int32_t CQDCCreatureAppearance::PreloadBodyParts(const CQDCAppearanceData& a_data)
{
    if (!CheckAppearanceRow(a_data) || ModelKindOf(ModelTypeOf(a_data)) != kKindPartBased) {
        return 0;
    }
    const CTavString l_sSkeleton = SkeletonName(a_data);
    Queue(l_sSkeleton, CTavString(), kKindPartBased);
    const char l_aGender[2] = {GenderLetterOf(a_data.m_nGender), '\0'};
    for (uint8_t i = 0; i < CQDCAppearanceData::kBodyParts; ++i) {
        uint8_t l_nNumber = a_data.m_bArmor != 0 ? a_data.m_anArmorParts[i] : a_data.m_anBodyParts[i];
        // Armour numbers 0 to 2 leave the part to the body, so the body's number names the model;
        // if that is 0 too, there is nothing to fetch.
        if (a_data.m_bArmor != 0 && l_nNumber <= 2) {
            l_nNumber = a_data.m_anBodyParts[i];
        }
        if (l_nNumber == 0) {
            continue;
        }
        const CTavString l_sPart = qca::Text(&CQDTwoDimArrays::m_pCAPart, i, "MDLNAME");
        CResRef l_cName;
        if (qca::ResRefOf(l_sSkeleton + CTavString("_") + l_sPart + qca::Number(l_nNumber), l_cName)) {
            QueueModelPreload(l_cName);
        }
        if (qca::ResRefOf(CTavString("P") + CTavString(l_aGender) + CTavString("H0_") + l_sPart +
                              qca::Number(l_nNumber),
                          l_cName)) {
            QueueTexturePreload(l_cName);
        }
    }
    return 1;
}

// Under a helmet no head is shown, so none is fetched. Model and texture names follow LoadHead,
// with phenotype 0 in the texture.
int32_t CQDCCreatureAppearance::PreloadHead(const CQDCAppearanceData& a_data)
{
    if (!CheckAppearanceRow(a_data) || ModelKindOf(ModelTypeOf(a_data)) != kKindPartBased || a_data.m_nHead == 0 ||
        a_data.m_oidHelmet != CQDCAppearanceData::kNoObject) {
        return 0;
    }
    const CTavString l_sPrefix = PartPrefix(a_data);
    const CTavString l_sHead = CTavString("_HEAD") + qca::Number(a_data.m_nHead);
    return Queue(l_sPrefix + qca::Decimal(a_data.m_nPhenotype) + l_sHead, l_sPrefix + CTavString("0") + l_sHead,
                 kKindPartBased);
}

// The model's name serves as the texture's name too, as in LoadAttachment. A row outside the table
// is passed over here without a log line; LoadTail reports it.
int32_t CQDCCreatureAppearance::PreloadTail(const CQDCAppearanceData& a_data)
{
    if (!CheckAppearanceRow(a_data) || a_data.m_nTail == 0 ||
        !qca::HasRow(&CQDTwoDimArrays::m_pTailModel, a_data.m_nTail)) {
        return 0;
    }
    const CTavString l_sModel = qca::Text(&CQDTwoDimArrays::m_pTailModel, a_data.m_nTail, "MODEL");
    return Queue(l_sModel, l_sModel, ModelKindOf(ModelTypeOf(a_data)));
}

int32_t CQDCCreatureAppearance::PreloadWings(const CQDCAppearanceData& a_data)
{
    if (!CheckAppearanceRow(a_data) || a_data.m_nWings == 0 ||
        !qca::HasRow(&CQDTwoDimArrays::m_pWingModel, a_data.m_nWings)) {
        return 0;
    }
    const CTavString l_sModel = qca::Text(&CQDTwoDimArrays::m_pWingModel, a_data.m_nWings, "MODEL");
    return Queue(l_sModel, l_sModel, ModelKindOf(ModelTypeOf(a_data)));
}

// Takes the model's name from the MODEL cell as LoadCloak does; an unreadable cell counts as 0 and
// gives a name ending in "000".
int32_t CQDCCreatureAppearance::PreloadCloak(const CQDCAppearanceData& a_data)
{
    if (!CheckAppearanceRow(a_data) || a_data.m_nCloak == 0 ||
        !qca::HasRow(&CQDTwoDimArrays::m_pCloakModel, a_data.m_nCloak)) {
        return 0;
    }
    const CTavString l_sModel =
        PartPrefix(a_data) + qca::Decimal(a_data.m_nPhenotype) + CTavString("_cloak_") +
        qca::Number(static_cast<uint32_t>(qca::Int(&CQDTwoDimArrays::m_pCloakModel, a_data.m_nCloak, "MODEL")));
    return Queue(l_sModel, l_sModel, ModelKindOf(ModelTypeOf(a_data)));
}
