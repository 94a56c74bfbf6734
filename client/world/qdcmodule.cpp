#include "clientworld/qdcmodule.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdcmodule {

std::set<std::string>& EngineCameras()
{
    static std::set<std::string> s_cameras{"camera"};
    return s_cameras;
}

void WriteLogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// A server text that would become a file name but is no plain resource name.
void LogRefusedName(const char* a_pWhat, const CTavString& a_sName)
{
    CTavString l_sLine;
    l_sLine.Format("Module refused: %s name \"%s\" is not a resource name\n", a_pWhat, a_sName.CStr());
    WriteLogLine(l_sLine);
}

// An ObjectId and the length Dword of a String: the least an area entry takes of the byte area.
constexpr uint32_t kAreaEntryBytes = 8;
constexpr uint32_t kHakEntryBytes = 16;

}  // namespace qdcmodule

int HasEngineCamera(const CTavString& a_sName)
{
    return qdcmodule::EngineCameras().count(a_sName.CStr() != nullptr ? a_sName.CStr() : "") != 0 ? 1 : 0;
}

void RegisterEngineCamera(const CTavString& a_sName)
{
    qdcmodule::EngineCameras().insert(a_sName.CStr() != nullptr ? a_sName.CStr() : "");
}

void RemoveEngineCamera(const CTavString& a_sName)
{
    qdcmodule::EngineCameras().erase(a_sName.CStr() != nullptr ? a_sName.CStr() : "");
}

int CQDCModule::IsSafeResourceName(const CTavString& a_sName)
{
    const char* l_pText = a_sName.CStr();
    const int32_t l_nLength = a_sName.GetLength();
    if (l_pText == nullptr || l_nLength <= 0 || l_nLength > 16) {
        return 0;
    }
    for (int32_t i = 0; i < l_nLength; ++i) {
        const char c = l_pText[i];
        const bool l_bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!l_bOk) {
            return 0;
        }
    }
    return 1;
}

CTavString CQDCModule::GetAreaName(uint32_t a_oidArea) const
{
    for (const auto& r_entry : m_aAreas) {
        if (r_entry.first == a_oidArea) {
            return r_entry.second;
        }
    }
    return CTavString();
}

int CQDCModule::LoadFromMessage(CQDCMessage& a_message)
{
    using namespace qdcmodule;
    CQDClientApp* l_pApp = a_message.m_pApp;
    // Whatever fails from here takes back the area and the camera this load made.
    auto l_fail = [this](int a_nError) {
        SetCurrentArea(nullptr);
        m_bHasCamera = 0;
        return a_nError;
    };

    SetCurrentArea(new CQDCArea());
    if (m_bHasCamera == 0) {
        if (HasEngineCamera(CTavString("camera")) == 0) {
            return l_fail(kErrorNoAreaOrCamera);
        }
        m_bHasCamera = 1;
    }
    m_afCameraSetup[0] = 0.1f;
    m_afCameraSetup[1] = 45.0f;

    m_sResourceName = a_message.ReadString(32);
    CTavString l_sName;
    CResRef l_cSound;
    a_message.ReadStrRefOrString(l_sName, l_cSound);
    SetName(l_sName);
    m_nMinutesPerHour = a_message.ReadByte(8);
    m_sCustomTalkTable = a_message.ReadString(32);
    if (m_sCustomTalkTable.GetLength() == 0) {
        if (g_pTlkTable != nullptr) {
            g_pTlkTable->CloseCustomTable();
        }
    } else {
        if (IsSafeResourceName(m_sCustomTalkTable) == 0) {
            LogRefusedName("custom talk table", m_sCustomTalkTable);
            return l_fail(kErrorCustomTalkTable);
        }
        if (g_pTlkTable == nullptr || g_pTlkTable->OpenCustomTable(CTavString("TLK:") + m_sCustomTalkTable) == 0) {
            return l_fail(kErrorCustomTalkTable);
        }
    }

    const int l_bHosting = l_pApp != nullptr ? l_pApp->IsHostingAllowed() : 0;
    CTavString l_sModuleFile;
    if (g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer) {
        l_sModuleFile = a_message.ReadString(32);
        if (l_sModuleFile.GetLength() != 0 && l_bHosting == 0) {
            if (IsSafeResourceName(l_sModuleFile) == 0) {
                LogRefusedName("official module file", l_sModuleFile);
                return l_fail(kErrorModuleFile);
            }
            if (g_pTavResMan == nullptr ||
                g_pTavResMan->AddEncapsulatedResourceFile(CTavString("QDMFILES:") + l_sModuleFile) == 0) {
                return l_fail(kErrorModuleFile);
            }
            if (g_pRules != nullptr) {
                g_pRules->ReloadAll();
            }
        }
    }

    const uint32_t l_nHaks = a_message.ReadByte(8);
    if (l_nHaks * kHakEntryBytes > a_message.GetUnreadByteCount()) {
        return l_fail(kErrorMalformed);
    }
    std::vector<CTavString> l_haks;
    for (uint32_t i = 0; i < l_nHaks; ++i) {
        l_haks.push_back(a_message.ReadResRef(16).GetResRefStr());
    }
    m_cStartMovie = a_message.ReadResRef(16);
    if (a_message.IsReadOverflow()) {
        return l_fail(kErrorMalformed);
    }
    m_aHaks.insert(m_aHaks.end(), l_haks.begin(), l_haks.end());
    if (l_pApp != nullptr && l_pApp->GetWorldTimer() != nullptr) {
        l_pApp->GetWorldTimer()->SetMinutesPerHour(m_nMinutesPerHour);
    }

    if (l_bHosting == 0) {
        m_aMissingHaks.clear();
        for (auto l_it = m_aHaks.rbegin(); l_it != m_aHaks.rend(); ++l_it) {
            if (IsSafeResourceName(*l_it) == 0) {
                LogRefusedName("hak", *l_it);
                m_aMissingHaks.push_back(*l_it);
                continue;
            }
            if (g_pTavResMan == nullptr || g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:") + *l_it) == 0) {
                m_aMissingHaks.push_back(*l_it);
            }
        }
        if (!m_aMissingHaks.empty()) {
            return l_fail(kErrorHaksMissing);
        }
        if (g_pRules != nullptr) {
            g_pRules->ReloadAll();
        }
        m_bHaksLoaded = 1;
    }
    if (!m_aHaks.empty() || l_sModuleFile.GetLength() != 0) {
        ++m_nSoundSetRebuilds;
        CQDClientAppInternal* l_pInternal = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
        if (l_pInternal != nullptr && l_pInternal->m_pSoundSetTable != nullptr) {
            l_pInternal->m_pSoundSetTable->Reload();
        }
    }

    const uint32_t l_nAreas = a_message.ReadDword(32);
    if (static_cast<uint64_t>(l_nAreas) * kAreaEntryBytes > a_message.GetUnreadByteCount()) {
        return l_fail(kErrorMalformed);
    }
    std::vector<std::pair<uint32_t, CTavString>> l_areas;
    l_areas.reserve(l_nAreas);
    for (uint32_t i = 0; i < l_nAreas; ++i) {
        const uint32_t l_oidArea = a_message.ReadObjectId();
        l_areas.emplace_back(l_oidArea, a_message.ReadString(32));
    }
    m_aAreas = std::move(l_areas);
    m_nCampaign = a_message.ReadByte(8);
    const int32_t l_bFirst = a_message.ReadBool();
    const int32_t l_bSecond = a_message.ReadBool();
    if (l_pApp != nullptr) {
        l_pApp->SetLevelUpWords(l_bFirst, l_bSecond);
    }
    if (a_message.IsReadOverflow() || a_message.IsReadUnderflow()) {
        return l_fail(kErrorMalformed);
    }
    return 0;
}

namespace qdcmodule_camera {

// The client's shared camera limits: distance minimum and maximum, pitch minimum and maximum.
const float* SharedLimits()
{
    static const float s_afDefault[4] = {5.0f, 20.0f, 1.0f, 50.0f};
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->GetInternal() != nullptr ? l_pApp->GetInternal()->m_afSharedCameraLimits
                                                                 : s_afDefault;
}

}  // namespace qdcmodule_camera

void CQDCCameraControl::RunCommand(const char* a_pVerb, float a_fValue)
{
    CTavString l_sCommand;
    l_sCommand.Format("%s %f", a_pVerb, static_cast<double>(a_fValue));
    if (m_aCommands.size() >= kRecentCommands) {
        m_aCommands.erase(m_aCommands.begin());
    }
    m_aCommands.push_back(l_sCommand);
    const CTavString l_sVerb(a_pVerb);
    if (l_sVerb == "yaw") {
        m_fYaw = a_fValue;
        m_behavior.m_fFacing = a_fValue;
    } else if (l_sVerb == "dist") {
        m_fDistance = a_fValue;
        m_behavior.m_fDistance = a_fValue;
    } else if (l_sVerb == "pitch") {
        m_fPitch = a_fValue;
        m_behavior.m_fPitch = a_fValue;
    }
    m_bChanged = 1;
}

void CQDCModule::SetCameraGoal(float a_fDistance, float a_fFacing, float a_fPitch, int32_t a_nTransition)
{
    // The shared limits: distance minimum and maximum, pitch minimum and maximum.
    const float* l_pLimits = qdcmodule_camera::SharedLimits();
    m_cameraGoal.m_fDistance = std::clamp(a_fDistance, l_pLimits[0], std::max(l_pLimits[0], l_pLimits[1]));
    m_cameraGoal.m_fPitch = std::clamp(a_fPitch, l_pLimits[2], std::max(l_pLimits[2], l_pLimits[3]));
    m_cameraGoal.m_fFacing = a_fFacing;
    m_cameraGoal.m_nTransition = std::min(a_nTransition, 180);
    ++m_nCameraGoals;
}

void CQDCModule::SaveCamera(uint8_t a_nMode)
{
    m_bCameraSaved = 1;
    m_nSavedCameraMode = a_nMode;
    m_afSavedCamera[0] = m_camera.GetDistance();
    m_afSavedCamera[1] = m_camera.GetYaw();
    m_afSavedCamera[2] = m_camera.GetPitch();
}

int CQDCModule::RestoreCamera(uint8_t& r_nMode)
{
    if (m_bCameraSaved == 0) {
        return 0;
    }
    float l_fDistance = m_afSavedCamera[0];
    float l_fPitch = m_afSavedCamera[2];
    const bool l_bFixed = m_nSavedCameraMode == 2;
    if (m_nSavedCameraMode <= 2) {
        if (l_fDistance < 1.0f) {
            l_fDistance = l_bFixed ? 6.0f : 20.0f;
        }
        if (l_fPitch < 1.0f) {
            l_fPitch = l_bFixed ? 62.0f : 50.0f;
        }
    }
    r_nMode = m_nSavedCameraMode;
    m_camera.RunCommand("yaw", m_afSavedCamera[1]);
    m_camera.RunCommand("dist", l_fDistance);
    m_camera.RunCommand("pitch", l_fPitch);
    return 1;
}

void CQDCModule::SetDialogCamera(int32_t a_nMode, uint32_t a_oidTarget)
{
    if (a_nMode == m_nDialogCameraMode) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    if (a_nMode == 1 && l_pOptions != nullptr && l_pOptions->m_bDialogZoom != 0 && a_oidTarget != 0x7f000000) {
        m_nDialogCameraMode = 1;
        m_oidDialogCameraTarget = a_oidTarget;
        return;
    }
    m_nDialogCameraMode = a_nMode == 1 ? 0 : a_nMode;
    m_oidDialogCameraTarget = 0x7f000000;
}
