// TQDHakPakList: the hak paks of the open module and the resources they hold, one list for the
// program. The (name, type) entries are rebuilt from the haks' key lists when the list was marked
// stale (a new hak name list, a hak changed) and searched as a sorted name/number list.
#pragma once

#include <cstdint>
#include <vector>

#include "qdtoolset/qdtutil.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class TQDHakPakList {
public:
    // The module's hak names in load order (plain names, without ".hak"); marks the list stale.
    void SetHakNames(const std::vector<CTavString>& a_names);
    const std::vector<CTavString>& GetHakNames() const { return m_names; }
    // The entries are read again at the next lookup.
    void MarkStale() { m_bStale = true; }
    // Whether one of the module's haks holds the resource.
    bool ContainsResource(const CResRef& a_cResRef, uint16_t a_nResType);

private:
    void Rebuild();

    std::vector<CTavString> m_names;
    TNameTypeList m_entries;
    bool m_bStale = true;
};

// The program's list.
TQDHakPakList& GetHakPakList();
