// The hak paks of a module and the resources they hold.
//
// TQDHakPak is one hak file: its name and the (name, type) pairs of its key list, sorted by name
// (case folded) then type, each once. TQDHakPakList holds a module's haks in search order and,
// rebuilt when a hak was added, the union of their resources; the main window keeps one for the
// open module (GetHakPakList), so that editing a resource a hak provides can be warned about.
// TQDHakPakResource and TQDHakPakResourceList give, for every resource, the haks that hold it,
// which shows the resources that several haks provide.
//
// Hak files come from outside: the header's entry count and key list offset are checked against
// the file's size before anything is read, and a hak whose key list does not fit is refused.
// Names are plain file names inside the "HAK" folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/qdtutil.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class TdlgProgress;
class TERFInput;

class TQDHakPak {
public:
    // Takes the name from the path (file name without extension) and reads the key list.
    TQDHakPak(const CTavString& a_sPath, TdlgProgress* a_pProgress);

    // Reads the key list of the file anew. False, with no resources, when the file cannot be
    // read or its header or key list does not fit in it.
    bool ReadKeys(const CTavString& a_sPath, TdlgProgress* a_pProgress);
    // The same over bytes already at hand (the file's reader and the fuzzer use it).
    bool ReadKeys(TERFInput& a_input, TdlgProgress* a_pProgress);
    bool IsRead() const { return m_bRead; }

    void AddResource(const CTavString& a_sName, uint32_t a_nType);
    void AppendResourcesTo(TNameTypeList& r_list) const;
    void AddToResourceList(class TQDHakPakResourceList& r_list);
    int32_t Count() const { return static_cast<int32_t>(Resources.size()); }

    CTavString Name;
    TNameTypeList Resources;

private:
    bool m_bRead = false;
};

class TQDHakPakResource {
public:
    TQDHakPakResource(const CTavString& a_sName, uint32_t a_nType) : Name(a_sName), Type(a_nType) {}

    void AddHak(TQDHakPak* a_pHak);
    // The sort order of the resource lists against (name, type).
    int Compare(const CTavString& a_sName, uint32_t a_nType) const;
    int32_t HakCount() const { return static_cast<int32_t>(Haks.size()); }
    // The haks' names in list order, joined by the talk table's separator (string 40561).
    CTavString HakNames() const;

    CTavString Name;
    uint32_t Type = 0;
    // Not owned.
    std::vector<TQDHakPak*> Haks;
};

class TQDHakPakResourceList {
public:
    TQDHakPakResource* Add(const CTavString& a_sName, uint32_t a_nType, TQDHakPak* a_pHak);
    int32_t Count() const { return static_cast<int32_t>(Resources.size()); }
    // Null outside 0 to count-1.
    TQDHakPakResource* Get(int32_t a_nIndex) const;

    std::vector<std::unique_ptr<TQDHakPakResource>> Resources;
};

class TQDHakPakList {
public:
    TQDHakPakList() = default;
    ~TQDHakPakList() { Clear(); }

    // Reads the hak at the path and appends it; false, and nothing added, when it was refused.
    bool AddHak(const CTavString& a_sPath, TdlgProgress* a_pProgress);
    // For each name in order, the hak "<name>.hak" of the "HAK" folder. Names that are no plain
    // file name, or whose hak was refused, are left out and go to r_pRefused (optional).
    void LoadHaks(const std::vector<CTavString>& a_names, TdlgProgress* a_pProgress,
                  std::vector<CTavString>* r_pRefused = nullptr);
    void Clear();

    // Whether one of the haks holds the resource.
    bool Contains(const CTavString& a_sName, uint32_t a_nType);
    bool Contains(const CResRef& a_cResRef, uint32_t a_nType);
    // Contains; a resource a hak holds is also warned about while the "ResourceInHak" warning is on.
    bool ContainsWithWarning(const CTavString& a_sName, uint32_t a_nType);
    bool ContainsWithWarning(const CResRef& a_cResRef, uint32_t a_nType);
    // Every resource of every hak with the haks holding it, in hak order.
    std::unique_ptr<TQDHakPakResourceList> BuildResourceList();
    // The sum of the haks' resource counts (a resource two haks hold counts twice).
    int32_t TotalCount() const;
    int32_t HakCount() const { return static_cast<int32_t>(Haks.size()); }

    std::vector<std::unique_ptr<TQDHakPak>> Haks;
    TNameTypeList MergedResources;
    bool Dirty = true;
};

// The list of the open module.
TQDHakPakList& GetHakPakList();
