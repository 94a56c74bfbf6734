// What a creature takes from outside its object updates: its looks from a character file (and the
// "UTI " blueprint of the armour it wears there), its names and portrait, the area id that decides
// where its speech bubble shows, its looping sound and the injured walking flags of its model.
//
// A character file is outside input: every value is read through the GFF reader's typed reads,
// which answer the current value for a missing or mistyped field, and list elements are taken by
// their struct id only.
#include "clientworld/qdccreature.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/panelpartybar.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "sound/tavsoundsource.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdccreature_charfile {

constexpr int kItemBlueprintType = 2025;
constexpr const char* kItemBlueprintFileType = "UTI ";
// The chest slot's struct id in the equipped item list.
constexpr uint32_t kArmorStructId = 2;

struct PartLabel {
    const char* m_pLabel;
    uint8_t m_nIndex;
};

// The body's own part numbers; the right foot's is stored under the armour label, in the same
// struct, as the character files are written.
constexpr PartLabel kBodyParts[] = {{"BodyPart_Neck", 9},    {"BodyPart_Torso", 7},   {"BodyPart_Belt", 8},
                                    {"BodyPart_Pelvis", 6},  {"BodyPart_LShoul", 15}, {"BodyPart_LBicep", 13},
                                    {"BodyPart_LFArm", 11},  {"BodyPart_LHand", 17},  {"BodyPart_LThigh", 4},
                                    {"BodyPart_LShin", 3},   {"BodyPart_LFoot", 1},   {"BodyPart_RShoul", 14},
                                    {"BodyPart_RBicep", 12}, {"BodyPart_RFArm", 10},  {"BodyPart_RHand", 16},
                                    {"BodyPart_RThigh", 5},  {"BodyPart_RShin", 2},   {"ArmorPart_RFoot", 0}};

constexpr PartLabel kArmorParts[] = {
    {"ArmorPart_Neck", 9},    {"ArmorPart_Torso", 7},   {"ArmorPart_Belt", 8},   {"ArmorPart_Pelvis", 6},
    {"ArmorPart_LShoul", 15}, {"ArmorPart_LBicep", 13}, {"ArmorPart_LFArm", 11}, {"ArmorPart_LHand", 17},
    {"ArmorPart_LThigh", 4},  {"ArmorPart_LShin", 3},   {"ArmorPart_LFoot", 1},  {"ArmorPart_RShoul", 14},
    {"ArmorPart_RBicep", 12}, {"ArmorPart_RFArm", 10},  {"ArmorPart_RHand", 16}, {"ArmorPart_RThigh", 5},
    {"ArmorPart_RShin", 2},   {"ArmorPart_RFoot", 0},   {"ArmorPart_Robe", 18}};

uint8_t ReadByte(const CResGFF& a_file, const CResGFFStructRef& a_struct, const char* a_pLabel, uint8_t a_nCurrent)
{
    int32_t l_bFound = 0;
    return a_file.ReadFieldBYTE(&a_struct, a_pLabel, &l_bFound, a_nCurrent);
}

// The 32-bit field of the new label, else the byte of the old one, else the current value.
uint32_t ReadNewOrOld(const CResGFF& a_file, const CResGFFStructRef& a_struct, const char* a_pNew, const char* a_pOld,
                      uint32_t a_nCurrent)
{
    int32_t l_bFound = 0;
    const uint32_t l_nValue = a_file.ReadFieldDWORD(&a_struct, a_pNew, &l_bFound, a_nCurrent);
    if (l_bFound != 0) {
        return l_nValue;
    }
    const uint8_t l_nOld = a_file.ReadFieldBYTE(&a_struct, a_pOld, &l_bFound, 0);
    return l_bFound != 0 ? l_nOld : a_nCurrent;
}

// The armour's colours and part numbers from the struct that describes it.
void ReadArmor(const CResGFF& a_file, const CResGFFStructRef& a_struct, CQDCAppearanceData& r_data)
{
    const struct {
        const char* m_pLabel;
        uint16_t CQDCAppearanceData::*m_pField;
    } l_aColors[] = {{"Leather1Color", &CQDCAppearanceData::m_nLeatherColor1},
                     {"Leather2Color", &CQDCAppearanceData::m_nLeatherColor2},
                     {"Cloth1Color", &CQDCAppearanceData::m_nClothColor1},
                     {"Cloth2Color", &CQDCAppearanceData::m_nClothColor2},
                     {"Metal1Color", &CQDCAppearanceData::m_nMetalColor1},
                     {"Metal2Color", &CQDCAppearanceData::m_nMetalColor2}};
    r_data.m_bArmor = 1;
    for (const auto& r_color : l_aColors) {
        uint16_t& r_field = r_data.*(r_color.m_pField);
        const uint8_t l_nLow = ReadByte(a_file, a_struct, r_color.m_pLabel, static_cast<uint8_t>(r_field & 0xFF));
        r_field = static_cast<uint16_t>((r_field & 0xFF00) | l_nLow);
    }
    for (const PartLabel& r_part : kArmorParts) {
        r_data.m_anArmorParts[r_part.m_nIndex] =
            ReadByte(a_file, a_struct, r_part.m_pLabel, r_data.m_anArmorParts[r_part.m_nIndex]);
    }
}

void WriteLog(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

}  // namespace qdccreature_charfile

namespace qccf = qdccreature_charfile;

int CQDCCreature::ReadAppearanceFromFile(CResGFF* a_pFile, CResGFFStructRef* a_pStruct)
{
    if (a_pFile == nullptr || a_pStruct == nullptr) {
        return 1;
    }
    const CResGFF& r_file = *a_pFile;
    const CResGFFStructRef& r_top = *a_pStruct;
    CQDCAppearanceData& r_data = m_appearance;
    int32_t l_bFound = 0;
    r_data.m_nSkinColor = qccf::ReadByte(r_file, r_top, "Color_Skin", r_data.m_nSkinColor);
    r_data.m_nHairColor = qccf::ReadByte(r_file, r_top, "Color_Hair", r_data.m_nHairColor);
    r_data.m_nTattooColor1 = qccf::ReadByte(r_file, r_top, "Color_Tattoo1", r_data.m_nTattooColor1);
    r_data.m_nTattooColor2 = qccf::ReadByte(r_file, r_top, "Color_Tattoo2", r_data.m_nTattooColor2);
    // The phenotype is stored as an INT and kept in a byte.
    const int32_t l_nPhenotype = r_file.ReadFieldINT(&r_top, "Phenotype", &l_bFound, r_data.m_nPhenotype);
    r_data.m_nPhenotype = static_cast<uint8_t>(l_nPhenotype);
    r_data.m_nAppearanceType = r_file.ReadFieldWORD(&r_top, "Appearance_Type", &l_bFound, r_data.m_nAppearanceType);
    if (l_bFound != 0) {
        m_nAppearanceType = r_data.m_nAppearanceType;
    }
    r_data.m_nHead = qccf::ReadByte(r_file, r_top, "Appearance_Head", r_data.m_nHead);
    r_data.m_nWings = qccf::ReadNewOrOld(r_file, r_top, "Wings_New", "Wings", r_data.m_nWings);
    r_data.m_nTail = qccf::ReadNewOrOld(r_file, r_top, "Tail_New", "Tail", r_data.m_nTail);
    for (const qccf::PartLabel& r_part : qccf::kBodyParts) {
        r_data.m_anBodyParts[r_part.m_nIndex] =
            qccf::ReadByte(r_file, r_top, r_part.m_pLabel, r_data.m_anBodyParts[r_part.m_nIndex]);
    }

    CResGFFListRef l_list;
    if (r_file.GetList(&l_list, &r_top, "Equip_ItemList") == 0) {
        return 1;
    }
    const uint32_t l_nCount = r_file.GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (r_file.GetListElement(&l_element, &l_list, i) == 0) {
            continue;
        }
        const uint32_t l_nStructId = r_file.GetStructId(&l_element);
        if (l_nStructId != qccf::kArmorStructId) {
            // Armour fields under another slot's id describe no worn armour.
            if (r_file.GetFieldByLabel(&l_element, "ArmorPart_Torso") >= 0) {
                CTavString l_sLine;
                l_sLine.Format("Creature %x: equipped item %u in slot %x carries armour parts; ignored\n", m_idSelf, i,
                               l_nStructId);
                qccf::WriteLog(l_sLine);
            }
            continue;
        }
        const CResRef l_cBlueprint = r_file.ReadFieldCResRef(&l_element, "EquippedRes", &l_bFound, CResRef());
        std::unique_ptr<CResGFF> l_pBlueprint;
        CResGFFStructRef l_blueprintTop;
        if (!l_cBlueprint.IsEmpty()) {
            l_pBlueprint =
                std::make_unique<CResGFF>(qccf::kItemBlueprintType, qccf::kItemBlueprintFileType, l_cBlueprint);
            if (l_pBlueprint->m_bLoaded == 0 || l_pBlueprint->GetTopLevelStruct(&l_blueprintTop) == 0) {
                l_pBlueprint.reset();
            }
        }
        if (l_pBlueprint != nullptr) {
            qccf::ReadArmor(*l_pBlueprint, l_blueprintTop, r_data);
        } else {
            qccf::ReadArmor(r_file, l_element, r_data);
        }
        break;
    }
    return 1;
}

// ---- Names and portraits ----

CTavString CQDCCreature::GetSpeechNameText() const
{
    const CTavString l_sName = m_pStats != nullptr ? m_pStats->GetFullName() : CTavString();
    return CTavString("[") + l_sName + CTavString("]");
}

void CQDCCreature::SetName(const CTavString& a_sFirstName, const CTavString& a_sLastName)
{
    if (m_pStats == nullptr) {
        return;
    }
    m_pStats->m_sFirstName = a_sFirstName;
    m_pStats->m_sLastName = a_sLastName;
    SetSpeechPersistentText(GetSpeechNameText());
    SetSpeechValue(static_cast<int32_t>(m_idSelf));
}

void CQDCCreature::SetPortraitResRef(const CResRef& a_cPortrait)
{
    if (m_pStats == nullptr || a_cPortrait == GetPortraitResRef(0)) {
        return;
    }
    m_pStats->m_cPortrait = a_cPortrait;
    SetSpeechPortrait(GetPortraitResRef(1));
}

void CQDCCreature::SetPortraitId(uint16_t a_nPortraitId)
{
    if (m_pStats != nullptr) {
        m_pStats->SetPortraitId(a_nPortraitId);
        SetSpeechPortrait(GetPortraitResRef(1));
    }
}

// ---- Area id ----

void CQDCCreature::SetArea(CQDCArea* a_pArea)
{
    CQDCObject::SetArea(a_pArea);
    UpdateAreaId();
}

void CQDCCreature::UpdateAreaId()
{
    m_oidArea = m_pArea != nullptr ? m_pArea->m_idSelf : QD_OBJECT_INVALID;
    CQDClientApp* l_pApp = GetQDClientApp();
    CPanelPartyBar* l_pPartyBar = l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr;
    // A bar that does not know the member's area yet leaves the creature in the area it stands in.
    if (const CPanelPartyBar::Member* l_pMember =
            l_pPartyBar != nullptr ? l_pPartyBar->FindMember(m_idSelf) : nullptr;
        l_pMember != nullptr && l_pMember->m_oidArea != QD_OBJECT_INVALID) {
        m_oidArea = l_pMember->m_oidArea;
    }
}

void CQDCCreature::UpdateSpeechBubble()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr || l_pModule->GetCurrentArea() == nullptr) {
        return;
    }
    // A party member in another area keeps no bubble over the scene the player sees.
    if (IsInShownArea()) {
        CQDCObject::UpdateSpeechBubble();
    } else {
        HideSpeechBubble();
    }
}

bool CQDCCreature::IsInShownArea() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    return l_pArea != nullptr && m_oidArea == l_pArea->m_idSelf;
}

// ---- Loop sound and walking flags ----

void CQDCCreature::StartLoopSound(const CResRef& a_cSound)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const bool l_bPlayer = l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf;
    m_pLoopSound = std::make_unique<CTavSoundSource>(a_cSound);
    m_pLoopSound->SetPriorityGroup(l_bPlayer ? kPlayerLoopSoundGroup : kOtherLoopSoundGroup);
    m_pLoopSound->SetLooping(1);
    m_bLoopSoundStarted = 0;
}

void CQDCCreature::StopLoopSound()
{
    if (m_pLoopSound != nullptr) {
        m_pLoopSound->Stop();
        m_pLoopSound.reset();
    }
    m_bLoopSoundStarted = 0;
}

void CQDCCreature::SetInjuredWalk(int32_t a_bValue)
{
    if (CQDCAnimBase* l_pModel = GetAnimBase()) {
        l_pModel->m_bInjuredWalk = a_bValue;
    }
}

void CQDCCreature::SetInjuredRun(int32_t a_bValue)
{
    if (CQDCAnimBase* l_pModel = GetAnimBase()) {
        l_pModel->m_bInjuredRun = a_bValue;
    }
}
