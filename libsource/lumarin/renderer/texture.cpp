#include "lumarin/texture.h"

#include <strings.h>

#include <cstring>

namespace texture_cpp {

List<CLumTextureBasic*>& Registry()
{
    static List<CLumTextureBasic*> s_registry;
    return s_registry;
}

// Copies at most a_nSize - 1 characters and terminates.
void CopyCut(char* r_pDestination, const char* a_pSource, int a_nSize)
{
    std::strncpy(r_pDestination, a_pSource != nullptr ? a_pSource : "", static_cast<size_t>(a_nSize - 1));
    r_pDestination[a_nSize - 1] = '\0';
}

bool IsEmpty(const char* a_pText) { return a_pText == nullptr || a_pText[0] == '\0'; }

}  // namespace texture_cpp

CLumTexture::~CLumTexture()
{
    CLumTexture* l_pFormer = target.Get();
    target.Assign(nullptr);
    Release(l_pFormer);
}

const char* CLumTexture::GetName()
{
    CLumTextureBasic* l_pBasic = Resolve()->AsBasic();
    return l_pBasic != nullptr ? l_pBasic->GetTextureName() : nullptr;
}

void CLumTexture::Release(CLumTexture* a_pTexture)
{
    if (a_pTexture == nullptr || a_pTexture->pointers.Num() > 0) {
        return;
    }
    delete a_pTexture;
}

CLumTextureBasic::CLumTextureBasic(const char* a_pName, const char* a_pSource)
{
    texture_cpp::CopyCut(m_aName, a_pName != nullptr ? a_pName : a_pSource, kNameSize);
    texture_cpp::CopyCut(m_aSourceName, a_pSource, kSourceNameSize);
    if (m_aSourceName[0] == '\0') {
        texture_cpp::CopyCut(m_aSourceName, m_aName, kSourceNameSize);
    }
    m_nHash = TextureNameHash(m_aSourceName);
    // After every entry of lower or equal hash, so equals keep their creation order.
    List<CLumTextureBasic*>& r_registry = texture_cpp::Registry();
    int32_t l_nAt = 0;
    while (l_nAt < r_registry.Num() && r_registry[l_nAt]->m_nHash <= m_nHash) {
        ++l_nAt;
    }
    r_registry.Insert(this, l_nAt);
}

CLumTextureBasic::~CLumTextureBasic()
{
    List<CLumTextureBasic*>& r_registry = texture_cpp::Registry();
    const int32_t l_nAt = r_registry.IndexOf(this);
    if (l_nAt >= 0) {
        r_registry.RemoveAt(l_nAt);
    }
}

uint16_t TextureNameHash(const char* a_pText)
{
    uint32_t l_nHash = 0;
    for (const char* l_p = a_pText; l_p != nullptr && *l_p != '\0'; ++l_p) {
        uint32_t l_nChar = static_cast<uint8_t>(*l_p);
        if (l_nChar >= 'A' && l_nChar <= 'Z') {
            l_nChar += 'a' - 'A';
        }
        l_nHash = (l_nHash != 0 ? l_nHash * l_nChar : l_nChar) % 65101u;
    }
    return static_cast<uint16_t>(l_nHash);
}

CLumTextureBasic* FindTexture(const char* a_pName, const char* a_pSource)
{
    const List<CLumTextureBasic*>& r_registry = texture_cpp::Registry();
    if (texture_cpp::IsEmpty(a_pSource)) {
        if (a_pName == nullptr) {
            return nullptr;
        }
        for (int32_t i = 0; i < r_registry.Num(); ++i) {
            if (strcasecmp(r_registry[i]->GetTextureName(), a_pName) == 0) {
                return r_registry[i];
            }
        }
        return nullptr;
    }
    const uint16_t l_nHash = TextureNameHash(a_pSource);
    for (int32_t i = 0; i < r_registry.Num() && r_registry[i]->GetHash() <= l_nHash; ++i) {
        if (r_registry[i]->GetHash() == l_nHash && strcasecmp(r_registry[i]->GetSourceName(), a_pSource) == 0) {
            return r_registry[i];
        }
    }
    return nullptr;
}

CLumTexture* FindOrCreateTexture(const char* a_pName, CLumTexture* a_pTarget, const char* a_pSource)
{
    if (a_pTarget != nullptr) {
        CLumTexture* l_pHandle = new CLumTexture();
        l_pHandle->target.Assign(a_pTarget);
        return l_pHandle;
    }
    const char* l_pSource = texture_cpp::IsEmpty(a_pSource) ? a_pName : a_pSource;
    if (texture_cpp::IsEmpty(l_pSource)) {
        return nullptr;
    }
    if (CLumTextureBasic* l_pFound = FindTexture(a_pName, l_pSource)) {
        return l_pFound;
    }
    return new CLumTextureBasic(a_pName, l_pSource);
}

CLumTexture* GetTexture(const char* a_pName, const char* a_pSource)
{
    CLumTexture* l_pBasic = FindOrCreateTexture(a_pName, nullptr, a_pSource);
    return l_pBasic != nullptr ? FindOrCreateTexture(nullptr, l_pBasic, nullptr) : nullptr;
}

const List<CLumTextureBasic*>& GetTextureRegistry() { return texture_cpp::Registry(); }
