// How a creature is drawn beside what it does: its shadow (a blob of its size or a real one, by the
// player's shadow option), its highlight (on the hands' items for appearances that cannot be
// targeted), the name tag that selection shows in the colours of its reaction and its wounds, the
// light an effect hangs on it and the translucency of creatures the player's creature only partly
// perceives.
#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdccreature_presence {

// UpdateVisibilityAlpha hands this number to both ApplyVisualEffect and RemoveVisualEffect. The
// two must agree, because the removal finds the effect by the number alone.
constexpr uint16_t kTranslucencyVisual = 6;
constexpr uint8_t kLightChannel = 4;
constexpr int32_t kMediumSize = 3;

struct Color {
    uint8_t r, g, b;
};
constexpr Color kFriendlyName{0x80, 0xFF, 0x80};
constexpr Color kHostileName{0xFF, 0x50, 0x40};
constexpr Color kOtherName{0x80, 0x80, 0xFF};
// Indexed directly by m_nDamageLevel, so the order is part of the meaning: entry 0 is the green of
// a friendly name and entry 4 the red of a hostile one. Level 5 and above lie past the end and
// take kOtherDamage.
constexpr Color kDamageColors[] = {
    {0x80, 0xFF, 0x80}, {0xC8, 0xFF, 0x01}, {0xFF, 0xC8, 0x01}, {0xFF, 0x64, 0x01}, {0xFF, 0x50, 0x40}};
constexpr Color kOtherDamage{0x80, 0x80, 0x80};

// Null while there are no rules. Callers test this result and then the single table they want,
// since either may be absent.
const CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// Size 3 shares the medium blob with everything outside 1 to 5, so an odd value such as 0 or 9
// still yields a usable resource name.
const char* BlobFor(int32_t a_nSize)
{
    if (a_nSize == 1 || a_nSize == 2) {
        return "Fx_Shadow_S";
    }
    if (a_nSize == 4 || a_nSize == 5) {
        return "Fx_Shadow_L";
    }
    return "Fx_Shadow_M";
}

// Despite the name it takes any slot, and the shadow methods pass the head slot too. The result
// may be null, which each caller tests before use.
CQDCItem* HandItem(const CQDCCreature& a_creature, uint32_t a_nSlot)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientItem(a_creature.GetItemInSlot(a_nSlot)) : nullptr;
}

// Whether the open conversation window shows the creature as its speaker: the window names it,
// and its name tag would stand half behind the window, which hangs by where it is seen.
bool NamedByTheConversation(uint32_t a_oidCreature)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    const CPanelConversation* l_pWindow = l_pHud != nullptr ? l_pHud->GetDialogPanel() : nullptr;
    // The speaker id counts only while the window is open, so an id left in a closed window does
    // not keep the name tag away.
    return l_pWindow != nullptr && l_pWindow->IsOpen() && l_pWindow->m_oidSpeaker == a_oidCreature;
}

}  // namespace qdccreature_presence

namespace qcpres = qdccreature_presence;

// ---- Shadows ----

int CQDCCreature::LoadShadowBlob()
{
    if (m_pModel == nullptr) {
        return 0;
    }
    const CQDTwoDimArrays* l_pTables = qcpres::Tables();
    int32_t l_nSize = qcpres::kMediumSize;
    // The size is set back to medium when the read fails, so nothing depends on what GetINTEntry
    // leaves in its output argument.
    if (l_pTables == nullptr || l_pTables->m_pAppearance == nullptr ||
        l_pTables->m_pAppearance->GetINTEntry(m_nAppearanceType, CTavString("SIZECATEGORY"), l_nSize) == 0) {
        l_nSize = qcpres::kMediumSize;
    }
    const int l_bLoaded = m_pModel->LoadShadowBlob(CResRef(qcpres::BlobFor(l_nSize)));
    // The rotation carries the upward axis (0, 0, 1) onto the ground normal, so the blob lies
    // along a slope. On level ground both vectors are equal and nothing turns. It comes after the
    // load because it is the new blob that must be oriented.
    m_pModel->OrientShadowBlob(QuaternionFromVectors(Vector{0.0f, 0.0f, 1.0f}, m_vGroundNormal));
    // Shadows may have been switched off before this blob was made, so the stored state is applied
    // to it again here.
    if (m_bShadowsShown == 0) {
        HideShadowBlob();
    }
    return l_bLoaded;
}

// The items in both hands and on the head are switched one by one, and the base class then
// switches the creature itself.
void CQDCCreature::EnableShadowCasting()
{
    for (const uint32_t l_nSlot : {kSlotRightHand, kSlotLeftHand, kSlotHead}) {
        if (CQDCItem* l_pItem = qcpres::HandItem(*this, l_nSlot)) {
            l_pItem->EnableShadowCasting();
        }
    }
    CQDCObject::EnableShadowCasting();
}

// Visits the same three slots as EnableShadowCasting. A slot added to one loop must be added to
// the other, or its item would go on casting after the body has stopped.
void CQDCCreature::DisableShadowCasting()
{
    for (const uint32_t l_nSlot : {kSlotRightHand, kSlotLeftHand, kSlotHead}) {
        if (CQDCItem* l_pItem = qcpres::HandItem(*this, l_nSlot)) {
            l_pItem->DisableShadowCasting();
        }
    }
    CQDCObject::DisableShadowCasting();
}

// Detail 2 leaves every creature without a blob. Detail 1 does so only for the player's own
// creature, whose model is handed to the scene instead. All other cases get a blob: at detail 1
// another creature has one, and at detail 0 the player's creature has one as well.
void CQDCCreature::ApplyShadowDetail()
{
    const uint8_t l_nDetail = GetShadowDetail();
    CQDClientApp* l_pApp = GetQDClientApp();
    // True only with an application object, which is why the branch for the player's creature uses
    // l_pApp without testing it again.
    const bool l_bOwn = l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf;
    if (l_nDetail == 2) {
        DestroyShadowBlob();
    } else if (l_nDetail == 1 && l_bOwn) {
        DestroyShadowBlob();
        CQDCModule* l_pModule = l_pApp->GetModule();
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        Scene* l_pScene = l_pArea != nullptr ? l_pArea->GetLoadedScene() : nullptr;
        if (l_pScene != nullptr) {
            l_pScene->SetPlayerObject(GetPartObject(kWholeModel));
        }
    } else {
        // The old blob goes first, so calling this again after a change of appearance rebuilds the
        // shadow from the new table row.
        DestroyShadowBlob();
        LoadShadowBlob();
    }
    if (m_pModel != nullptr) {
        m_pModel->OrientShadowBlob(QuaternionFromVectors(Vector{0.0f, 0.0f, 1.0f}, m_vGroundNormal));
    }
}

// ---- Highlight ----

bool CQDCCreature::IsTargetableBody() const
{
    // A body without a row (or without the rules) is its own target, as most bodies are.
    const CQDTwoDimArrays* l_pTables = qcpres::Tables();
    int32_t l_bTargetable = 1;
    if (l_pTables != nullptr && l_pTables->m_pAppearance != nullptr &&
        l_pTables->m_pAppearance->GetINTEntry(m_nAppearanceType, CTavString("Targetable"), l_bTargetable) == 0) {
        l_bTargetable = 1;
    }
    return l_bTargetable != 0;
}

// A targetable body is tinted itself. For any other the tint goes to the items in the two hands,
// and the results are joined with OR, so one tinted item is enough for a nonzero answer. Empty
// hands, or items without a model, give 0.
int CQDCCreature::SetHighlight(float a_fRed, float a_fGreen, float a_fBlue, uint8_t a_nLayer, int32_t a_bAreaLight)
{
    if (IsTargetableBody()) {
        return m_pModel != nullptr ? m_pModel->SetTint(a_fRed, a_fGreen, a_fBlue, a_nLayer, a_bAreaLight) : 0;
    }
    int l_nResult = 0;
    for (const uint32_t l_nSlot : {kSlotRightHand, kSlotLeftHand}) {
        CQDCItem* l_pItem = qcpres::HandItem(*this, l_nSlot);
        if (l_pItem != nullptr && l_pItem->GetAnimBase() != nullptr) {
            l_nResult |= l_pItem->GetAnimBase()->SetTint(a_fRed, a_fGreen, a_fBlue, a_nLayer, a_bAreaLight);
        }
    }
    return l_nResult;
}

// Chooses between body and hand items by the same IsTargetableBody test as SetHighlight, so the
// tint is taken from where it was put. The layer must be the one the tint was set on.
int CQDCCreature::ClearHighlight(uint8_t a_nLayer)
{
    if (IsTargetableBody()) {
        return m_pModel != nullptr ? m_pModel->ClearTint(a_nLayer) : 0;
    }
    int l_nResult = 0;
    for (const uint32_t l_nSlot : {kSlotRightHand, kSlotLeftHand}) {
        CQDCItem* l_pItem = qcpres::HandItem(*this, l_nSlot);
        if (l_pItem != nullptr && l_pItem->GetAnimBase() != nullptr) {
            l_nResult |= l_pItem->GetAnimBase()->ClearTint(a_nLayer);
        }
    }
    return l_nResult;
}

// ---- Selection and the name tag ----

void CQDCCreature::Select()
{
    CQDCObject::Select();
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDSpeechBubble* l_pBubble = GetSpeechBubble();
    // The tag borrows the creature's only speech bubble, so it stays away while the bubble holds
    // spoken text; otherwise selecting a speaker would wipe out its words. A tag already up is not
    // built again.
    if (m_bSelectionNameTag == 0 && l_pApp != nullptr && l_pApp->GetShowNamesOnSelection() != 0 &&
        (l_pBubble == nullptr || l_pBubble->m_bSpokenText == 0) && !qcpres::NamedByTheConversation(m_idSelf)) {
        ShowNameTag();
    }
}

void CQDCCreature::Deselect()
{
    CQDCObject::Deselect();
    HideNameTag();
}

void CQDCCreature::HideNameTag()
{
    // Only a tag raised by ShowNameTag is taken down, so Deselect can call this whether or not one
    // was shown.
    if (m_bSelectionNameTag != 0) {
        m_bSelectionNameTag = 0;
        CQDSpeechBubble* l_pBubble = GetSpeechBubble();
        // Speech may have replaced the tag in the same bubble since it was shown. Such a bubble is
        // left to run out its own time, and only the flag is cleared.
        if (l_pBubble != nullptr && l_pBubble->m_bSpokenText == 0) {
            // ---- speech bubble panel ----
            l_pBubble->SetTimeLeft(0.0f);
            // ---- end speech bubble panel ----
        }
    }
}

// The three colour values go into the token as raw bytes, not as digits. The colour (0, 255, 0) is
// written as bytes 1, 255, 1, a difference too small to see.
CTavString CQDCCreature::ColorToken(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    // A zero byte would end the text inside the token.
    const char l_aToken[] = {'<',
                             'c',
                             static_cast<char>(a_nRed == 0 ? 1 : a_nRed),
                             static_cast<char>(a_nGreen == 0 ? 1 : a_nGreen),
                             static_cast<char>(a_nBlue == 0 ? 1 : a_nBlue),
                             '>',
                             '\0'};
    return CTavString(l_aToken);
}

CTavString CQDCCreature::GetDisplayName() const
{
    return m_pStats != nullptr ? m_pStats->GetFullName() : CTavString();
}

// Builds two lines, the name in the colour of the reaction and the wounds in the colour of the
// damage level. Reaction 2 with damage level 0 gives a red name above a green wound text; a
// reaction other than 1 or 2 gives a blue name.
CTavString CQDCCreature::BuildNameTag() const
{
    const qcpres::Color l_name = m_nReactionByte == 1   ? qcpres::kFriendlyName
                                 : m_nReactionByte == 2 ? qcpres::kHostileName
                                                        : qcpres::kOtherName;
    const qcpres::Color l_damage = m_nDamageLevel < std::size(qcpres::kDamageColors)
                                       ? qcpres::kDamageColors[m_nDamageLevel]
                                       : qcpres::kOtherDamage;
    CTavString l_sDamage;
    const CQDTwoDimArrays* l_pTables = qcpres::Tables();
    int32_t l_nStrRef = 0;
    // If the tables, the row or the talk table are missing, the wound text stays empty, but its
    // colour token is still opened and closed, so the markup remains balanced.
    if (l_pTables != nullptr && l_pTables->m_pDamageLevels != nullptr && g_pTlkTable != nullptr &&
        l_pTables->m_pDamageLevels->GetINTEntry(m_nDamageLevel, CTavString("STRING_REF"), l_nStrRef) != 0) {
        CTlkFetchResult l_result;
        g_pTlkTable->Fetch(static_cast<uint32_t>(l_nStrRef), l_result, 0);
        l_sDamage = l_result.m_sText;
    }
    return ColorToken(l_name.r, l_name.g, l_name.b) + GetDisplayName() + CTavString("</c>\n") +
           ColorToken(l_damage.r, l_damage.g, l_damage.b) + l_sDamage + CTavString("</c>");
}

void CQDCCreature::ShowNameTag()
{
    // This flag is what lets HideNameTag and Select tell a standing name tag from no tag.
    m_bSelectionNameTag = 1;
    ShowSpeechText(BuildNameTag(), 1, 1.0f, 0.0f);
    // A name tag never counts as speech.
    if (CQDSpeechBubble* l_pBubble = GetSpeechBubble()) {
        // Cleared after ShowSpeechText, so that a mark made by that call does not last.
        // HideNameTag ends the bubble only while this is 0.
        l_pBubble->m_bSpokenText = 0;
    }
}

// The bubble receives 99 hundredths of the time asked for, so 10 seconds become about 9.9. Without
// a bubble the call does nothing.
void CQDCCreature::SetSpeechTimeLeft(float a_fSeconds)
{
    if (CQDSpeechBubble* l_pBubble = GetSpeechBubble()) {
        // ---- speech bubble panel ----
        l_pBubble->SetTimeLeft(a_fSeconds * 0.99f);
        // ---- end speech bubble panel ----
    }
}

// ---- Effects that change how the creature is drawn ----

Gob* CQDCCreature::GetEffectLight(int32_t a_bDynamicOnly)
{
    for (TavListPos l_pos = m_lstVisualEffects.GetHeadPos(); l_pos != nullptr; m_lstVisualEffects.GetNext(l_pos)) {
        const CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
        // An effect counts when it is on the light channel, still running and shown; a nonzero
        // a_bDynamicOnly also demands a dynamic light. The first match in list order ends the
        // search, whatever model it has.
        if (l_pRecord->GetChannel() == qcpres::kLightChannel && l_pRecord->m_bFinished == 0 &&
            l_pRecord->m_bShown != 0 && (a_bDynamicOnly == 0 || l_pRecord->m_bLightDynamic != 0)) {
            return l_pRecord->GetProgFxModel();
        }
    }
    return nullptr;
}

// The record tells how this creature perceives another, and the effect is put on that other
// creature, not on this one.
void CQDCCreature::UpdateVisibilityAlpha(const CVisibilityEntry& a_record)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pOther = l_pApp != nullptr ? l_pApp->GetClientCreature(a_record.m_oidObject) : nullptr;
    if (l_pOther == nullptr) {
        return;
    }
    const uint8_t l_nFlags = a_record.m_nFlags;
    if (IsSeenTranslucent(l_nFlags)) {
        // m_bAlphaActive on the other creature remembers that the effect is on, so repeated
        // updates neither stack it nor remove it twice.
        if (l_pOther->m_bAlphaActive == 0) {
            l_pOther->ApplyVisualEffect(qcpres::kTranslucencyVisual, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f);
            l_pOther->m_bAlphaActive = 1;
        }
    } else if ((l_nFlags & 0x01) != 0 && (l_nFlags & 0x10) == 0) {
        // Reached only for flags with 0x01 set and 0x10 clear. Flags that fit neither branch, such
        // as 0x00 when IsSeenTranslucent rejects them, leave the effect as it was.
        if (l_pOther->m_bAlphaActive == 1) {
            l_pOther->RemoveVisualEffect(qcpres::kTranslucencyVisual);
            l_pOther->m_bAlphaActive = 0;
        }
    }
}

// Uses the first record for the object and stops there. An object without a record keeps its
// present look.
void CQDCCreature::UpdateVisibilityAlphaFor(uint32_t a_oidObject)
{
    for (const CVisibilityEntry& r_record : m_aVisibility) {
        if (r_record.m_oidObject == a_oidObject) {
            UpdateVisibilityAlpha(r_record);
            return;
        }
    }
}
