// How a placed object looks: its own materials' textures and palettes, texture limits, the
// environment map, tint, illumination, fog and lights, and single model-file lines fed to a part.
// Everything here changes the object's parts and materials only; the shared model and its nodes
// stay as they are.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/texture.h"
#include "tavbase/tavreslog.h"

namespace gobappearance_cpp {

// Parent before children, children in list order.
template <class VISIT>
void WalkParts(Part* a_pPart, VISIT& a_visit)
{
    if (a_pPart == nullptr) {
        return;
    }
    a_visit(a_pPart);
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        WalkParts(a_pPart->m_children[i], a_visit);
    }
}

// Every distinct material of the tree, in walk order.
void CollectMaterials(Part* a_pTree, List<Material*>& r_materials)
{
    auto l_collect = [&r_materials](Part* a_pPart) {
        if (a_pPart->m_pMaterial != nullptr && r_materials.Contains(a_pPart->m_pMaterial) == 0) {
            r_materials.Add(a_pPart->m_pMaterial);
        }
    };
    WalkParts(a_pTree, l_collect);
}

// Calls a_visit(part, material) for every mesh part of the tree that has a material.
template <class VISIT>
void ForEachMeshMaterial(Part* a_pTree, VISIT a_visit)
{
    auto l_visit = [&a_visit](Part* a_pPart) {
        if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
            if (l_pMesh->m_pMaterial != nullptr) {
                a_visit(l_pMesh, l_pMesh->m_pMaterial);
            }
        }
    };
    WalkParts(a_pTree, l_visit);
}

// The node's first texture name (its "bitmap"); empty without a mesh node.
const char* BitmapOf(PartTriMesh* a_pMesh)
{
    MdlNodeTriMesh* l_pNode = a_pMesh->m_pNode != nullptr ? a_pMesh->m_pNode->AsTriMesh() : nullptr;
    return l_pNode != nullptr ? l_pNode->m_aTextureNames[0] : "";
}

bool IsEmpty(const char* a_pText) { return a_pText == nullptr || *a_pText == '\0'; }

// The palette rows as the textures take them. Entries past the working array's 256 are not read.
struct PaletteRows {
    PaletteRows(int a_nCount, const uint16_t* a_pEntries)
    {
        m_nCount = a_pEntries == nullptr ? 0 : std::clamp(a_nCount, 0, CLumTextureBasic::kPaletteEntries);
        for (int32_t i = 0; i < m_nCount; ++i) {
            m_aRows[i] = a_pEntries[i];
        }
    }

    int32_t m_aRows[CLumTextureBasic::kPaletteEntries] = {};
    int32_t m_nCount = 0;
};

// While the object has an environment map, a material whose diffuse texture changed must be
// drawn environment-mapped again: the new texture does not know it yet.
void MarkEnvironmentMapped(Gob& r_object, Material* a_pMaterial)
{
    if (r_object.m_environmentMap.Get() != nullptr) {
        SetEnvironmentMapped(a_pMaterial->GetSlot(Material::kDiffuse), true);
    }
}

}  // namespace gobappearance_cpp

namespace gac = gobappearance_cpp;

int Gob::ReplaceTexture(const char* a_pTextureName, const char* a_pSourceName)
{
    List<Material*> l_materials;
    gac::CollectMaterials(m_pRoot, l_materials);
    if (gac::IsEmpty(a_pTextureName)) {
        for (int32_t i = 0; i < l_materials.Num(); ++i) {
            l_materials[i]->SetTextureSource(nullptr, a_pSourceName);
        }
        return 0;
    }
    for (int32_t i = 0; i < l_materials.Num(); ++i) {
        l_materials[i]->SetTextureSource(a_pTextureName, a_pSourceName);
        gac::MarkEnvironmentMapped(*this, l_materials[i]);
    }
    MarkChanged();
    return 1;
}

int Gob::SetPaletteColors(const char* a_pTextureName, const char* a_pSourceName, int a_nCount,
                          const uint16_t* a_pEntries)
{
    const gac::PaletteRows l_rows(a_nCount, a_pEntries);
    const char* l_pName = gac::IsEmpty(a_pTextureName) ? nullptr : a_pTextureName;
    gac::ForEachMeshMaterial(m_pRoot, [&](PartTriMesh* a_pMesh, Material* a_pMaterial) {
        a_pMaterial->SetTexture(l_pName, a_pSourceName, a_pMesh->GetName(), l_rows.m_aRows, l_rows.m_nCount);
        gac::MarkEnvironmentMapped(*this, a_pMaterial);
    });
    MarkChanged();
    return 1;
}

int Gob::SetPartPaletteColors(const char* a_pPartName, const char* a_pSourceName, int a_nCount,
                              const uint16_t* a_pEntries)
{
    // By node name only: "root" names no part here unless a node is called so.
    Part* l_pPart = ::FindPart(m_pRoot, a_pPartName);
    if (l_pPart == nullptr) {
        return 0;
    }
    const gac::PaletteRows l_rows(a_nCount, a_pEntries);
    List<Material*> l_materials;
    gac::CollectMaterials(l_pPart, l_materials);
    for (int32_t i = 0; i < l_materials.Num(); ++i) {
        l_materials[i]->SetTexture(nullptr, a_pSourceName, a_pPartName, l_rows.m_aRows, l_rows.m_nCount);
        gac::MarkEnvironmentMapped(*this, l_materials[i]);
    }
    MarkChanged();
    return 1;
}

int Gob::RestoreTextures()
{
    gac::ForEachMeshMaterial(m_pRoot, [](PartTriMesh* a_pMesh, Material* a_pMaterial) {
        a_pMaterial->SetTextureSource(nullptr, gac::BitmapOf(a_pMesh));
    });
    return 1;
}

int Gob::SetDownsample(int a_nMaximum)
{
    // The stored value is a byte: a value it cannot hold would never compare equal to itself.
    const int l_nMaximum = std::clamp(a_nMaximum, 0, 255);
    if (l_nMaximum == m_nDownsample) {
        return 0;
    }
    m_nDownsample = static_cast<uint8_t>(l_nMaximum);
    int l_nChanged = 0;
    gac::ForEachMeshMaterial(m_pRoot, [&](PartTriMesh* a_pMesh, Material* a_pMaterial) {
        // Only the exact "NULL" means no texture here.
        const char* l_pBitmap = gac::BitmapOf(a_pMesh);
        if (*l_pBitmap != '\0' && std::strcmp(l_pBitmap, "NULL") != 0) {
            a_pMaterial->SetDownsampleMax(l_nMaximum);
            ++l_nChanged;
        }
    });
    return l_nChanged;
}

int Gob::ApplyTextureInfo(const char* a_pTextureName, const char* a_pTextureInfoName)
{
    if (a_pTextureName == nullptr) {
        return 0;
    }
    // Handles are per material; the texture-info belongs to the basic texture behind them.
    List<CLumTextureBasic*> l_textures;
    List<CLumTexture*> l_handles;
    gac::ForEachMeshMaterial(m_pRoot, [&](PartTriMesh*, Material* a_pMaterial) {
        CLumTexture* l_pHandle = a_pMaterial->GetSlot(Material::kDiffuse);
        CLumTextureBasic* l_pBasic = l_pHandle != nullptr ? l_pHandle->Basic() : nullptr;
        if (l_pBasic != nullptr && strcasecmp(l_pBasic->GetTextureName(), a_pTextureName) == 0 &&
            l_textures.Contains(l_pBasic) == 0 && l_textures.Add(l_pBasic) >= 0) {
            l_handles.Add(l_pHandle);
        }
    });
    for (int32_t i = 0; i < l_handles.Num(); ++i) {
        ApplyTextureInfoFile(l_handles[i], a_pTextureInfoName);
    }
    return l_handles.Num() > 0 ? 1 : 0;
}

int Gob::SetEnvironmentMap(const char* a_pTextureName)
{
    auto l_release = [this]() {
        CLumTexture* l_pFormer = m_environmentMap.Get();
        m_environmentMap.Assign(nullptr);
        CLumTexture::Release(l_pFormer);
    };
    if (gac::IsEmpty(a_pTextureName) || strcasecmp(a_pTextureName, "NULL") == 0) {
        l_release();
        return 1;
    }
    CLumTexture* l_pTexture = GetTexture(a_pTextureName, nullptr);
    if (l_pTexture == nullptr) {
        return 0;
    }
    if (l_pTexture->IsMissing()) {
        CLumTexture::Release(l_pTexture);
        return 0;
    }
    l_release();
    if (!m_environmentMap.Assign(l_pTexture)) {
        m_environmentMap.Assign(nullptr);
        CLumTexture::Release(l_pTexture);
        return 0;
    }
    List<Material*> l_materials;
    gac::CollectMaterials(m_pRoot, l_materials);
    for (int32_t i = 0; i < l_materials.Num(); ++i) {
        SetEnvironmentMapped(l_materials[i]->GetSlot(Material::kDiffuse), true);
    }
    return 1;
}

void Gob::SetColorShift(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha, int a_nPropagate)
{
    m_aColorShift[0] = a_fRed;
    m_aColorShift[1] = a_fGreen;
    m_aColorShift[2] = a_fBlue;
    m_aColorShift[3] = a_fAlpha;
    m_nColorShiftSet = 1;
    if (a_nPropagate != 0) {
        FireEvent("propagatecolorshift", nullptr);
    }
}

void Gob::SetIllumination(float a_fRed, float a_fGreen, float a_fBlue, int a_nPropagate)
{
    m_illumination = Vector{a_fRed, a_fGreen, a_fBlue};
    m_nIlluminationSet = 1;
    if (a_nPropagate != 0) {
        FireEvent("propagateillumination", nullptr);
    }
}

void Gob::SetHighlightFlag(uint8_t a_nValue) { m_nHighlight = a_nValue; }

void Gob::Hide() { m_nShown = 0; }

void Gob::Show() { m_nShown = 1; }

void Gob::SetLightParameter(int32_t a_nValue)
{
    auto l_set = [a_nValue](Part* a_pPart) {
        if (PartLight* l_pLight = a_pPart->AsLight()) {
            l_pLight->m_nLightParameter = a_nValue;
        }
    };
    gac::WalkParts(m_pRoot, l_set);
}

float Gob::GetLightRadius()
{
    List<PartLight*> l_lights;
    GetLights(l_lights);
    float l_fRadius = 0.0f;
    for (int32_t i = 0; i < l_lights.Num(); ++i) {
        if (i == 0 || l_lights[i]->m_fRadius > l_fRadius) {
            l_fRadius = l_lights[i]->m_fRadius;
        }
    }
    return l_fRadius;
}

void Gob::FogOff()
{
    auto l_off = [](Part* a_pPart) {
        if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
            l_pMesh->m_nFog = 0;
        }
    };
    gac::WalkParts(m_pRoot, l_off);
}

void Gob::FogOn()
{
    auto l_on = [](Part* a_pPart) {
        if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
            l_pMesh->m_nFog = 1;
        }
    };
    gac::WalkParts(m_pRoot, l_on);
}

void Gob::SetLightColor(const char* a_pPartName, float a_fRed, float a_fGreen, float a_fBlue)
{
    Part* l_pPart = FindPart(a_pPartName);
    if (l_pPart == nullptr || l_pPart->AsLight() == nullptr) {
        return;
    }
    // Room for three floats of any size in "%f".
    char l_aLine[192];
    std::snprintf(l_aLine, sizeof(l_aLine), "color %f %f %f", a_fRed, a_fGreen, a_fBlue);
    ApplyNodeLine(l_pPart, l_aLine);
}

int Gob::ApplyNodeLine(Part* a_pPart, const char* a_pLine)
{
    if (a_pPart == nullptr || a_pPart->m_pNode == nullptr || a_pLine == nullptr) {
        return 0;
    }
    // The line readers write into their line and were built for console lines: the line gets a
    // writable copy of that size at most.
    char l_aLine[kConsoleLineSize];
    const size_t l_nLength = std::strlen(a_pLine);
    if (l_nLength >= sizeof(l_aLine)) {
        TavResLog("Part %s: a model line of %zu characters refused (at most %zu)", a_pPart->GetName(), l_nLength,
                  sizeof(l_aLine) - 1);
        return 0;
    }
    std::memcpy(l_aLine, a_pLine, l_nLength + 1);
    // A node of its own, so that the model's node keeps its controllers.
    MdlNode* l_pNode = a_pPart->m_pNode->NewNode();
    if (l_pNode == nullptr) {
        return 0;
    }
    if (l_pNode->m_pRoutines->ReadLine != nullptr) {
        l_pNode->m_pRoutines->ReadLine(l_pNode, l_aLine);
    }
    if (l_pNode->m_pRoutines->ApplyControllers != nullptr) {
        l_pNode->m_pRoutines->ApplyControllers(l_pNode, a_pPart, 0.0f, 0.0f, 1.0f);
    }
    MdlNode::Delete(l_pNode);
    return 1;
}
