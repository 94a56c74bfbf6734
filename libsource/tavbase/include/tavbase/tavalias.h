// Directory aliases: "LOGS:qdgameLog1" with type 10 (txt) becomes ".\logs\qdgameLog1.txt".
//
// The aliases form a list sorted ascending by name (byte-wise); a name added again stands behind
// the earlier one, and lookups take the first, so an alias is re-pointed by Remove then Add.
// Lookups match the alias name exactly (ignoring case): a name whose alias is not defined never
// borrows the folder of a longer alias that begins with the same letters. A file part that would
// leave its folder (a ".." component or an absolute path) resolves to the empty path.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

struct CTavAlias {
    CTavString m_sName;       // upper case
    CTavString m_sDirectory;  // always ends in a backslash
    CTavAlias* m_pNext;
    CTavAlias* m_pPrev;
};

class CTavAliasListInternal {
public:
    CTavAliasListInternal();
    ~CTavAliasListInternal();

    CTavString m_sEmptyPath;
    CTavAlias* m_pHead;
};

class CTavAliasList {
public:
    CTavAliasList();
    ~CTavAliasList();
    CTavAliasList(const CTavAliasList&) = delete;
    CTavAliasList& operator=(const CTavAliasList&) = delete;

    // An empty directory adds nothing. The name is upper-cased; a backslash is appended to the
    // directory when it does not end in one.
    void Add(const CTavString& a_sName, const CTavString& a_sDirectory);
    void Remove(const CTavString& a_sName);
    // The directory of the first alias named like the first a_nLength characters of a_sName
    // (the whole name when a_nLength is 0); the empty path when none is.
    const CTavString& GetAliasPath(const CTavString& a_sName, int a_nLength = 0) const;
    // The Windows-style path of "ALIAS:file" with the extension of a_nType ("%s%s.%s", or "%s%s"
    // for a type without extension); the empty path without a known alias or for an unsafe file part.
    CTavString ResolveFileName(const CTavString& a_sName, uint16_t a_nType) const;

private:
    CTavAliasListInternal* m_pInternal;
};
