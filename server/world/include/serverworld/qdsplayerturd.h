// CQDSPlayerTurd: what the server keeps of a player's character after the player left a running
// game, so that the same character finds its standings, personal reputations, place, effects,
// local variables and explored maps again when it returns. It stands in an area (object type 16)
// and in the module's list of departed players.
//
// GFF fields: "TURD_CommntyName" (the player's account), "TURD_FirstName", "TURD_LastName",
// "TURD_PlayerID", "TURD_CalendarDay", "TURD_TimeOfDay", "TURD_AreaId", "TURD_PositionX/Y/Z",
// "TURD_OrientatX/Y/Z", "TURD_RepList" (43962 { "TURD_RepAmount" INT }, only when the record has
// a list), "TURD_PersonalRep" (47787 { "TURD_PR_Day", "TURD_PR_Time", "TURD_PR_ObjId",
// "TURD_PR_Amount", "TURD_PR_Decays", "TURD_PR_Duration" }, always), "Mod_MapNumAreas" INT,
// "Mod_MapAreasData" VOID (4 bytes per area id, little-endian), "Mod_MapDataList" (struct id =
// index { "Mod_MapData" VOID of 128 bytes }), then the effect list and the local variables.
//
// A record is only loaded whole: a vanished area, or map data whose count, list length and byte
// sizes disagree, refuses it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSArea;

class CQDSPlayerTurd : public CQDSObject {
public:
    static constexpr uint32_t kMapBlock = 128;
    using CMapBlock = std::array<uint8_t, kMapBlock>;

    explicit CQDSPlayerTurd(uint32_t a_oidSelf);
    ~CQDSPlayerTurd() override;

    // ---- A player leaves, the character comes back ----
    // A new record (not registered, in no area) of the character the player leaves behind: the
    // player's account name, the character's names, standings, personal reputations, place,
    // local variables, effects and explored maps, and the world time it left at.
    static std::unique_ptr<CQDSPlayerTurd> CreateFromCharacter(CQDSCreature* a_pCreature,
                                                               const CTavString& a_sPlayerName, uint32_t a_nDay,
                                                               uint32_t a_nTime);
    // The returning character takes the standings and personal reputations over (the record no
    // longer owns them), is remembered at the record's place (it is in no area yet), faces the
    // same way and gets the local variables and explored maps back.
    void RestoreCharacter(CQDSCreature* a_pCreature);
    // The effect of the index is one that loading leaves off; false outside the list.
    bool IsEffectSkippedOnLoad(int32_t a_nIndex) const;

    CQDSPlayerTurd* AsServerPlayerTurd() override { return this; }
    void AIUpdate() override {}
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    CTavLocString& GetFirstName() override { return m_sFirstName; }
    CTavLocString& GetLastName() override { return m_sLastName; }
    // The name of the player who left the record (a copy).
    CTavString GetPlayerName() const { return m_sCommunityName; }

    // 1, or 0 when the stored area no longer exists or the map data does not add up.
    int LoadTurd(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveTurd(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Leaves any old area and enters this one (and the module's tag table); null only leaves.
    void AddToArea(CQDSArea* a_pArea, int a_bRunScripts);
    void RemoveFromArea();

    // A copy of the list (null: none).
    void SetReputationList(const CTavArrayList<int32_t>* a_pList);
    void SetPersonalReputationList(const CTavArrayList<CQDSPersonalReputation>* a_pList);
    // The returning character takes the lists over: the record no longer holds them.
    std::unique_ptr<CTavArrayList<int32_t>> TakeReputationList() { return std::move(m_pReputation); }
    std::unique_ptr<CTavArrayList<CQDSPersonalReputation>> TakePersonalReputationList()
    {
        return std::move(m_pPersonalReputation);
    }
    const CTavArrayList<int32_t>* GetReputationList() const { return m_pReputation.get(); }
    const CTavArrayList<CQDSPersonalReputation>* GetPersonalReputationList() const
    {
        return m_pPersonalReputation.get();
    }
    // Copies of the effects (new ids) join the record's effect list.
    void CopyEffectList(const CTavArrayList<CGameEffect*>& a_effects);
    // Copies of the area ids and one 128-byte block per area.
    void SetMapData(int32_t a_nAreas, const uint32_t* a_pAreaIds, const uint8_t* const* a_pBlocks);
    // 1 when the map fields were consistent (none at all counts as consistent).
    int LoadMapData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    CTavString m_sCommunityName;
    CTavLocString m_sFirstName;
    CTavLocString m_sLastName;
    uint32_t m_oidPlayer = 0x7f000000;
    uint32_t m_nCalendarDay = 0;
    uint32_t m_nTimeOfDay = 0;
    std::vector<uint32_t> m_aMapAreas;
    std::vector<CMapBlock> m_aMapBlocks;

private:
    std::unique_ptr<CTavArrayList<int32_t>> m_pReputation;
    std::unique_ptr<CTavArrayList<CQDSPersonalReputation>> m_pPersonalReputation;
};
