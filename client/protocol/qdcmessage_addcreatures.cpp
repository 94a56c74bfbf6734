// The 'A' payloads of creatures, triggers and areas of effect, the trigger's 'U' continuation, and
// the deletes of triggers and areas of effect.
#include <algorithm>
#include <memory>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientlog.h"
#include "clientapp/qdclientoptions.h"
#include "clientprotocol/qdcmessage.h"
#include "clientprotocol/qdcobjectupdate.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcareaofeffect.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdctrigger.h"
#include "clientgui/guisound.h"
#include "clientgui/panelpartybar.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelplayerlist.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace qdcmessage_addcreatures {

// Outline points sit this far above the heights the server sent, so that they lie on the ground
// they outline rather than in it.
constexpr float kTriggerLift = 0.05f;
// Three raw floats a point.
constexpr uint32_t kTriggerPointBytes = 12;
constexpr float kShortestFacing = 1e-9f;

CQDCArea* CurrentArea(CQDClientApp* a_pApp)
{
    CQDCModule* l_pModule = a_pApp->GetModule();
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

void AddToAIList(CQDClientApp* a_pApp, CQDCObject* a_pObject)
{
    if (CQDClientAIList* l_pList = a_pApp->GetAIList()) {
        l_pList->AddObject(a_pObject);
    }
}

void RemoveFromAIList(CQDClientApp* a_pApp, CQDCObject* a_pObject)
{
    if (CQDClientAIList* l_pList = a_pApp->GetAIList()) {
        l_pList->RemoveObject(a_pObject);
    }
}

// The facing of an orientation: normalised, or along x when it has no length to speak of.
Vector FacingOf(const Vector& a_vOrientation)
{
    const float l_fLength = a_vOrientation.Magnitude();
    if (!(l_fLength >= kShortestFacing)) {
        return Vector{1.0f, 0.0f, 0.0f};
    }
    Vector l_vFacing = a_vOrientation;
    l_vFacing.Normalize();
    return l_vFacing;
}

}  // namespace qdcmessage_addcreatures

int CQDCMessage::IsAreaAtObjectBound(CQDCArea* a_pArea)
{
    const CQDClientOptions* l_pOptions = m_pApp->GetOptions();
    const size_t l_nBound =
        l_pOptions != nullptr ? l_pOptions->m_nAreaObjectBound : CQDClientOptions::kDefaultAreaObjectBound;
    if (a_pArea == nullptr) {
        return 0;
    }
    // The AI list holds the area's objects too while they fade out after the server removed them
    // (the client keeps a removed creature for its return): adds and removals in turn must not
    // grow the client's objects past the bound either.
    const CQDClientAIList* l_pList = m_pApp->GetAIList();
    const size_t l_nHeld = std::max(a_pArea->GetHeldObjectCount(),
                                    l_pList != nullptr ? static_cast<size_t>(l_pList->GetCount()) : size_t{0});
    if (l_nHeld < l_nBound) {
        return 0;
    }
    // Once per area: a server that goes on adding must not fill the log as well.
    if (a_pArea->m_bObjectBoundLogged == 0) {
        a_pArea->m_bObjectBoundLogged = 1;
        CTavString l_sLine;
        l_sLine.Format(
            "The area holds %u objects, as many as the client keeps in one area: the server's "
            "further objects in it are dropped\n",
            static_cast<uint32_t>(l_nHeld));
        m_pApp->GetClientLog().WriteLine(l_sLine);
    }
    return 1;
}

int CQDCMessage::HandleCreatureAdd()
{
    using namespace qdcmessage_addcreatures;
    const uint32_t l_oidCreature = ReadObjectId();
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Vector l_vOrientation{0.0f, 0.0f, 0.0f};
    l_vPosition.x = ReadFloat(1.0f, 32);
    l_vPosition.y = ReadFloat(1.0f, 32);
    l_vPosition.z = ReadFloat(1.0f, 32);
    l_vOrientation.x = ReadFloat(1.0f, 32);
    l_vOrientation.y = ReadFloat(1.0f, 32);
    l_vOrientation.z = ReadFloat(1.0f, 32);
    const uint16_t l_nAnimation = ReadWord(16);
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCArea* l_pArea = CurrentArea(m_pApp);
    if (l_pArea == nullptr) {
        return 0;
    }
    CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
    if (l_pCreature != nullptr) {
        // A creature the client still knows comes back where it is, whatever the message says.
        l_pCreature->m_bDestroyed = 0;
        l_pCreature->CancelFinalFadeOut();
        if (CQDCCreature* l_pPlayer = m_pApp->GetPlayerCreature()) {
            l_pPlayer->RefreshVisibilityEntry(l_oidCreature);
        }
        if (l_pArea->IsPositionExplored(l_pCreature->m_vPosition) == 1) {
            l_pCreature->SetFadeState(CQDCObject::kFadeShown);
        } else {
            l_pCreature->SetFadeState(CQDCObject::kFadeHidden);
        }
        l_pCreature->m_bVisibilityTested = 1;
    } else {
        if (IsAreaAtObjectBound(l_pArea) != 0) {
            return 0;
        }
        auto l_pNew = std::make_unique<CQDCCreature>(l_oidCreature);
        l_pNew->SetPosition(l_vPosition);
        l_pNew->m_vPathPosition = l_vPosition;
        l_pNew->SetOrientation(l_vOrientation);
        const Vector l_vFacing = FacingOf(l_vOrientation);
        l_pNew->m_vStationaryFacing = l_vFacing;
        l_pNew->m_vMoveDirection = l_vFacing;
        l_pNew->m_vLastPosition = l_vPosition;
        l_pNew->m_vLastReceivedPosition = l_vPosition;
        // A game master's party bar lists creatures before the client meets them: the map values
        // it kept for the member stay with the creature.
        CPanelPartyBar* l_pBar = IsDungeonMasterConnection(m_pApp) != 0 ? m_pApp->GetPartyBar() : nullptr;
        if (const CPartyMemberEntry* l_pEntry = l_pBar != nullptr ? l_pBar->FindMember(l_oidCreature) : nullptr) {
            l_pNew->m_anMapValues[0] = static_cast<uint16_t>(static_cast<int32_t>(l_pEntry->m_vMapPosition.x));
            l_pNew->m_anMapValues[1] = static_cast<uint16_t>(static_cast<int32_t>(l_pEntry->m_vMapPosition.y));
        }
        if (m_pApp->AddClientObject(l_pNew.get()) != CQDGameObjectArray::RESULT_OK) {
            return 0;
        }
        l_pCreature = l_pNew.release();
        AddToAIList(m_pApp, l_pCreature);
        // A new creature takes the reported state as it stands: no transition leads into it.
        l_pCreature->SetDefaultAnimation(l_nAnimation);
        if (CQDCCreature* l_pPlayer = m_pApp->GetPlayerCreature()) {
            l_pPlayer->RefreshVisibilityEntry(l_oidCreature);
        }
        l_pCreature->SetShown(0);
        l_pCreature->SetFadeState(CQDCObject::kFadeShown);
    }
    l_pCreature->AddToScene(l_pArea);
    l_pCreature->m_nReportedAnimation = l_nAnimation;
    l_pCreature->PlayAnimation(l_nAnimation);
    // A game master's party bar lists every creature it sees.
    if (CPanelPartyBar* l_pPartyBar = m_pApp->GetPartyBar()) {
        l_pPartyBar->DungeonMasterAddEveryone();
    }
    l_pCreature->m_bDestroyed = 0;
    // A player's creature that enters the view changes the player list's rows.
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    CQDCCreature* l_pPlayer = m_pApp->GetPlayerCreature();
    if (l_oidCreature >= 0xFF000001u && l_pGui != nullptr && l_pGui->m_pPvpPanel != nullptr && l_pPlayer != nullptr &&
        l_pPlayer != l_pCreature) {
        l_pGui->m_pPvpPanel->Refresh();
    }
    return 1;
}

int CQDCMessage::HandleTriggerAdd()
{
    using namespace qdcmessage_addcreatures;
    const uint32_t l_oidTrigger = ReadObjectId();
    const CTavString l_sName = ReadLocText();
    const int32_t l_bTrap = ReadBool();
    const int32_t l_bTransition = ReadBool();
    const uint8_t l_nCursor = ReadByte(8);
    const int32_t l_bHostile = l_bTrap != 0 ? ReadBool() : 0;
    const float l_fWallHeight = ReadFloat(1.0f, 32);
    const uint8_t l_nPoints = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    // The whole outline is read before anything is made, so that a short one leaves no trigger
    // behind and a refused one leaves the stream at the next letter.
    if (static_cast<uint32_t>(l_nPoints) * kTriggerPointBytes > GetUnreadBytes()) {
        SkipToEnd();
        ReadByte(8);
        return 0;
    }
    std::vector<Vector> l_aPoints(l_nPoints, Vector{0.0f, 0.0f, 0.0f});
    for (Vector& r_vPoint : l_aPoints) {
        r_vPoint.x = ReadFloat(1.0f, 32);
        r_vPoint.y = ReadFloat(1.0f, 32);
        r_vPoint.z = ReadFloat(1.0f, 32) + kTriggerLift;
        if (IsReadOverflow()) {
            return 0;
        }
    }
    CQDCArea* l_pArea = CurrentArea(m_pApp);
    if (l_pArea == nullptr) {
        return 0;
    }
    if (IsAreaAtObjectBound(l_pArea) != 0) {
        return 0;
    }
    auto l_pTrigger = std::make_unique<CQDCTrigger>(l_oidTrigger);
    l_pTrigger->SetAppearance(CResRef("EMPTY"), 255, 9);
    if (m_pApp->AddClientObject(l_pTrigger.get()) != CQDGameObjectArray::RESULT_OK) {
        return 0;
    }
    AddToAIList(m_pApp, l_pTrigger.get());
    l_pTrigger->SetName(l_sName);
    if (l_bTrap != 0) {
        l_pTrigger->m_bTrap = 1;
    } else if (l_bTransition != 0) {
        l_pTrigger->m_bTransition = 1;
    }
    l_pTrigger->SetCursor(l_nCursor);
    l_pTrigger->m_fWallHeight = l_fWallHeight;
    l_pTrigger->SetPointCount(l_nPoints);
    for (uint32_t i = 0; i < l_nPoints; ++i) {
        l_pTrigger->m_aPoints[i] = l_aPoints[i];
    }
    const int32_t l_nMode = l_bTrap == 0 ? CQDCTrigger::kNoTrap
                                         : (l_bHostile != 0 ? CQDCTrigger::kHostileTrap : CQDCTrigger::kFriendlyTrap);
    l_pTrigger.release()->AddToArea(l_pArea, l_nMode);
    return 1;
}

int CQDCMessage::HandleTriggerObjectUpdate(uint32_t a_oidTrigger, uint32_t a_nMask)
{
    CQDCObjectUpdate l_update;
    if (ReadObjectUpdate(QD_OBJECT_TYPE_TRIGGER, a_nMask, l_update) == 0) {
        return 0;
    }
    CQDGameObject* l_pFound = m_pApp->GetGameObject(a_oidTrigger);
    CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
    ApplyCommonUpdate(l_pObject, l_update);
    return HandleTriggerUpdate(a_oidTrigger, a_nMask);
}

int CQDCMessage::HandleTriggerUpdate(uint32_t a_oidTrigger, uint32_t a_nMask)
{
    // Whether the two trap values follow is the trigger's to say: for a trigger the client does
    // not know the rest of the stream cannot be read.
    CQDCTrigger* l_pTrigger = m_pApp->GetClientTrigger(a_oidTrigger);
    if (l_pTrigger == nullptr) {
        return 0;
    }
    if ((a_nMask & 0x10) == 0 || l_pTrigger->m_bTrap == 0) {
        return 1;
    }
    const int32_t l_bHostile = ReadBool();
    const int32_t l_nSecond = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    l_pTrigger->UpdateHighlight(l_bHostile == 0 ? 1 : 0);
    l_pTrigger->m_nTrapValue2 = l_nSecond;
    return 1;
}

int CQDCMessage::HandleAreaOfEffectAdd()
{
    using namespace qdcmessage_addcreatures;
    const uint32_t l_oidEffect = ReadObjectId();
    const int32_t l_nType = ReadInt(32);
    const uint32_t l_oidCreator = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCArea* l_pArea = CurrentArea(m_pApp);
    if (l_pArea == nullptr) {
        return 0;
    }
    if (IsAreaAtObjectBound(l_pArea) != 0) {
        return 0;
    }
    auto l_pEffect = std::make_unique<CQDCAreaOfEffectObject>();
    if (l_pEffect->Load(l_nType) == 0) {
        return 0;
    }
    l_pEffect->SetId(l_oidEffect);
    l_pEffect->AddToArea(l_pArea);
    l_pEffect->m_oidFollowed = l_oidCreator;
    l_pEffect->SetAreaScene(l_pArea->GetMainScene());
    // A refused id takes the object out of the area again as it goes.
    if (m_pApp->AddClientObject(l_pEffect.get()) != CQDGameObjectArray::RESULT_OK) {
        return 0;
    }
    AddToAIList(m_pApp, l_pEffect.release());
    return 1;
}

int CQDCMessage::HandleTriggerDelete()
{
    using namespace qdcmessage_addcreatures;
    const uint32_t l_oidTrigger = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    // Only a trigger leaves: an object of another kind under the id would be lost to the array.
    CQDCTrigger* l_pTrigger = m_pApp->GetClientTrigger(l_oidTrigger);
    CQDGameObjectArray* l_pArray = m_pApp->GetGameObjectArray();
    CQDGameObject* l_pObject = nullptr;
    if (l_pTrigger != nullptr && l_pArray != nullptr &&
        l_pArray->Delete(l_oidTrigger, l_pObject) == CQDGameObjectArray::RESULT_OK) {
        RemoveFromAIList(m_pApp, l_pTrigger);
        l_pTrigger->Unregistered();
        delete l_pTrigger;
    }
    return 1;
}

int CQDCMessage::HandleAreaOfEffectDelete()
{
    const uint32_t l_oidEffect = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    // The area plays its cessation (with its sound) and removes itself once that has run out.
    CQDCAreaOfEffectObject* l_pEffect = m_pApp->GetClientAreaOfEffect(l_oidEffect);
    if (l_pEffect != nullptr) {
        l_pEffect->End();
    }
    return 1;
}
