// What the server tells the client before a game begins and the pre-game panels show: the
// characters a server offers, the one character file shown for a choice, the classes of a character
// that does not fit the server, and whether the player may choose again after a refusal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/qdccreaturestats.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

// One character of a server's list.
struct CQDCServerCharacter {
    static constexpr uint8_t kClassRoom = 10;

    // The Login minor the server wants for it becomes the kind: 2 gives 1, 14 gives 4, 17 gives 5.
    uint8_t m_nKind = 0;
    CTavString m_sDisplayName;
    CResRef m_cCharacter;
    // 0xFFFF: the portrait resource name is used.
    uint16_t m_nPortraitId = 0xFFFF;
    CResRef m_cPortrait;
    uint8_t m_nClassCount = 0;
    uint8_t m_anClasses[kClassRoom] = {};
    uint8_t m_anLevels[kClassRoom] = {};
};

// The classes and levels of a character the server refused as not fitting, and the value it sent.
struct CQDCCharacterVersion {
    static constexpr uint8_t kClassRoom = 8;

    int32_t m_bShown = 0;
    uint8_t m_nCount = 0;
    int32_t m_anClasses[kClassRoom] = {};
    uint8_t m_anLevels[kClassRoom] = {};
    uint32_t m_nValue = 0;
};

struct CQDCPreGame {
    std::vector<CQDCServerCharacter> m_aServerCharacters;
    // The character shown for a choice; its statistics are null until one was read.
    uint8_t m_nShownKind = 0;
    CResRef m_cShownCharacter;
    std::unique_ptr<CQDCCreatureStats> m_pShownStats;
    CQDCCharacterVersion m_characterVersion;
    // The server sent the player back to the character choice: the choice may be made again.
    int32_t m_bMayChoose = 0;
    // The reason of the last refusal, as the OK panel shows it; empty when none.
    CTavString m_sRefusal;
    // How many character lists of the server arrived; the front end chooses once a new one is in.
    uint32_t m_nCharacterListsReceived = 0;
};
