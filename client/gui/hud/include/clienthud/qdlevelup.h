// CQDLevelUp: one level-up of the player's character. When the server lets the character gain a
// level, the client makes one (the client application owns it, one at a time): it copies the
// player's statistics into a temporary creature, lets the character-generation screens edit that
// copy (the class screen in level-up mode, then the ability screen at every fourth level, skills,
// feats and the class's own screens, each passing this object's completion callback on to the
// next, the last one closing with 0x8016), rolls the new hit points, shows the summary and, when
// the player accepts it, the summary sends the level-up. The server's answer, a cancel or the end
// of the game deletes the object. It is also the level-up record: the screen shown at the moment.
//
//   made       single player: the game pauses (Input 25 true) unless a game pause holds already
//   Start      temporary creature with the copy; inventories and spellbook close; the class screen
//   0x8016     hit points rolled; the summary opens
//   2          the level-up ends (the application deletes the object)
//   deleted    temporary creature gone; the pause ends (Input 25 false); the summary and a screen
//              still open deleted
//
// Ownership: the object owns the temporary creature (through the game-object array, removed on
// every end), the statistics it began with and the summary; the screens of the chain delete themselves as they close, and the
// one still open when the level-up ends is deleted with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "guitoolkit/panel.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavstring.h"

class CQDCCreature;
class CQDCCreatureStats;

class CPanelLevelUpSummary;

class CQDLevelUp {
public:
    static constexpr uint32_t kNoObject = 0x7F000000;
    static constexpr uint16_t kEpicCharacterFeat = 1001;
    static constexpr uint32_t kEpicLevel = 20;

    // Pauses a single-player game for the level-up.
    CQDLevelUp();
    // The end of the level-up, whichever way it ended.
    ~CQDLevelUp();
    CQDLevelUp(const CQDLevelUp&) = delete;
    CQDLevelUp& operator=(const CQDLevelUp&) = delete;

    // False when the copy could not be made; the caller then deletes the object.
    bool Start();
    // The completion callback of both panels: 0x8016 opens the summary, 2 ends the level-up (the
    // application deletes this object), anything else changes nothing.
    void OnPanelClosed(uint32_t a_nResult);

    CQDCCreature* GetTemporaryCreature() const;

    // The copy the level-up panels edit, field by field in the order the statistics keep them;
    // every value is recomputed as its setter does. A player at total level 20 gains feat 1001.
    static void CopyStatistics(const CQDCCreatureStats& a_player, CQDCCreatureStats& r_copy);
    // The hit points of the new level: the whole die up to total level 3 and with the server's
    // full-hit-die flag, else half the die plus a draw of 0 to half the die. A die below 1 counts
    // as 1.
    static int32_t RollHitPoints(int32_t a_nHitDie, uint32_t a_nNewTotalLevel, bool a_bFullHitDie);
    // The number "dm_enablehitdiedebugging" was last given (0 until then); at 1 the roll shows the
    // die and the roll on the screen.
    static int32_t& HitDieDebugging();
    // The gain the summary shows: the roll with the constitution modifier (at least 1), what a
    // better modifier adds to the levels before, and the feats that add hit points.
    static int32_t ShownGain(int32_t a_nRoll, const CQDCCreatureStats& a_new, const CQDCCreatureStats& a_old);
    // Rolls the hit points into the new statistics and answers the summary text. In a networked
    // game the server decides the hit points and the text shows "?".
    static std::string BuildSummary(CQDCCreatureStats& r_new, const CQDCCreatureStats& a_old, bool a_bMultiplayer,
                                    bool a_bFullHitDie);

    uint32_t m_oidTemporary = kNoObject;
    // The level-up record: the chain's screen shown now (null once it has gone).
    void SetCurrentScreen(CPanel* a_pScreen);
    CPanel* GetCurrentScreen() const { return m_currentLife.Get() != nullptr ? m_pCurrentScreen : nullptr; }

    std::unique_ptr<CPanelLevelUpSummary> m_pSummary;
    // The player's statistics as the level-up began: the summary and the request compare with it.
    std::unique_ptr<CQDCCreatureStats> m_pBefore;
    int32_t m_bPausedByLevelUp = 0;

private:
    CPanel* m_pCurrentScreen = nullptr;
    SafePointer<CGuiObjectLife> m_currentLife;
    // The temporary creature leaves the game-object array and is deleted.
    void RemoveTemporaryCreature();
};
