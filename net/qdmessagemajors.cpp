/*
 * Maps a message major number to a display name, separately for the two directions of travel. Both
 * lookups index one constant table, so a name sits at the row whose position equals its major, and
 * inserting or moving a row shifts the names of the majors after it. A null result means that no
 * name is held for that major in that direction.
 */
#include "net/qdmessagemajors.h"

namespace qdmessage_majors {

// One row per major. The two columns may differ, even in spelling: major 21 has GUICharacterSheet
// one way and GuiCharacterSheet the other.
struct MajorNames {
    const char* serverToPlayer;
    const char* playerToServer;
};

// Indexed by major; entry 0 is the unused major 0.
constexpr MajorNames kNames[QD_MAJOR_LAST + 1] = {
    {nullptr, nullptr},
    {"ServerStatus", "ServerStatus"},
    {"Login", "Login"},
    {"Module", "Module"},
    {"Area", "Area"},
    {"GameObjUpdate", "GameObjUpdate"},
    {nullptr, "Input"},
    {"Store", "Store"},
    {nullptr, "Gold"},
    {"Chat", "Chat"},
    {"PlayerList", "PlayerList"},
    {nullptr, "Chat"},
    {"Inventory", "Inventory"},
    {"GuiInventory", "GuiInventory"},
    {"Party", "Party"},
    {"Cheat", "Cheat"},
    {"Camera", nullptr},
    {"CharList", "CharList"},
    {"ClientSideMessage", nullptr},
    {"Combat_Round", nullptr},
    {"Dialog", "Dialog"},
    {"GUICharacterSheet", "GuiCharacterSheet"},
    {"QuickChat", "QuickChat"},
    {"Sound", nullptr},
    {"Item_Property", nullptr},
    {"GuiContainer", "GuiContainer"},
    {"VoiceChat", nullptr},
    {"GuiInfoPopup", nullptr},
    {"Journal", "Journal"},
    {"LevelUp", "LevelUp"},
    {"GuiQuickbar", "GuiQuickbar"},
    {"DungeonMaster", "DungeonMaster"},
    {"MapPin", "MapPin"},
    {"DebugInfo", nullptr},
    {"SafeProjectile", nullptr},
    {"Barter", "Barter"},
    {"PopUpGUIPanel", nullptr},
    {nullptr, "Death"},
    {nullptr, "GroupInput"},
    {nullptr, "DungeonMasterGroup"},
    {"Ambient", nullptr},
    {"PVP", "PVP"},
    {"Portal", "Portal"},
    {"Character_Download", "Character_Download"},
    {"LoadBar", nullptr},
    {"SaveLoad", nullptr},
    {"GuiPartyBar", nullptr},
    {"ShutDownServer", "ShutDownServer"},
    {"LevelUp", nullptr},
    {"PlayModuleCharacterList", "PlayModuleCharacterList"},
    {"CustomToken", nullptr},
    {"Cutscene", "Cutscene"},
};

}  // namespace qdmessage_majors

const char* GetPlayerToServerMajorName(uint8_t a_nMajor)
{
    // The bound check comes first because a uint8_t can exceed the table. Major 6 gives Input here
    // but nullptr from GetServerToPlayerMajorName. Names are not unique: majors 9 and 11 both give
    // Chat.
    return a_nMajor <= QD_MAJOR_LAST ? qdmessage_majors::kNames[a_nMajor].playerToServer : nullptr;
}

const char* GetServerToPlayerMajorName(uint8_t a_nMajor)
{
    return a_nMajor <= QD_MAJOR_LAST ? qdmessage_majors::kNames[a_nMajor].serverToPlayer : nullptr;
}
