// The characters a player may choose from in a module: one CharacterListEntry per character, and
// the loader that lists the vault folders (the local vault with the pregenerated characters, or
// the game master's vault). The server's characters join through the adders as it reports them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

// What the server tells about one of its characters: the portrait and the class slots. The count
// is as the server sent it and may exceed the slots; entries take at most their ten.
struct CharacterServerDescription {
    static constexpr int32_t kClassSlots = 10;
    uint16_t m_nPortraitId = 0xffff;
    CResRef m_cPortrait;
    uint8_t m_nClassCount = 0;
    uint8_t m_anClasses[kClassSlots] = {};
    uint8_t m_anLevels[kClassSlots] = {};
};

struct CharacterListEntry {
    static constexpr int32_t kClassSlots = 10;
    // Kinds: the local vault, the game master's vault; the server's kinds are 1, 4 and 5.
    static constexpr uint8_t kKindLocalVault = 0;
    static constexpr uint8_t kKindServer = 1;
    static constexpr uint8_t kKindDMVault = 2;
    static constexpr uint8_t kKindServerOther = 4;
    static constexpr uint8_t kKindServerThird = 5;
    static constexpr uint8_t kNoClass = 255;

    // A vault file: no classes, no portrait; the number suffix from the file name.
    CharacterListEntry(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName);
    // A character the server described: portrait and classes from the record, suffix 0.
    CharacterListEntry(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName,
                       const CharacterServerDescription& a_description);

    // The class id (level) of the slot below the class count; 255 for any other slot.
    uint8_t GetClass(int32_t a_nSlot) const;
    uint8_t GetClassLevel(int32_t a_nSlot) const;

    // The value of the digits that end the name ("hero1" 1, "a12b3" 3); 0 when it ends in none.
    // A run too long for 32 bits gives the largest value.
    static int32_t NumberSuffix(const CTavString& a_sFileName);

    CTavString m_sName;
    CResRef m_cFileName;
    uint8_t m_nKind = 0;
    uint16_t m_nPortraitId = 0;
    CResRef m_cPortrait;
    uint8_t m_nClassCount = 0;
    uint8_t m_anClasses[kClassSlots] = {};
    uint8_t m_anLevels[kClassSlots] = {};
    int32_t m_bPregenerated = 0;
    int32_t m_nNumberSuffix = 0;
};

// The entries a panel offers, owned by it.
using CharacterList = std::vector<std::unique_ptr<CharacterListEntry>>;

// Fills an empty list from the vaults: a game-master client lists "DMVAULT:" only; a player
// client, when the server allows local characters, lists "LOCALVAULT:" with the names of the
// "Pregen" table's column 1 marked pregenerated. A vault folder that cannot be listed is created.
// Then the server's list is asked for (17/1) when the client has a message object.
void BuildCharacterList(CharacterList& r_list);
CharacterListEntry* AddCharacterEntry(CharacterList& r_list, uint8_t a_nKind, const CTavString& a_sName,
                                      const CResRef& a_cFileName);
CharacterListEntry* AddServerCharacterEntry(CharacterList& r_list, uint8_t a_nKind, const CTavString& a_sName,
                                            const CResRef& a_cFileName,
                                            const CharacterServerDescription& a_description);
// Empties a list of texts, last first.
void FreeStringList(CTavArrayList<CTavString>& r_list);

// The names of the character files (type 2015) of a vault folder, without their extension, in the
// listing's order; names that do not fit a resource name are left out. False when the folder
// could not be listed.
bool ListVaultCharacters(const char* a_pVault, std::vector<CTavString>& r_names);
