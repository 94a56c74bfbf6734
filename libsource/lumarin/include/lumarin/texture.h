// Textures as the models see them: handles and the shared basic textures behind them.
//
// CLumTexture is a handle. It either forwards to another texture (its target) or stands for
// itself. Whoever draws with a texture (a light node's flares, later materials and parts) holds a
// handle of its own; CLumTextureBasic is the texture proper, one per source image, shared by every
// handle that forwards to it.
//
// Lifetime follows the safe pointers: CLumTexture::Release destroys a texture only when no safe
// pointer aims at it any more. A handle's destructor lets go of its target and releases it, so a
// basic texture goes away with its last handle.
//
// The registry holds every basic texture ordered by the hash of its source name; equal hashes keep
// their creation order. Image reading, texture-info files, GL names and the memory budget come
// with the texture loading code; this file holds names, sharing and release.
// Main thread only, like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/safepointer.h"

class CLumTextureBasic;

class CLumTexture : public SafePointerList<CLumTexture> {
public:
    static constexpr int kNameSize = 32;

    CLumTexture() = default;
    // Sets the target to null and releases the former target.
    virtual ~CLumTexture();
    CLumTexture(const CLumTexture&) = delete;
    CLumTexture& operator=(const CLumTexture&) = delete;

    // Itself for a basic texture; null for a handle.
    virtual CLumTextureBasic* AsBasic() { return nullptr; }
    // The target, or the object itself when it has none.
    CLumTexture* Resolve() { return target.Get() != nullptr ? target.Get() : this; }
    // The texture name of the resolved basic texture; null without one.
    const char* GetName();

    // Destroys the texture unless it is null or safe pointers still aim at it.
    static void Release(CLumTexture* a_pTexture);

    SafePointer<CLumTexture> target;
};

class CLumTextureBasic : public CLumTexture {
public:
    static constexpr int kSourceNameSize = 33;

    // Copies the name (the source when the name is null) and the source, both cut to their fields,
    // computes the hash and registers the texture.
    CLumTextureBasic(const char* a_pName, const char* a_pSource);
    // Leaves the registry.
    ~CLumTextureBasic() override;

    CLumTextureBasic* AsBasic() override { return this; }
    const char* GetTextureName() const { return m_aName; }
    const char* GetSourceName() const { return m_aSourceName; }
    uint16_t GetHash() const { return m_nHash; }

private:
    char m_aName[kNameSize];
    char m_aSourceName[kSourceNameSize];
    uint16_t m_nHash = 0;
};

// Case-blind product hash of a source name, modulo 65101.
uint16_t TextureNameHash(const char* a_pText);
// The registered basic texture for the source (the name when the source is null or empty), or,
// without any source, the first whose texture name equals the name; null when there is none.
CLumTextureBasic* FindTexture(const char* a_pName, const char* a_pSource);
// A new handle on a_pTarget when given; otherwise the registered basic texture for the source (the
// name when the source is null or empty), made when there is none. Null for no name and no source.
CLumTexture* FindOrCreateTexture(const char* a_pName, CLumTexture* a_pTarget, const char* a_pSource);
// A new handle on the shared basic texture for (name, source): every call gives a handle of its
// own, which the caller releases with CLumTexture::Release.
CLumTexture* GetTexture(const char* a_pName, const char* a_pSource);
// The registered basic textures in registry order.
const List<CLumTextureBasic*>& GetTextureRegistry();
