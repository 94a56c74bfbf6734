#include "lumarin/material.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "lumarin/batchsource.h"
#include "lumarin/bumpyshiny.h"
#include "lumarin/glcaps.h"
#include "lumarin/mdlnode.h"
#include "platform/gldispatch.h"
#include "textureinfoline.h"

namespace material_cpp {

// Set by the first additive material and never cleared: from then on every other blend mode must
// give depth writes back, while before it nothing had taken them away.
bool g_bDepthWritesTurnedOff = false;

// Null, "" and exactly "NULL" name no texture.
bool IsEmptyName(const char* a_pName)
{
    return a_pName == nullptr || a_pName[0] == '\0' || std::strcmp(a_pName, "NULL") == 0;
}

bool IsEmptyText(const char* a_pText) { return a_pText == nullptr || a_pText[0] == '\0'; }

// The texture a slot 0 to 3 gets for a name: the shared empty texture for an empty name, and also
// for a name no texture can have, so that those slots always hold something to bind.
CLumTexture* TextureForName(const char* a_pName)
{
    if (IsEmptyName(a_pName)) {
        return GetEmptyTexture();
    }
    CLumTexture* l_pTexture = GetTexture(a_pName, nullptr);
    return l_pTexture != nullptr ? l_pTexture : GetEmptyTexture();
}

}  // namespace material_cpp

Material::~Material()
{
    ReleaseTextures();
    FreePendingNames();
}

void Material::FreePendingNames()
{
    for (char** l_ppName : {&m_pBumpMapName, &m_pBumpyShinyName, &m_pEnvironmentMapName, &m_pBumpReplacementName}) {
        delete[] *l_ppName;
        *l_ppName = nullptr;
    }
}

CLumTexture* Material::GetSlot(int a_nSlot) const
{
    return a_nSlot >= 0 && a_nSlot < kSlotCount ? m_aTextures[a_nSlot].Get() : nullptr;
}

void Material::SetSlot(int a_nSlot, CLumTexture* a_pTexture)
{
    if (a_nSlot < 0 || a_nSlot >= kSlotCount) {
        return;
    }
    CLumTexture* l_pFormer = m_aTextures[a_nSlot].Get();
    m_aTextures[a_nSlot].Assign(a_pTexture);
    CLumTexture::Release(l_pFormer);
}

void Material::ReleaseTextures()
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (m_aTextures[i].Get() != nullptr) {
            SetSlot(i, nullptr);
        }
    }
}

void Material::SetTextures(const char* a_pName0, const char* a_pName1, const char* a_pName2, const char* a_pName3)
{
    using namespace material_cpp;
    if (!IsEmptyName(a_pName0)) {
        ReadTextureInfo(a_pName0);
    }
    const char* const l_aNames[4] = {a_pName0, a_pName1, a_pName2, a_pName3};
    for (int i = 0; i < 4; ++i) {
        SetSlot(i, TextureForName(l_aNames[i]));
    }
    // Each waiting map name goes into its slot unless it is "NULL"; the environment map marks the
    // diffuse texture environment-mapped even then.
    struct PendingMap {
        char** m_ppName;
        int m_nSlot;
    };
    const PendingMap l_aMaps[] = {{&m_pBumpMapName, kBumpMap},
                                  {&m_pBumpyShinyName, kBumpyShiny},
                                  {&m_pEnvironmentMapName, kEnvironmentMap},
                                  {&m_pBumpReplacementName, kBumpReplacement}};
    for (const PendingMap& r_map : l_aMaps) {
        char* l_pName = *r_map.m_ppName;
        if (l_pName == nullptr) {
            continue;
        }
        if (std::strcmp(l_pName, "NULL") != 0) {
            SetSlot(r_map.m_nSlot, GetTexture(l_pName, nullptr));
        }
        if (r_map.m_nSlot == kEnvironmentMap) {
            SetEnvironmentMapped(GetSlot(kDiffuse), true);
        }
        delete[] l_pName;
        *r_map.m_ppName = nullptr;
    }
}

void Material::SetTexturesFromNode(MdlNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    if (MdlNodeTriMesh* l_pMesh = a_pNode->AsTriMesh()) {
        SetTextures(l_pMesh->m_aTextureNames[0], l_pMesh->m_aTextureNames[1], l_pMesh->m_aTextureNames[2],
                    l_pMesh->m_aTextureNames[3]);
    } else if (MdlNodeEmitter* l_pEmitter = a_pNode->AsEmitter()) {
        SetTextures(l_pEmitter->m_aTexture, nullptr, nullptr, nullptr);
    }
}

bool Material::ReadTextureInfo(const char* a_pName)
{
    OpenResource* l_pSource = OpenBatchSource(a_pName, ".txi", nullptr, 0);
    if (l_pSource == nullptr) {
        return false;
    }
    while (const char* l_pLine = NextSourceLine(l_pSource)) {
        ParseTextureInfoLine(txi::SkipBlanks(l_pLine));
    }
    CloseBatchSource(l_pSource);
    return true;
}

void Material::ParseTextureInfoLine(const char* a_pLine)
{
    if (a_pLine == nullptr) {
        return;
    }
    const char* l_pLine = txi::SkipBlanks(a_pLine);
    struct MapKeyword {
        const char* m_pKeyword;
        char** m_ppName;
    };
    const MapKeyword l_aMaps[] = {{"bumpmaptexture", &m_pBumpMapName},
                                  {"bumpyshinytexture", &m_pBumpyShinyName},
                                  {"envmaptexture", &m_pEnvironmentMapName},
                                  {"bumpreplacementtexture", &m_pBumpReplacementName}};
    // A value here is the next word delimited by any white space, vertical tab and form feed
    // included, where the texture's own values end at the first blank, tab or line end.
    const char* l_pValue = nullptr;
    const char* l_pWord = nullptr;
    for (const MapKeyword& r_map : l_aMaps) {
        if ((l_pValue = txi::KeywordValue(l_pLine, r_map.m_pKeyword)) == nullptr) {
            continue;
        }
        const size_t l_nWord = txi::SpacedWord(l_pValue, &l_pWord);
        if (l_nWord == 0) {
            return;
        }
        // A later line of the same keyword wins; the name it replaces is freed.
        char* l_pName = new char[kMapNameSize];
        const size_t l_nCopy = l_nWord < kMapNameSize - 1 ? l_nWord : kMapNameSize - 1;
        std::memcpy(l_pName, l_pWord, l_nCopy);
        l_pName[l_nCopy] = '\0';
        delete[] *r_map.m_ppName;
        *r_map.m_ppName = l_pName;
        return;
    }
    if ((l_pValue = txi::KeywordValue(l_pLine, "blending")) != nullptr) {
        const size_t l_nWord = txi::SpacedWord(l_pValue, &l_pWord);
        // The mode words are exact: "Additive" names no mode.
        if (txi::WordIs(l_pWord, l_nWord, "additive")) {
            m_nBlendSource = kBlendSourceAlpha;
            m_nBlendDestination = kBlendOne;
        } else if (txi::WordIs(l_pWord, l_nWord, "punchthrough")) {
            m_nBlendSource = kBlendOne;
            m_nBlendDestination = kBlendZero;
        }
    } else if ((l_pValue = txi::KeywordValue(l_pLine, "decal")) != nullptr) {
        const size_t l_nWord = txi::SpacedWord(l_pValue, &l_pWord);
        bool l_bDecal = false;
        if (txi::BoolWord(l_pWord, l_nWord, &l_bDecal)) {
            m_nDecal = l_bDecal ? 1 : 0;
        }
    }
}

int32_t Material::Bind()
{
    CLumTexture* l_pDiffuse = GetSlot(kDiffuse);
    // A slot 0 that was never set draws untextured like a missing image.
    if (l_pDiffuse == nullptr || l_pDiffuse->IsMissing()) {
        SetSlot(kDiffuse, GetEmptyTexture());
        l_pDiffuse = GetSlot(kDiffuse);
    }
    if (CLumTexture* l_pReplacement = GetSlot(kBumpReplacement)) {
        l_pReplacement->Bind(-1);
        return GetTextureGLName(l_pDiffuse);
    }
    // An animated diffuse texture must not distort while the bumpy-shiny pass draws over it.
    if (HasNVTextureShaderPath() != 0 && HasBumpMap() && l_pDiffuse->HasController()) {
        if (GetBumpyShinyEnable() != 0) {
            l_pDiffuse->DisableDistortion();
            SetBumpyShinyFlag(1);
        } else {
            l_pDiffuse->EnableDistortion();
            SetBumpyShinyFlag(0);
        }
    }
    l_pDiffuse->Bind(-1);
    return GetTextureGLName(l_pDiffuse);
}

int32_t Material::GetGLName() { return GetTextureGLName(GetSlot(kDiffuse)); }

void Material::SetTexture(const char* a_pName, const char* a_pSource, const char* a_pFallback, const int32_t* a_pRows,
                          int32_t a_nRowCount)
{
    using namespace material_cpp;
    CLumTexture* l_pDiffuse = GetSlot(kDiffuse);
    if (l_pDiffuse == nullptr || IsEmptyTexture(l_pDiffuse)) {
        CLumTexture* l_pFallback = IsEmptyText(a_pFallback) ? nullptr : GetTexture(a_pFallback, nullptr);
        if (l_pFallback == nullptr) {
            return;
        }
        SetSlot(kDiffuse, l_pFallback);
        l_pDiffuse = l_pFallback;
    }
    if (!IsEmptyText(a_pSource) &&
        RetargetTexture(l_pDiffuse, a_pName, a_pSource, nullptr, a_pRows, a_nRowCount) == 0) {
        return;
    }
    ApplyPaletteSelection(l_pDiffuse, a_pSource, a_pRows, a_nRowCount);
    QueueTextureLoad(l_pDiffuse);
}

void Material::SetTextureSource(const char* a_pName, const char* a_pSource)
{
    CLumTexture* l_pDiffuse = GetSlot(kDiffuse);
    if (l_pDiffuse != nullptr && !IsEmptyTexture(l_pDiffuse)) {
        RetargetTexture(l_pDiffuse, a_pName, a_pSource, nullptr, nullptr, 0);
        return;
    }
    if (material_cpp::IsEmptyText(a_pSource)) {
        return;
    }
    // A source no texture can have keeps the slot as it is.
    if (CLumTexture* l_pNew = GetTexture(a_pName, a_pSource)) {
        SetSlot(kDiffuse, l_pNew);
    }
}

void Material::SetDownsampleMax(int32_t a_nMax)
{
    char l_aLine[32];
    std::snprintf(l_aLine, sizeof(l_aLine), "downsamplemax %d", a_nMax);
    ApplyTextureInfoLine(GetSlot(kDiffuse), l_aLine);
}

void Material::SetBlending()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (r_gl.glBlendFunc != nullptr) {
        r_gl.glBlendFunc(GetGLConstant(m_nBlendSource), GetGLConstant(m_nBlendDestination));
    }
    if (m_nBlendSource == kBlendSourceAlpha && m_nBlendDestination == kBlendOne) {
        if (r_gl.glDepthMask != nullptr) {
            r_gl.glDepthMask(GL_FALSE);
        }
        material_cpp::g_bDepthWritesTurnedOff = true;
    } else if (material_cpp::g_bDepthWritesTurnedOff && r_gl.glDepthMask != nullptr) {
        r_gl.glDepthMask(GL_TRUE);
    }
}

void Material::ApplyDiffuseAlpha(const Vector& a_vColor, float a_fAlpha)
{
    CLumTexture* l_pDiffuse = GetSlot(kDiffuse);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (l_pDiffuse == nullptr || !l_pDiffuse->UsesGlobalAlpha() || r_gl.glMaterialfv == nullptr) {
        return;
    }
    const GLfloat l_aColor[4] = {a_vColor.x, a_vColor.y, a_vColor.z, a_fAlpha};
    r_gl.glMaterialfv(GL_FRONT, GL_DIFFUSE, l_aColor);
}

bool Material::HasBumpMap()
{
    CLumTexture* l_pBump = GetSlot(kBumpMap);
    if (l_pBump == nullptr) {
        return false;
    }
    // Until it is loaded the image may still turn out to be a bump map.
    if (!l_pBump->IsLoaded() || l_pBump->IsBumpMap()) {
        return true;
    }
    SetSlot(kBumpMap, nullptr);
    return false;
}

bool Material::HasEnvironmentCube()
{
    CLumTexture* l_pCube = GetSlot(kBumpyShiny);
    if (l_pCube == nullptr) {
        return false;
    }
    if (l_pCube->IsCubeMap()) {
        return true;
    }
    SetSlot(kBumpyShiny, nullptr);
    return false;
}
