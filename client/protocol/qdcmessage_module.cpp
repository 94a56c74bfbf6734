// The module message (major 3) and the area message (major 4): the module announcement and the
// module changes, the area load behind its load screen and the changes to the area shown.
#include <algorithm>
#include <cmath>
#include <memory>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/panelareamap.h"
#include "clienthud/panelloadscreen.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelplayerlist.h"
#include "clientgui/panelok.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdcmessage_module {

// Both resource types serve QuotedFile alone, which turns them into the extension behind a file
// name in the error panels.
constexpr uint16_t kResTypeHak = 2061;
constexpr uint16_t kResTypeTalkTable = 2018;
// String reference of the description the load screen gets once its fade has run.
constexpr uint32_t kLoadingDescription = 68655;
// Rows 0 and 1 of the load screen table are not drawn at random.
constexpr int32_t kFirstDrawnLoadScreen = 2;
// In seconds, the floor of one fade step. A thousand passes therefore add up to at least one
// second of fade, whatever the clock reports.
constexpr float kMinimumFadePass = 0.001f;

// Done callback of the error panel. The context must be the CQDClientApp handed to
// SetDoneCallback, because it is cast back without a check. The game ends when the panel is done,
// not when it opens, so the player can read the reason first.
void EndGameOnClose(CPanel* /*a_pPanel*/, uint32_t /*a_nResult*/, void* a_pContext)
{
    static_cast<CQDClientApp*>(a_pContext)->EndGame();
}

// Without a resource base the extension is empty, and a file name built from it ends in a bare
// dot.
CTavString Extension(uint16_t a_nType)
{
    return g_pTavBase != nullptr ? g_pTavBase->GetResourceExtension(a_nType) : CTavString();
}

// Looks the reference up after setting the talk table's gender to 0, a setting that stays on the
// shared table after the call. A missing table and a failed fetch both give an empty text, so
// callers show a panel without words rather than fail.
CTavString TalkText(uint32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
        if (g_pTlkTable->Fetch(a_nStrRef, l_result) != 0) {
            return l_result.m_sText;
        }
    }
    return CTavString();
}

// A line break and "name.extension" between double quotes.
CTavString QuotedFile(const CTavString& a_sName, uint16_t a_nType)
{
    CTavString l_sFile;
    l_sFile.Format("%s.%s", a_sName.CStr(), Extension(a_nType).CStr());
    return CTavString("\n\"") + l_sFile + CTavString("\"");
}

// Null while the rules or their arrays are not there, so the caller must test it. The table stays
// owned by the arrays.
C2DA* LoadScreenTable()
{
    return g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr
               ? g_pRules->GetTwoDimArrays()->m_pLoadscreens.get()
               : nullptr;
}

// A borrowed pointer that may be null. The handlers fetch and test it anew at each use instead of
// holding it over a longer stretch.
CGuiMan* GuiMan()
{
    return GetClientProgram().m_pGuiMan.get();
}

}  // namespace qdcmessage_module

// Forwards to GetUnreadBytes, which gives 0 once the read position is at or past the end.
uint32_t CQDCMessage::GetUnreadByteCount() const
{
    return GetUnreadBytes();
}

// Routes by the minor number; an already overflowed buffer and an unknown minor both give 0.
// Minors 11 and 12 set and clear the link flag that HandleModuleBackToCharacters reads for minor
// 8, so the order in which the server sends them decides whether a panel appears there.
int CQDCMessage::HandleModuleMessage(uint8_t a_nMinor)
{
    if (IsReadOverflow()) {
        return 0;
    }
    switch (a_nMinor) {
    case 1:
        return HandleModuleAnnouncement();
    case 3:
        return HandleModuleTimeOfDay();
    case 6:
        m_pApp->CloseLoadGamePanel(1);
        return 1;
    case 8:
        return HandleModuleBackToCharacters();
    case 9:
        return HandleModulePause();
    case 10:
        return HandleModuleCharacterDownload();
    case 11:
        m_pApp->SetModuleMessageLink(1);
        return 1;
    case 12: {
        // The flag is cleared before the rest is read, so it changes even when the message turns
        // out malformed and the answer is 0.
        m_pApp->SetModuleMessageLink(0);
        const int32_t l_bAcknowledge = ReadBool();
        // The two tests together demand that the message ends exactly here: a message too short
        // overflows, and left-over data counts as an underflow.
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        if (l_bAcknowledge == 1) {
            SendModuleAcknowledge();
        }
        return 1;
    }
    case 13:
        return HandleModuleServerText();
    case 14: {
        const CTavString l_sMovie = ReadString(32);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // Requested before the name is judged, so a refused movie still takes the player back to
        // the menu, just without a movie. An empty name passes the check below and is handed on as
        // it is.
        m_pApp->RequestReturnToMainMenu(1);
        // The shell plays the movie by file name: only a plain resource name may become one.
        if (l_sMovie.GetLength() != 0 && CQDCModule::IsSafeResourceName(l_sMovie) == 0) {
            CTavString l_sLine;
            l_sLine.Format("End-game movie \"%s\" refused: not a resource name\n", l_sMovie.CStr());
            if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
                g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
            }
            // Overwrites a name set by an earlier message, which would otherwise stay in place
            // after the refusal.
            m_pApp->SetEndGameMovie(CTavString());
            return 1;
        }
        m_pApp->SetEndGameMovie(l_sMovie);
        return 1;
    }
    default:
        return 0;
    }
}

// Clears the game, then picks the panel by where the server runs. With a server in this process a
// panel is shown for a multiplayer game (mode 3) and none for a single-player one; without such a
// server it is mode 2. A set link flag suppresses the panel in both cases.
int CQDCMessage::HandleModuleBackToCharacters()
{
    m_pApp->ClearGame();
    if (g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr) {
        if (g_pAppManager->m_bMultiplayer && m_pApp->GetModuleMessageLink() == 0) {
            m_pApp->ShowPlayModulePanel(3);
        }
    } else if (m_pApp->GetModuleMessageLink() == 0) {
        m_pApp->ShowPlayModulePanel(2);
    }
    return 1;
}

// Loads the module from the message and answers with SendModuleLoaded. When the load fails it
// drops the unread rest, clears the names and the test flag of the module to be started, and opens
// an error panel whose closing ends the game; the answer is then 0.
int CQDCMessage::HandleModuleAnnouncement()
{
    using namespace qdcmessage_module;
    // Before the login is confirmed the announcement is swallowed: skipped to its end and reported
    // as handled, without a module being created from it.
    if (GetLoginConfirmed() == 0) {
        SkipToEnd();
        return 1;
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    // An existing module object is loaded again in place; a new one is made just when there is
    // none.
    if (l_pModule == nullptr) {
        l_pModule = m_pApp->CreateModule();
    }
    // A module that could not be created takes the no-area-or-camera error. The talk table branch
    // below dereferences the module, so that error must stay distinct from kErrorCustomTalkTable.
    const int l_nError = l_pModule != nullptr ? l_pModule->Load(*this)
                                              : CQDCModule::kErrorNoAreaOrCamera;
    if (l_nError == 0) {
        return SendModuleLoaded();
    }

    SkipToEnd();
    m_pApp->SetNewModuleName(CTavString());
    m_pApp->SetNewDMModuleName(CTavString());
    m_pApp->SetTestModule(0);
    std::vector<CTavString> l_missing;
    if (l_pModule != nullptr) {
        l_pModule->GetMissingHaks(l_missing);
    }
    std::unique_ptr<CPanelMessageBase> l_pPanel;
    // Missing haks win over the load's own error code: a non-empty list alone selects the
    // scrolling panel, with one quoted file name on a line for each hak.
    if (!l_missing.empty()) {
        CTavString l_sText = TalkText(CQDCModule::kErrorHaksMissing);
        for (const CTavString& r_sHak : l_missing) {
            l_sText = l_sText + QuotedFile(r_sHak, kResTypeHak);
        }
        l_pPanel = std::make_unique<CPanelOkScroll>(l_sText);
    } else if (l_nError == CQDCModule::kErrorCustomTalkTable) {
        l_pPanel = std::make_unique<CPanelOk>(TalkText(CQDCModule::kErrorCustomTalkTable) +
                                              QuotedFile(l_pModule->m_sCustomTalkTable, kResTypeTalkTable));
    } else {
        // The error codes double as string references, as the TalkText calls above show; here the
        // panel gets the number itself.
        l_pPanel = std::make_unique<CPanelOk>(static_cast<uint32_t>(l_nError));
    }
    l_pPanel->SetDoneCallback(&EndGameOnClose, m_pApp);
    // The old panel leaves the GUI before the assignment below lets go of it, so that the GUI is
    // not left with a pointer to a destroyed panel.
    if (m_pErrorPanel != nullptr) {
        if (CGuiMan* l_pGui = GuiMan()) {
            l_pGui->RemoveTopPanel(m_pErrorPanel.get());
        }
        // The panel it replaces goes without ending the game a second time.
        m_pErrorPanel->SetDoneCallback(nullptr, nullptr);
    }
    m_pErrorPanel = std::move(l_pPanel);
    if (CGuiMan* l_pGui = GuiMan()) {
        l_pGui->ShowMousePointer();
        m_pErrorPanel->OpenOnTop();
    } else {
        m_pErrorPanel->Open();
    }
    return 0;
}

// The current area is null when there is no module or the module has none. The load (minor 1)
// looks the area up for itself, and the other cases test the pointer before they use it. Minors 7,
// 8 and 9 also carry an area id: if it differs from the shown area's, they change nothing and
// still answer 1, so a message that arrives after an area change does not alter the new area.
int CQDCMessage::HandleAreaMessage(uint8_t a_nMinor)
{
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    switch (a_nMinor) {
    case 1:
        return HandleAreaLoad();
    case 2: {
        const uint16_t l_nEffect = ReadWord(16);
        const float l_fX = ReadFloat(1.0f, 32);
        const float l_fY = ReadFloat(1.0f, 32);
        const float l_fZ = ReadFloat(1.0f, 32);
        if (l_pArea == nullptr || IsReadOverflow()) {
            return 0;
        }
        l_pArea->AddVisualEffect(l_nEffect, l_fX, l_fY, l_fZ);
        return 1;
    }
    case 4: {
        const uint8_t l_nKind = ReadByte(8);
        const int32_t l_bOn = ReadBool();
        if (l_pArea == nullptr || IsReadOverflow()) {
            return 0;
        }
        // The weather kind matters just when the flag is set; stopping takes no kind.
        if (l_bOn != 0) {
            l_pArea->SetWeather(l_nKind);
        } else {
            l_pArea->StopWeather();
        }
        return 1;
    }
    case 5:
        return HandleAreaLights(l_pArea);
    case 6: {
        const int32_t l_bNight = ReadBool();
        const float l_fValue = ReadFloat(1.0f, 32);
        if (l_pArea != nullptr) {
            // The change runs as in an area with the cycle; the area keeps its own setting.
            const int32_t l_bCycle = l_pArea->m_bDayNightCycle;
            l_pArea->m_bDayNightCycle = 1;
            if (l_bNight != 0) {
                l_pArea->StartNight();
            } else {
                l_pArea->StartDay();
            }
            l_pArea->m_bDayNightCycle = l_bCycle;
            // The area was taken from the module, so a non-null area means l_pModule is valid too.
            // The cases below rely on the same.
            l_pModule->StartTimedTransition(l_fValue);
        }
        return 1;
    }
    case 7: {
        const int32_t l_nSkyBox = ReadInt(32);
        const uint32_t l_oidArea = ReadObjectId();
        if (l_pArea != nullptr && !IsReadOverflow() && l_pArea->m_idSelf == l_oidArea) {
            const int32_t l_bSkyboxes = AreSkyboxesEnabled();
            // The order is remove, change the number, create: the old box is taken down while
            // m_nSkyBox still names it. With skyboxes switched off in the options just the number
            // is stored.
            if (l_bSkyboxes != 0) {
                l_pArea->RemoveSkybox();
            }
            // Keeps the low 8 bits: 259 becomes 3.
            l_pArea->m_nSkyBox = static_cast<uint8_t>(l_nSkyBox & 0xff);
            if (l_bSkyboxes != 0) {
                l_pArea->CreateSkybox();
            }
        }
        return 1;
    }
    case 8: {
        const uint32_t l_nSun = ReadDword(32);
        const uint32_t l_nMoon = ReadDword(32);
        const uint32_t l_oidArea = ReadObjectId();
        if (l_pArea != nullptr && !IsReadOverflow() && l_pArea->m_idSelf == l_oidArea) {
            l_pArea->m_nSunFogColor = l_nSun;
            l_pArea->m_nMoonFogColor = l_nMoon;
            // Unpacks the colour from the lowest byte up and scales each part to the range 0 to 1.
            // The value 0x0080FF gives about 1.0 for the first part, 0.502 for the second and 0.0
            // for the third.
            auto l_split = [](uint32_t a_nColor, float* r_pRgb) {
                for (int i = 0; i < 3; ++i) {
                    r_pRgb[i] = static_cast<float>((a_nColor >> (8 * i)) & 0xff) * (1.0f / 255.0f);
                }
            };
            float l_afSun[3];
            float l_afMoon[3];
            l_split(l_nSun, l_afSun);
            l_split(l_nMoon, l_afMoon);
            bool l_bSun;
            // With the day and night cycle the module's time of day decides, and just the value 1
            // selects the sun colour. Without the cycle the area's own night flag decides.
            if (l_pArea->m_bDayNightCycle != 0) {
                l_bSun = l_pModule->m_nTimeOfDay == 1;
            } else {
                l_bSun = l_pArea->m_bIsNight == 0;
            }
            const float* l_pShown = l_bSun ? l_afSun : l_afMoon;
            // The area's present fog amount is passed along, its fraction cut off, so that the
            // command brings a new colour and no new amount.
            l_pArea->SetFogColorCommand(static_cast<int32_t>(l_pArea->m_fFogAmount), l_pShown[0], l_pShown[1],
                                        l_pShown[2]);
        }
        return 1;
    }
    case 9: {
        const uint8_t l_nSun = ReadByte(8);
        const uint8_t l_nMoon = ReadByte(8);
        const uint32_t l_oidArea = ReadObjectId();
        if (l_pArea != nullptr && !IsReadOverflow() && l_pArea->m_idSelf == l_oidArea) {
            l_pArea->m_nSunFogAmount = l_nSun;
            l_pArea->m_nMoonFogAmount = l_nMoon;
            l_pArea->SetFogAmountCommand(l_pModule->m_nTimeOfDay == 1 ? l_nSun : l_nMoon);
        }
        return 1;
    }
    case 10:
        // Read to move past it; the value is not used.
        ReadBool();
        if (l_pArea != nullptr && l_pArea->m_bHasScene != 0 && m_pApp->GetPlayerCreature() != nullptr) {
            l_pArea->ResetScene(0);
        }
        return 1;
    default:
        return 0;
    }
}

// Gives the raw option value, or 0 without options. Nonzero means on.
int32_t CQDCMessage::AreSkyboxesEnabled() const
{
    const CQDClientOptions* l_pOptions = m_pApp->GetOptions();
    return l_pOptions != nullptr ? l_pOptions->m_nSkyboxes : 0;
}

// Reads two lists, tiles with their light values and then placeables with an on or off flag. An
// entry is read in full before it is applied. An overflow ends the handler with the earlier
// entries applied but without the closing RelightScene. Without an area or its scene nothing is
// read and the answer is 0.
int CQDCMessage::HandleAreaLights(CQDCArea* a_pArea)
{
    if (a_pArea == nullptr || a_pArea->m_bHasScene == 0) {
        return 0;
    }
    const uint16_t l_nTiles = ReadWord(16);
    if (IsReadOverflow()) {
        return 0;
    }
    for (uint32_t i = 0; i < l_nTiles; ++i) {
        // The letter decides which pairs follow the coordinates: M the main lights, S the source
        // lights, B both, main first. An M entry is thus 5 bytes long and a B entry 7; another
        // letter means an entry of just 3 bytes.
        const char l_cKind = static_cast<char>(ReadChar(8));
        const uint8_t l_nColumn = ReadByte(8);
        const uint8_t l_nRow = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        const bool l_bMain = l_cKind == 'B' || l_cKind == 'M';
        const bool l_bSource = l_cKind == 'B' || l_cKind == 'S';
        uint8_t l_anMain[2] = {0, 0};
        uint8_t l_anSource[2] = {0, 0};
        if (l_bMain) {
            l_anMain[0] = ReadByte(8);
            l_anMain[1] = ReadByte(8);
        }
        if (l_bSource) {
            l_anSource[0] = ReadByte(8);
            l_anSource[1] = ReadByte(8);
        }
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCTile* l_pTile = a_pArea->GetTile(l_nColumn, l_nRow);
        // The light values are read before this test, so a tile the area does not have does not
        // shift the entries behind it.
        if (l_pTile == nullptr) {
            continue;
        }
        if (l_bMain) {
            l_pTile->SetMainLights(l_anMain[0], l_anMain[1]);
        }
        if (l_bSource) {
            l_pTile->SetSourceLights(l_anSource[0], l_anSource[1]);
        }
    }
    const uint16_t l_nPlaceables = ReadWord(16);
    if (IsReadOverflow()) {
        return 0;
    }
    for (uint32_t i = 0; i < l_nPlaceables; ++i) {
        const uint32_t l_oidPlaceable = ReadObjectId();
        const int32_t l_bOn = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        if (CQDCPlaceable* l_pPlaceable = m_pApp->GetClientPlaceable(l_oidPlaceable)) {
            if (l_bOn != 0) {
                l_pPlaceable->TurnLightOn();
            } else {
                l_pPlaceable->TurnLightOff();
            }
        }
    }
    // Done once for the whole message, after both lists, rather than at each changed light.
    a_pArea->RelightScene();
    return 1;
}

// Carries out the whole area change in one call: it clears the panels, picks the load screen's
// picture, runs the fade to its end, unloads the old content, loads the new into the same area
// object and places the player's creature. The reads must keep the message's order: load screen
// number, optional picture name, position, facing, movie flag, then what LoadArea reads.
int CQDCMessage::HandleAreaLoad()
{
    using namespace qdcmessage_module;
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // LoadArea is given the module's camera, so a module without one is refused like a missing
    // area, before a panel or object is touched.
    if (l_pArea == nullptr || l_pModule->HasCamera() == 0) {
        SkipToEnd();
        return 0;
    }
    CQDGuiInGame* l_pGuiInGame = m_pApp->GetGuiInGame();
    if (l_pGuiInGame != nullptr && l_pGuiInGame->GetDMChooser() != nullptr) {
        l_pGuiInGame->GetDMChooser()->RemoveEntry(l_pArea->m_idSelf);
    }
    if (CQDGameObjectArray* l_pObjects = m_pApp->GetGameObjectArray()) {
        // The area object itself stays the module's; only its entry under the id goes. A client
        // object that the server's area id happens to name keeps its entry: unlinked, nothing
        // would free it and later lookups would miss it.
        CQDGameObject* l_pEntry = nullptr;
        if (l_pObjects->GetGameObject(l_pArea->m_idSelf, l_pEntry) == CQDGameObjectArray::RESULT_OK &&
            l_pEntry != nullptr && l_pEntry->AsClientObject() == nullptr) {
            l_pObjects->Delete(l_pArea->m_idSelf, l_pEntry);
        }
    }
    if (l_pGuiInGame != nullptr) {
        l_pGuiInGame->HideAll();
    }
    if (CGuiMan* l_pGuiMan = GuiMan()) {
        l_pGuiMan->CancelTopPanels();
    }

    // The number has three readings: 1 means a picture name follows in the message, 0 asks for a
    // random draw, and another value is a row of the load screen table. A row outside the table
    // leaves the picture name empty.
    const int32_t l_nLoadScreen = ReadInt(32);
    CTavString l_sPicture;
    if (l_nLoadScreen == 1) {
        l_sPicture = ReadString(32);
    } else {
        C2DA* l_pTable = LoadScreenTable();
        const int32_t l_nRows = l_pTable != nullptr ? l_pTable->m_nNumRows : 0;
        int32_t l_nRow = l_nLoadScreen;
        if (l_nLoadScreen == 0 && l_nRows > kFirstDrawnLoadScreen) {
            // With 10 rows the remainder lies in 0 to 7 and the row in 2 to 9. The test above
            // keeps the divisor above zero; a table of two rows or fewer goes on with row 0.
            l_nRow = qdv::CrtRand() % (l_nRows - kFirstDrawnLoadScreen) + kFirstDrawnLoadScreen;
        }
        if (l_pTable != nullptr && l_nRow >= 0 && l_nRow < l_nRows) {
            l_pTable->GetCTavStringEntry(l_nRow, CTavString("BMPResRef"), l_sPicture);
        }
    }
    CPanelLoadScreen* l_pLoadScreen = m_pApp->ShowLoadScreen(2, l_sPicture, 1);
    l_pModule->UpdateCamera(1e-8f);
    l_pLoadScreen->StartFade(0.0f, 1.0f, 0.5f);
    if (CGuiMan* l_pGuiMan = GuiMan()) {
        l_pGuiMan->HideMousePointer();
        l_pGuiMan->SetClearColorCommand("0 0 0");
    }
    // The first pass counts from the world timer's last update.
    uint64_t l_nLast = qdv::os::MonotonicMicroseconds();
    if (const CQDWorldTimer* l_pTimer = m_pApp->GetWorldTimer()) {
        // Capped at the clock value itself, because the subtraction is unsigned and would wrap to
        // a huge number.
        l_nLast -= std::min(l_nLast, l_pTimer->GetMicrosecondsSinceUpdate());
    }
    // The handler does not return before the fade is over, so the rest of the message is read and
    // the area unloaded after that.
    while (!l_pLoadScreen->IsOver()) {
        const uint64_t l_nNow = qdv::os::MonotonicMicroseconds();
        // A pass takes at least a frame's drawing; a clock that stands still must not hold the
        // load for ever. The screen is in state 0 here: its fade's end does not close it.
        const float l_fSeconds = std::max(static_cast<float>(l_nNow - l_nLast) * 1e-6f, kMinimumFadePass);
        l_nLast = l_nNow;
        // The fade is stepped here, not over drawn loading frames: a loading frame from inside
        // this handler changes the in-process game's timing (the demo's cellar door is reached
        // before or after the goblin by chance then), which is not understood yet.
        l_pLoadScreen->RunFade(l_fSeconds);
    }
    l_pLoadScreen->ReattachModel();
    // Emptied before UnloadArea, so the list does not go on naming objects of the area that is
    // left.
    m_pApp->ClearPickObjects();
    l_pLoadScreen->m_sDescription = TalkText(kLoadingDescription);
    l_pLoadScreen->ChooseHint();
    l_pArea->UnloadArea();
    // Another area: the map chooses its frame and grid anew on its next update.
    CPanelAreaMap::AreaChangedFlag() = 1;

    // The old area is already unloaded when these values are read; an overflow here cannot bring
    // it back.
    const float l_fX = ReadFloat(1.0f, 32);
    const float l_fY = ReadFloat(1.0f, 32);
    const float l_fZ = ReadFloat(1.0f, 32);
    const float l_fFacing = ReadFloat(1.0f, 32);
    const int32_t l_bStartMovie = ReadBool();
    if (IsReadOverflow()) {
        SkipToEnd();
        return 0;
    }
    // LoadArea goes on reading this same message right behind the movie flag, so the number and
    // widths of the reads above must not change on their own.
    if (l_pArea->LoadArea(*this, l_pModule->GetCamera(), l_pLoadScreen) == 0) {
        SkipToEnd();
        // A failed load takes the screen down again, fading from 1 to 0, and answers 0.
        if (CPanelLoadScreen* l_pShown = m_pApp->GetLoadScreen()) {
            l_pShown->StartFade(1.0f, 0.0f, 0.5f);
            l_pShown->m_bWaitsForPlayer = 1;
            l_pShown->m_nState = 2;
        }
        if (CGuiMan* l_pGuiMan = GuiMan()) {
            l_pGuiMan->HideMousePointer();
        }
        m_pApp->HideLoadScreen();
        return 0;
    }
    // Writes straight into the screen's title, and comes after LoadArea so that it is the new
    // area's name.
    l_pArea->GetName(l_pLoadScreen->m_sTitle);
    l_pLoadScreen->m_bStartMovie = l_bStartMovie;
    // Without a player's creature the position is dropped and the load still counts as done.
    if (CQDCCreature* l_pCreature = m_pApp->GetPlayerCreature()) {
        const Vector l_vPosition = {l_fX, l_fY, l_fZ};
        l_pCreature->SetPosition(l_vPosition);
        // The path and last positions are set along with the position, and the path is emptied
        // below. A point left from the former area would otherwise still count in the creature's
        // movement.
        l_pCreature->m_vPathPosition = l_vPosition;
        l_pCreature->m_vLastPosition = l_vPosition;
        // The angle is in radians and 0 looks along +x; half of pi looks along +y.
        l_pCreature->SetOrientation({std::cos(l_fFacing), std::sin(l_fFacing), 0.0f});
        l_pCreature->SetPath(0, nullptr);
        // The player list shows the new area's player-versus-player setting.
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        if (l_pGui != nullptr && l_pGui->m_pPvpPanel != nullptr) {
            l_pGui->m_pPvpPanel->Refresh();
        }
    }
    return 1;
}
