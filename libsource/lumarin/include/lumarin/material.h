// Materials: what a mesh or a particle emitter draws with.
//
// A material holds up to eight textures, each through a safe pointer to a texture handle of its
// own, a blend mode and a decal flag:
//
//   slot 0  diffuse texture (the node's first texture name)
//   1 - 3   the node's second to fourth texture names
//   4       bump map               ("bumpmaptexture" of the diffuse texture's texture-info)
//   5       environment map        ("envmaptexture")
//   6       bumpy-shiny cube map   ("bumpyshinytexture")
//   7       bump replacement       ("bumpreplacementtexture")
//
// The texture-info text (".txi") of the diffuse texture name names the extra maps and sets the
// blend mode ("blending additive" or "punchthrough", values exact) and the decal flag. Keywords
// match in any case. A texture name is empty when it is null, "" or exactly "NULL"; an empty name
// stands for the shared empty texture.
//
// Ownership: the material owns one handle per slot that holds anything but the shared empty
// texture, and releases it when the slot changes or the material dies; a basic texture goes with
// its last handle. Parts own their materials.
//
// Engine thread only, like the rest of the renderer.
#pragma once

#include <cstdint>

#include "lumarin/safepointer.h"
#include "lumarin/texture.h"
#include "math3d/vector.h"

struct MdlNode;

class Material {
public:
    static constexpr int kSlotCount = 8;
    static constexpr int kDiffuse = 0;
    static constexpr int kBumpMap = 4;
    static constexpr int kEnvironmentMap = 5;
    static constexpr int kBumpyShiny = 6;
    static constexpr int kBumpReplacement = 7;
    // Room for a map name of the texture-info text, terminator included.
    static constexpr int kMapNameSize = 32;

    // Blend table indices of the modes (the GL blend factor group of GetGLConstant).
    static constexpr int8_t kBlendSourceAlpha = 0;
    static constexpr int8_t kBlendOneMinusSourceAlpha = 1;
    static constexpr int8_t kBlendOne = 2;
    static constexpr int8_t kBlendZero = 3;

    Material() = default;
    ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Clears every slot, 0 to 7, releasing its texture.
    void ReleaseTextures();
    // Reads the texture-info of name 0 (unless it is empty), sets slots 0 to 3 from the four names
    // and the map slots from what the texture-info named. Textures the slots held are released.
    void SetTextures(const char* a_pName0, const char* a_pName1, const char* a_pName2, const char* a_pName3);
    // A mesh node's four texture names, or an emitter node's one; any other node is left alone.
    void SetTexturesFromNode(MdlNode* a_pNode);
    // Applies every line of the text source "<name>.txi"; false when none opens (nothing changes).
    bool ReadTextureInfo(const char* a_pName);
    void ParseTextureInfoLine(const char* a_pLine);

    // Replaces a diffuse texture whose image is missing by the empty texture, switches the
    // distortion of an animated diffuse texture of a bump-mapped material (and the bumpy-shiny flag)
    // on the NV texture-shader path, and binds slot 7 when set, else slot 0. Slot 0's GL name.
    int32_t Bind();
    int32_t GetGLName();

    // Palette colouring of the diffuse texture: an empty slot 0 first takes the texture of the
    // fallback name (without one nothing happens); then, without a source, the palette rows go to
    // slot 0's texture as they are; with one, slot 0 moves to the texture of (name, source) and the
    // rows follow when the move asks for them.
    void SetTexture(const char* a_pName, const char* a_pSource, const char* a_pFallback, const int32_t* a_pRows,
                    int32_t a_nRowCount);
    // Slot 0 moves to the texture of (name, source); an empty slot 0 takes a new handle on it when a
    // source is given.
    void SetTextureSource(const char* a_pName, const char* a_pSource);
    void SetDownsampleMax(int32_t a_nMax);
    // glBlendFunc by the blend mode. The additive mode turns depth writes off; after the first one,
    // every other mode turns them on again.
    void SetBlending();
    // The front diffuse colour (colour, alpha) when the diffuse texture uses global alpha.
    void ApplyDiffuseAlpha(const Vector& a_vColor, float a_fAlpha);

    // Whether slot 4 holds a bump map; a loaded texture there that is none is dropped.
    bool HasBumpMap();
    // Whether slot 6 holds a cube map; any other texture there is dropped.
    bool HasEnvironmentCube();
    bool HasEnvironmentMap() const { return m_aTextures[kEnvironmentMap].Get() != nullptr; }

    // The texture of a slot; null for an unset slot or a slot outside 0 to 7.
    CLumTexture* GetSlot(int a_nSlot) const;
    // Puts a texture (null for none) into a slot, releasing the one it held.
    void SetSlot(int a_nSlot, CLumTexture* a_pTexture);

    SafePointer<CLumTexture> m_aTextures[kSlotCount];
    // Map names of the texture-info text, waiting for SetTextures; owned.
    char* m_pBumpMapName = nullptr;
    char* m_pBumpyShinyName = nullptr;
    char* m_pEnvironmentMapName = nullptr;
    char* m_pBumpReplacementName = nullptr;
    int8_t m_nBlendSource = kBlendSourceAlpha;
    int8_t m_nBlendDestination = kBlendOneMinusSourceAlpha;
    uint8_t m_nDecal = 0;

private:
    void FreePendingNames();
};
