// Services of the client module besides the camera: the game master's sorted object list, the
// day phase applied to the current area, and the hak packs put back on top of the search order.
#include <new>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcambientsound.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdrules.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"

namespace qdcmodule_services_cpp {

// Hak names come from the server: only plain resource names may become an archive path.
bool IsPlainHakName(const CTavString& a_sName)
{
    const char* l_pText = a_sName.CStr();
    const int32_t l_nLength = a_sName.GetLength();
    if (l_pText == nullptr || l_nLength < 1 || l_nLength > 16) {
        return false;
    }
    for (int32_t i = 0; i < l_nLength; ++i) {
        const char c = l_pText[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

void LogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

}  // namespace qdcmodule_services_cpp

void CQDCModule::ResizeDMList(int32_t a_nCount)
{
    m_aDMList.reset();
    m_nDMListCount = 0;
    // The count comes from the server: a negative or oversized one leaves the list empty.
    if (a_nCount <= 0 || a_nCount > kMaxDMListEntries) {
        return;
    }
    m_aDMList.reset(new (std::nothrow) CQDCDMListEntry[static_cast<size_t>(a_nCount)]);
    m_nDMListCount = m_aDMList != nullptr ? a_nCount : 0;
}

int CQDCModule::InsertDMListEntry(uint32_t a_oidObject, const CTavString& a_sName, const CTavString& a_sText)
{
    // An unnamed record is not listed: the list is one shorter.
    if (a_sName.IsEmpty()) {
        if (m_nDMListCount > 0) {
            --m_nDMListCount;
        }
        return 0;
    }
    if (m_nDMListCount <= 0 || m_aDMList == nullptr) {
        return 0;
    }
    const CTavString l_sKey = a_sName.LowerCase();
    int32_t l_nAt = -1;
    for (int32_t i = 0; i < m_nDMListCount; ++i) {
        const CTavString& r_sName = m_aDMList[static_cast<size_t>(i)].m_sName;
        if (r_sName.IsEmpty() || r_sName.LowerCase() > l_sKey) {
            l_nAt = i;
            break;
        }
    }
    if (l_nAt < 0) {
        return 0;
    }
    for (int32_t i = m_nDMListCount - 1; i > l_nAt; --i) {
        if (!m_aDMList[static_cast<size_t>(i - 1)].m_sName.IsEmpty()) {
            m_aDMList[static_cast<size_t>(i)] = m_aDMList[static_cast<size_t>(i - 1)];
        }
    }
    CQDCDMListEntry& r_entry = m_aDMList[static_cast<size_t>(l_nAt)];
    r_entry.m_oidObject = a_oidObject;
    r_entry.m_sName = a_sName;
    r_entry.m_sText = a_sText;
    return 1;
}

void CQDCModule::SetTimeOfDay(uint8_t a_nPhase, uint32_t a_nMilliseconds, int32_t a_bForce)
{
    CQDCArea* l_pArea = m_pCurrentArea;
    const bool l_bCycle = l_pArea != nullptr && l_pArea->m_bDayNightCycle != 0;
    // 1. The lighting of the phase, every time.
    if (l_bCycle) {
        switch (a_nPhase) {
            case 1:
                l_pArea->SetDay();
                break;
            case 2:
                l_pArea->SetNight();
                break;
            case 3:
                l_pArea->SetNight();
                l_pArea->StartDawn();
                break;
            case 4:
                l_pArea->SetDay();
                l_pArea->StartDusk();
                break;
            default:
                break;
        }
    }
    // 2. Sky, object lights and sounds only on a change; a dawn or dusk brings its own sky.
    if (a_nPhase != m_nTimeOfDay || a_bForce != 0) {
        const bool l_bTransition = a_nPhase == 3 || a_nPhase == 4 || m_nTimeOfDay == 3 || m_nTimeOfDay == 4;
        if (l_bCycle && !l_bTransition) {
            if (a_nPhase == 1) {
                l_pArea->SelectSky(1);
            } else if (a_nPhase == 2) {
                l_pArea->SelectSky(3);
            }
        }
        m_nTimeOfDay = a_nPhase;
        if (l_pArea != nullptr) {
            l_pArea->UpdateShadowCasters();
            l_pArea->UpdateSoundObjectsForTime();
            l_pArea->GetAmbientSound()->UpdateDayNight();
        }
    }
    // 3. The module clock; the module frame adds each unpaused frame to it.
    m_fTransitionElapsed = static_cast<float>(a_nMilliseconds) * 0.001f;
    m_fTimeOfDayTransition = m_fTransitionElapsed;
    m_fSecondsPerHour = static_cast<float>(m_nMinutesPerHour) * 60.0f;
    m_fTransitionLength = m_fSecondsPerHour;
    m_bTimeOfDayForced = a_bForce;
    ++m_nTimeOfDayChanges;
}

int CQDCModule::ReapplyHakPacks()
{
    using namespace qdcmodule_services_cpp;
    if (m_aHaks.empty()) {
        return 1;
    }
    if (g_pTavResMan == nullptr) {
        return 0;
    }
    if (g_pRules != nullptr) {
        g_pRules->UnloadAll();
    }
    int l_nResult = 1;
    for (auto l_it = m_aHaks.rbegin(); l_it != m_aHaks.rend(); ++l_it) {
        if (!IsPlainHakName(*l_it)) {
            CTavString l_sLine;
            l_sLine.Format("Hak pack \"%.32s\" skipped: not a resource name\n", l_it->CStr() != nullptr ? l_it->CStr() : "");
            LogLine(l_sLine);
            continue;
        }
        const CTavString l_sArchive = CTavString("HAK:") + *l_it;
        // Adding an archive that is there already only rereads it in place: to rise above the
        // newer ones it has to leave first. One that was not loaded is not added now either.
        if (g_pTavResMan->RemoveEncapsulatedResourceFile(l_sArchive) == 0) {
            l_nResult = 0;
            break;
        }
        if (g_pTavResMan->AddEncapsulatedResourceFile(l_sArchive) == 0) {
            g_pTavResMan->RemoveEncapsulatedResourceFile(l_sArchive);
            l_nResult = 0;
            break;
        }
    }
    if (g_pRules != nullptr) {
        g_pRules->ReloadAll();
    }
    return l_nResult;
}
