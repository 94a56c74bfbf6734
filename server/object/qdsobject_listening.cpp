// An object's expressions (numbered listen patterns) and the broadcast of spoken text to the
// objects that listen around the speaker.
#include <cstdint>

#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdslistenpattern.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsobject_listening {

// Stores an object's numbered patterns, matches spoken text against them and turns a match into a
// script event for the listener. BroadcastSpokenText runs on the speaker: it collects nearby ids
// from the area's sorted list, filters them by listening flag, distance and Hears, then asks each
// remaining listener for its first matching pattern and queues the event with the AI master. The
// captured text is read back from the matched record, so no other match on that listener may come
// between the two steps. Loading goes through SetExpression like any other caller, so a number
// read twice ends up with the later pattern.
constexpr uint32_t kExpressionStructId = 5;

void ListeningLog(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

CQDSObject* ListeningObjectById(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Whether the listener takes in what the speaker says, the distance check done.
bool Hears(CQDSObject* a_pListener, CQDSObject* a_pSpeaker, float a_fSquared)
{
    // A listener that is no creature has no perception entry or hearing range to ask, so the
    // broadcast's own distance check settles it.
    CQDSCreature* l_pListener = a_pListener->AsServerCreature();
    if (l_pListener == nullptr) {
        return true;
    }
    // Between two creatures the perception entry alone decides: without an entry, or without the
    // heard flag, the words are lost however close the speaker stands.
    if (a_pSpeaker->AsServerCreature() != nullptr) {
        const CQDSPerceptionEntry* l_pEntry = l_pListener->GetPerceptionEntry(a_pSpeaker->m_idSelf);
        return l_pEntry != nullptr && (l_pEntry->m_nFlags & CQDSPerceptionEntry::kHeard) != 0;
    }
    // Reached when a creature listens to something that is no creature. Squares are compared, so
    // no root is needed: a hearing range of 20 accepts a squared distance up to 400.
    const float l_fRange = l_pListener->GetHearingRange();
    return a_fSquared <= l_fRange * l_fRange;
}

}  // namespace qdsobject_listening

using namespace qdsobject_listening;

// The number is the key: a known number gets its pattern replaced, a new one gets a fresh record.
// The record joins the list before the pattern is set, so it stays there whatever SetPattern
// answers.
int32_t CQDSObject::SetExpression(int32_t a_nNumber, const CTavString& a_sPattern)
{
    CQDSListenPattern* l_pRecord = FindExpression(a_nNumber);
    if (l_pRecord == nullptr) {
        l_pRecord = new CQDSListenPattern;
        l_pRecord->m_nNumber = a_nNumber;
        m_lstExpressions.Add(l_pRecord);
    }
    return l_pRecord->SetPattern(a_sPattern);
}

CQDSListenPattern* CQDSObject::FindExpression(int32_t a_nNumber)
{
    for (int32_t i = 0; i < m_lstExpressions.num; ++i) {
        if (m_lstExpressions[i] != nullptr && m_lstExpressions[i]->m_nNumber == a_nNumber) {
            return m_lstExpressions[i];
        }
    }
    return nullptr;
}

// List order decides, not the size of the number: if 9 stands before 2 and both match, the answer
// is 9. No match gives -1.
int32_t CQDSObject::MatchExpression(const CTavString& a_sText)
{
    for (int32_t i = 0; i < m_lstExpressions.num; ++i) {
        if (m_lstExpressions[i] != nullptr && m_lstExpressions[i]->Match(a_sText, 1) == 1) {
            return m_lstExpressions[i]->m_nNumber;
        }
    }
    return -1;
}

CTavString CQDSObject::GetCapturedText(const CQDSListenPattern* a_pRecord, int32_t a_nIndex)
{
    return a_pRecord != nullptr ? a_pRecord->GetCapturedText(a_nIndex) : CTavString();
}

void CQDSObject::BroadcastSpokenText(const CTavString& a_sText, float a_fRange)
{
    CQDSArea* l_pArea = GetArea();
    CServerAIMaster* l_pMaster = GetServerTavApp() != nullptr ? GetServerTavApp()->GetServerAIMaster() : nullptr;
    if (l_pArea == nullptr || l_pMaster == nullptr) {
        return;
    }
    // Only x is bounded here. A speaker at x 30 with a range of 20 looks from 10 to 50; y and z
    // are left to the distance test further down.
    const float l_fLow = m_vPosition[0] - a_fRange;
    const float l_fHigh = m_vPosition[0] + a_fRange;
    const float l_fRangeSquared = a_fRange * a_fRange;
    // The area's list is sorted by x: start at the window around the speaker.
    const CTavArrayList<uint32_t>& r_objects = l_pArea->m_aGameObjects;
    int32_t l_nIndex = 0;
    if (!l_pArea->FindObjectIndex(l_fLow, l_nIndex)) {
        return;
    }
    // Copied: a listener's event is only queued here, but the list is not this function's.
    CTavArrayList<uint32_t> l_window;
    for (; l_nIndex < r_objects.num; ++l_nIndex) {
        CQDSObject* l_pObject = ListeningObjectById(r_objects[l_nIndex]);
        if (l_pObject == nullptr || l_pObject->m_vPosition[0] > l_fHigh) {
            break;
        }
        l_window.Add(r_objects[l_nIndex]);
    }
    for (int32_t k = 0; k < l_window.num; ++k) {
        // Ids, not pointers, were collected, so each one is resolved again here and skipped if it
        // no longer leads to an object. The speaker itself lies inside the window and is left out.
        CQDSObject* l_pListener = ListeningObjectById(l_window[k]);
        if (l_pListener == nullptr || l_pListener == this || l_pListener->m_bListening == 0) {
            continue;
        }
        // Distance counts height too: differences of 3, 4 and 12 sum to 169, which is just inside
        // a range of 13.
        float l_fSquared = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float l_fDelta = l_pListener->m_vPosition[i] - m_vPosition[i];
            l_fSquared += l_fDelta * l_fDelta;
        }
        // The distance test comes first because Hears relies on it, and Hears receives the same
        // squared value for its own range test.
        if (l_fSquared > l_fRangeSquared || !Hears(l_pListener, this, l_fSquared)) {
            continue;
        }
        const int32_t l_nNumber = l_pListener->MatchExpression(a_sText);
        if (l_nNumber == -1) {
            continue;
        }
        const CQDSListenPattern* l_pRecord = l_pListener->FindExpression(l_nNumber);
        // The count travels in integer 0 and includes entry 0 of the captured list, while the
        // strings start at 1. A count of 3 therefore sets strings 1 and 2.
        const int32_t l_nCount = l_pRecord != nullptr ? l_pRecord->m_lstCaptured.num : 0;
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 7;
        l_pEvent->SetInteger(0, l_nCount);
        l_pEvent->SetInteger(1, l_nNumber);
        for (int32_t i = 1; i < l_nCount; ++i) {
            l_pEvent->SetString(i, l_pRecord->m_lstCaptured[i]);
        }
        // A zero answer means the event was not queued, so it is still owned here and must be
        // deleted. Otherwise it belongs to the AI master and may not be touched again.
        if (l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, l_pListener->m_idSelf, QD_AI_EVENT_SCRIPT_EVENT,
                                          l_pEvent) == 0) {
            delete l_pEvent;
        }
    }
}

int CQDSObject::SaveExpressions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    // No list is written for an object without expressions. LoadExpressions takes a missing list
    // as success, so the empty state survives a save and a load.
    if (m_lstExpressions.num == 0) {
        return 1;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, "ExpressionList")) {
        return 0;
    }
    int l_bOk = 1;
    for (int32_t i = 0; i < m_lstExpressions.num; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, kExpressionStructId)) {
            return 0;
        }
        // A failed write turns the result to 0 but the remaining expressions are still written; a
        // list element that cannot be added ends the save at once.
        l_bOk &= a_pGFF->WriteFieldINT(&l_element, m_lstExpressions[i]->m_nNumber, "ExpressionId");
        l_bOk &= a_pGFF->WriteFieldCTavString(&l_element, m_lstExpressions[i]->m_sPattern, "ExpressionString");
    }
    return l_bOk;
}

int CQDSObject::LoadExpressions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "ExpressionList")) {
        return 1;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            // An element that cannot be fetched is skipped, and the rest of the list still loads.
            continue;
        }
        int32_t l_bFound = 0;
        const int32_t l_nNumber = a_pGFF->ReadFieldINT(&l_element, "ExpressionId", &l_bFound, 0);
        const CTavString l_sPattern = a_pGFF->ReadFieldCTavString(&l_element, "ExpressionString", &l_bFound);
        // Each pattern character may become a node: a file cannot make an object hold more than
        // a line's worth of them, nor more records than a script could sensibly number.
        if (l_sPattern.GetLength() > kMaxExpressionLength || (FindExpression(l_nNumber) == nullptr &&
                                                              m_lstExpressions.num >= kMaxExpressions)) {
            CTavString l_sLine;
            l_sLine.Format("Expression %d of object %08x not loaded: %d characters, %d expressions held\n", l_nNumber,
                           m_idSelf, l_sPattern.GetLength(), m_lstExpressions.num);
            ListeningLog(l_sLine);
            // Refusing one entry does not fail the load. A number already held is exempt from the
            // record limit, since it replaces a pattern and adds no record.
            continue;
        }
        SetExpression(l_nNumber, l_sPattern);
    }
    return 1;
}
