// A small table store in one file per database: open or create the file, prepared statements
// with bound values, transactions, and a busy time-out for a file another process holds locked.
//
// Values always travel as bound parameters, never as SQL text, so a name or value taken from a
// script cannot change a statement. The backing library's headers stay out of this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qdv::db {

class Statement;

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file at a native path; with a_bCreate a missing file is created (its folder must
    // exist), without it a missing file is a failure. A locked file is waited for at most
    // a_nBusyTimeoutMs milliseconds by every later statement. Null on failure.
    static std::unique_ptr<Database> Open(const std::string& a_sPath, bool a_bCreate, int32_t a_nBusyTimeoutMs);

    // Runs statements without parameters (the schema); false on failure.
    bool Execute(const char* a_pSql);
    // Null when the text does not compile against this file (a missing table, say).
    std::unique_ptr<Statement> Prepare(const char* a_pSql);

    // A write transaction takes the file's write lock at once, waiting up to the busy time-out.
    bool Begin();
    bool Commit();
    // Safe to call when no transaction is open.
    void Rollback();

    // Rows changed by the last insert, update or delete.
    int64_t GetChanges() const;

private:
    explicit Database(void* a_pHandle);
    void* m_pHandle;
};

class Statement {
public:
    enum class StepResult { kRow, kDone, kError };

    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1; the bytes are copied. False when the index is out of range.
    bool BindText(int a_nIndex, std::string_view a_sText);
    bool BindBlob(int a_nIndex, const void* a_pData, size_t a_nSize);
    bool BindInt(int a_nIndex, int64_t a_nValue);
    bool BindDouble(int a_nIndex, double a_fValue);

    StepResult Step();
    // Ready to run again; the bindings are cleared.
    void Reset();

    // Columns of the current row, numbered from 0.
    int64_t ColumnInt(int a_nColumn) const;
    double ColumnDouble(int a_nColumn) const;
    // Text and blobs as their bytes (a zero byte included).
    std::string ColumnBytes(int a_nColumn) const;

private:
    friend class Database;
    explicit Statement(void* a_pHandle);
    void* m_pHandle;
};

}  // namespace qdv::db
