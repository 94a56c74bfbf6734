// The server vault's character files: where a player's character is written, under which name,
// with which backup copy, and the name checks that keep player names and file names from reaching
// outside the vault.
//
// The vault lays out as "SERVERVAULT:" + name (the top folder, source 3), "SERVERVAULT:" + player
// name + "\" + name (the player's own folder, source 4) and "SERVERVAULT:lost+found\" + name for a
// player without a name. A name made here is at most 16 characters of the file-name filter's set.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSPlayer;
class CResGFF;
class CQDSCreature;
class CQDSItem;
class CGameEffect;

class CQDSCharacterFiles {
public:
    static constexpr uint16_t kTypeBic = 2015;
    static constexpr uint16_t kTypeBak = 2067;
    static constexpr int kMaxVaultName = 16;

    // Whether a player name or a file name may stand as one component of a path below an alias:
    // not empty, at most 64 bytes, no control bytes, no separator ('\', '/'), no drive or alias
    // colon, no ".." and no leading dot. Refusals are logged with the purpose given.
    static bool IsAllowedPathComponent(const CTavString& a_sName, const char* a_pPurpose);
    // The aliased name ("SERVERVAULT:a\b") resolves to a path inside its alias's folder.
    static bool LiesUnderAlias(const CTavString& a_sAliasedName, uint16_t a_nType);

    // A character's full name as a vault file name: lower-cased, filtered to the file-name set
    // (a-z, 0-9, apostrophe, underscore, hyphen, the accented letters), "0" when nothing is left,
    // cut to 16 characters.
    static CTavString MakeVaultBaseName(const CTavString& a_sFullName);
    // The first of base, base with 1, 2, ... (cut so that base and number fit 16 characters) whose
    // ".bic" file is not among the folder's files (names with or without their extension).
    static CTavString ChooseFreeName(const CTavString& a_sBase, const CTavArrayList<CTavString>& a_lstFiles);

    // Creates "SERVERVAULT:lost+found" when it is missing; 1 when it exists afterwards.
    static int CreateLostAndFoundFolder();

    // Writes a filled character file into the vault for the player name (empty: "lost+found"):
    // to the kept name r_cResRef first (source 3: the top folder, 4: the player's folder, with a
    // backup copy first when a_bBackup is set), else under a new name chosen from the full name in
    // the player's folder, which makes the source 4. 1 when written; r_cResRef then names the file.
    static int WriteToVault(CResGFF& a_gff, const CTavString& a_sPlayerName, const CTavString& a_sFullName,
                            int a_bBackup, uint8_t& r_nSource, CResRef& r_cResRef);

    // Reads a character file's top structure into a constructed creature for the player (steps
    // after the file was opened): the statistics as a player character, names cut to 250 and
    // descriptions to 8192 characters with colour tokens removed, an empty display name, no natural
    // armour or attack override, game-master marks only for a game master, full hit points, the
    // modes, polymorph state, items, spells and quick bar. 0, or the statistics reader's number.
    static int LoadCharacterGff(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, CResGFF& a_gff,
                                const CResRef& a_cResRef, int a_bDMJoined, int a_bRestoreSpellUses);

    // The clean-up after an upload: "TEMP:temp_char" only (the carried player list stays).
    static int DeleteUploadedCharacter();

    // The limits every server applies to an arriving character: the server's level range, the
    // level cap of the player's expansions (40 with the second, else 20), no colour code in a
    // name, class levels adding up within the maximum, then the items and expansions below. 0, or
    // the refusal number with r_bLimitOnly telling whether it was a plain limit; once they pass
    // the plot and immortal flags are cleared.
    static int32_t ValidateCharacterLimits(CQDSPlayer* a_pPlayer, int& r_bLimitOnly);
    // With item level restrictions every worn item (slots 0-13) must be identified and within the
    // character's level (68521, a plain limit); with those restrictions or legal characters
    // enforced the creature-only slots 14-17 are emptied and their items destroyed; on servers
    // that allow local characters invalid item properties are stripped. Then the expansions that
    // classes (85581, 85582, 66167), skills with ranks (66165) and feats of the level records
    // (76383; a missing record 57924) need; a missing network record counts as no expansions.
    static int32_t ValidateItemsAndExpansions(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, int& r_bLimitOnly);

    // A polymorphed creature in its own form for a write: a copy of its first polymorph effect
    // (and with a_bKeepItems copies of the items of the form's two slots) is kept, the effect's
    // integer a_nQuickInteger set to 1 and the effect removed. RestorePolymorph applies the copy
    // again and puts the kept items back in place of the form's fresh ones. Nothing happens for a
    // creature that is not polymorphed.
    struct TrueForm {
        static constexpr int kItems = 2;
        CGameEffect* m_pEffect = nullptr;
        CQDSItem* m_aItems[kItems] = {nullptr, nullptr};
    };
    static void SuspendPolymorph(CQDSCreature* a_pCreature, int32_t a_nQuickInteger, bool a_bKeepItems,
                                 TrueForm& r_form);
    static void RestorePolymorph(CQDSCreature* a_pCreature, TrueForm& r_form);
};
