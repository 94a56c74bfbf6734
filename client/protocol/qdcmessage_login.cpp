// The pre-game messages of the server: Login (major 2), CharList (major 17) and the character files
// it hands back (Character_Download, major 43, and the Module message's vault download).
#include <algorithm>
#include <iterator>
#include <memory>

#include "client/qdccreaturestats.h"
#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/panelcharversion.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/panelmessage.h"
#include "gamerules/qdfeedbackmessage.h"
#include "net/qdmessagemajors.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_login {

constexpr uint32_t kRefusalFooterStrRef = 66168;
constexpr uint16_t kFeedbackCharacterSaved = 216;
constexpr uint16_t kFeedbackCharacterNotSaved = 217;
// The fewest bytes a character list entry takes: two empty texts (a Bool and a 32-bit length each,
// the Bools in the bit area), two resource names, the login minor, the portrait id and the class count.
constexpr uint32_t kMinimumEntryBytes = 4 + 4 + 16 + 1 + 2 + 16 + 1;
constexpr uint32_t kClassEntryBytes = 5;

CTavString TalkText(uint32_t a_nStrRef)
{
    CTavString l_sText;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
        CTlkFetchResult l_result;
        if (g_pTlkTable->Fetch(a_nStrRef, l_result) != 0) {
            l_sText = l_result.m_sText;
        }
    }
    return l_sText;
}

// The server sends the player back to the character choice: the selection panel that stands, or a
// new one, lets the player choose and play again.
CPanelPlayModule* ChooseAgain(CQDClientApp* a_pApp, int32_t a_nBackDestination)
{
    CPanelPlayModule* l_pPanel = a_pApp->GetPlayModulePanel();
    if (l_pPanel == nullptr) {
        a_pApp->ShowPlayModulePanel(a_nBackDestination);
        l_pPanel = a_pApp->GetPlayModulePanel();
    }
    if (l_pPanel != nullptr) {
        l_pPanel->SetPlayAllowed(1);
    }
    return l_pPanel;
}

}  // namespace qdcmessage_login

int CQDCMessage::HandleLoginMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_login;
    if (IsReadOverflow()) {
        return 0;
    }
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    CQDCPreGame& r_preGame = l_pInternal->m_preGame;
    switch (a_nMinor) {
    case 5: {
        if (IsReadUnderflow()) {
            return 0;
        }
        SetLoginConfirmed(1);
        if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame()) {
            l_pGui->CloseGamePanels();
            l_pGui->HideAll();
        }
        if (CGuiMan* l_pGuiMan = GetClientProgram().m_pGuiMan.get()) {
            l_pGuiMan->HideMousePointer();
        }
        return 1;
    }
    case 6:
        return IsReadUnderflow() ? 0 : 1;
    case 10: {
        CQDCCharacterVersion l_version;
        const uint8_t l_nCount = ReadByte(8);
        if (static_cast<uint32_t>(l_nCount) * kClassEntryBytes > GetUnreadBytes()) {
            SkipToEnd();
            ReadByte(8);
            return 0;
        }
        // The panel lists eight classes; pairs beyond them are read and dropped.
        for (uint8_t i = 0; i < l_nCount; ++i) {
            const int32_t l_nClass = ReadInt(32);
            const uint8_t l_nLevel = ReadByte(8);
            if (i < CQDCCharacterVersion::kClassRoom) {
                l_version.m_anClasses[i] = l_nClass;
                l_version.m_anLevels[i] = l_nLevel;
            }
        }
        l_version.m_nCount = l_nCount < CQDCCharacterVersion::kClassRoom ? l_nCount : CQDCCharacterVersion::kClassRoom;
        l_version.m_nValue = ReadDword(32);
        if (IsReadOverflow()) {
            return 0;
        }
        l_version.m_bShown = 1;
        r_preGame.m_characterVersion = l_version;
        // The two versions side by side, the server's first: the server waits for the player's
        // choice, also when no selection panel stands under it. A report that comes again fills
        // the panel that stands already.
        CPanelCharVersion* l_pVersion = CPanelCharVersion::Current();
        if (l_pVersion == nullptr) {
            l_pVersion = new CPanelCharVersion();
            l_pVersion->OpenOnTop();
        }
        l_pVersion->FillServerColumn(l_version.m_nCount, l_version.m_anClasses, l_version.m_anLevels,
                                     l_version.m_nValue);
        return 1;
    }
    case 12: {
        // The password the player gave for this server goes once; a second request finds it empty.
        const CTavString l_sPassword = l_pInternal->m_sServerText;
        if (l_sPassword.IsEmpty()) {
            return 1;
        }
        l_pInternal->m_sServerText = CTavString();
        return SendServerPassword(l_sPassword);
    }
    case 16:
        m_pApp->HideLoadScreen();
        ChooseAgain(m_pApp, CPanelPlayModule::kOriginLoadGame);
        r_preGame.m_bMayChoose = 1;
        return 1;
    case 18: {
        const uint32_t l_nStrRef = ReadDword(32);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        CPanelPlayModule* l_pPanel = ChooseAgain(m_pApp, CPanelPlayModule::kOriginServerList);
        if (l_pPanel != nullptr) {
            l_pPanel->Show();
            if (CPanelCharacterSheet* l_pSheet = l_pPanel->GetSheet()) {
                l_pSheet->Show();
            }
        }
        r_preGame.m_bMayChoose = 1;
        // A number the player's table has no words for still names the reason ("(text N)").
        r_preGame.m_sRefusal.Format("%s\n%s", CQDClientApp::EndingText(l_nStrRef).CStr(),
                                    TalkText(kRefusalFooterStrRef).CStr());
        // The popup deletes itself when it closes, which only a GUI manager's screen lets it do;
        // without one nothing would ever own it.
        if (GetClientProgram().m_pGuiMan != nullptr) {
            auto* l_pReason = new CPanelOk(r_preGame.m_sRefusal);
            l_pReason->OpenOnTop();
        }
        return 1;
    }
    default:
        return 0;
    }
}

int CQDCMessage::HandleCharListMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_login;
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCPreGame& r_preGame = m_pApp->GetInternal()->m_preGame;
    if (a_nMinor == 2) {
        const uint16_t l_nCount = ReadWord(16);
        if (IsReadOverflow()) {
            return 0;
        }
        if (static_cast<uint64_t>(l_nCount) * kMinimumEntryBytes > GetUnreadBytes()) {
            SkipToEnd();
            ReadByte(8);
            return 0;
        }
        r_preGame.m_aServerCharacters.clear();
        for (uint16_t i = 0; i < l_nCount; ++i) {
            CQDCServerCharacter l_entry;
            const CTavString l_sFirst = ReadLocText();
            const CTavString l_sLast = ReadLocText();
            l_entry.m_sDisplayName = l_sLast.IsEmpty() ? l_sFirst : l_sFirst + CTavString(" ") + l_sLast;
            l_entry.m_cCharacter = ReadResRef(16);
            const uint8_t l_nMinor = ReadByte(8);
            l_entry.m_nKind = l_nMinor == 2 ? 1 : l_nMinor == 14 ? 4 : l_nMinor == 17 ? 5 : l_nMinor;
            l_entry.m_nPortraitId = ReadWord(16);
            l_entry.m_cPortrait = ReadResRef(16);
            const uint8_t l_nClasses = ReadByte(8);
            if (static_cast<uint32_t>(l_nClasses) * kClassEntryBytes > GetUnreadBytes()) {
                SkipToEnd();
                ReadByte(8);
                break;
            }
            // The entry has room for ten classes; the pairs beyond are read to keep the message aligned.
            for (uint8_t j = 0; j < l_nClasses; ++j) {
                const int32_t l_nClass = ReadInt(32);
                const uint8_t l_nLevel = ReadByte(8);
                if (j < CQDCServerCharacter::kClassRoom) {
                    l_entry.m_anClasses[j] = static_cast<uint8_t>(l_nClass);
                    l_entry.m_anLevels[j] = l_nLevel;
                }
            }
            l_entry.m_nClassCount =
                l_nClasses < CQDCServerCharacter::kClassRoom ? l_nClasses : CQDCServerCharacter::kClassRoom;
            if (IsReadOverflow()) {
                break;
            }
            r_preGame.m_aServerCharacters.push_back(l_entry);
        }
        ++r_preGame.m_nCharacterListsReceived;
        // The server's characters join the selection panel's list, which is rebuilt after the last.
        if (CPanelPlayModule* l_pPanel = m_pApp->GetPlayModulePanel()) {
            for (size_t i = 0; i < r_preGame.m_aServerCharacters.size(); ++i) {
                const CQDCServerCharacter& r_entry = r_preGame.m_aServerCharacters[i];
                CharacterServerDescription l_description;
                l_description.m_nPortraitId = r_entry.m_nPortraitId;
                l_description.m_cPortrait = r_entry.m_cPortrait;
                l_description.m_nClassCount = r_entry.m_nClassCount;
                std::copy(std::begin(r_entry.m_anClasses), std::end(r_entry.m_anClasses), l_description.m_anClasses);
                std::copy(std::begin(r_entry.m_anLevels), std::end(r_entry.m_anLevels), l_description.m_anLevels);
                l_pPanel->AddServerCharacter(r_entry.m_nKind, r_entry.m_sDisplayName, r_entry.m_cCharacter, l_description,
                                             i + 1 == r_preGame.m_aServerCharacters.size() ? 1 : 0);
            }
        }
        return 0;
    }
    if (a_nMinor != 4) {
        return 0;
    }
    const uint8_t l_nKind = ReadByte(8);
    const CResRef l_cCharacter = ReadResRef(16);
    const uint32_t l_nLength = ReadDword(32);
    if (IsReadOverflow()) {
        return 0;
    }
    // A length beyond the message: no bytes to hand out, and nothing is written.
    if (l_nLength > GetUnreadBytes()) {
        SkipToEnd();
        ReadByte(8);
        return 0;
    }
    const uint8_t* l_pBytes = ReadBytes(l_nLength);
    if (IsReadOverflow() || (l_pBytes == nullptr && l_nLength != 0) || g_pTavResMan == nullptr) {
        return 0;
    }
    // The character is read straight from the message: no file under a fixed name that another
    // process could place or replace first.
    auto l_pStats = std::make_unique<CQDCCreatureStats>();
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        CTavString l_sFileType;
        CTavString l_sVersion;
        if (l_nLength == 0 || l_gff.LoadFromMemory(l_pBytes, l_nLength) == 0) {
            return 0;
        }
        l_gff.GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
        if (l_sFileType != "BIC " || l_gff.GetTopLevelStruct(&l_top) == 0) {
            return 0;
        }
        l_pStats->ReadGff(&l_gff, &l_top);
    }
    // The selection panel keeps the sheet for the next time the character is selected.
    if (CPanelPlayModule* l_pPanel = m_pApp->GetPlayModulePanel()) {
        l_pPanel->StoreCharacterSheet(l_nKind, l_cCharacter, std::make_unique<CQDCCreatureStats>(*l_pStats));
    }
    r_preGame.m_nShownKind = l_nKind;
    r_preGame.m_cShownCharacter = l_cCharacter;
    r_preGame.m_pShownStats = std::move(l_pStats);
    return 1;
}

int CQDCMessage::HandleCharacterDownloadMessage(uint8_t a_nMinor)
{
    if (IsReadOverflow()) {
        return 0;
    }
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    if (a_nMinor == 2) {
        ReadLocText();
        ReadLocText();
        const uint32_t l_nLength = ReadDword(32);
        if (IsReadOverflow() || l_nLength > GetUnreadBytes()) {
            SkipToEnd();
            ReadByte(8);
            return 0;
        }
        const uint8_t* l_pBytes = ReadBytes(l_nLength);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        l_pInternal->SetPendingData(l_nLength, l_pBytes != nullptr ? l_pBytes : reinterpret_cast<const uint8_t*>(""),
                                    0);
        return 1;
    }
    if (a_nMinor == 3) {
        const CTavString l_sName = ReadString(32);
        const int32_t l_bValue = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        l_pInternal->SetPendingData(static_cast<uint32_t>(l_sName.GetLength()),
                                    reinterpret_cast<const uint8_t*>(l_sName.CStr()), static_cast<uint32_t>(l_bValue));
        return 1;
    }
    return 0;
}

int CQDCMessage::HandleModuleCharacterDownload()
{
    using namespace qdcmessage_login;
    const CTavString l_sFirst = ReadLocText();
    const CTavString l_sLast = ReadLocText();
    const uint32_t l_nLength = ReadDword(32);
    const uint8_t* l_pBytes = nullptr;
    if (!IsReadOverflow()) {
        if (l_nLength > GetUnreadBytes()) {
            SkipToEnd();
            ReadByte(8);
        } else {
            l_pBytes = ReadBytes(l_nLength);
        }
    }
    // A file the client did not ask for never reaches the vault.
    const int32_t l_bRequested = m_bCharacterDownloadRequested;
    m_bCharacterDownloadRequested = 0;
    int l_bSaved = 0;
    if (l_bRequested != 0 && m_pApp->GetClientCreature(m_pApp->GetPlayerCreatureId()) != nullptr &&
        !IsReadOverflow() && !IsReadUnderflow() && (l_pBytes != nullptr || l_nLength == 0)) {
        CTavString l_sName = l_sFirst + l_sLast;
        m_pApp->FilterNameCharacters(l_sName);
        // Numbered when taken: a download never replaces a character of the vault.
        l_bSaved = m_pApp->SaveVaultCharacter(l_sName, l_pBytes, l_nLength, 0);
    }
    auto* l_pParameters = new CQDFeedbackMessage();
    CTavString l_sColor;
    l_sColor.Format("<c%c%c%c>", 32, 255, 32);
    l_pParameters->SetString(0, l_sColor);
    m_pApp->AddFeedbackMessage(l_bSaved != 0 ? kFeedbackCharacterSaved : kFeedbackCharacterNotSaved, l_pParameters,
                               CTavString());
    // The shutdown of a hosted game that saved the character first goes on now.
    m_pApp->OnCharacterSaveAnswered();
    return 1;
}
