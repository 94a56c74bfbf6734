// The single-purpose minors of the game object update (the creature the player controls, visual
// effects at objects and places, floating talk-table texts), the load bar of a server-side load or
// save, and the cutscene mode with its screen fade.
#include <algorithm>
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/panelloadscreen.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "client/qdcplayer.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "net/qdmessagemajors.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdcmessage_control {

constexpr uint16_t kDummyAppearance = 201;
constexpr uint16_t kTwoEndedEffect = 999;
constexpr uint32_t kOneEndedDummyFadeMs = 10000;
constexpr uint32_t kTwoEndedDummyFadeMs = 6000;
constexpr uint8_t kPartyControlMinor = 2;
constexpr uint16_t kFeedbackSaveStarted = 225;
constexpr uint16_t kFeedbackSaveEnded = 226;
constexpr int32_t kSaveKind = 2;
// What a load screen's fade has left at least once a save under it ended, so that it closes.
constexpr float kLeastFadeLeft = 0.00001f;

// Beams and projectiles ("Type_FD" "P" or "B") and effect 999 have a second end.
bool IsTwoEnded(uint16_t a_nEffect)
{
    if (a_nEffect == kTwoEndedEffect) {
        return true;
    }
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("visualeffects"), 0) : nullptr;
    CTavString l_sType;
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nEffect, CTavString("Type_FD"), l_sType) == 0) {
        return false;
    }
    return l_sType == "P" || l_sType == "B" || l_sType == "p" || l_sType == "b";
}

// A known creature, placeable or door can carry an end of an effect itself.
CQDCObject* EndObject(CQDClientApp* a_pApp, uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = a_pApp->GetGameObject(a_oidObject);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    switch (l_pObject->m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE:
    case QD_OBJECT_TYPE_PLACEABLE:
    case QD_OBJECT_TYPE_DOOR:
        return l_pObject->AsClientObject();
    default:
        return nullptr;
    }
}

// The fade of a stand-in of a timed effect: the duration in milliseconds, or the default for none.
// A duration that is no time (below 0, not a number) counts as none, and one past what the fade
// can hold is cut there.
uint32_t FadeOfDuration(float a_fSeconds)
{
    constexpr float kLongestFadeSeconds = 4000000.0f;
    if (!(a_fSeconds > 0.0f)) {
        return kTwoEndedDummyFadeMs;
    }
    // At least a millisecond: a stand-in outlives the message that made it.
    return std::max(1u, static_cast<uint32_t>(std::min(a_fSeconds, kLongestFadeSeconds) * 1000.0f));
}

bool ServerRunsHere()
{
    return g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr;
}

}  // namespace qdcmessage_control

CQDCObject* CQDCMessage::MakeDummyEndpoint(const Vector& a_vPosition, uint32_t a_nFadeMs, int32_t* r_pRefused)
{
    using namespace qdcmessage_control;
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    CQDGameObjectArray* l_pArray = m_pApp->GetGameObjectArray();
    if (l_pArea == nullptr || l_pArray == nullptr) {
        return nullptr;
    }
    auto l_pDummy = std::make_unique<CQDCCreature>(QD_OBJECT_INVALID);
    l_pDummy->m_cModel = CResRef("c_dummy");
    l_pDummy->m_nAppearanceType = kDummyAppearance;
    l_pDummy->SetPosition(a_vPosition);
    l_pDummy->m_oidArea = l_pArea->m_idSelf;
    // The server's ids travel with the top bit set; the array hands out an id of the other half, so
    // a stand-in never takes the id of an object the server names later. The array holds it until
    // the area's content goes (or the array itself goes).
    uint32_t l_nId = 0;
    if (l_pArray->AddGameObject(l_nId, l_pDummy.get(), 1) != CQDGameObjectArray::RESULT_OK) {
        if (r_pRefused != nullptr) {
            *r_pRefused = 1;
        }
        return nullptr;
    }
    l_pDummy->SetId(l_nId);
    if (CQDClientAIList* l_pAIList = m_pApp->GetAIList()) {
        l_pAIList->AddObject(l_pDummy.get());
    }
    l_pDummy->m_nRebuildDelay = 0;
    // It stays for the effect's time and, marked destroyed, goes when that has run.
    l_pDummy->SetFadeState(CQDCObject::kFadeShown);
    l_pDummy->SetFadeTarget(CQDCObject::kFadeShown, 1, a_nFadeMs);
    l_pDummy->m_bDestroyed = 1;
    const uint64_t l_nNow = GetClientWorldMicroseconds();
    CQDCCreature* l_pResult = l_pDummy.release();
    l_pArea->AddDummy(l_pResult->m_idSelf, l_nNow + static_cast<uint64_t>(a_nFadeMs) * 1000, l_nNow);
    return l_pResult;
}

int CQDCMessage::HandleControlledCreature(uint32_t a_nValue, uint32_t a_oidCreature)
{
    using namespace qdcmessage_control;
    CQDCCreature* l_pFormer = m_pApp->GetPlayerCreature();
    m_pApp->SetPlayerCreatureId(a_oidCreature);
    CQDCCreature* l_pNew = m_pApp->GetClientCreature(a_oidCreature);
    if (l_pFormer != nullptr) {
        CQDCPlayer* l_pPlayer = m_pApp->FindPlayerByServerId(l_pFormer->m_idSelf);
        if (l_pPlayer == nullptr && l_pFormer == l_pNew) {
            l_pPlayer = m_pApp->FindPlayerById(a_nValue);
        }
        if (l_pPlayer != nullptr) {
            l_pPlayer->m_nCreatureId = a_oidCreature;
        }
        if (l_pFormer != l_pNew) {
            l_pFormer->RemoveVisualEffect(kControlledCreatureEffect);
        }
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    if (l_pNew == nullptr || l_pModule == nullptr || l_pModule->GetCurrentArea() == nullptr) {
        return 0;
    }
    if (l_pNew != l_pFormer) {
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        if (CPanelPartyBar* l_pPartyBar = l_pGui != nullptr ? l_pGui->GetPartyBar() : nullptr) {
            CResRef l_cPortrait;
            l_pNew->GetPortrait(l_cPortrait);
            l_pPartyBar->SetPlayerCreature(l_pNew);
            l_pPartyBar->SetPlayerPortrait(l_cPortrait);
            const CQDCCreatureStats* l_pStats = l_pNew->GetStats();
            if (l_pStats != nullptr) {
                const int32_t l_nMaximum = l_pStats->m_nMaxHitPoints != 0 ? l_pStats->m_nMaxHitPoints : 1;
                l_pPartyBar->SetPlayerHitPoints(l_pStats->m_nCurrentHitPoints + l_pStats->m_nTemporaryHitPoints,
                                                l_nMaximum);
            }
        }
        m_pApp->ApplyPlayerCreatureToArea();
    }
    l_pNew->m_bRebuildPending = 1;
    l_pNew->m_bCameraPending = 1;
    if (l_pNew == l_pFormer) {
        return 1;
    }
    l_pNew->ApplyVisualEffect(kControlledCreatureEffect, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f);
    SendPlayerMessage(QD_MAJOR_PARTY, kPartyControlMinor, nullptr, 0);
    return 1;
}

int CQDCMessage::HandleEffectUpdate()
{
    using namespace qdcmessage_control;
    const uint32_t l_oidSource = ReadObjectId();
    const uint16_t l_nEffect = ReadWord(16);
    Vector l_vSource;
    l_vSource.x = ReadFloat(1.0f, 32);
    l_vSource.y = ReadFloat(1.0f, 32);
    l_vSource.z = ReadFloat(1.0f, 32);
    if (IsReadOverflow()) {
        return 0;
    }
    if (!IsTwoEnded(l_nEffect)) {
        if (IsReadUnderflow()) {
            return 0;
        }
        CQDCObject* l_pSource = nullptr;
        if (l_oidSource == QD_OBJECT_INVALID) {
            l_pSource = MakeDummyEndpoint(l_vSource, kOneEndedDummyFadeMs);
        } else {
            CQDGameObject* l_pObject = m_pApp->GetGameObject(l_oidSource);
            l_pSource = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
        }
        if (l_pSource == nullptr) {
            return 0;
        }
        l_pSource->ApplyVisualEffect(l_nEffect, 1, QD_OBJECT_INVALID, 0, 0, l_vSource.x, l_vSource.y, l_vSource.z);
        return 1;
    }
    const uint32_t l_oidTarget = ReadObjectId();
    // The nodes the two ends hang on.
    const uint8_t l_nSourceNode = static_cast<uint8_t>(ReadByte(8));
    const uint8_t l_nTargetNode = static_cast<uint8_t>(ReadByte(8));
    Vector l_vTarget;
    l_vTarget.x = ReadFloat(1.0f, 32);
    l_vTarget.y = ReadFloat(1.0f, 32);
    l_vTarget.z = ReadFloat(1.0f, 32);
    const float l_fDuration = l_oidSource == QD_OBJECT_INVALID ? ReadFloat(1.0f, 32) : 0.0f;
    if (IsReadOverflow()) {
        return 0;
    }
    const uint32_t l_nFadeMs = FadeOfDuration(l_fDuration);
    // An end that is no known object and cannot stand in the area (none is loaded) stays without a
    // body; a stand-in the object array refuses ends the sub-message.
    int32_t l_bRefused = 0;
    CQDCObject* l_pTarget = EndObject(m_pApp, l_oidTarget);
    if (l_pTarget == nullptr) {
        l_pTarget = MakeDummyEndpoint(l_vTarget, l_nFadeMs, &l_bRefused);
    }
    CQDCObject* l_pSource = EndObject(m_pApp, l_oidSource);
    if (l_pSource == nullptr && l_bRefused == 0) {
        l_pSource = MakeDummyEndpoint(l_vSource, l_nFadeMs, &l_bRefused);
    }
    if (l_bRefused != 0) {
        return 0;
    }
    if (l_pSource == nullptr) {
        return 1;
    }
    const Vector l_vAt = l_oidSource == QD_OBJECT_INVALID ? l_vSource : Vector{0.0f, 0.0f, 0.0f};
    l_pSource->ApplyVisualEffect(l_nEffect, l_fDuration == 0.0f ? 1 : 0,
                                 l_pTarget != nullptr ? l_pTarget->m_idSelf : l_oidTarget, l_nSourceNode, l_nTargetNode,
                                 l_vAt.x, l_vAt.y, l_vAt.z);
    return 1;
}

int CQDCMessage::HandleFloatingStrRef()
{
    const uint32_t l_oidObject = ReadObjectId();
    const uint32_t l_nStrRef = ReadDword(32);
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CQDGameObject* l_pGameObject = m_pApp->GetGameObject(l_oidObject);
    CQDCObject* l_pObject = l_pGameObject != nullptr ? l_pGameObject->AsClientObject() : nullptr;
    if (l_pObject == nullptr) {
        return 0;
    }
    CTavString l_sText;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
        CTlkFetchResult l_result;
        if (g_pTlkTable->Fetch(l_nStrRef, l_result) != 0) {
            l_sText = l_result.m_sText;
        }
    }
    const float l_afWhite[3] = {1.0f, 1.0f, 1.0f};
    l_pObject->AddFloatingText(l_sText, l_afWhite, CResRef(), 1);
    return 1;
}

int CQDCMessage::HandleLoadBarMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_control;
    if (IsReadOverflow()) {
        return 0;
    }
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    CQDLoadSaveRequest* l_pRecord = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
    switch (a_nMinor) {
    case 1: {
        const int32_t l_nKind = static_cast<int32_t>(ReadDword(32));
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (CPanelLoadScreen* l_pScreen = m_pApp->GetLoadScreen(); l_pScreen != nullptr && l_nKind == kSaveKind) {
            // The save's bar must not close the load screen of the load it interrupts.
            l_pInternal->m_bSaveUnderLoad = 1;
            l_pScreen->m_bClosesWhenFaded = 0;
            return 1;
        }
        if (ServerRunsHere() || l_pRecord == nullptr) {
            return 1;
        }
        if (l_nKind == kSaveKind) {
            m_pApp->AddFeedbackMessage(kFeedbackSaveStarted);
        }
        l_pRecord->m_bPending = 1;
        l_pRecord->m_nKind = l_nKind;
        l_pRecord->m_bStarted = 1;
        l_pRecord->m_nStepsDone = 0;
        l_pRecord->m_nStepCount = 0;
        l_pRecord->m_nFailureReason = 0;
        return 1;
    }
    case 2: {
        const int32_t l_nDone = static_cast<int32_t>(ReadDword(32));
        const int32_t l_nTotal = static_cast<int32_t>(ReadDword(32));
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (l_pInternal->m_bSaveUnderLoad != 0 || ServerRunsHere() || l_pRecord == nullptr) {
            return 1;
        }
        l_pRecord->m_nStepsDone = l_nDone;
        // A total of -1 means the server does not know it yet.
        if (l_nTotal != -1) {
            l_pRecord->m_nStepCount = l_nTotal;
        }
        return 1;
    }
    case 3: {
        const int32_t l_nKind = static_cast<int32_t>(ReadDword(32));
        const int32_t l_nEndCode = static_cast<int32_t>(ReadDword(4));
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (l_pInternal->m_bSaveUnderLoad != 0) {
            l_pInternal->m_bSaveUnderLoad = 0;
            if (CPanelLoadScreen* l_pScreen = m_pApp->GetLoadScreen()) {
                l_pScreen->m_bClosesWhenFaded = 1;
                // A fade that ended while the save held the screen runs a last moment, so that
                // its end closes the screen now.
                if (l_pScreen->IsOver()) {
                    l_pScreen->m_fRemaining = kLeastFadeLeft;
                }
            }
            return 1;
        }
        m_pApp->SetEndOfLoadCode(l_nEndCode);
        if (ServerRunsHere() || l_pRecord == nullptr) {
            return 1;
        }
        if (l_nKind == kSaveKind) {
            m_pApp->AddFeedbackMessage(kFeedbackSaveEnded);
        }
        l_pRecord->m_bFinished = 1;
        return 1;
    }
    default:
        return 0;
    }
}

int CQDCMessage::HandleCutsceneMessage(uint8_t a_nMinor)
{
    if (a_nMinor == 1) {
        const int32_t l_nMode = ReadBool();
        const int32_t l_nValue = ReadBool();
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        m_pApp->SetCutsceneMode(l_nMode, l_nValue);
        m_pApp->ClearTargetPicker();
        return 1;
    }
    CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
    if (a_nMinor < 3 || a_nMinor > 7 || l_pGui == nullptr) {
        return 1;
    }
    switch (a_nMinor) {
    case 3:
    case 4: {
        const float l_fSpeed = ReadFloat(1.0f, 32);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // 3 fades the black out (to clear), 4 fades it in.
        CPanelScreenFade* l_pFade = l_pGui->GetFadePanel();
        l_pFade->SetSpeed(l_fSpeed);
        l_pFade->StartFade(a_nMinor == 3 ? 1 : 0);
        return 1;
    }
    case 5:
        l_pGui->GetFadePanel()->StopFade();
        return 1;
    case 6:
        l_pGui->GetFadePanel()->ShowBlack();
        return 1;
    default: {
        const int32_t l_bHide = ReadBool();
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (l_bHide != 0) {
            l_pGui->HideForCutscene();
        } else {
            l_pGui->ShowAfterCutscene();
        }
        return 1;
    }
    }
}
