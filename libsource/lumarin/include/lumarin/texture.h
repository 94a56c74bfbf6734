// Textures: handles, the shared basic textures behind them, their texture-info
// options and the engine-wide registry, pools and pending list.
//
// CLumTexture is a handle. It either forwards to another texture (its target)
// or stands for itself. Whoever draws with a texture (a light node's flares,
// materials, parts, fonts) holds a handle of its own; CLumTextureBasic is the
// texture proper, one per source image and palette selection, shared by every
// handle that forwards to it. The queries of a handle answer for the basic
// texture it resolves to, or a neutral value when it resolves to none.
//
// Lifetime follows the safe pointers: CLumTexture::Release destroys a texture
// only when no safe pointer aims at it any more. A handle's destructor lets go
// of its target and releases it, so a basic texture goes away with its last
// handle, taking its GL names with it.
//
// The registry holds every basic texture ordered by the hash of its source name
// and palette selection; equal hashes keep their insertion order. A new texture
// reads its texture-info text
// (".txi" beside its image) and waits on the pending list until
// LoadPendingTextures loads it (CLumTextureBasic::Load). Texture and source
// names are plain resource names: a name that does not fit its field or names a
// folder is refused.
//
// Main thread only (the thread of the GL context), like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/safepointer.h"
#include "math3d/vector.h"

struct OpenResource;
class CLumTextureBasic;
class TextureController;

// Font metrics that a texture-info text carries for a bitmap font.
class CLumFontInfo {
public:
    // Applies one texture-info line when its keyword is a font keyword; list
    // lines read their elements from a_pSource (null: the innermost text source).
    // True when the keyword was one.
    bool ParseLine(const char* a_pLine, OpenResource* a_pSource = nullptr);

    int32_t numchars = 0;
    float fontheight = 0.0f;
    float baselineheight = 0.0f;
    float texturewidth = 0.0f;
    float spacingR = 0.0f;
    float spacingB = 0.0f;
    float caretindent = 0.0f;
    List<Vector> upperleftcoords;
    List<Vector> lowerrightcoords;
    int32_t isdoublebyte = 0;
    float fontwidth = 0.0f;
    int32_t numcharspersheet = 0;
    // No keyword sets it; kept so the record keeps its shape.
    int32_t reserved = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    List<int32_t> dbmapping;
};

class CLumTexture : public SafePointerList<CLumTexture> {
public:
    static constexpr int kNameSize = 32;

    CLumTexture() = default;
    // Sets the target to null and releases the former target.
    virtual ~CLumTexture();
    CLumTexture(const CLumTexture&) = delete;
    CLumTexture& operator=(const CLumTexture&) = delete;

    // Itself for a basic texture; null for a handle.
    CLumTextureBasic* AsBasic();
    // The target, or the object itself when it has none.
    CLumTexture* Resolve() { return target.Get() != nullptr ? target.Get() : this; }
    // The basic texture the handle resolves to; null without one.
    CLumTextureBasic* Basic() { return Resolve()->AsBasic(); }

    bool IsCubeMap();
    // True without a basic texture, except for the empty texture.
    bool IsMissing();
    bool IsDiffuseBumpMap();
    bool IsSpecularBumpMap();
    // The bump-map flag of a one-byte image.
    bool IsBumpMap();
    bool UsesGlobalAlpha();
    bool IsLoaded();
    bool IsEnvironmentMapped();
    bool HasController();
    // Switch the controller's distortion off or on; false without a controller.
    bool DisableDistortion();
    bool EnableDistortion();
    CLumFontInfo* GetFontInfo();
    uint8_t* GetPixels();
    // The texture name of the resolved basic texture; null without one.
    const char* GetName();
    int32_t GetWidth();
    int32_t GetHeight();
    int32_t GetBytesPerPixel();
    int32_t GetNumX();
    int32_t GetNumY();
    int32_t GetClamp();
    int32_t GetCompressedSize();
    bool GetMipmap();
    bool GetFilter();
    bool GetMapTexelsToPixels();
    float GetBumpMapScaling();
    float GetBumpIntensity();
    Vector GetSpecularColor();
    // 7 (DXT1) without a basic texture.
    uint8_t GetCompressedFormat();
    // Makes the tile's GL name current; a tile outside numx x numy or a texture
    // without GL names is ignored.
    void SelectTile(int32_t a_nTile);
    // Basic: hands the pixels back (to the loader when it owns them) and clears
    // them; a handle forwards to its basic texture.
    virtual void ReleasePixels();
    // Uploads the basic texture's pixels into its GL names (a_bUpdate: as sub-images of the names
    // it has); a non-null a_pBuffer (plain texels of the texture's size) stands in for the pixels
    // for this one upload, the caller keeps it and the texture's own pixels (none after a load) stay
    // as they were. The first GL name; 0 without a basic texture or pixels, and for a stand-in on a
    // compressed texture.
    int32_t UploadPixels(bool a_bUpdate, uint8_t* a_pBuffer);
    // Binds the texture's current GL name (a_nTile >= 0 selects that tile first);
    // the empty texture binds name 0.
    void Bind(int32_t a_nTile = -1);
    // Moves the basic texture from the secondary into the primary pool.
    void Promote();
    // A handle lets go of its basic texture and takes the one its name finds or
    // makes, so the texture-info text is read again. Nothing on a basic texture
    // itself.
    void Reload();

    // Destroys the texture unless it is null or safe pointers still aim at it.
    static void Release(CLumTexture* a_pTexture);

    SafePointer<CLumTexture> target;

protected:
    // Set by the basic texture's constructor: the one kind that holds pixels and GL names.
    bool m_bIsBasic = false;
};

class CLumTextureBasic : public CLumTexture {
public:
    static constexpr int kSourceNameSize = 33;
    static constexpr int kPaletteEntries = 256;
    static constexpr int kMaxPaletteCount = 15;

    // Copies the name (the source when the name is null) and the source (the name
    // when empty), computes the hash and registers the texture. Callers check the
    // names first (FindOrCreate- Texture does); a name too long for its field is
    // cut here.
    CLumTextureBasic(const char* a_pName, const char* a_pSource);
    // Frees the font info, palette selection and controller, deletes the GL
    // names, releases the pixels, leaves the registry, its pool and the pending
    // list.
    ~CLumTextureBasic() override;

    void ReleasePixels() override;

    const char* GetTextureName() const { return m_aName; }
    const char* GetSourceName() const { return m_aSourceName; }
    uint16_t GetHash() const { return m_nHash; }
    // Cut to its field; the caller re-registers (the hash changes).
    void SetSourceName(const char* a_pSource);

    // Reads the texture-info text of the resource (".txi") line by line; without
    // any font coordinates or double-byte mapping the font info is dropped
    // afterwards. False when no text opens (the font info then stays).
    bool ReadTextureInfo(const char* a_pResource);
    // Applies one texture-info line; list lines read their elements from
    // a_pSource (null: the innermost text source).
    void ParseTextureInfoLine(const char* a_pLine, OpenResource* a_pSource = nullptr);
    // Takes the first a_nCount values (0 to 15) as the selection and zeroes the
    // rest.
    void SetPaletteSelection(const int32_t* a_pValues, int32_t a_nCount);
    void ComputeHash();
    // Inserts after every entry of lower or equal hash and appends to the pool.
    void Register();
    void Unregister();
    // Drops the pixels and GL names; the requested level goes back to the
    // downsample minimum.
    void Unload();
    // Reads the image (unless it is loaded: then only the downsample level is applied), uploads it,
    // computes the alpha mean when it is unset, starts the controller and drops the pixels again.
    // The normalisation cube map is built instead.
    void Load();
    // Reads the image into the pixels with every texture-info option that changes pixels (palette
    // selection, frame range, gamma, bump map, downsampling) and marks the texture loaded; nothing
    // is uploaded. Without an image a texture with a controller gets a substitute of its default
    // size (4 bytes per texel, all 127), any other is marked missing.
    void LoadImageData();
    // The paletted source through the layered loader, expanded with the palette selection into 4
    // bytes per texel; a selected row outside the palette table gives no image.
    void LoadLayered();
    // The source image, or its frame range stacked into one image (frame i behind frame i - 1, each
    // named source + i, else source + 0 + i); a missing frame or one of another size than the first
    // gives no image.
    void LoadFrames();
    // A bump map gets one byte per texel, or a blank 2 x 2 image in place of a wider or compressed
    // one.
    void FixBumpMap();
    // Brings the pixels from the applied to the requested downsample level: compressed chains lose
    // their top levels (down to the last), 4-byte images average blocks, others halve while both
    // sides are above 2 (the requested level then becomes the halvings done). Without pixels only
    // the applied level follows.
    void ApplyDownsample();
    // Every tile into its own GL name (made on the first upload); the current GL name, 0 without
    // pixels or when the image cannot be cut into its tiles.
    int32_t Upload(bool a_bUpdate);
    void UploadTile(bool a_bUpdate, int32_t a_nTile);
    void UploadCubeTile(bool a_bUpdate, int32_t a_nTile);
    // The built-in "NormCubeMap": six 256 x 256 faces of unit directions, on texture unit 1.
    void BuildNormalisationCubeMap();

    // Bytes the texture takes at its requested level (cached until the size is dirty); 0 when not
    // loaded or the empty texture.
    int32_t GetMemorySize();
    // The requested level may still rise and the image still halve.
    bool CanDownsample();
    // Raises the requested level by n (at most to the downsample maximum) and queues the texture
    // when that differs from the applied level.
    static void RaiseDownsample(CLumTextureBasic* a_pTexture, int32_t a_nSteps);

    float m_fBumpMapScaling = 1.0f;
    float m_fBumpIntensity = 1.0f;
    float m_fAlphaMean = -1.0f;
    float m_fGamma = 1.0f;
    TextureController* m_pController = nullptr;
    CLumFontInfo* m_pFontInfo = nullptr;
    int32_t* m_pPaletteSelection = nullptr;
    // numx x numy names, one per tile.
    int32_t* m_pGLNames = nullptr;
    uint8_t* m_pPixels = nullptr;
    Vector m_specularColor{1.0f, 1.0f, 1.0f};
    int32_t m_nCurrentGLName = 0;
    int32_t m_nCompressedSize = 0;
    int32_t m_nWidth = 2;
    int32_t m_nHeight = 2;
    int32_t m_nBytesPerPixel = 0;
    uint8_t m_nCompressedFormat = 7;
    int16_t m_nDownsampleMax = 15;
    int16_t m_nDownsampleMin = 0;
    int16_t m_nRequestedLevel = 0;
    int16_t m_nAppliedLevel = 0;
    int16_t m_nClamp = 0;
    int16_t m_nNumX = 1;
    int16_t m_nNumY = 1;
    int16_t m_nFileRange = 0;
    int16_t m_nDefaultWidth = 2;
    int16_t m_nDefaultHeight = 2;
    int16_t m_nPaletteCount = 0;
    bool m_bTemporary = false;
    bool m_bSecondary = false;
    bool m_bIsBumpMap = false;
    bool m_bIsDiffuseBumpMap = true;
    bool m_bIsSpecularBumpMap = true;
    bool m_bIsEnvironmentMapped = false;
    bool m_bCube = false;
    bool m_bMipmap = true;
    bool m_bFilter = true;
    bool m_bUseGlobalAlpha = false;
    bool m_bMapTexelsToPixels = false;
    bool m_bLoaded = false;
    bool m_bMissing = false;
    bool m_bNormalisationCube = false;
    bool m_bLoaderOwned = false;
    bool m_bSizeDirty = true;
    int32_t m_nMemorySize = -1;

private:
    void DeleteGLNames();

    char m_aName[kNameSize];
    char m_aSourceName[kSourceNameSize];
    uint16_t m_nHash = 0;
};

// Case-blind product hash of a source name and palette values, modulo 65101.
uint16_t TextureNameHash(const char* a_pText, int32_t a_nCount = 0, const int32_t* a_pValues = nullptr);
// With a source: the registered basic texture for that source and palette
// selection (texture names are not compared). Without one: the first whose
// texture name equals the name. Null when none.
CLumTextureBasic* FindTexture(const char* a_pName, const char* a_pSource, const int32_t* a_pValues = nullptr,
                              int32_t a_nCount = 0);
// A new handle on a_pTarget when given; otherwise the registered basic texture
// for the source (the name when the source is null or empty) and palette
// selection, made, its texture-info read and queued when there is none. Null
// for no name and no source, a name that is not a plain name of its field's
// length, or a palette count outside 0 to 15.
CLumTexture* FindOrCreateTexture(const char* a_pName, CLumTexture* a_pTarget, const char* a_pSource,
                                 const int32_t* a_pValues = nullptr, int32_t a_nCount = 0);
// A new handle on the shared basic texture for (name, source): every call gives
// a handle of its own, which the caller releases with CLumTexture::Release.
CLumTexture* GetTexture(const char* a_pName, const char* a_pSource);

// The registered basic textures in registry order, and the two pools.
const List<CLumTextureBasic*>& GetTextureRegistry();
const List<CLumTextureBasic*>& GetPrimaryTexturePool();
const List<CLumTextureBasic*>& GetSecondaryTexturePool();
const List<CLumTextureBasic*>& GetPendingTextures();

// The one plain texture that stands where no texture is set (made on first
// call).
CLumTexture* GetEmptyTexture();
void ReleaseEmptyTexture();
bool IsEmptyTexture(CLumTexture* a_pTexture);

// Re-points a handle at the texture of a new source (see the texture code for
// the steps); 1 when the caller should go on and apply its palette selection,
// else 0.
int32_t RetargetTexture(CLumTexture* a_pHandle, const char* a_pName, const char* a_pSource,
                        const char* a_pCompareSource, const int32_t* a_pValues, int32_t a_nCount);
// Gives the handle's basic texture a (new) source and palette selection; it
// moves in the registry and is queued. A count outside 0 to 15 is refused.
void ApplyPaletteSelection(CLumTexture* a_pHandle, const char* a_pSource, const int32_t* a_pValues, int32_t a_nCount);
// Apply a texture-info text or line to the handle's basic texture and queue it;
// false without one.
bool ApplyTextureInfoFile(CLumTexture* a_pHandle, const char* a_pResource);
bool ApplyTextureInfoLine(CLumTexture* a_pHandle, const char* a_pLine);
// Sets the flag; setting it unloads the texture and queues it again.
void SetEnvironmentMapped(CLumTexture* a_pTexture, bool a_bOn);
// Appends the texture's basic texture to the pending list unless it is there.
void QueueTextureLoad(CLumTexture* a_pTexture);
// Loads the pending textures (last first; cube textures without cube-map
// support are destroyed), sorts the primary pool by alpha mean and publishes
// the GL names of its loaded textures.
void LoadPendingTextures();
const List<int32_t>& GetLoadedTextureNames();
int32_t GetLargestTextureName();
// 0 for null, the empty texture and a handle without a basic texture; else the
// current GL name.
int32_t GetTextureGLName(CLumTexture* a_pTexture);
// Stored for the builds that place new textures by it; this build keeps every
// texture primary.
void SetTextureSwapMode(bool a_bOn);
// Environment blending: the client's option acts when objects draw, so this is always false.
bool IsEnvironmentBlendingOn();
// The game client's switch that lets binding run texture controllers (on at start); the module
// editor's controllers always run.
bool IsTextureAnimationOn();
void EnableTextureAnimation();
void DisableTextureAnimation();
// Binds the name on the cube-map target (cube and supported) or on
// GL_TEXTURE_2D, switching the cube-map target on or off when its tracked state
// changes.
void BindTextureName(int32_t a_nName, bool a_bCube);
// Switches the cube-map target off when its tracked state has it on (with cube-map support).
void DisableCubeMapTarget();
// Reads one image through the loader table, the one place of the loaders' order: the compressed
// loader (when a_bAllowCompressed and compression is supported; formats 7 and 8 for 3 and 4 bytes
// per pixel, the alpha mean from its header), else the packed 16-bit loader (its value word the
// alpha mean, its format word the format), else the plain loader (formats 3, 1 and 0 for 1, 3 and
// 4 bytes per pixel). The pixels or null when no loader has the image, the name is not a plain
// name, or the image a loader gave cannot be used (it is given back). The compressed size is 0
// unless the compressed loader answered.
uint8_t* ReadTextureImage(const char* a_pName, int32_t* r_pWidth, int32_t* r_pHeight, int32_t* r_pBytesPerPixel,
                          int32_t* r_pCompressedSize, uint8_t* r_pCompressedFormat, float* r_pAlphaMean,
                          bool a_bAllowCompressed);
// Gives image data back: deleted when the engine owns it, else to the loader's (paletted) release.
void ReleaseImageData(uint8_t* a_pData, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nBytesPerPixel,
                      int32_t a_nCompressedSize, bool* r_pLoaderOwned, bool a_bPaletted);
// Target codes 0 GL_TEXTURE_2D, 1 the cube-map target, 2-7 its faces; parameter codes 0 wrap S,
// 1 wrap T, 2 magnification, 3 minification; value codes 1 clamp to edge, 2 clamp, 3 repeat,
// 4 nearest, 5 linear, 6 linear mipmap linear, 7 nearest mipmap nearest. Other codes are ignored.
void SetTextureParameter(int32_t a_nTarget, int32_t a_nParameter, int32_t a_nValue);
// The normalisation cube map ("NormCubeMap"), made and built on first use; null without cube maps.
CLumTextureBasic* GetNormalisationCubeMap();

// Fills r_pNames with a_nCount names, probing 2, 3, 4, ... and taking those
// glIsTexture does not know. False for a count below 1 or when the probe finds
// too few (a driver that claims about a million names in a row).
bool FindFreeTextureNames(int32_t a_nCount, int32_t* r_pNames);
