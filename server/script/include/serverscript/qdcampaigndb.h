// CQDCampaignDB: the campaign databases in which scripts keep values from one module or saved game
// to the next. Each database is one file "DATABASE:<normalized name>.sqlite3" with one table of
// variables; a variable is found by its name and a player key (empty for a campaign-wide one) and
// holds one value of one type:
//
//   VARNAME   text     variable name, cut to 32 characters
//   PLAYERID  text     player key, cut to 32 characters ("" campaign-wide)   } unique together
//   TIMESTAMP text     local time of the last write, "MM/DD/YYhh:mm:ss"
//   VARTYPE   text     'F' float, 'I' integer, 'V' vector, 'L' location, 'S' string, 'O' object
//   INT       integer  integer value; a location's area id
//   DBL1-6    real     float; vector x y z; location position x y z and orientation x y z
//   MEMO      blob     bytes of a string or of a stored object
//
// A look-up matches the whole key, so "Gold" never finds "GoldenKey". Storing a value of another
// type under a key replaces the record whole, and a getter of another type answers its empty
// result. A set is one transaction: when it fails (a file locked past the busy time-out, a full
// disk) it answers 0 and the earlier value stays. Getters and deletes never create a file.
//
// The front end keeps the tables it opened until DestroyDatabase of any database or its own end.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/tavstring.h"

class CQDSLocation;
class CQDCampaignTable;
struct CScriptVector;

class CQDCampaignDBInternal;

class CQDCampaignDB {
public:
    static constexpr int32_t kDefaultBusyTimeoutMs = 2000;
    static constexpr int kKeyLength = 32;

    explicit CQDCampaignDB(int32_t a_nBusyTimeoutMs = kDefaultBusyTimeoutMs);
    ~CQDCampaignDB();
    CQDCampaignDB(const CQDCampaignDB&) = delete;
    CQDCampaignDB& operator=(const CQDCampaignDB&) = delete;

    // The file name part of a database: letters lower-cased; only a-z, 0-9, "'", "_", "-" and the
    // accented letters of the game's code page kept.
    static CTavString NormalizeName(const CTavString& a_sDatabase);

    // Getters answer 0, 0.0 or null when there is no such database, variable or type. The caller
    // owns what they return.
    float GetFloat(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer);
    int32_t GetInt(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer);
    std::unique_ptr<CScriptVector> GetVector(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                                             const CTavString& a_sPlayer);
    std::unique_ptr<CQDSLocation> GetLocation(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                                              const CTavString& a_sPlayer);
    std::unique_ptr<CTavString> GetString(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                                          const CTavString& a_sPlayer);
    // The record's bytes whatever its type (none for types without bytes), with its type letter
    // and byte count; null when there is no record. The buffer has one byte more, set to 0.
    std::unique_ptr<uint8_t[]> GetObjectData(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                                             const CTavString& a_sPlayer, char& r_cType, int32_t& r_nLength);

    // 1 when stored, 0 when not.
    int SetFloat(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
                 float a_fValue);
    int SetInt(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
               int32_t a_nValue);
    int SetVector(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
                  const CScriptVector& a_vValue);
    int SetLocation(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
                    const CQDSLocation& a_location);
    int SetString(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
                  const CTavString& a_sValue);
    int SetObjectData(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
                      char a_cType, const uint8_t* a_pData, int32_t a_nLength);

    // 1 when a record was removed; a missing variable or database changes nothing and answers 0.
    int DeleteVariable(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer);
    // Closes every open table, then removes the database's file and the store's side files.
    void DestroyDatabase(const CTavString& a_sDatabase);

private:
    std::unique_ptr<CQDCampaignDBInternal> m_pInternal;
};
