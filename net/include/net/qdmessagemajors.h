// The major numbers of the game protocol and the names the receiving side prints in its overflow
// and underflow lines. Both directions share one numbering; the first header byte tells the
// direction ('P' server to player, 'p' player to server, 's' administrator to server, 'S' server
// to administrator). Majors 0 and 52 to 255 are unused; the minors of a major belong to the code
// that writes that message.
#pragma once

#include <cstdint>

enum : uint8_t {
    QD_MAJOR_SERVER_STATUS = 1,
    QD_MAJOR_LOGIN = 2,
    QD_MAJOR_MODULE = 3,
    QD_MAJOR_AREA = 4,
    QD_MAJOR_GAME_OBJ_UPDATE = 5,
    QD_MAJOR_INPUT = 6,
    QD_MAJOR_STORE = 7,
    QD_MAJOR_GOLD = 8,
    QD_MAJOR_CHAT = 9,
    QD_MAJOR_PLAYER_LIST = 10,
    // A player's second chat major: read and ignored.
    QD_MAJOR_CHAT_IGNORED = 11,
    QD_MAJOR_INVENTORY = 12,
    QD_MAJOR_GUI_INVENTORY = 13,
    QD_MAJOR_PARTY = 14,
    QD_MAJOR_CHEAT = 15,
    QD_MAJOR_CAMERA = 16,
    QD_MAJOR_CHAR_LIST = 17,
    QD_MAJOR_CLIENT_SIDE_MESSAGE = 18,
    QD_MAJOR_COMBAT_ROUND = 19,
    QD_MAJOR_DIALOG = 20,
    QD_MAJOR_GUI_CHARACTER_SHEET = 21,
    QD_MAJOR_QUICK_CHAT = 22,
    QD_MAJOR_SOUND = 23,
    QD_MAJOR_ITEM_PROPERTY = 24,
    QD_MAJOR_GUI_CONTAINER = 25,
    QD_MAJOR_VOICE_CHAT = 26,
    QD_MAJOR_GUI_INFO_POPUP = 27,
    QD_MAJOR_JOURNAL = 28,
    QD_MAJOR_LEVEL_UP = 29,
    QD_MAJOR_GUI_QUICKBAR = 30,
    QD_MAJOR_DUNGEON_MASTER = 31,
    QD_MAJOR_MAP_PIN = 32,
    QD_MAJOR_DEBUG_INFO = 33,
    QD_MAJOR_SAFE_PROJECTILE = 34,
    QD_MAJOR_BARTER = 35,
    QD_MAJOR_POPUP_GUI_PANEL = 36,
    QD_MAJOR_DEATH = 37,
    QD_MAJOR_GROUP_INPUT = 38,
    QD_MAJOR_DUNGEON_MASTER_GROUP = 39,
    QD_MAJOR_AMBIENT = 40,
    QD_MAJOR_PVP = 41,
    QD_MAJOR_PORTAL = 42,
    QD_MAJOR_CHARACTER_DOWNLOAD = 43,
    QD_MAJOR_LOAD_BAR = 44,
    QD_MAJOR_SAVE_LOAD = 45,
    QD_MAJOR_GUI_PARTY_BAR = 46,
    QD_MAJOR_SHUT_DOWN_SERVER = 47,
    // The second major that the client knows as "LevelUp".
    QD_MAJOR_LEVEL_UP_SECOND = 48,
    QD_MAJOR_PLAY_MODULE_CHARACTER_LIST = 49,
    QD_MAJOR_CUSTOM_TOKEN = 50,
    QD_MAJOR_CUTSCENE = 51,
};

// The highest major in use.
constexpr uint8_t QD_MAJOR_LAST = QD_MAJOR_CUTSCENE;

// The name of a major as the server writes it into its lines about player messages, and as the
// client writes it into its lines about server messages; null for a major that has no message in
// that direction.
const char* GetPlayerToServerMajorName(uint8_t a_nMajor);
const char* GetServerToPlayerMajorName(uint8_t a_nMajor);
