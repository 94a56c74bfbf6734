/*
 * Collects the names of models and textures to be preloaded in two program-wide lists, each sorted
 * and free of duplicates regardless of letter case.
 */
#include "clientvisuals/qdcpreload.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace qdcpreload_cpp {

// Built on the first call, so it can be used during static initialisation.
std::vector<CResRef>& Models()
{
    static std::vector<CResRef> s_models;
    return s_models;
}

std::vector<CResRef>& Textures()
{
    static std::vector<CResRef> s_textures;
    return s_textures;
}

std::string LowerKey(const CResRef& a_cName)
{
    std::string l_sKey = a_cName.GetTextStatic();
    for (char& r_c : l_sKey) {
        // The cast matters: tolower is undefined for negative char values.
        r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
    }
    return l_sKey;
}

void InsertSorted(std::vector<CResRef>& r_list, const CResRef& a_cName)
{
    if (a_cName.IsEmpty()) {
        return;
    }
    const std::string l_sKey = LowerKey(a_cName);
    const auto l_it =
        std::lower_bound(r_list.begin(), r_list.end(), l_sKey, [](const CResRef& a_cEntry, const std::string& a_sKey) {
            return LowerKey(a_cEntry) < a_sKey;
        });
    // lower_bound gives the first entry not below the key, so a duplicate can only be here.
    if (l_it == r_list.end() || LowerKey(*l_it) != l_sKey) {
        r_list.insert(l_it, a_cName);
    }
}

}  // namespace qdcpreload_cpp

void QueueModelPreload(const CResRef& a_cModel) { qdcpreload_cpp::InsertSorted(qdcpreload_cpp::Models(), a_cModel); }

void QueueTexturePreload(const CResRef& a_cTexture)
{
    qdcpreload_cpp::InsertSorted(qdcpreload_cpp::Textures(), a_cTexture);
}

// This is the live list: later queueing may invalidate iterators into it.
const std::vector<CResRef>& GetQueuedModelPreloads() { return qdcpreload_cpp::Models(); }

const std::vector<CResRef>& GetQueuedTexturePreloads() { return qdcpreload_cpp::Textures(); }

void ClearPreloadQueues()
{
    qdcpreload_cpp::Models().clear();
    qdcpreload_cpp::Textures().clear();
}
