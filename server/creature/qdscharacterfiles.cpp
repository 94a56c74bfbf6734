// The server vault's character files. Player names come from the network and character names from
// uploaded files, so every name that becomes part of a path is checked on its own and the joined
// path is resolved once more against the vault's folder before anything is written.
#include "servercreature/qdscharacterfiles.h"

#include <cstring>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"

namespace qdscharacterfiles {

// Longest single path component in bytes that IsAllowedPathComponent lets through: 64 passes, 65
// is refused. The limit holds for player names and kept file names. New file names are cut to
// kMaxVaultName instead.
constexpr int kMaxComponent = 64;
constexpr int kCopyBlock = 1024;
const char* const kVault = "SERVERVAULT:";
const char* const kLostAndFound = "lost+found";

// Writes nothing when the base object or its debug log is absent, so callers need no check of
// their own. Lines must bring their own newline, as the formats in this code do.
void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// Printable form of a refused name for the log: control bytes and quotes become '?'.
CTavString Printable(const CTavString& a_sName)
{
    std::string l_text(a_sName.IsEmpty() ? "" : a_sName.CStr());
    if (l_text.size() > 40) {
        l_text.resize(40);
    }
    for (char& c : l_text) {
        // The cast keeps bytes from 0x80 up out of the control range. Where char is signed they
        // would be negative, fall below 0x20 and turn into '?' as well.
        const auto l_nByte = static_cast<unsigned char>(c);
        if (l_nByte < 0x20 || l_nByte == 0x7f || c == '"') {
            c = '?';
        }
    }
    return CTavString(l_text.c_str());
}

// True when the listed file is the name itself or the name plus ".bic", ignoring case, so
// "Aria.BIC" clashes with "aria". Both forms are tried, so it does not matter whether the
// directory list carries extensions.
bool SameFileName(const CTavString& a_sListed, const CTavString& a_sName)
{
    if (a_sListed.CompareNoCase(a_sName)) {
        return true;
    }
    return a_sListed.CompareNoCase(a_sName + ".bic");
}

// Decimal digits of a suffix, which tells ChooseFreeName how much of the base to give up: 9 gives
// 1, 10 gives 2. Meant for values from 0 up; a negative one would give 1.
int DigitCount(int a_nValue)
{
    int l_nDigits = 1;
    while (a_nValue >= 10) {
        a_nValue /= 10;
        ++l_nDigits;
    }
    return l_nDigits;
}

// The player's folder below the vault ("SERVERVAULT:name"), or the lost+found folder for an
// empty name; empty when the name is not allowed.
CTavString PlayerFolder(const CTavString& a_sPlayerName)
{
    if (a_sPlayerName.IsEmpty()) {
        return CTavString(kVault) + kLostAndFound;
    }
    if (!CQDSCharacterFiles::IsAllowedPathComponent(a_sPlayerName, "player name")) {
        return CTavString();
    }
    return CTavString(kVault) + a_sPlayerName;
}

// Last gate before a character reaches the disk; both branches of WriteToVault pass through it.
// False can mean a refused path or a failed write, and only the refusal is logged here.
bool WriteChecked(CResGFF& a_gff, const CTavString& a_sPath)
{
    if (!CQDSCharacterFiles::LiesUnderAlias(a_sPath, CQDSCharacterFiles::kTypeBic)) {
        CTavString l_sLine;
        l_sLine.Format("Character not written: \"%s\" lies outside the server vault\n", Printable(a_sPath).CStr());
        Log(l_sLine);
        return false;
    }
    return a_gff.WriteGFFFile(a_sPath, CQDSCharacterFiles::kTypeBic) != 0;
}

// Takes the vault out of the resource manager and adds it again, in that order, so the directory
// is registered anew. It is used after a write straight into the vault's root and before a load
// from there.
void RefreshVault()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->RemoveResourceDirectory(CTavString(kVault));
        g_pTavResMan->AddResourceDirectory(CTavString(kVault));
    }
}

// Null stands for a missing server app, the invalid id or an id the app doesn't resolve, so every
// caller has to test the result.
CQDSCreature* CreatureById(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

}  // namespace qdscharacterfiles

// Checks one component, not a whole path: separators and colons are refused outright. The first
// rule that matches gives the reason for the log, and a_pPurpose only words that line. "a.b"
// passes, ".bic" fails on its leading dot and "a..b" on the double dot.
bool CQDSCharacterFiles::IsAllowedPathComponent(const CTavString& a_sName, const char* a_pPurpose)
{
    using namespace qdscharacterfiles;
    const char* l_pReason = nullptr;
    const int l_nLength = a_sName.GetLength();
    const char* l_pText = a_sName.IsEmpty() ? "" : a_sName.CStr();
    if (l_nLength == 0) {
        l_pReason = "is empty";
    } else if (l_nLength > kMaxComponent) {
        l_pReason = "is too long";
    } else if (l_pText[0] == '.') {
        l_pReason = "begins with a dot";
    } else if (std::strstr(l_pText, "..") != nullptr) {
        l_pReason = "holds \"..\"";
    } else {
        // The loop goes by the counted length, not the terminator, so a zero byte inside the name
        // is refused as a control character, although strstr above would have stopped at it.
        for (int i = 0; i < l_nLength && l_pReason == nullptr; ++i) {
            const auto l_nByte = static_cast<unsigned char>(l_pText[i]);
            if (l_nByte < 0x20 || l_nByte == 0x7f) {
                l_pReason = "holds a control character";
            } else if (l_nByte == '\\' || l_nByte == '/') {
                l_pReason = "holds a path separator";
            } else if (l_nByte == ':') {
                l_pReason = "holds a drive or alias colon";
            }
        }
    }
    if (l_pReason == nullptr) {
        return true;
    }
    CTavString l_sLine;
    l_sLine.Format("Refused %s \"%s\": it %s\n", a_pPurpose, Printable(a_sName).CStr(), l_pReason);
    Log(l_sLine);
    return false;
}

// Resolves the aliased name to a full path and asks whether it begins with the alias's own root
// folder, ignoring case. The type takes part in the resolving, so an answer holds only for the
// type it was asked with.
bool CQDSCharacterFiles::LiesUnderAlias(const CTavString& a_sAliasedName, uint16_t a_nType)
{
    using namespace qdscharacterfiles;
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr || a_sAliasedName.IsEmpty()) {
        return false;
    }
    const char* l_pText = a_sAliasedName.CStr();
    const char* l_pColon = std::strchr(l_pText, ':');
    // Needs text on both sides of the colon: ":aria" has no alias and "SERVERVAULT:" names no
    // file, so both are refused.
    if (l_pColon == nullptr || l_pColon == l_pText || l_pColon[1] == '\0') {
        return false;
    }
    // The length handed over leaves out the colon: for "SERVERVAULT:bob" it is 11.
    const CTavString& l_sRoot =
        g_pTavBase->m_pAliases->GetAliasPath(a_sAliasedName, static_cast<int>(l_pColon - l_pText));
    const CTavString l_sResolved = g_pTavBase->m_pAliases->ResolveFileName(a_sAliasedName, a_nType);
    // A resolved path no longer than the root is at best the folder itself, so it is refused
    // before the prefixes are compared.
    if (l_sRoot.IsEmpty() || l_sResolved.IsEmpty() || l_sResolved.GetLength() <= l_sRoot.GetLength()) {
        return false;
    }
    // The root ends in a backslash, so a sibling folder that merely begins with the same letters
    // never passes.
    return l_sResolved.ComparePrefixNoCase(l_sRoot.CStr(), l_sRoot.GetLength());
}

// Turns a character's full name into the stem of a file name. Disallowed characters are stripped
// before the cut, so they use up none of the kMaxVaultName places. A name with nothing left
// becomes "0", so the result is not empty.
CTavString CQDSCharacterFiles::MakeVaultBaseName(const CTavString& a_sFullName)
{
    using namespace qdscharacterfiles;
    CTavString l_sName = a_sFullName;
    if (!l_sName.IsEmpty()) {
        l_sName.StripDisallowedCharacters(1, 0, 0);
    }
    if (l_sName.IsEmpty()) {
        return CTavString("0");
    }
    return l_sName.GetLength() > kMaxVaultName ? l_sName.Left(kMaxVaultName) : l_sName;
}

// Tries the base as it is, then with 1, 2, 3 and so on until no listed file matches. With
// "aria.bic" and "aria1.bic" listed, the answer is "aria2". It only reads the list and reserves
// nothing, so the file should be written straight after.
CTavString CQDSCharacterFiles::ChooseFreeName(const CTavString& a_sBase, const CTavArrayList<CTavString>& a_lstFiles)
{
    using namespace qdscharacterfiles;
    auto l_taken = [&](const CTavString& a_sName) {
        for (int32_t i = 0; i < a_lstFiles.num; ++i) {
            if (SameFileName(a_lstFiles.element[i], a_sName)) {
                return true;
            }
        }
        return false;
    };
    CTavString l_sName = a_sBase;
    // More clashes than files listed cannot happen, so the loop ends.
    for (int l_nSuffix = 1; l_taken(l_sName); ++l_nSuffix) {
        CTavString l_sNumber;
        l_sNumber.Format("%d", l_nSuffix);
        // The base gives up one place per digit, so the whole name stays within kMaxVaultName:
        // suffix 7 leaves the limit minus one, suffix 10 the limit minus two.
        const int l_nKeep = kMaxVaultName - DigitCount(l_nSuffix);
        // The number is added to a_sBase, not to the previous try; otherwise "aria1" would be
        // followed by "aria12" instead of "aria2".
        l_sName = (a_sBase.GetLength() > l_nKeep ? a_sBase.Left(l_nKeep) : a_sBase) + l_sNumber;
    }
    return l_sName;
}

// Copies the .bic to a file of the same name with the backup type, in blocks of kCopyBlock bytes.
// It has to run before the character is written, since that replaces the contents to be kept.
int CQDSPlayer::BackupCharacterFile(const CTavString& a_sPath)
{
    using namespace qdscharacterfiles;
    // Both types are checked because the same name resolves to a different file for each, one to
    // be read and one to be written.
    if (!CQDSCharacterFiles::LiesUnderAlias(a_sPath, CQDSCharacterFiles::kTypeBic) || !CQDSCharacterFiles::LiesUnderAlias(a_sPath, CQDSCharacterFiles::kTypeBak)) {
        return 0;
    }
    // The source is opened first: "wb" empties an existing backup, so a missing character file
    // must end the call before the target is touched.
    CTavFile l_source(a_sPath, CQDSCharacterFiles::kTypeBic, "rb");
    if (!l_source.IsOpen()) {
        return 0;
    }
    CTavFile l_target(a_sPath, CQDSCharacterFiles::kTypeBak, "wb");
    if (!l_target.IsOpen()) {
        return 0;
    }
    char l_aBlock[kCopyBlock];
    for (;;) {
        const int l_nRead = l_source.Read(l_aBlock, 1, kCopyBlock);
        if (l_nRead <= 0) {
            break;
        }
        if (l_target.Write(l_aBlock, 1, l_nRead) != l_nRead) {
            return 0;
        }
    }
    return 1;
}

// The directory listing serves as the test for existence: a nonzero result means the folder is
// there. After CreateDirectory the listing is asked again, so the return value reports what is on
// disk, not merely that creation was tried.
int CQDSCharacterFiles::CreateLostAndFoundFolder()
{
    using namespace qdscharacterfiles;
    if (g_pTavBase == nullptr || g_pTavResMan == nullptr) {
        return 0;
    }
    const CTavString l_sFolder = CTavString(kVault) + kLostAndFound;
    CTavArrayList<CTavString> l_files;
    if (g_pTavBase->GetDirectoryList(l_files, l_sFolder, kTypeBic, 0, 0)) {
        return 1;
    }
    g_pTavResMan->CreateDirectory(l_sFolder);
    return g_pTavBase->GetDirectoryList(l_files, l_sFolder, kTypeBic, 0, 0);
}

// Tries to overwrite the file the character came from; if there is none or that fails, it makes a
// new one in the player's folder. r_nSource and r_cResRef are read and then updated in place.
// SaveServerCharacter passes the player's own fields, so the outcome steers the next save.
int CQDSCharacterFiles::WriteToVault(CResGFF& a_gff, const CTavString& a_sPlayerName, const CTavString& a_sFullName,
                                     int a_bBackup, uint8_t& r_nSource, CResRef& r_cResRef)
{
    using namespace qdscharacterfiles;
    if (a_sPlayerName.IsEmpty()) {
        CreateLostAndFoundFolder();
    }
    const CTavString l_sFolder = PlayerFolder(a_sPlayerName);

    // The kept name first.
    const CTavString l_sKept = r_cResRef.GetResRefStr();
    if (!l_sKept.IsEmpty() && IsAllowedPathComponent(l_sKept, "character file name")) {
        CTavString l_sPath;
        // A SOURCE_VAULT character lies directly in the vault's root, any other in the player's
        // folder. With a refused player name the folder is empty, so only the root case can still
        // be written.
        if (r_nSource == CQDSPlayer::SOURCE_VAULT) {
            l_sPath = CTavString(kVault) + l_sKept;
        } else if (!l_sFolder.IsEmpty()) {
            l_sPath = l_sFolder + "\\" + l_sKept;
        }
        if (!l_sPath.IsEmpty()) {
            // The backup's result is ignored on purpose of the flow: the save goes on even when
            // there was no earlier file to copy.
            if (a_bBackup) {
                CQDSPlayer::BackupCharacterFile(l_sPath);
            }
            if (WriteChecked(a_gff, l_sPath)) {
                if (r_nSource == CQDSPlayer::SOURCE_VAULT) {
                    RefreshVault();
                }
                return 1;
            }
        }
    }

    // A new file in the player's folder.
    r_nSource = CQDSPlayer::SOURCE_OWN_VAULT;
    if (l_sFolder.IsEmpty()) {
        return 0;
    }
    // The folder is created before it is listed, as a player's first save may find none. A failure
    // here isn't tested, but shows up when the write below fails.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->CreateDirectory(l_sFolder);
    }
    CTavArrayList<CTavString> l_files;
    // Without g_pTavBase the list stays empty and the base name looks free, but nothing gets
    // written: LiesUnderAlias needs the same object and WriteChecked then refuses.
    if (g_pTavBase != nullptr) {
        g_pTavBase->GetDirectoryList(l_files, l_sFolder, kTypeBic, 0, 0);
    }
    const CTavString l_sName = ChooseFreeName(MakeVaultBaseName(a_sFullName), l_files);
    if (!WriteChecked(a_gff, l_sFolder + "\\" + l_sName)) {
        CTavString l_sLine;
        l_sLine.Format("Character file %s could not be written to the server vault\n", l_sName.CStr());
        Log(l_sLine);
        return 0;
    }
    // Set only after the write succeeded. Together with SOURCE_OWN_VAULT this makes the next save
    // take the kept-name branch and overwrite this file, instead of starting "aria1" beside
    // "aria".
    r_cResRef = l_sName;
    return 1;
}

// Saves in two stages: the creature goes into a GFF in memory while its state is temporarily
// changed, and WriteToVault puts that GFF on disk once the state is back. Characters from any
// other source return 0 untouched.
int CQDSPlayer::SaveServerCharacter(int a_bBackup)
{
    using namespace qdscharacterfiles;
    if (m_nCharacterSource != SOURCE_VAULT && m_nCharacterSource != SOURCE_OWN_VAULT) {
        return 0;
    }
    CQDSCreature* l_pCreature = CreatureById(m_nGameObjectId);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // In these cases the player's current object isn't the character itself, so the master is
    // saved in its place. Without a master nothing is saved.
    if (l_pCreature->GetIsPossessedFamiliar() || l_pCreature->m_nAssociateType == 7 ||
        l_pCreature->m_nAssociateType == 8) {
        l_pCreature = CreatureById(l_pCreature->m_oidMaster);
        if (l_pCreature == nullptr) {
            return 0;
        }
    }

    // The vault keeps the character's true form; the polymorph and its items come back after.
    CQDSCharacterFiles::TrueForm l_form;
    // From here on every way out has to pass RestorePolymorph with the same l_form, as the early
    // return after CreateGFFFile does. Otherwise the creature would stay in its suspended state.
    CQDSCharacterFiles::SuspendPolymorph(l_pCreature, 2, true, l_form);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")) == 0) {
        CQDSCharacterFiles::RestorePolymorph(l_pCreature, l_form);
        return 0;
    }
    // A creature on its way through a portal was made plot for the journey only.
    const bool l_bPortal = l_pCreature->m_nPortalState != 0;
    if (l_bPortal) {
        l_pCreature->m_bPlot = 0;
    }
    const int l_bWritten = l_pCreature->SaveCreature(&l_gff, &l_top, 1, 0, 0);
    if (l_bPortal) {
        l_pCreature->m_bPlot = 1;
    }
    CQDSCharacterFiles::RestorePolymorph(l_pCreature, l_form);
    if (!l_bWritten) {
        return 0;
    }
    const CTavString l_sFullName =
        l_pCreature->m_pStats != nullptr ? l_pCreature->m_pStats->GetFullName() : CTavString();
    return CQDSCharacterFiles::WriteToVault(l_gff, GetPlayerName(), l_sFullName, a_bBackup, m_nCharacterSource,
                                            m_cCharacterResRef);
}

namespace qdscharacterfiles {

constexpr int kMaxNameLength = 250;
constexpr int kMaxDescriptionLength = 8192;
// Returned for more than unreadable files: also for a refused vault file name, a game master
// upload by another player, a missing creature and colour codes left in a name.
constexpr int32_t kErrorUnreadable = 63767;

// Each language's text cut to the length, colour tokens removed.
CTavLocString Cleaned(const CTavLocString& a_sText, int a_nMaxLength)
{
    CTavLocString l_sResult;
    for (int i = 0; i < a_sText.GetStringCount(); ++i) {
        int l_nLanguage = 0;
        CTavString l_sText;
        uint8_t l_nGender = 0;
        if (!a_sText.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender)) {
            continue;
        }
        // The length is measured with the colour tokens still in the text, so a text that was cut
        // can end up shorter than the limit. Entries that can't be fetched are left out of the
        // result.
        if (l_sText.GetLength() > a_nMaxLength) {
            l_sText = l_sText.Left(a_nMaxLength);
        }
        CServerTavAppInternal::StripColourTokens(l_sText);
        l_sResult.AddString(l_nLanguage, l_sText, l_nGender);
    }
    return l_sResult;
}

}  // namespace qdscharacterfiles

// Fills an existing creature from an open GFF and returns 0 or an error code. After an error the
// creature may be half filled, so the caller must discard it, as LoadInto does. The version is
// read but not compared; only the type must be "BIC ".
int CQDSCharacterFiles::LoadCharacterGff(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, CResGFF& a_gff,
                                         const CResRef& a_cResRef, int a_bDMJoined, int a_bRestoreSpellUses)
{
    using namespace qdscharacterfiles;
    CResGFFStructRef l_top;
    CTavString l_sType;
    CTavString l_sVersion;
    a_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    if (a_pCreature == nullptr || a_pCreature->m_pStats == nullptr || !l_sType.CompareNoCase(CTavString("BIC ")) ||
        !a_gff.GetTopLevelStruct(&l_top)) {
        return kErrorUnreadable;
    }
    if (a_pPlayer != nullptr) {
        a_pPlayer->SetCharacterFile(a_cResRef);
    }
    CQDSCreatureStats& r_stats = *a_pCreature->GetCreatureStats();
    const int l_nError = r_stats.ReadStatsFromGff(&a_gff, &l_top, &a_pCreature->m_cAppearance, 0, 0);
    if (l_nError != 0) {
        return l_nError;
    }
    // These assignments have to follow ReadStatsFromGff, so that they replace what the file
    // supplied, not the other way round.
    r_stats.m_bIsPC = 1;
    r_stats.m_sFirstName = Cleaned(r_stats.m_sFirstName, kMaxNameLength);
    r_stats.m_sLastName = Cleaned(r_stats.m_sLastName, kMaxNameLength);
    a_pCreature->SetDisplayName(CTavString());
    r_stats.m_sDescription = Cleaned(r_stats.m_sDescription, kMaxDescriptionLength);
    if (const CTavString l_sOverride = r_stats.GetDescriptionOverride(); l_sOverride.GetLength() > kMaxDescriptionLength) {
        r_stats.SetDescriptionOverride(l_sOverride.Left(kMaxDescriptionLength));
    }
    r_stats.m_nNaturalAC = 0;
    r_stats.m_nBaseAttackBonusOverride = 0;
    a_pCreature->m_bDisarmable = 1;
    // For a joined player who is no game master both marks are cleared, including an m_bIsDM that
    // LoadInto set before the load.
    if (!a_bDMJoined) {
        r_stats.m_bIsDM = 0;
        r_stats.m_bFileIsDM = 0;
    }
    // The character starts with full hit points, whatever number the file held.
    a_pCreature->m_nCurrentHitPoints = a_pCreature->GetMaxHitPoints(1);

    int32_t l_bOk = 0;
    a_pCreature->SetActivity(CQDSCreature::ACTIVITY_DETECT,
                             a_gff.ReadFieldBYTE(&l_top, "DetectMode", &l_bOk, 0) != 0 ? 1 : 0);
    a_pCreature->SetActivity(CQDSCreature::ACTIVITY_STEALTH,
                             a_gff.ReadFieldBYTE(&l_top, "StealthMode", &l_bOk, 0) != 0 ? 1 : 0);
    a_pCreature->m_bCommandable = 1;
    a_pCreature->m_nAnimationDay = a_gff.ReadFieldDWORD(&l_top, "AnimationDay", &l_bOk, 0);
    a_pCreature->m_nAnimationTime = a_gff.ReadFieldDWORD(&l_top, "AnimationTime", &l_bOk, 0);
    a_pCreature->m_nCreatureSize = a_gff.ReadFieldINT(&l_top, "CreatureSize", &l_bOk, 3);
    a_pCreature->ReadPolymorph(&a_gff, &l_top, 1);
    a_pCreature->ReadItemLists(&a_gff, &l_top, 0, 1);
    r_stats.ReadSpellsFromGff(&a_gff, &l_top, a_bRestoreSpellUses);
    // Without restoring from the file, spell levels 0 to 9 are readied here. This must come after
    // ReadSpellsFromGff, which supplies the spells.
    if (!a_bRestoreSpellUses) {
        for (uint8_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
            r_stats.ReadySpellLevel(l_nLevel);
        }
    }
    if (a_pPlayer != nullptr && a_pPlayer->AsDungeonMaster() != nullptr) {
        CQDSDungeonMaster* l_pDM = a_pPlayer->AsDungeonMaster();
        l_pDM->PrepareDMCreature(a_pCreature);
        l_pDM->m_nPossessionMode = CQDSDungeonMaster::POSSESSION_NONE;
        l_pDM->m_nDMOwnCreatureId = QD_OBJECT_INVALID;
    }
    a_pCreature->PostProcess();
    a_pCreature->ReadQuickBar(&a_gff, &l_top);
    return 0;
}

namespace qdscharacterfiles {

const char* const kUploadName = "TEMP_CHAR";

// Common path of the upload, game master and vault loads. The creature is made and tied to the
// player first, because LoadCharacterFile fills an existing object. On success it lives on as the
// player's object; on failure it is deleted here.
int LoadInto(CQDSPlayer* a_pPlayer, uint8_t a_nSource, const CResRef& a_cResRef, bool a_bDM)
{
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    a_pPlayer->SetGameObject(l_pCreature);
    a_pPlayer->m_nCreatureId = l_pCreature->m_idSelf;
    a_pPlayer->m_nCharacterSource = a_nSource;
    if (a_bDM && l_pCreature->m_pStats != nullptr) {
        l_pCreature->m_pStats->m_bIsDM = 1;
    }
    const int l_nResult = a_pPlayer->LoadCharacterFile(a_cResRef, l_pCreature);
    if (l_nResult != 0) {
        // The player lets go of the creature before it is deleted, so no pointer or id to a
        // destroyed object is left in these fields.
        a_pPlayer->SetGameObject(nullptr);
        a_pPlayer->m_nCreatureId = QD_OBJECT_INVALID;
        delete l_pCreature;
        return l_nResult;
    }
    if (a_bDM) {
        // A game master's creature cannot be harmed.
        l_pCreature->m_bPlot = 1;
    }
    return 0;
}

}  // namespace qdscharacterfiles

// Opens the resource and works out two switches for LoadCharacterGff: whether game master marks
// may stay, and whether spell uses come from the file.
int CQDSPlayer::LoadCharacterFile(const CResRef& a_cResRef, CQDSCreature* a_pCreature)
{
    using namespace qdscharacterfiles;
    CResGFF l_gff(CQDSCharacterFiles::kTypeBic, "BIC ", a_cResRef);
    if (!l_gff.m_bLoaded) {
        return kErrorUnreadable;
    }
    CServerTavAppInternal* l_pServer = GetServerTavApp() != nullptr ? GetServerTavApp()->GetInternal() : nullptr;
    // Without a network record the file's marks stay; with one only a game master keeps them.
    int l_bDMJoined = 1;
    if (l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr) {
        CNetworkPlayerInfo* l_pInfo = l_pServer->m_pNetworkLayer->GetPlayerInfo(m_nPlayerId);
        if (l_pInfo != nullptr) {
            l_bDMJoined = l_pInfo->m_bIsGameMaster ? 1 : 0;
        }
    }
    // Becomes 1 only when local characters are off and m_bRestoreSpellUses is on. With local
    // characters allowed, or without server options, it stays 0 and all spell levels are readied.
    int l_bRestore = 0;
    if (l_pServer != nullptr && l_pServer->m_pServerOptions != nullptr && !l_pServer->m_pServerOptions->m_bAllowLocalChars) {
        l_bRestore = l_pServer->m_pServerOptions->m_bRestoreSpellUses != 0 ? 1 : 0;
    }
    return CQDSCharacterFiles::LoadCharacterGff(this, a_pCreature, l_gff, a_cResRef, l_bDMJoined, l_bRestore);
}

// The resource name is the fixed kUploadName, so no name given by the player enters this lookup.
int CQDSPlayer::LoadUploadedCharacter()
{
    using namespace qdscharacterfiles;
    return LoadInto(this, CQDSPlayer::SOURCE_UPLOADED, CResRef(kUploadName), false);
}

int CQDSPlayer::LoadDMCharacter()
{
    using namespace qdscharacterfiles;
    // This test has to come before LoadInto, because passing true there sets the game master mark
    // and, after loading, the plot flag.
    if (AsDungeonMaster() == nullptr) {
        CTavString l_sLine;
        l_sLine.Format("Refused a game master's character from player %d, who is no game master\n", m_nPlayerId);
        Log(l_sLine);
        return kErrorUnreadable;
    }
    return LoadInto(this, CQDSPlayer::SOURCE_DM_UPLOAD, CResRef(kUploadName), true);
}

int CQDSPlayer::LoadVaultCharacter(const CResRef& a_cResRef, int a_bInPlayerFolder)
{
    using namespace qdscharacterfiles;
    // The name is checked before anything else happens, so a refused one leaves the player and the
    // resource manager unchanged.
    if (!CQDSCharacterFiles::IsAllowedPathComponent(a_cResRef.GetResRefStr(), "character file name")) {
        return kErrorUnreadable;
    }
    if (!a_bInPlayerFolder) {
        RefreshVault();
    }
    return LoadInto(this, CQDSPlayer::SOURCE_VAULT, a_cResRef, false);
}

// Returns 0 without a resource manager; otherwise the result of DeleteFile is passed on.
int CQDSCharacterFiles::DeleteUploadedCharacter()
{
    return g_pTavResMan != nullptr ? g_pTavResMan->DeleteFile(CTavString("TEMP:temp_char"), kTypeBic) : 0;
}

namespace qdscharacterfiles {

constexpr int32_t kErrorLevel = 57924;

// Looks for the opening "<c" in every language's text, and one hit is enough. LoadCharacterGff has
// already removed colour tokens from both names, so a hit means some of that text remained.
bool HasColourCode(const CTavLocString& a_sText)
{
    for (int i = 0; i < a_sText.GetStringCount(); ++i) {
        int l_nLanguage = 0;
        CTavString l_sText;
        uint8_t l_nGender = 0;
        if (a_sText.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender) && !l_sText.IsEmpty() &&
            std::strstr(l_sText.CStr(), "<c") != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace qdscharacterfiles

// Runs on a character already loaded and returns the first error found, or 0. r_bLimitOnly is
// cleared at the start and set for the level range, the expansion cap and colour codes;
// ValidateItemsAndExpansions receives it too.
int32_t CQDSCharacterFiles::ValidateCharacterLimits(CQDSPlayer* a_pPlayer, int& r_bLimitOnly)
{
    using namespace qdscharacterfiles;
    r_bLimitOnly = 0;
    CQDSCreature* l_pCreature = a_pPlayer != nullptr ? CreatureById(a_pPlayer->m_nGameObjectId) : nullptr;
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return kErrorUnreadable;
    }
    const CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    CServerTavAppInternal* l_pServer = GetServerTavApp() != nullptr ? GetServerTavApp()->GetInternal() : nullptr;
    const CQDServerOptions* l_pOptions = l_pServer != nullptr ? l_pServer->m_pServerOptions : nullptr;
    const int32_t l_nMin = l_pOptions != nullptr ? l_pOptions->m_nMinLevel : 1;
    const int32_t l_nMax = l_pOptions != nullptr ? l_pOptions->m_nMaxLevel : 40;
    const int32_t l_nLevel = r_stats.GetLevel(0);
    if (l_nLevel < l_nMin || l_nLevel > l_nMax) {
        r_bLimitOnly = 1;
        return kErrorLevel;
    }
    CNetworkPlayerInfo* l_pInfo = l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr
                                      ? l_pServer->m_pNetworkLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId)
                                      : nullptr;
    // The cap applies on top of the server's range. With a range of 1 to 40, a level 25 character
    // passes the first test but is refused when m_nExpansions is 1. A player without a network
    // record also gets 20.
    const int32_t l_nCap = l_pInfo != nullptr && l_pInfo->m_nExpansions >= 2 ? 40 : 20;
    if (l_nLevel > l_nCap) {
        r_bLimitOnly = 1;
        return kErrorLevel;
    }
    if (HasColourCode(r_stats.m_sFirstName) || HasColourCode(r_stats.m_sLastName)) {
        r_bLimitOnly = 1;
        return kErrorUnreadable;
    }
    // Adds up the class levels themselves instead of relying on GetLevel. With a maximum of 40,
    // classes of 20, 15 and 10 give 20, 35 and 45, so the third one is refused. At most three
    // entries count.
    int32_t l_nSum = 0;
    for (uint8_t l_nEntry = 0; l_nEntry < r_stats.GetNumClasses() && l_nEntry < 3; ++l_nEntry) {
        l_nSum += r_stats.GetClassLevel(l_nEntry, 0);
        if (l_nSum > l_nMax) {
            return kErrorLevel;
        }
    }
    // Any nonzero result ends the check here, so the flags below are cleared only for a character
    // that passed everything.
    if (const int32_t l_nResult = ValidateItemsAndExpansions(a_pPlayer, l_pCreature, r_bLimitOnly)) {
        return l_nResult;
    }
    // A player character is neither plot nor immortal.
    l_pCreature->m_bPlot = 0;
    l_pCreature->m_bImmortal = 0;
    return 0;
}
