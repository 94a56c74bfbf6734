// Builder of module archive fixtures: a module.ifo (GFF "IFO ") made field by field through
// CResGFF, and any further GFF resources, packed by the archive writer into
// "<alias>:<name>.sav", which the resource manager opens as a module archive
// (CURRENTGAME:<name>).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/resgff.h"

namespace qdv::test {

class ModuleArchiveBuilder {
public:
    static constexpr uint16_t kResTypeIfo = 2014;

    // An empty module.ifo: a top structure without fields.
    ModuleArchiveBuilder();
    ~ModuleArchiveBuilder();
    ModuleArchiveBuilder(const ModuleArchiveBuilder&) = delete;
    ModuleArchiveBuilder& operator=(const ModuleArchiveBuilder&) = delete;

    // The module.ifo being built and its top structure; callers write fields with CResGFF.
    CResGFF& Ifo() { return *m_pIfo; }
    CResGFFStructRef* Top() { return &m_top; }

    // A new element of the top structure's list of that label (the list is made on first use).
    CResGFFStructRef AddListElement(const std::string& a_sList, uint32_t a_nStructId = 0);
    // Common fields: an area of "Mod_Area_list" (with its "ObjectId" when given), a hak of
    // "Mod_HakList".
    void AddArea(const std::string& a_sName, uint32_t a_oidArea = 0x7f000000);
    void AddHak(const std::string& a_sName);

    // Another GFF resource of the archive; the builder owns it. Answers it for filling.
    CResGFF& AddGFF(const std::string& a_sName, uint16_t a_nType, const std::string& a_sFileType,
                    CResGFFStructRef* r_pTop);

    // Writes the archive of the aliased name ("CURRENTGAME:name"): module.ifo under "module", then
    // the other resources; false on any failure.
    bool Write(const std::string& a_sAliasName);

private:
    struct Resource {
        std::string m_sName;
        uint16_t m_nType;
        std::unique_ptr<CResGFF> m_pGFF;
    };
    std::unique_ptr<CResGFF> m_pIfo;
    CResGFFStructRef m_top;
    std::map<std::string, CResGFFListRef> m_lists;
    std::vector<Resource> m_resources;
};

}  // namespace qdv::test
