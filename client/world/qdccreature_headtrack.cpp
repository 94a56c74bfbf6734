// While a creature stands or walks its head turns towards what matters near it: the object the
// server names, the one the player points at, someone talking to it or near it, or for a monster
// the nearest player's creature. The choice is made once a frame and handed to the engine's look-at
// on the body, within the arcs of the creature's appearance.
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "client/qdcplayer.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "tavbase/twoda.h"

namespace qdccreature_headtrack {

// These two arcs, in degrees, apply when the creature's appearance row gives no HEAD_ARC_H or
// HEAD_ARC_V.
constexpr float kDefaultArcH = 60.0f;
constexpr float kDefaultArcV = 30.0f;
constexpr const char* kDefaultHead = "head_g";
constexpr float kTurnRate = 0.25f;
// Turns the radians that acos returns into degrees, as 180 divided by pi.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr uint16_t kStanceBits = 0x3;
constexpr uint16_t kTalkingAnimation = 36;

const C2DA* Appearance()
{
    // The pointer is borrowed from the rules' tables and is null while the rules, their tables or
    // this table are absent, so each caller tests it.
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? l_pTables->m_pAppearance.get() : nullptr;
}

CQDCObject* ClientObject(uint32_t a_oidObject)
{
    // Null covers four cases alike: no client app, the invalid id, an id the client does not know,
    // and an object that is no client object.
    const CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

float Distance(const Vector& a_vFrom, const Vector& a_vTo)
{
    const float l_fDx = a_vTo.x - a_vFrom.x;
    const float l_fDy = a_vTo.y - a_vFrom.y;
    const float l_fDz = a_vTo.z - a_vFrom.z;
    return std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz);
}

CTavString HeadNode(uint16_t a_nAppearance)
{
    CTavString l_sNode;
    const C2DA* l_pTable = Appearance();
    // A missing table and a failed lookup both fall back to the default node, so the caller does
    // not have to handle an error.
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nAppearance, CTavString("HEAD_NAME"), l_sNode) == 0) {
        return CTavString(kDefaultHead);
    }
    return l_sNode;
}

}  // namespace qdccreature_headtrack

namespace qchead = qdccreature_headtrack;

void CQDCCreature::UpdateHeadTracking()
{
    // Both low bits must be set: a stance word of 0x7 passes, while 0x1 and 0x2 do not.
    const bool l_bStance = (m_nStanceWord & qchead::kStanceBits) == qchead::kStanceBits;
    // An animation that is not stationary passes. Of the stationary ones only 0 and the talking
    // animation do, so any other stationary animation ends the look.
    const bool l_bAnimation =
        IsStationaryAnimation(m_nAnimation) == 0 || m_nAnimation == 0 || m_nAnimation == qchead::kTalkingAnimation;
    if (!l_bStance || !l_bAnimation) {
        // The invalid id is the request to stop. The candidate slots keep their contents, since
        // the next frame that passes the tests above goes over them again.
        StartHeadTracking(QD_OBJECT_INVALID, 0.0f);
        return;
    }
    // The slots are ranked by index: the loop at the end takes the first one in view. Slot 1 is
    // not written in this method, only read and, if it names the creature itself, cleared.
    m_aoidHeadTracking[0] = m_oidStanceTarget;
    CQDClientApp* l_pApp = GetQDClientApp();

    // Someone who talks to the creature, or the nearest one who talks or shows a tag near it.
    if (m_oidTalkPartner != QD_OBJECT_INVALID) {
        // A talk partner takes the slot with no distance test here; StartHeadTracking applies the
        // range later.
        m_aoidHeadTracking[2] = m_oidTalkPartner;
    } else if (m_pArea != nullptr) {
        float l_fBest = kHeadTrackingRange;
        uint32_t l_oidBest = QD_OBJECT_INVALID;
        const CQDClientAIList* l_pList = l_pApp != nullptr ? l_pApp->GetAIList() : nullptr;
        for (const uint32_t l_oidObject :
             m_pArea->GetHeadTurnTargets(l_pList != nullptr ? l_pList->GetRunningPass() : 0)) {
            const CQDCObject* l_pObject = qchead::ClientObject(l_oidObject);
            if (l_pObject == nullptr || (l_pObject->m_bNameTagShown == 0 && l_pObject->m_bTalking == 0)) {
                continue;
            }
            const float l_fDistance = qchead::Distance(m_vPosition, l_pObject->m_vPosition);
            // The comparison is strict, so an object exactly at the range is not taken, and of two
            // equally near the first in the list stays.
            if (l_fDistance < l_fBest) {
                l_fBest = l_fDistance;
                l_oidBest = l_oidObject;
            }
        }
        // If the list holds the creature itself while it talks or shows its tag, its own distance
        // of zero wins and the slot is emptied, even when others talk nearby.
        m_aoidHeadTracking[2] = l_oidBest == m_idSelf ? QD_OBJECT_INVALID : l_oidBest;
    }

    // A monster watches the nearest player's creature that it perceives.
    if (l_pApp != nullptr && l_pApp->FindPlayerByServerId(m_idSelf) == nullptr) {
        float l_fBest = kPlayerTrackingRange;
        uint32_t l_oidBest = QD_OBJECT_INVALID;
        const CQDClientAppInternal* l_pInternal = l_pApp->GetInternal();
        if (l_pInternal != nullptr) {
            for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : l_pInternal->m_aPlayerList) {
                CQDCObject* l_pObject = qchead::ClientObject(r_pPlayer->m_nCreatureId);
                if (l_pObject == nullptr || l_pObject->m_pArea != m_pArea) {
                    continue;
                }
                if (l_pObject->AsClientCreature() != nullptr) {
                    // With no visibility records at all, no player's creature is watched.
                    if (l_pObject->m_bHidden != 0 || m_aVisibility.empty()) {
                        continue;
                    }
                    bool l_bUnperceived = false;
                    for (const CVisibilityEntry& r_record : m_aVisibility) {
                        // Only a record with both low bits clear rules the creature out. One that
                        // has no record in a list that is not empty still counts as perceived.
                        if (r_record.m_oidObject == l_pObject->m_idSelf && (r_record.m_nFlags & 0x3) == 0) {
                            l_bUnperceived = true;
                        }
                    }
                    if (l_bUnperceived) {
                        continue;
                    }
                }
                const float l_fDistance = qchead::Distance(m_vPosition, l_pObject->m_vPosition);
                if (l_fDistance < l_fBest) {
                    l_fBest = l_fDistance;
                    l_oidBest = l_pObject->m_idSelf;
                }
            }
        }
        m_aoidHeadTracking[3] = l_oidBest;
    }

    for (int i = 0; i < kHeadTrackingCandidates; ++i) {
        // Slots filled elsewhere may name the creature itself. Its offset would be zero and count
        // as in view, so it must be removed before the test below.
        if (m_aoidHeadTracking[i] == m_idSelf) {
            m_aoidHeadTracking[i] = QD_OBJECT_INVALID;
            continue;
        }
        const CQDCObject* l_pObject = qchead::ClientObject(m_aoidHeadTracking[i]);
        if (l_pObject == nullptr) {
            continue;
        }
        Vector l_vTo{l_pObject->m_vPosition.x - m_vPosition.x, l_pObject->m_vPosition.y - m_vPosition.y,
                     l_pObject->m_vPosition.z - m_vPosition.z};
        const float l_fLength = std::sqrt(l_vTo.x * l_vTo.x + l_vTo.y * l_vTo.y + l_vTo.z * l_vTo.z);
        // Two objects on the same spot count as in view, which also keeps the division below away
        // from a zero length.
        bool l_bInView = l_fLength < 0.0001f;
        if (!l_bInView) {
            float l_fCos =
                (l_vTo.x * m_vOrientation.x + l_vTo.y * m_vOrientation.y + l_vTo.z * m_vOrientation.z) / l_fLength;
            // Rounding can push the cosine just past 1 for a target straight ahead. acos would
            // then give NaN, the comparison would fail and the target would be dropped. With a
            // facing of (1, 0, 0) and an offset of (3, 3, 0) the length is about 4.243, the cosine
            // 0.707 and the angle 45 degrees.
            l_fCos = l_fCos > 1.0f ? 1.0f : (l_fCos < -1.0f ? -1.0f : l_fCos);
            l_bInView = std::acos(l_fCos) * qchead::kDegreesPerRadian <= kHeadTrackingCone;
        }
        if (l_bInView) {
            // The first candidate in view ends the search even if StartHeadTracking then finds it
            // too far away; later slots are not tried in its place.
            StartHeadTracking(l_pObject->m_idSelf, i == 3 ? kPlayerTrackingRange : kHeadTrackingRange);
            return;
        }
    }
    StartHeadTracking(QD_OBJECT_INVALID, 0.0f);
}

void CQDCCreature::StartHeadTracking(uint32_t a_oidTarget, float a_fLimit)
{
    // Asked every frame: a change that waits for its time is not built early for it.
    Gob* l_pBody = m_pAppearance != nullptr ? GetPartObject(kWholeModel, 0) : nullptr;
    if (l_pBody == nullptr) {
        return;
    }
    const C2DA* l_pTable = qchead::Appearance();
    int32_t l_bTracks = 0;
    if (l_pTable == nullptr || l_pTable->GetINTEntry(m_nAppearanceType, CTavString("HEADTRACK"), l_bTracks) == 0) {
        l_bTracks = 0;
    }
    // This branch also runs on frames when no look is in progress, so m_nLookAtStops counts stop
    // requests and not looks that ended.
    if (l_bTracks == 0 || a_oidTarget == QD_OBJECT_INVALID) {
        l_pBody->StopLookAt();
        ++m_nLookAtStops;
        m_oidLookTarget = QD_OBJECT_INVALID;
        return;
    }
    CQDCObject* l_pTarget = qchead::ClientObject(a_oidTarget);
    CQDCCreature* l_pTargetCreature = l_pTarget != nullptr ? l_pTarget->AsClientCreature() : nullptr;
    Gob* l_pTargetBody = l_pTargetCreature != nullptr ? l_pTargetCreature->GetPartObject(kWholeModel, 0)
                         : l_pTarget != nullptr       ? l_pTarget->GetPartObject(kWholeModel)
                                                      : nullptr;
    // A target body implies a target, so the distance can read l_pTarget. Returning here leaves
    // the body's look and m_oidLookTarget as the last request set them.
    if (l_pTargetBody == nullptr || qchead::Distance(m_vPosition, l_pTarget->m_vPosition) > a_fLimit) {
        return;
    }
    float l_fArcH = qchead::kDefaultArcH;
    float l_fArcV = qchead::kDefaultArcV;
    // The table cannot be null here, because l_bTracks is nonzero only after a successful read
    // from it.
    if (l_pTable->GetFLOATEntry(m_nAppearanceType, CTavString("HEAD_ARC_H"), l_fArcH) == 0) {
        l_fArcH = qchead::kDefaultArcH;
    }
    if (l_pTable->GetFLOATEntry(m_nAppearanceType, CTavString("HEAD_ARC_V"), l_fArcV) == 0) {
        l_fArcV = qchead::kDefaultArcV;
    }
    const CTavString l_sOwnNode = qchead::HeadNode(m_nAppearanceType);
    CTavString l_sTargetNode;
    if (CQDCCreature* l_pCreature = l_pTarget->AsClientCreature()) {
        l_sTargetNode = l_pCreature->m_pAppearance != nullptr ? qchead::HeadNode(l_pCreature->m_nAppearanceType)
                                                              : CTavString(qchead::kDefaultHead);
    } else if (l_pTarget->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) {
        // The first four characters of the model name are dropped and a suffix added: "plc_box"
        // has length 7, keeps its last 3 characters and gives "box_head".
        const CTavString l_sModel(static_cast<CQDCPlaceable*>(l_pTarget)->m_cModelName.GetResRefStr());
        l_sTargetNode = l_sModel.SubString(4, l_sModel.GetLength() - 4) + CTavString("_head");
    } else if (l_pTarget->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
        l_sTargetNode = CTavString(static_cast<CQDCDoor*>(l_pTarget)->m_cModelName.GetResRefStr()) + CTavString("impc");
    } else {
        l_sTargetNode = CTavString(l_pTargetBody->GetName());
    }
    l_pBody->LookAt(l_pTargetBody, l_sTargetNode.CStr(), l_sOwnNode.CStr(), l_fArcH, l_fArcV, qchead::kTurnRate,
                    a_fLimit);
    // Holds the same values that were just passed to the engine, so the two argument lists must
    // change together.
    m_lastLookAt =
        CLookAtRequest{l_pTargetBody, l_sTargetNode, l_sOwnNode, l_fArcH, l_fArcV, qchead::kTurnRate, a_fLimit};
    ++m_nLookAts;
    m_oidLookTarget = a_oidTarget;
}
