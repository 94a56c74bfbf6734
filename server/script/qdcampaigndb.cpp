/*
 * Stores script values in one database file per normalized name, through prepared SQL statements.
 * The public calls turn a value into a plain record or back, and the internal object finds or
 * opens the table, cuts the keys and runs the statement. Reads and deletes open a table without
 * creating it, while writes first make the folder, the file and the schema. Opened tables stay in
 * one shared list until DestroyDatabase empties it. Their statements are shared as well, so each
 * use resets them before binding and again when it is done.
 */
#include "serverscript/qdcampaigndb.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/db.h"
#include "platform/path.h"
#include "platform/walltime.h"
#include "scriptvm/virtualmachine.h"
#include "serverobject/qdslocation.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

namespace campaigndb {

// The primary key over both key columns is what lets kReplace overwrite a record; without it every
// set would add another row. IF NOT EXISTS lets FindTable run this on each creating open without
// touching stored rows.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS \"variables\" ("
    "\"VARNAME\" TEXT NOT NULL, \"PLAYERID\" TEXT NOT NULL, \"TIMESTAMP\" TEXT NOT NULL, \"VARTYPE\" TEXT NOT NULL,"
    "\"INT\" INTEGER NOT NULL DEFAULT 0,"
    "\"DBL1\" REAL NOT NULL DEFAULT 0, \"DBL2\" REAL NOT NULL DEFAULT 0, \"DBL3\" REAL NOT NULL DEFAULT 0,"
    "\"DBL4\" REAL NOT NULL DEFAULT 0, \"DBL5\" REAL NOT NULL DEFAULT 0, \"DBL6\" REAL NOT NULL DEFAULT 0,"
    "\"MEMO\" BLOB, PRIMARY KEY (\"VARNAME\", \"PLAYERID\"))";
// Find reads these columns by position, counted from 0: type 0, INT 1, DBL1 to DBL6 at 2 to 7,
// MEMO 8. A change of the order here must be made there too.
constexpr const char* kSelect =
    "SELECT \"VARTYPE\", \"INT\", \"DBL1\", \"DBL2\", \"DBL3\", \"DBL4\", \"DBL5\", \"DBL6\", \"MEMO\" "
    "FROM \"variables\" WHERE \"VARNAME\" = ?1 AND \"PLAYERID\" = ?2";
// A replace writes every column, so no value of an earlier type survives.
constexpr const char* kReplace =
    "INSERT OR REPLACE INTO \"variables\" (\"VARNAME\", \"PLAYERID\", \"TIMESTAMP\", \"VARTYPE\", \"INT\", "
    "\"DBL1\", \"DBL2\", \"DBL3\", \"DBL4\", \"DBL5\", \"DBL6\", \"MEMO\") "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
constexpr const char* kDelete = "DELETE FROM \"variables\" WHERE \"VARNAME\" = ?1 AND \"PLAYERID\" = ?2";

// The store's own files beside a database: they go with it.
constexpr const char* kSideFileSuffixes[] = {"", "-journal", "-wal", "-shm"};
// Opening and destroying both build the file name from this, so the two always mean the same file.
// With another extension, databases already on disk would no longer be found.
constexpr const char* kExtension = ".sqlite3";

// A record as read.
struct Record {
    char m_cType = 0;
    int64_t m_nInt = 0;
    double m_aDouble[6] = {};
    // Raw bytes, which may include zeros; the length is the string's size, not the first zero.
    std::string m_sMemo;
};

// What a set writes besides the key.
struct Value {
    // The letter that the getters compare before they use any value. Fields that a type does not
    // use keep their defaults and are written as such.
    char m_cType = 0;
    int64_t m_nInt = 0;
    double m_aDouble[6] = {};
    // Borrowed from the caller of the set, so a Value must not outlive that call.
    const uint8_t* m_pMemo = nullptr;
    size_t m_nMemoLength = 0;
    // Tells an empty memo, such as an empty string, from a type that has no memo at all.
    bool m_bHasMemo = false;
};

// Reads, writes and deletes all pass their keys through here, so a long name is found again under
// its cut form. A name of 40 bytes keeps its first 32, and two names that differ only after byte
// 32 share one record.
std::string KeyPart(const CTavString& a_sText)
{
    std::string l_sText(a_sText.CStr());
    if (l_sText.size() > static_cast<size_t>(CQDCampaignDB::kKeyLength)) {
        l_sText.resize(CQDCampaignDB::kKeyLength);
    }
    return l_sText;
}

// "MM/DD/YYhh:mm:ss" of the wall clock in local time; blanks when it cannot be read.
std::string TimeStamp()
{
    qdv::walltime::LocalTime l_time;
    if (!qdv::walltime::ToLocal(qdv::walltime::Now(), l_time)) {
        // Sixteen blanks match the length of a real stamp, 8 for the date and 8 for the time.
        return std::string(16, ' ');
    }
    char l_aText[40];
    // The remainders hold each field to two digits, so the year 2031 is written as 31.
    std::snprintf(l_aText, sizeof(l_aText), "%02d/%02d/%02d%02d:%02d:%02d", l_time.month % 100, l_time.day % 100,
                  l_time.year % 100, l_time.hour % 100, l_time.minute % 100, l_time.second % 100);
    return l_aText;
}

// The native path of an aliased file; empty when the alias is unknown.
std::string NativePath(const CTavString& a_sAliased)
{
    // Without the alias table no path can be built; the empty answer makes FindTable give up
    // before it touches the disk.
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sAliased, TAV_RESTYPE_INVALID);
    return l_sPath.IsEmpty() ? std::string() : qdv::path::ToNative(l_sPath.CStr());
}

}  // namespace campaigndb


// One open database.
class CQDCampaignTable {
public:
    CTavString m_sName;
    // Declared before the statements so that it is destroyed after them: members go in reverse
    // order, and a statement must be finalized while its connection is still open.
    std::unique_ptr<qdv::db::Database> m_pDatabase;
    std::unique_ptr<qdv::db::Statement> m_pSelect;
    std::unique_ptr<qdv::db::Statement> m_pReplace;
    std::unique_ptr<qdv::db::Statement> m_pDelete;

    // Answers false for a missing record and equally for a failed bind or step; r_record is then
    // left unchanged. The key is unique, so one step is enough.
    bool Find(const std::string& a_sVariable, const std::string& a_sPlayer, campaigndb::Record& r_record)
    {
        qdv::db::Statement& l_select = *m_pSelect;
        // A statement that has been stepped takes new bindings only after a reset.
        l_select.Reset();
        if (!l_select.BindText(1, a_sVariable) || !l_select.BindText(2, a_sPlayer) ||
            l_select.Step() != qdv::db::Statement::StepResult::kRow) {
            l_select.Reset();
            return false;
        }
        const std::string l_sType = l_select.ColumnBytes(0);
        // An empty type text becomes 0, which matches no getter's letter.
        r_record.m_cType = l_sType.empty() ? 0 : l_sType[0];
        r_record.m_nInt = l_select.ColumnInt(1);
        for (int i = 0; i < 6; ++i) {
            r_record.m_aDouble[i] = l_select.ColumnDouble(2 + i);
        }
        r_record.m_sMemo = l_select.ColumnBytes(8);
        // Ends the read, which would otherwise keep its lock on the file and stand in the way of
        // writers. It comes after the last column is copied, as the row is gone once the statement
        // is reset.
        l_select.Reset();
        return true;
    }

    // Runs the replace inside its own transaction and answers 1 only after the commit, so a
    // failure at any step leaves the earlier record in place.
    int Write(const std::string& a_sVariable, const std::string& a_sPlayer, const campaigndb::Value& a_value)
    {
        if (!m_pDatabase->Begin()) {
            return 0;
        }
        qdv::db::Statement& l_replace = *m_pReplace;
        l_replace.Reset();
        const char l_aType[2] = {a_value.m_cType, 0};
        bool l_bOk = l_replace.BindText(1, a_sVariable) && l_replace.BindText(2, a_sPlayer) &&
                     l_replace.BindText(3, campaigndb::TimeStamp()) && l_replace.BindText(4, l_aType) &&
                     l_replace.BindInt(5, a_value.m_nInt);
        // Parameters count from 1, unlike columns: the six doubles take 6 to 11, and the memo
        // follows at 12. The loop stops at the first bind that fails.
        for (int i = 0; i < 6 && l_bOk; ++i) {
            l_bOk = l_replace.BindDouble(6 + i, a_value.m_aDouble[i]);
        }
        if (l_bOk && a_value.m_bHasMemo) {
            l_bOk = l_replace.BindBlob(12, a_value.m_pMemo, a_value.m_nMemoLength);
        }
        l_bOk = l_bOk && l_replace.Step() == qdv::db::Statement::StepResult::kDone;
        l_replace.Reset();
        // A failed commit can leave the transaction open, so it is rolled back just like a failed
        // step; otherwise the next Begin on this connection would fail.
        if (!l_bOk || !m_pDatabase->Commit()) {
            m_pDatabase->Rollback();
            return 0;
        }
        return 1;
    }

    // Needs no explicit transaction, since a single statement outside one commits by itself.
    int Remove(const std::string& a_sVariable, const std::string& a_sPlayer)
    {
        qdv::db::Statement& l_delete = *m_pDelete;
        l_delete.Reset();
        const bool l_bOk = l_delete.BindText(1, a_sVariable) && l_delete.BindText(2, a_sPlayer) &&
                           l_delete.Step() == qdv::db::Statement::StepResult::kDone;
        l_delete.Reset();
        // The change count belongs to the last statement that completed, so it is looked at only
        // after this delete has succeeded.
        return l_bOk && m_pDatabase->GetChanges() > 0 ? 1 : 0;
    }
};

// Owns the open tables and is the one place where they are looked up, opened and added. The
// pointers that FindTable hands out belong to the list and end when it is cleared.
class CQDCampaignDBInternal {
public:
    explicit CQDCampaignDBInternal(int32_t a_nBusyTimeoutMs) : m_nBusyTimeoutMs(a_nBusyTimeoutMs) {}

    // The open table of a database, opened (and with a_bCreate created) on first use; null when
    // the name normalizes to nothing or the file cannot be opened.
    CQDCampaignTable* FindTable(const CTavString& a_sDatabase, bool a_bCreate)
    {
        // The list holds normalized names, so spellings that normalize alike share one connection.
        const CTavString l_sName = CQDCampaignDB::NormalizeName(a_sDatabase);
        if (l_sName.IsEmpty()) {
            return nullptr;
        }
        for (const auto& l_pTable : m_lstTables) {
            if (l_pTable->m_sName == l_sName) {
                return l_pTable.get();
            }
        }
        const std::string l_sPath =
            campaigndb::NativePath(CTavString("DATABASE:") + l_sName + CTavString(campaigndb::kExtension));
        if (l_sPath.empty()) {
            return nullptr;
        }
        if (a_bCreate) {
            std::error_code l_error;
            // The error is not looked at here: if the folder is still missing, the open below
            // fails and answers null.
            std::filesystem::create_directories(std::filesystem::path(l_sPath).parent_path(), l_error);
        }
        auto l_pTable = std::make_unique<CQDCampaignTable>();
        l_pTable->m_sName = l_sName;
        l_pTable->m_pDatabase = qdv::db::Database::Open(l_sPath, a_bCreate, m_nBusyTimeoutMs);
        // The schema has to run before the statements are prepared, because preparing against a
        // missing table fails. A plain open skips it, so a file without the table is refused
        // below.
        if (l_pTable->m_pDatabase == nullptr || (a_bCreate && !l_pTable->m_pDatabase->Execute(campaigndb::kSchema))) {
            return nullptr;
        }
        l_pTable->m_pSelect = l_pTable->m_pDatabase->Prepare(campaigndb::kSelect);
        l_pTable->m_pReplace = l_pTable->m_pDatabase->Prepare(campaigndb::kReplace);
        l_pTable->m_pDelete = l_pTable->m_pDatabase->Prepare(campaigndb::kDelete);
        // A file that is no campaign database (or a damaged one) is left alone.
        if (l_pTable->m_pSelect == nullptr || l_pTable->m_pReplace == nullptr || l_pTable->m_pDelete == nullptr) {
            return nullptr;
        }
        // Only a fully prepared table enters the list. A failed one closes as it goes out of
        // scope, and the next call tries afresh, so a set can still succeed after a getter found
        // no file.
        m_lstTables.push_back(std::move(l_pTable));
        // The pointer stays valid when the list grows, since the vector moves only the owning
        // pointers and not the tables.
        return m_lstTables.back().get();
    }

    // Opens without creating, so asking for an unknown database leaves no file behind.
    bool Read(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
              campaigndb::Record& r_record)
    {
        CQDCampaignTable* l_pTable = FindTable(a_sDatabase, false);
        return l_pTable != nullptr &&
               l_pTable->Find(campaigndb::KeyPart(a_sVariable), campaigndb::KeyPart(a_sPlayer), r_record);
    }

    int Write(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
              const campaigndb::Value& a_value)
    {
        // Creates the database when needed, so the first set of any type brings the file into
        // being.
        CQDCampaignTable* l_pTable = FindTable(a_sDatabase, true);
        return l_pTable != nullptr
                   ? l_pTable->Write(campaigndb::KeyPart(a_sVariable), campaigndb::KeyPart(a_sPlayer), a_value)
                   : 0;
    }

    // Handed to each database as it is opened.
    int32_t m_nBusyTimeoutMs;
    std::vector<std::unique_ptr<CQDCampaignTable>> m_lstTables;
};

CQDCampaignDB::CQDCampaignDB(int32_t a_nBusyTimeoutMs)
    : m_pInternal(std::make_unique<CQDCampaignDBInternal>(a_nBusyTimeoutMs))
{
}

// Defined here, where the internal class is complete, as the owning pointer needs that to delete
// it. Destroying the front end closes every table still open.
CQDCampaignDB::~CQDCampaignDB() = default;

CTavString CQDCampaignDB::NormalizeName(const CTavString& a_sDatabase)
{
    CTavString l_sName = a_sDatabase;
    l_sName.StripDisallowedCharacters(1, 0, 0);
    return l_sName;
}

float CQDCampaignDB::GetFloat(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                              const CTavString& a_sPlayer)
{
    campaigndb::Record l_record;
    if (!m_pInternal->Read(a_sDatabase, a_sVariable, a_sPlayer, l_record) || l_record.m_cType != 'F') {
        return 0.0f;
    }
    // The float was widened to a double when stored, which is exact, so the same float comes back.
    return static_cast<float>(l_record.m_aDouble[0]);
}

int32_t CQDCampaignDB::GetInt(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                              const CTavString& a_sPlayer)
{
    campaigndb::Record l_record;
    if (!m_pInternal->Read(a_sDatabase, a_sVariable, a_sPlayer, l_record) || l_record.m_cType != 'I') {
        return 0;
    }
    // SetInt stores 32-bit values, so narrowing the 64-bit column gives them back unchanged.
    return static_cast<int32_t>(l_record.m_nInt);
}

std::unique_ptr<CScriptVector> CQDCampaignDB::GetVector(const CTavString& a_sDatabase,
                                                        const CTavString& a_sVariable, const CTavString& a_sPlayer)
{
    campaigndb::Record l_record;
    if (!m_pInternal->Read(a_sDatabase, a_sVariable, a_sPlayer, l_record) || l_record.m_cType != 'V') {
        return nullptr;
    }
    auto l_pVector = std::make_unique<CScriptVector>();
    l_pVector->x = static_cast<float>(l_record.m_aDouble[0]);
    l_pVector->y = static_cast<float>(l_record.m_aDouble[1]);
    l_pVector->z = static_cast<float>(l_record.m_aDouble[2]);
    return l_pVector;
}

std::unique_ptr<CQDSLocation> CQDCampaignDB::GetLocation(const CTavString& a_sDatabase,
                                                         const CTavString& a_sVariable, const CTavString& a_sPlayer)
{
    campaigndb::Record l_record;
    if (!m_pInternal->Read(a_sDatabase, a_sVariable, a_sPlayer, l_record) || l_record.m_cType != 'L') {
        return nullptr;
    }
    auto l_pLocation = std::make_unique<CQDSLocation>();
    // Mirrors SetLocation: doubles 0 to 2 are the position and 3 to 5 the orientation. The two
    // loops must change together.
    for (int i = 0; i < 3; ++i) {
        l_pLocation->m_vPosition[i] = static_cast<float>(l_record.m_aDouble[i]);
        l_pLocation->m_vOrientation[i] = static_cast<float>(l_record.m_aDouble[3 + i]);
    }
    l_pLocation->m_oidArea = static_cast<uint32_t>(l_record.m_nInt);
    return l_pLocation;
}

std::unique_ptr<CTavString> CQDCampaignDB::GetString(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                                                     const CTavString& a_sPlayer)
{
    campaigndb::Record l_record;
    if (!m_pInternal->Read(a_sDatabase, a_sVariable, a_sPlayer, l_record) || l_record.m_cType != 'S') {
        return nullptr;
    }
    // Built from a C string, so the text ends at the first zero byte of the memo.
    return std::make_unique<CTavString>(l_record.m_sMemo.c_str());
}

std::unique_ptr<uint8_t[]> CQDCampaignDB::GetObjectData(const CTavString& a_sDatabase,
                                                        const CTavString& a_sVariable, const CTavString& a_sPlayer,
                                                        char& r_cType, int32_t& r_nLength)
{
    // Cleared before the look-up, so a null answer always comes with type 0 and length 0.
    r_cType = 0;
    r_nLength = 0;
    campaigndb::Record l_record;
    if (!m_pInternal->Read(a_sDatabase, a_sVariable, a_sPlayer, l_record)) {
        return nullptr;
    }
    // Other types answer a buffer with just the closing zero and length 0. That is not null, so a
    // caller can tell a record without bytes from no record.
    const bool l_bMemoType = l_record.m_cType == 'O' || l_record.m_cType == 'P' || l_record.m_cType == 'S';
    const size_t l_nLength = l_bMemoType ? l_record.m_sMemo.size() : 0;
    // Keeps the length, and the length plus the closing zero, within a signed 32-bit number.
    if (l_nLength > static_cast<size_t>(INT32_MAX - 1)) {
        return nullptr;
    }
    auto l_pBytes = std::make_unique<uint8_t[]>(l_nLength + 1);
    for (size_t i = 0; i < l_nLength; ++i) {
        l_pBytes[i] = static_cast<uint8_t>(l_record.m_sMemo[i]);
    }
    l_pBytes[l_nLength] = 0;
    r_cType = l_record.m_cType;
    r_nLength = static_cast<int32_t>(l_nLength);
    return l_pBytes;
}

int CQDCampaignDB::SetFloat(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
                            float a_fValue)
{
    campaigndb::Value l_value;
    l_value.m_cType = 'F';
    l_value.m_aDouble[0] = a_fValue;
    return m_pInternal->Write(a_sDatabase, a_sVariable, a_sPlayer, l_value);
}

int CQDCampaignDB::SetInt(const CTavString& a_sDatabase, const CTavString& a_sVariable, const CTavString& a_sPlayer,
                          int32_t a_nValue)
{
    campaigndb::Value l_value;
    l_value.m_cType = 'I';
    l_value.m_nInt = a_nValue;
    return m_pInternal->Write(a_sDatabase, a_sVariable, a_sPlayer, l_value);
}

int CQDCampaignDB::SetVector(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                             const CTavString& a_sPlayer, const CScriptVector& a_vValue)
{
    campaigndb::Value l_value;
    l_value.m_cType = 'V';
    l_value.m_aDouble[0] = a_vValue.x;
    l_value.m_aDouble[1] = a_vValue.y;
    l_value.m_aDouble[2] = a_vValue.z;
    return m_pInternal->Write(a_sDatabase, a_sVariable, a_sPlayer, l_value);
}

int CQDCampaignDB::SetLocation(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                               const CTavString& a_sPlayer, const CQDSLocation& a_location)
{
    campaigndb::Value l_value;
    l_value.m_cType = 'L';
    l_value.m_nInt = a_location.m_oidArea;
    for (int i = 0; i < 3; ++i) {
        l_value.m_aDouble[i] = a_location.m_vPosition[i];
        l_value.m_aDouble[3 + i] = a_location.m_vOrientation[i];
    }
    return m_pInternal->Write(a_sDatabase, a_sVariable, a_sPlayer, l_value);
}

int CQDCampaignDB::SetString(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                             const CTavString& a_sPlayer, const CTavString& a_sValue)
{
    campaigndb::Value l_value;
    l_value.m_cType = 'S';
    // Points into a_sValue without a copy, which holds because the write ends before this call
    // returns.
    l_value.m_pMemo = reinterpret_cast<const uint8_t*>(a_sValue.CStr());
    l_value.m_nMemoLength = static_cast<size_t>(a_sValue.GetLength());
    l_value.m_bHasMemo = true;
    return m_pInternal->Write(a_sDatabase, a_sVariable, a_sPlayer, l_value);
}

// The type letter is stored as given and decides who can read the record: under 'S' GetString
// answers it too, and GetObjectData returns bytes only for 'O', 'P' and 'S'.
int CQDCampaignDB::SetObjectData(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                                 const CTavString& a_sPlayer, char a_cType, const uint8_t* a_pData, int32_t a_nLength)
{
    // Null data is accepted with length 0 only, which stores an empty memo. The sign is checked
    // before the cast, which would turn -1 into a huge size.
    if (a_nLength < 0 || (a_pData == nullptr && a_nLength != 0)) {
        return 0;
    }
    campaigndb::Value l_value;
    l_value.m_cType = a_cType;
    l_value.m_pMemo = a_pData;
    l_value.m_nMemoLength = static_cast<size_t>(a_nLength);
    l_value.m_bHasMemo = true;
    return m_pInternal->Write(a_sDatabase, a_sVariable, a_sPlayer, l_value);
}

int CQDCampaignDB::DeleteVariable(const CTavString& a_sDatabase, const CTavString& a_sVariable,
                                  const CTavString& a_sPlayer)
{
    CQDCampaignTable* l_pTable = m_pInternal->FindTable(a_sDatabase, false);
    campaigndb::Record l_record;
    // Only a record that is there is deleted, so a miss never writes to the file.
    const std::string l_sVariable = campaigndb::KeyPart(a_sVariable);
    const std::string l_sPlayer = campaigndb::KeyPart(a_sPlayer);
    // The table is tested first, as there is none when the database does not exist. The record
    // read here serves only to show that the key is present.
    if (l_pTable == nullptr || !l_pTable->Find(l_sVariable, l_sPlayer, l_record)) {
        return 0;
    }
    return l_pTable->Remove(l_sVariable, l_sPlayer);
}

void CQDCampaignDB::DestroyDatabase(const CTavString& a_sDatabase)
{
    // Closes the files before they are deleted, since an open one may refuse deletion or live on
    // unseen behind its connection. This happens even when the name normalizes to nothing; other
    // databases reopen at their next use.
    m_pInternal->m_lstTables.clear();
    const CTavString l_sName = NormalizeName(a_sDatabase);
    if (l_sName.IsEmpty() || g_pTavResMan == nullptr) {
        return;
    }
    // A journal left behind could be replayed into a new database of the same name, so the side
    // files go too. Results are not checked, as some of these files usually do not exist.
    for (const char* l_pSuffix : campaigndb::kSideFileSuffixes) {
        const CTavString l_sFile = CTavString("DATABASE:") + l_sName + CTavString(campaigndb::kExtension);
        g_pTavResMan->DeleteFile(l_sFile + CTavString(l_pSuffix), TAV_RESTYPE_INVALID);
    }
}
