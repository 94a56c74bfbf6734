/*
 * Keeps a table from a placeholder name and a source name to a texture group, all in lower case so
 * that lookups ignore case. SetTextureGroup fills it from the parts of a model whose diffuse
 * texture bears the placeholder's name, and GetTextureGroup reads it. Entries are replaced but not
 * removed.
 */
#include "lumarin/texturegroup.h"

#include <cctype>
#include <map>
#include <string>

#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/part.h"
#include "lumarin/texture.h"
#include "math3d/list.h"

namespace texturegroup_cpp {

std::string Lowered(const char* a_pText)
{
    std::string l_s = a_pText != nullptr ? a_pText : "";
    for (char& r_c : l_s) {
        // tolower is undefined for negative values other than EOF, hence the unsigned char.
        r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
    }
    return l_s;
}

// "<placeholder>|<source>" -> group.
std::map<std::string, std::string>& Table()
{
    static std::map<std::string, std::string> s_table;
    return s_table;
}

}  // namespace texturegroup_cpp

namespace tgc = texturegroup_cpp;

int32_t SetTextureGroup(Gob* a_pModel, const char* a_pPlaceholder, const char* a_pGroup)
{
    if (a_pModel == nullptr || a_pPlaceholder == nullptr || a_pPlaceholder[0] == '\0' || a_pGroup == nullptr) {
        return 0;
    }
    const std::string l_sPlaceholder = tgc::Lowered(a_pPlaceholder);
    List<Part*> l_parts;
    a_pModel->CollectParts(nullptr, l_parts);
    int32_t l_nFiled = 0;
    for (int32_t i = 0; i < l_parts.Num(); ++i) {
        Material* l_pMaterial = l_parts[i]->m_pMaterial;
        CLumTexture* l_pSlot = l_pMaterial != nullptr ? l_pMaterial->GetSlot(Material::kDiffuse) : nullptr;
        CLumTextureBasic* l_pTexture = l_pSlot != nullptr ? l_pSlot->Basic() : nullptr;
        if (l_pTexture == nullptr || tgc::Lowered(l_pTexture->GetTextureName()) != l_sPlaceholder) {
            continue;
        }
        // Parts sharing a source write the same key, so the returned count is of parts and can
        // exceed the new entries.
        tgc::Table()[l_sPlaceholder + "|" + tgc::Lowered(l_pTexture->GetSourceName())] = tgc::Lowered(a_pGroup);
        ++l_nFiled;
    }
    return l_nFiled;
}

const char* GetTextureGroup(const char* a_pPlaceholder, const char* a_pSource)
{
    const auto l_it = tgc::Table().find(tgc::Lowered(a_pPlaceholder) + "|" + tgc::Lowered(a_pSource));
    // The text belongs to the table and changes if the same key is filed again.
    return l_it != tgc::Table().end() ? l_it->second.c_str() : nullptr;
}
