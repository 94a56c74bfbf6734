/*
 * Wraps an SQLite connection and its prepared statements, keeping the library's types behind void
 * pointers that Handle and Stmt cast back. Open and Prepare are the factories: they answer null on
 * failure, so the objects they make hold a live handle and the methods don't check for one. A
 * statement is bound, stepped while rows come, read between steps, and Reset before it is bound
 * again. Errors come back as plain results, without SQLite's own code.
 */
#include "platform/db.h"

#include <sqlite3.h>

#include <limits>

namespace qdv::db {

namespace db_detail {

sqlite3* Handle(void* a_pHandle) { return static_cast<sqlite3*>(a_pHandle); }
sqlite3_stmt* Stmt(void* a_pHandle) { return static_cast<sqlite3_stmt*>(a_pHandle); }

}  // namespace db_detail

using db_detail::Handle;
using db_detail::Stmt;

Database::Database(void* a_pHandle) : m_pHandle(a_pHandle) {}

Database::~Database()
{
    // The v2 close tolerates statements that are still alive: the connection lingers until the
    // last of them is finalized, so a Statement may outlive its Database.
    sqlite3_close_v2(Handle(m_pHandle));
}

std::unique_ptr<Database> Database::Open(const std::string& a_sPath, bool a_bCreate, int32_t a_nBusyTimeoutMs)
{
    if (a_sPath.empty()) {
        return nullptr;
    }
    sqlite3* l_pHandle = nullptr;
    // Without the create flag a missing file makes the open fail instead of leaving a new empty
    // database behind.
    const int l_nFlags = SQLITE_OPEN_READWRITE | (a_bCreate ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(a_sPath.c_str(), &l_pHandle, l_nFlags, nullptr) != SQLITE_OK) {
        // A handle is made even when the open fails; it must still be closed.
        sqlite3_close_v2(l_pHandle);
        return nullptr;
    }
    sqlite3_extended_result_codes(l_pHandle, 1);
    // Zero turns waiting off, so a locked database is reported at once; a negative timeout is
    // treated the same way.
    sqlite3_busy_timeout(l_pHandle, a_nBusyTimeoutMs > 0 ? a_nBusyTimeoutMs : 0);
    return std::unique_ptr<Database>(new Database(l_pHandle));
}

bool Database::Execute(const char* a_pSql)
{
    return sqlite3_exec(Handle(m_pHandle), a_pSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<Statement> Database::Prepare(const char* a_pSql)
{
    sqlite3_stmt* l_pStmt = nullptr;
    // Text holding nothing but blanks or comments compiles successfully to a null statement; it
    // counts as a failure here. Any SQL after the first statement is ignored.
    if (sqlite3_prepare_v2(Handle(m_pHandle), a_pSql, -1, &l_pStmt, nullptr) != SQLITE_OK || l_pStmt == nullptr) {
        sqlite3_finalize(l_pStmt);
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(l_pStmt));
}

bool Database::Begin()
{
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
    // through the transaction.
    return Execute("BEGIN IMMEDIATE");
}

bool Database::Commit()
{
    return Execute("COMMIT");
}

void Database::Rollback()
{
    // Autocommit is off only inside a transaction. SQLite ends some failed transactions by itself,
    // and then there is nothing left to roll back.
    if (sqlite3_get_autocommit(Handle(m_pHandle)) == 0) {
        Execute("ROLLBACK");
    }
}

int64_t Database::GetChanges() const
{
    return sqlite3_changes(Handle(m_pHandle));
}

Statement::Statement(void* a_pHandle) : m_pHandle(a_pHandle) {}

Statement::~Statement()
{
    sqlite3_finalize(Stmt(m_pHandle));
}

bool Statement::BindText(int a_nIndex, std::string_view a_sText)
{
    if (a_sText.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before
    // Step. Parameter indexes start at 1, while column indexes start at 0.
    return sqlite3_bind_text(Stmt(m_pHandle), a_nIndex, a_sText.data(), static_cast<int>(a_sText.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::BindBlob(int a_nIndex, const void* a_pData, size_t a_nSize)
{
    if (a_nSize > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    // An empty blob is still a blob, not a null.
    static const char kEmpty = 0;
    return sqlite3_bind_blob(Stmt(m_pHandle), a_nIndex, a_nSize != 0 ? a_pData : &kEmpty, static_cast<int>(a_nSize),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::BindInt(int a_nIndex, int64_t a_nValue)
{
    return sqlite3_bind_int64(Stmt(m_pHandle), a_nIndex, a_nValue) == SQLITE_OK;
}

bool Statement::BindDouble(int a_nIndex, double a_fValue)
{
    return sqlite3_bind_double(Stmt(m_pHandle), a_nIndex, a_fValue) == SQLITE_OK;
}

Statement::StepResult Statement::Step()
{
    switch (sqlite3_step(Stmt(m_pHandle))) {
    case SQLITE_ROW: return StepResult::kRow;
    case SQLITE_DONE: return StepResult::kDone;
    default: return StepResult::kError;
    }
}

void Statement::Reset()
{
    // SQLite refuses new bindings on a statement that is still being stepped, hence the reset. It
    // keeps the old values, so they are cleared separately and a parameter not bound again reads
    // as NULL.
    sqlite3_reset(Stmt(m_pHandle));
    sqlite3_clear_bindings(Stmt(m_pHandle));
}

int64_t Statement::ColumnInt(int a_nColumn) const
{
    return sqlite3_column_int64(Stmt(m_pHandle), a_nColumn);
}

double Statement::ColumnDouble(int a_nColumn) const
{
    return sqlite3_column_double(Stmt(m_pHandle), a_nColumn);
}

std::string Statement::ColumnBytes(int a_nColumn) const
{
    // The blob is fetched before its size because fetching may convert the value and change its
    // length. NULL and an empty value both come back as an empty string.
    const void* l_pData = sqlite3_column_blob(Stmt(m_pHandle), a_nColumn);
    const int l_nSize = sqlite3_column_bytes(Stmt(m_pHandle), a_nColumn);
    if (l_pData == nullptr || l_nSize <= 0) {
        return std::string();
    }
    return std::string(static_cast<const char*>(l_pData), static_cast<size_t>(l_nSize));
}

}  // namespace qdv::db
