// TPropertySet: a reusable set of property-dialog values kept in a small ini file the user picks
// ("scripttemplates" by default): a script set in section "ResRefs" (key = the event's name,
// e.g. "OnHeartbeat", value = the script) and class spell lists in sections "Spells<class>"
// ("Count", then "Spell000", "Spell001", ... each "spell,flags,metamagic").
//
// An event may also be stored under its localized caption: reading falls back to that key and
// writing updates it where it exists, so sets written by another language's editor keep working.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ini.h"
#include "tavbase/tavstring.h"

class TPropertySet {
public:
    explicit TPropertySet(const CTavString& a_sFileName);

    // Opens another file (a missing one reads as empty and is created by Save).
    void Open(const CTavString& a_sFileName);
    // The event's script: the key's value, else, with a caption reference other than -1, the
    // value under the caption's text. False when neither key exists.
    bool ReadEntry(CTavString& r_sValue, const CTavString& a_sKey, int32_t a_nCaptionStrRef) const;
    // Sets the event's script under its key and under its caption key when that already exists
    // (a caption key is never created). A value the file could not hold (a line break) is refused.
    void WriteEntry(const CTavString& a_sValue, const CTavString& a_sKey, int32_t a_nCaptionStrRef);

    int32_t SpellCount(int32_t a_nClass) const;
    // The spell at the index; the outputs stay as they were unless the entry holds three numbers.
    void ReadSpell(int32_t a_nClass, int32_t a_nIndex, uint16_t& r_nSpell, uint8_t& r_nFlags,
                   uint8_t& r_nMetaMagic) const;
    void ClearSpells(int32_t a_nClass);
    void AddSpell(int32_t a_nClass, uint16_t a_nSpell, uint8_t a_nFlags, uint8_t a_nMetaMagic);
    // Writes what changed; false when the file could not be written (it is then left whole).
    bool Save();

    static std::string SpellSectionName(int32_t a_nClass);

    CTavString FileName;

private:
    std::unique_ptr<qdv::ini::Document> m_pIni;
};
