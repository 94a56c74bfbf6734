/*
 * Sets up the module a server announces and takes it down again. Load reads one message from front
 * to back and on the way opens the talk table, the module file and the haks, so the order of its
 * reads is the order of the message. A failed step after the camera is made goes through FailLoad,
 * which removes the area, the camera and the haks added so far. The module owns its current area
 * and camera, and m_bHaksLoaded decides whether RemoveHaks has anything to undo. The camera
 * control at the end turns text verbs into camera values and keeps the latest commands.
 */
#include "clientworld/qdcmodule.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcsoundset.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/camera.h"
#include "lumarin/grass.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdcmodule {

void WriteLogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        // Flushing after each line keeps it in the file even if the client stops right afterwards.
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// A server text that would become a file name but is no plain resource name. The server's text is
// unbounded: the line keeps only its start.
void LogRefusedName(const char* a_pWhat, const CTavString& a_sName)
{
    CTavString l_sLine;
    l_sLine.Format("Module refused: %s name \"%.64s\" is not a resource name\n", a_pWhat,
                   a_sName.CStr() != nullptr ? a_sName.CStr() : "");
    WriteLogLine(l_sLine);
}

CTavString HakArchive(const CTavString& a_sHak)
{
    return CTavString("HAK:") + a_sHak;
}

void ReloadSoundSets()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCSoundSetTable* l_pTable = l_pApp != nullptr ? l_pApp->GetSoundSetTable() : nullptr;
    if (l_pTable != nullptr) {
        l_pTable->Reload();
    }
}

// An ObjectId and the length Dword of a String: the least an area entry takes of the byte area.
constexpr uint32_t kAreaEntryBytes = 8;
// Matches the 16 bytes ReadResRef takes for each hak, and lets Load check the count before it
// reads the list.
constexpr uint32_t kHakEntryBytes = 16;
constexpr int32_t kResourceNameLength = 16;

}  // namespace qdcmodule

CQDCModule::CQDCModule() : CQDGameObject(QD_OBJECT_TYPE_MODULE, QD_OBJECT_INVALID) {}

CQDCModule::~CQDCModule()
{
    m_sName = CTavString();
    if (m_pCurrentArea != nullptr) {
        // The area is unloaded before it is deleted, and it goes before the haks whose resources
        // it may be using.
        m_pCurrentArea->UnloadArea();
        delete m_pCurrentArea;
        m_pCurrentArea = nullptr;
    }
    DeleteCamera();
    RemoveHaks();
    m_aAreas.clear();
    m_selectionSet.Reset();
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->ClearCustomTokens();
    }
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetCheatsEnabled(0);
    }
}

void CQDCModule::SetCurrentArea(CQDCArea* a_pArea)
{
    // The module owns the area it is given. Without this test, setting the same area again would
    // delete it and keep a dangling pointer.
    if (a_pArea == m_pCurrentArea) {
        return;
    }
    if (m_pCurrentArea != nullptr) {
        m_pCurrentArea->UnloadArea();
        delete m_pCurrentArea;
    }
    m_pCurrentArea = a_pArea;
}

int CQDCModule::CreateCamera()
{
    // An existing camera is reused, so repeated calls do not pile up cameras. The near and far
    // planes are set each time.
    if (m_pEngineCamera == nullptr) {
        m_pEngineCamera = NewCamera("camera");
        if (m_pEngineCamera == nullptr) {
            return 0;
        }
    }
    m_pEngineCamera->SetNearFar(kCameraNear, kCameraFar);
    return 1;
}

void CQDCModule::DeleteCamera()
{
    delete m_pEngineCamera;
    m_pEngineCamera = nullptr;
}

void CQDCModule::RemoveHaks()
{
    // A client that shares its server's resources never sets this flag, so the server's archives
    // stay in place.
    if (m_bHaksLoaded == 0) {
        return;
    }
    if (!m_aHaks.empty()) {
        // The tables read from the haks go before their archives do, and come back from what stays.
        if (g_pRules != nullptr) {
            g_pRules->UnloadAll();
        }
        if (g_pTavResMan != nullptr) {
            for (const CTavString& r_sHak : m_aHaks) {
                g_pTavResMan->RemoveEncapsulatedResourceFile(qdcmodule::HakArchive(r_sHak));
            }
        }
        if (g_pRules != nullptr) {
            g_pRules->ReloadAll();
        }
        qdcmodule::ReloadSoundSets();
    }
    m_bHaksLoaded = 0;
}

// Undoes a partly done Load and hands the error code back, so that the caller can return it
// directly. With m_bHaksLoaded set, RemoveHaks takes the archives out and reloads the rules.
// Otherwise only the archives listed in a_aAdded are removed.
int CQDCModule::FailLoad(int a_nError, const std::vector<CTavString>& a_aAdded)
{
    DeleteCamera();
    SetCurrentArea(nullptr);
    if (m_bHaksLoaded != 0) {
        RemoveHaks();
    } else if (g_pTavResMan != nullptr) {
        // Haks added before one failed to open: the rules never saw them.
        for (const CTavString& r_sHak : a_aAdded) {
            g_pTavResMan->RemoveEncapsulatedResourceFile(qdcmodule::HakArchive(r_sHak));
        }
    }
    return a_nError;
}

// Accepts 1 to 16 letters, digits, underscores and hyphens. "my_hak-1" passes, while "../x" fails
// at the first dot. Load puts these texts behind a prefix such as "HAK:" to name a file, so
// separators, dots and colons must not get through. Empty text fails too, so a caller for whom it
// is allowed tests for it first.
int CQDCModule::IsSafeResourceName(const CTavString& a_sName)
{
    const char* l_pText = a_sName.CStr();
    const int32_t l_nLength = a_sName.GetLength();
    if (l_pText == nullptr || l_nLength <= 0 || l_nLength > qdcmodule::kResourceNameLength) {
        return 0;
    }
    for (int32_t i = 0; i < l_nLength; ++i) {
        const char c = l_pText[i];
        const bool l_bOk =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!l_bOk) {
            return 0;
        }
    }
    return 1;
}

// An unknown id gives an empty text. If an id occurs twice, the first entry counts.
CTavString CQDCModule::GetAreaName(uint32_t a_oidArea) const
{
    for (const auto& r_entry : m_aAreas) {
        if (r_entry.first == a_oidArea) {
            return r_entry.second;
        }
    }
    return CTavString();
}

int CQDCModule::Load()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // Without a message there is nothing to read, which is reported like a malformed one.
    if (l_pMessage == nullptr) {
        return kErrorMalformed;
    }
    return Load(*l_pMessage);
}

// Returns 0 on success and an error code otherwise. Each read moves on through the message, so a
// read that is left out or moved shifts everything after it.
int CQDCModule::Load(CQDCMessage& a_message)
{
    using namespace qdcmodule;
    CQDClientApp* l_pApp = a_message.m_pApp;
    std::vector<CTavString> l_added;

    // A module announced again starts from nothing: the first one's area and haks go first, so
    // that neither is lost nor doubled.
    SetCurrentArea(nullptr);
    RemoveHaks();
    m_aHaks.clear();

    m_pCurrentArea = new CQDCArea();
    if (CreateCamera() == 0) {
        SetCurrentArea(nullptr);
        return kErrorNoAreaOrCamera;
    }

    m_sResourceName = a_message.ReadString(32);
    CTavString l_sName;
    CResRef l_cSound;
    a_message.ReadStrRefOrString(l_sName, l_cSound);
    SetName(l_sName);
    m_nMinutesPerHour = a_message.ReadByte(8);
    m_sCustomTalkTable = a_message.ReadString(32);
    if (m_sCustomTalkTable.GetLength() == 0) {
        if (g_pTlkTable != nullptr) {
            // A module without a custom table closes the one that may still be open, so that its
            // texts do not carry over.
            g_pTlkTable->CloseCustomTable();
        }
    } else {
        if (IsSafeResourceName(m_sCustomTalkTable) == 0) {
            LogRefusedName("custom talk table", m_sCustomTalkTable);
            return FailLoad(kErrorCustomTalkTable, l_added);
        }
        if (g_pTlkTable == nullptr || g_pTlkTable->OpenCustomTable(CTavString("TLK:") + m_sCustomTalkTable) == 0) {
            return FailLoad(kErrorCustomTalkTable, l_added);
        }
    }

    // A client whose game server runs in its own process shares that server's resources: the
    // server has added the module's files already.
    const int l_bLocal = l_pApp != nullptr ? l_pApp->IsHostingAllowed() : 0;
    CTavString l_sModuleFile;
    if (g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer) {
        // The name is read even when the client shares the server's resources and will not use it,
        // because the fields behind it follow in the message.
        l_sModuleFile = a_message.ReadString(32);
        if (l_sModuleFile.GetLength() != 0 && l_bLocal == 0) {
            if (IsSafeResourceName(l_sModuleFile) == 0) {
                LogRefusedName("official module file", l_sModuleFile);
                return FailLoad(kErrorModuleFile, l_added);
            }
            if (g_pTavResMan == nullptr ||
                g_pTavResMan->AddEncapsulatedResourceFile(CTavString("QDMFILES:") + l_sModuleFile) == 0) {
                return FailLoad(kErrorModuleFile, l_added);
            }
            if (g_pRules != nullptr) {
                g_pRules->ReloadAll();
            }
        }
    }

    const uint32_t l_nHaks = a_message.ReadByte(8);
    // The count is checked against what is left before anything is read: 3 haks need 48 bytes.
    if (l_nHaks * kHakEntryBytes > a_message.GetUnreadByteCount()) {
        return FailLoad(kErrorMalformed, l_added);
    }
    for (uint32_t i = 0; i < l_nHaks; ++i) {
        m_aHaks.push_back(a_message.ReadResRef(16).GetResRefStr());
    }
    m_cStartMovie = a_message.ReadResRef(16);
    // Tested before the first hak is added, so that a cut-off message does not bring in archives
    // by half-read names.
    if (a_message.IsReadOverflow()) {
        return FailLoad(kErrorMalformed, l_added);
    }
    if (l_pApp != nullptr && l_pApp->GetWorldTimer() != nullptr) {
        l_pApp->GetWorldTimer()->SetMinutesPerHour(m_nMinutesPerHour);
    }

    // Stays 0 until every hak is open and the rules are reloaded. A failure in between makes
    // FailLoad remove just the archives in l_added.
    m_bHaksLoaded = 0;
    if (l_bLocal == 0) {
        m_aMissingHaks.clear();
        // Archives added later are searched first: the first hak of the list is added last.
        for (auto l_it = m_aHaks.rbegin(); l_it != m_aHaks.rend(); ++l_it) {
            if (IsSafeResourceName(*l_it) == 0) {
                LogRefusedName("hak", *l_it);
                // The loop goes on after a miss, so m_aMissingHaks ends up with all the haks that
                // are lacking and not just the first.
                m_aMissingHaks.push_back(*l_it);
                continue;
            }
            if (g_pTavResMan == nullptr || g_pTavResMan->AddEncapsulatedResourceFile(HakArchive(*l_it)) == 0) {
                m_aMissingHaks.push_back(*l_it);
                continue;
            }
            l_added.push_back(*l_it);
        }
        if (!m_aMissingHaks.empty()) {
            return FailLoad(kErrorHaksMissing, l_added);
        }
        if (g_pRules != nullptr) {
            g_pRules->ReloadAll();
        }
        m_bHaksLoaded = 1;
    }
    // Also done when the client shares the server's resources: it adds no archives itself, but the
    // sound sets still have to be read with the module's files in place.
    if (!m_aHaks.empty() || l_sModuleFile.GetLength() != 0) {
        ++m_nSoundSetRebuilds;
        ReloadSoundSets();
    }

    const uint32_t l_nAreas = a_message.ReadDword(32);
    // Widened to 64 bits because the product could wrap: 536870912 areas times 8 is 2 to the power
    // of 32, which would be 0 in 32 bits and pass. The check also bounds the reserve below.
    if (static_cast<uint64_t>(l_nAreas) * kAreaEntryBytes > a_message.GetUnreadByteCount()) {
        return FailLoad(kErrorMalformed, l_added);
    }
    std::vector<std::pair<uint32_t, CTavString>> l_areas;
    l_areas.reserve(l_nAreas);
    for (uint32_t i = 0; i < l_nAreas; ++i) {
        // The id is read in a statement of its own because C++ does not fix the order in which
        // function arguments are evaluated. Both reads inside one call could swap the id and the
        // name.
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
        return FailLoad(kErrorMalformed, l_added);
    }
    // The grass of the module's areas grows out to the player's chosen (squared) distance.
    if (const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr) {
        SetGrassRange(l_pOptions->GetGrassFarDistance());
    }
    return 0;
}

// Records the command as text, such as "yaw 90.000000", and sets the value both here and in
// m_behavior, which must agree. An unknown verb changes no value but is still recorded and still
// sets m_bChanged.
void CQDCCameraControl::RunCommand(const char* a_pVerb, float a_fValue)
{
    CTavString l_sCommand;
    l_sCommand.Format("%s %f", a_pVerb, static_cast<double>(a_fValue));
    // The oldest command is dropped before the new one is added, so the list does not grow past
    // kRecentCommands.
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
