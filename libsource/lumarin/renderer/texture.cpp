/*
 * Keeps the renderer's textures: finds or creates them by name and source, reads their
 * texture-info lines and binds their GL names. Callers hold CLumTexture handles that point at
 * shared CLumTextureBasic objects, and Release deletes a texture once nothing points at it. The
 * lists sit in one TextureState, which a basic texture joins on construction and leaves on
 * destruction. A new texture is merely queued; LoadPendingTextures later loads the queue, sorts
 * the primary pool and publishes the GL names. Source and palette may change only outside the
 * registry, which is sorted by their hash.
 */
#include "lumarin/texture.h"

#include <strings.h>

#include <cstring>

#include "lumarin/batchsource.h"
#include "lumarin/enginehooks.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texturebudget.h"
#include "lumarin/texturecontroller.h"
#include "platform/gldispatch.h"
#include "platform/path.h"
#include "textureinfoline.h"

namespace texture_cpp {

// The lists hold plain pointers and own nothing: a basic texture must take itself out of each of
// them before it dies, which its destructor does.
struct TextureState {
    // Ascending by m_nHash. FindTexture stops at the first larger hash, so an entry whose hash
    // changes in place can no longer be found reliably.
    List<CLumTextureBasic*> registry;
    // A registered texture sits in exactly one of primary and secondary, and its m_bSecondary flag
    // says which. LoadPendingTextures reorders this one by alpha mean.
    List<CLumTextureBasic*> primary;
    List<CLumTextureBasic*> secondary;
    List<CLumTextureBasic*> pending;
    // GL names of the primary pool as the last working run of LoadPendingTextures found them, in
    // pool order.
    List<int32_t> published;
    // A high-water mark: it rises with the published names and does not fall when textures are
    // deleted.
    int32_t largestName = 0;
    SafePointer<CLumTexture> empty;
    bool swapMode = true;
    // Mirrors whether GL_TEXTURE_CUBE_MAP is enabled, so that BindTextureName can skip needless
    // switches. Code that toggles the target without updating this flag leaves the two out of
    // step.
    bool cubeTargetOn = false;
};

// The function-local static is built on the first call, so code that runs during static
// initialisation elsewhere can already use the lists.
TextureState& State()
{
    static TextureState s_state;
    return s_state;
}

// Copies at most a_nSize - 1 characters and terminates.
void CopyCut(char* r_pDestination, const char* a_pSource, int a_nSize)
{
    // A null source becomes an empty string. strncpy writes no terminator when the source fills
    // the space, hence the explicit one below: with a size of 4, "water" becomes "wat". The size
    // must be at least 1.
    std::strncpy(r_pDestination, a_pSource != nullptr ? a_pSource : "", static_cast<size_t>(a_nSize - 1));
    r_pDestination[a_nSize - 1] = '\0';
}

bool IsEmpty(const char* a_pText) { return a_pText == nullptr || a_pText[0] == '\0'; }

// A name that fits a field of a_nSize (terminator included) and names no folder
// or drive.
bool IsPlainTextureName(const char* a_pName, int a_nSize)
{
    // Null and empty names pass, since callers treat a missing name as a case of its own and check
    // for it separately.
    if (a_pName == nullptr) {
        return true;
    }
    // strnlen looks at no more than a_nSize characters, so an unterminated or very long name is
    // not read to its end. A result equal to a_nSize means there is no room for the terminator.
    const size_t l_nLength = strnlen(a_pName, static_cast<size_t>(a_nSize));
    if (l_nLength >= static_cast<size_t>(a_nSize)) {
        return false;
    }
    return a_pName[0] == '\0' || qdv::path::IsPlainFileName(a_pName);
}

// Does nothing when the texture is not in the list, so a destructor can call it without knowing
// whether the texture was ever queued.
void RemoveFrom(List<CLumTextureBasic*>& r_list, CLumTextureBasic* a_pTexture)
{
    const int32_t l_nAt = r_list.IndexOf(a_pTexture);
    if (l_nAt >= 0) {
        r_list.RemoveAt(l_nAt);
    }
}

}  // namespace texture_cpp

// --- font info
// -----------------------------------------------------------------------------------

bool CLumFontInfo::ParseLine(const char* a_pLine, OpenResource* a_pSource)
{
    struct IntKey {
        const char* m_pKeyword;
        int32_t CLumFontInfo::*m_pField;
    };
    struct FloatKey {
        const char* m_pKeyword;
        float CLumFontInfo::*m_pField;
    };
    struct VectorListKey {
        const char* m_pKeyword;
        List<Vector> CLumFontInfo::*m_pField;
    };
    static const IntKey s_aInts[] = {{"numchars", &CLumFontInfo::numchars},
                                     {"isdoublebyte", &CLumFontInfo::isdoublebyte},
                                     {"numcharspersheet", &CLumFontInfo::numcharspersheet},
                                     {"cols", &CLumFontInfo::cols},
                                     {"rows", &CLumFontInfo::rows}};
    static const FloatKey s_aFloats[] = {
        {"fontheight", &CLumFontInfo::fontheight},     {"baselineheight", &CLumFontInfo::baselineheight},
        {"texturewidth", &CLumFontInfo::texturewidth}, {"spacingR", &CLumFontInfo::spacingR},
        {"spacingB", &CLumFontInfo::spacingB},         {"caretindent", &CLumFontInfo::caretindent},
        {"fontwidth", &CLumFontInfo::fontwidth}};
    static const VectorListKey s_aVectorLists[] = {{"upperleftcoords", &CLumFontInfo::upperleftcoords},
                                                   {"lowerrightcoords", &CLumFontInfo::lowerrightcoords}};
    const char* l_pValue = nullptr;
    for (const IntKey& r_key : s_aInts) {
        if ((l_pValue = txi::KeywordValue(a_pLine, r_key.m_pKeyword)) != nullptr) {
            txi::ReadInt(l_pValue, &(this->*r_key.m_pField));
            return true;
        }
    }
    for (const FloatKey& r_key : s_aFloats) {
        if ((l_pValue = txi::KeywordValue(a_pLine, r_key.m_pKeyword)) != nullptr) {
            txi::ReadFloat(l_pValue, &(this->*r_key.m_pField));
            return true;
        }
    }
    for (const VectorListKey& r_key : s_aVectorLists) {
        if ((l_pValue = txi::KeywordValue(a_pLine, r_key.m_pKeyword)) != nullptr) {
            // The list reader gets the open source besides the value, which the single-number
            // readers above do not need.
            txi::ReadList(this->*r_key.m_pField, l_pValue, a_pSource, "Texture info", r_key.m_pKeyword);
            return true;
        }
    }
    if ((l_pValue = txi::KeywordValue(a_pLine, "dbmapping")) != nullptr) {
        txi::ReadList(dbmapping, l_pValue, a_pSource, "Texture info", "dbmapping");
        return true;
    }
    return false;
}

// --- handles
// -------------------------------------------------------------------------------------

CLumTexture::~CLumTexture()
{
    // The target is remembered and let go before Release is called: Release spares a texture that
    // still has pointers to it, and this handle's own pointer would count as one.
    CLumTexture* l_pFormer = target.Get();
    target.Assign(nullptr);
    Release(l_pFormer);
}

bool CLumTexture::IsCubeMap()
{
    CLumTextureBasic* l_pBasic = Basic();
    return l_pBasic != nullptr && l_pBasic->m_bCube;
}

// A handle without a basic texture counts as missing unless it resolves to the shared empty
// texture, which stands for "no texture" on purpose. With a basic texture, its own flag decides.
bool CLumTexture::IsMissing()
{
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr) {
        return Resolve() != texture_cpp::State().empty.Get();
    }
    return l_pBasic->m_bMissing;
}

// The texture-info flag alone is not enough: the texture must also have one byte per pixel. A
// texture flagged "isbumpmap" with four bytes per pixel answers false here, and so in the diffuse
// and specular queries, which build on this one.
bool CLumTexture::IsBumpMap()
{
    CLumTextureBasic* l_pBasic = Basic();
    return l_pBasic != nullptr && l_pBasic->m_bIsBumpMap && l_pBasic->m_nBytesPerPixel == 1;
}

bool CLumTexture::IsDiffuseBumpMap()
{
    CLumTextureBasic* l_pBasic = Basic();
    return l_pBasic != nullptr && IsBumpMap() && l_pBasic->m_bIsDiffuseBumpMap;
}

bool CLumTexture::IsSpecularBumpMap()
{
    CLumTextureBasic* l_pBasic = Basic();
    return l_pBasic != nullptr && IsBumpMap() && l_pBasic->m_bIsSpecularBumpMap;
}

// The plain queries: a field of the basic texture, or the neutral value without
// one.
#define TEXTURE_QUERY(type, name, field, neutral)                                                                      \
    type CLumTexture::name()                                                                                           \
    {                                                                                                                  \
        CLumTextureBasic* l_pBasic = Basic();                                                                          \
        return l_pBasic != nullptr ? field : (neutral);                                                                \
    }

// In the rows below, the neutral Vector stands in an extra pair of parentheses because the
// preprocessor would otherwise take the commas inside its braces as separators between macro
// arguments.
TEXTURE_QUERY(bool, UsesGlobalAlpha, l_pBasic->m_bUseGlobalAlpha, false)
TEXTURE_QUERY(bool, IsLoaded, l_pBasic->m_bLoaded, false)
TEXTURE_QUERY(bool, IsEnvironmentMapped, l_pBasic->m_bIsEnvironmentMapped, false)
TEXTURE_QUERY(bool, HasController, l_pBasic->m_pController != nullptr, false)
TEXTURE_QUERY(CLumFontInfo*, GetFontInfo, l_pBasic->m_pFontInfo, nullptr)
TEXTURE_QUERY(uint8_t*, GetPixels, l_pBasic->m_pPixels, nullptr)
TEXTURE_QUERY(const char*, GetName, l_pBasic->GetTextureName(), nullptr)
TEXTURE_QUERY(int32_t, GetWidth, l_pBasic->m_nWidth, 0)
TEXTURE_QUERY(int32_t, GetHeight, l_pBasic->m_nHeight, 0)
TEXTURE_QUERY(int32_t, GetBytesPerPixel, l_pBasic->m_nBytesPerPixel, 0)
TEXTURE_QUERY(int32_t, GetNumX, l_pBasic->m_nNumX, 0)
TEXTURE_QUERY(int32_t, GetNumY, l_pBasic->m_nNumY, 0)
TEXTURE_QUERY(int32_t, GetClamp, l_pBasic->m_nClamp, 0)
TEXTURE_QUERY(int32_t, GetCompressedSize, l_pBasic->m_nCompressedSize, 0)
TEXTURE_QUERY(bool, GetMipmap, l_pBasic->m_bMipmap, false)
TEXTURE_QUERY(bool, GetFilter, l_pBasic->m_bFilter, false)
TEXTURE_QUERY(bool, GetMapTexelsToPixels, l_pBasic->m_bMapTexelsToPixels, false)
TEXTURE_QUERY(float, GetBumpMapScaling, l_pBasic->m_fBumpMapScaling, 0.0f)
TEXTURE_QUERY(float, GetBumpIntensity, l_pBasic->m_fBumpIntensity, 0.0f)
TEXTURE_QUERY(Vector, GetSpecularColor, l_pBasic->m_specularColor, (Vector{0.0f, 0.0f, 0.0f}))
TEXTURE_QUERY(uint8_t, GetCompressedFormat, l_pBasic->m_nCompressedFormat, uint8_t{7})

#undef TEXTURE_QUERY

bool CLumTexture::DisableDistortion()
{
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr || l_pBasic->m_pController == nullptr) {
        return false;
    }
    l_pBasic->m_pController->m_nDistort = 0;
    return true;
}

bool CLumTexture::EnableDistortion()
{
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr || l_pBasic->m_pController == nullptr) {
        return false;
    }
    l_pBasic->m_pController->m_nDistort = 1;
    return true;
}

// Makes one tile's GL name the current one, which GetTextureGLName and Bind then use. A tile
// outside the grid leaves the choice as it was: with 4 by 2 tiles, 0 to 7 are accepted and 8 is
// ignored. The choice is stored in the shared basic texture and lasts until the next one.
void CLumTexture::SelectTile(int32_t a_nTile)
{
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr || l_pBasic->m_pGLNames == nullptr || a_nTile < 0 ||
        a_nTile >= int32_t{l_pBasic->m_nNumX} * l_pBasic->m_nNumY) {
        return;
    }
    l_pBasic->m_nCurrentGLName = l_pBasic->m_pGLNames[a_nTile];
}

void CLumTexture::ReleasePixels()
{
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic != nullptr) {
        l_pBasic->ReleasePixels();
    }
}

// Binds name 0 for the empty texture, but leaves the current binding alone for a handle that has
// no basic texture. A negative tile keeps the tile selected earlier.
void CLumTexture::Bind(int32_t a_nTile)
{
    if (IsEmptyTexture(this)) {
        BindTextureName(0, false);
        return;
    }
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr) {
        return;
    }
    if (a_nTile >= 0 && l_pBasic->m_pGLNames != nullptr) {
        SelectTile(a_nTile);
    }
    BindTextureName(GetTextureGLName(l_pBasic), l_pBasic->m_bCube);
    // The update comes after the bind, so the controller runs with its texture already bound. The
    // animation switch counts on a client host alone; on other hosts the controller is updated
    // regardless.
    if (l_pBasic->m_pController != nullptr && (GetLumHostKind() != LumHostKind::kClient || IsTextureAnimationOn())) {
        l_pBasic->m_pController->Update();
    }
}

// Moves a basic texture from the secondary to the primary pool; one that is already primary stays
// where it is.
void CLumTexture::Promote()
{
    if (IsEmptyTexture(this)) {
        BindTextureName(0, false);
        return;
    }
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr || !l_pBasic->m_bSecondary) {
        return;
    }
    texture_cpp::TextureState& r_state = texture_cpp::State();
    texture_cpp::RemoveFrom(r_state.secondary, l_pBasic);
    r_state.primary.Add(l_pBasic);
    // The flag has to change together with the lists, because Unregister picks the pool to search
    // by it. A stale flag would leave a dead pointer behind in the other pool.
    l_pBasic->m_bSecondary = false;
}

// The cast relies on m_bIsBasic, which the basic constructor sets and the basic destructor clears
// as its last step.
CLumTextureBasic* CLumTexture::AsBasic()
{
    return m_bIsBasic ? static_cast<CLumTextureBasic*>(this) : nullptr;
}

// Lets go of the basic texture and looks its name up again. If this handle was the last to point
// at it, the texture is deleted and a fresh one is created and queued. Called on a basic texture
// itself it does nothing, as there is no handle to point elsewhere.
void CLumTexture::Reload()
{
    if (AsBasic() != nullptr) {
        return;
    }
    if (IsEmptyTexture(this)) {
        BindTextureName(0, false);
        return;
    }
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr) {
        return;
    }
    // The name is copied first, since Release may delete the object that stores it.
    char l_aName[kNameSize];
    texture_cpp::CopyCut(l_aName, l_pBasic->GetTextureName(), kNameSize);
    target.Assign(nullptr);
    Release(l_pBasic);
    target.Assign(FindOrCreateTexture(l_aName, nullptr, nullptr));
}

// Deletes a texture that nothing points at any more, and accepts null. Callers must clear their
// own pointer first, or the texture survives. Deleting a handle releases its target in turn
// through the destructor.
void CLumTexture::Release(CLumTexture* a_pTexture)
{
    if (a_pTexture == nullptr || a_pTexture->pointers.Num() > 0) {
        return;
    }
    delete a_pTexture;
}

// --- basic textures
// ------------------------------------------------------------------------------

CLumTextureBasic::CLumTextureBasic(const char* a_pName, const char* a_pSource)
{
    m_bIsBasic = true;
    texture_cpp::CopyCut(m_aName, a_pName != nullptr ? a_pName : a_pSource, kNameSize);
    texture_cpp::CopyCut(m_aSourceName, a_pSource, kSourceNameSize);
    if (m_aSourceName[0] == '\0') {
        texture_cpp::CopyCut(m_aSourceName, m_aName, kSourceNameSize);
    }
    m_pFontInfo = new CLumFontInfo();
    ComputeHash();
    Register();
}

CLumTextureBasic::~CLumTextureBasic()
{
    delete m_pFontInfo;
    m_pFontInfo = nullptr;
    delete[] m_pPaletteSelection;
    m_pPaletteSelection = nullptr;
    delete m_pController;
    m_pController = nullptr;
    // The budget is told while the sizes, GL names and pixels are still in place, before the calls
    // below take them away. Temporary textures are left out of this.
    if (!m_bTemporary) {
        ForgetTextureMemory(GetMemorySize());
    }
    DeleteGLNames();
    ReleasePixels();
    Unregister();
    // Without this, LoadPendingTextures would later call Load on a destroyed texture.
    texture_cpp::RemoveFrom(texture_cpp::State().pending, this);
    // What remains to destroy is the handle part: it must not be taken for a basic texture.
    m_bIsBasic = false;
}

// Deletes as many GL names as there are tiles, so m_nNumX and m_nNumY must still have the values
// the names were made with. ParseTextureInfoLine keeps to this by refusing new tile counts while
// names exist.
void CLumTextureBasic::DeleteGLNames()
{
    if (m_pGLNames == nullptr) {
        return;
    }
    if (qdv::gl::GL().glDeleteTextures != nullptr) {
        // The names are stored as int32_t and read here as GLuint; signed and unsigned forms of
        // the same integer type may alias each other.
        qdv::gl::GL().glDeleteTextures(int32_t{m_nNumX} * m_nNumY, reinterpret_cast<const GLuint*>(m_pGLNames));
    }
    delete[] m_pGLNames;
    m_pGLNames = nullptr;
    m_nCurrentGLName = 0;
}

// Pixels have one of two owners. Those from the loader go back through the engine hook, which
// needs the size and format, so these fields must not be reset earlier; the others came from
// new[]. Clearing the pointer and the flag makes a second call harmless.
void CLumTextureBasic::ReleasePixels()
{
    if (m_pPixels == nullptr) {
        return;
    }
    if (m_bLoaderOwned && g_engineHooks.FreeTexture != nullptr) {
        g_engineHooks.FreeTexture(m_pPixels, m_nWidth, m_nHeight, m_nBytesPerPixel, m_nCompressedSize != 0);
    } else if (!m_bLoaderOwned) {
        delete[] m_pPixels;
    }
    m_pPixels = nullptr;
    m_bLoaderOwned = false;
}

// Changes the text and leaves the hash as it was. A caller must take the texture out of the
// registry first, then recompute the hash and register again, as ApplyPaletteSelection does.
void CLumTextureBasic::SetSourceName(const char* a_pSource)
{
    texture_cpp::CopyCut(m_aSourceName, a_pSource, kSourceNameSize);
}

// Without a palette selection the count is passed as 0, so that the hash equals the one
// FindTexture computes for a plain source.
void CLumTextureBasic::ComputeHash()
{
    m_nHash = TextureNameHash(m_aSourceName, m_pPaletteSelection != nullptr ? m_nPaletteCount : 0, m_pPaletteSelection);
}

void CLumTextureBasic::Register()
{
    texture_cpp::TextureState& r_state = texture_cpp::State();
    // After every entry of lower or equal hash, so equals keep their insertion
    // order.
    int32_t l_nAt = 0;
    // With hashes 10, 20, 20, 35 in the list, a new 20 passes the first three and goes in at index
    // 3. FindTexture therefore meets the oldest of several equal entries first.
    while (l_nAt < r_state.registry.Num() && r_state.registry[l_nAt]->m_nHash <= m_nHash) {
        ++l_nAt;
    }
    r_state.registry.Insert(this, l_nAt);
    (m_bSecondary ? r_state.secondary : r_state.primary).Add(this);
}

void CLumTextureBasic::Unregister()
{
    texture_cpp::TextureState& r_state = texture_cpp::State();
    texture_cpp::RemoveFrom(r_state.registry, this);
    texture_cpp::RemoveFrom(m_bSecondary ? r_state.secondary : r_state.primary, this);
}

// Stores the values in an array of fixed length and fills the rest with zeros, so a later, shorter
// selection leaves nothing of the longer one behind. A count out of range changes nothing. The
// hash depends on the selection, so the caller has to recompute it.
void CLumTextureBasic::SetPaletteSelection(const int32_t* a_pValues, int32_t a_nCount)
{
    if (a_nCount < 0 || a_nCount > kMaxPaletteCount) {
        return;
    }
    if (m_pPaletteSelection == nullptr) {
        m_pPaletteSelection = new int32_t[kPaletteEntries];
    }
    for (int32_t i = 0; i < kPaletteEntries; ++i) {
        m_pPaletteSelection[i] = i < a_nCount && a_pValues != nullptr ? a_pValues[i] : 0;
    }
    m_nPaletteCount = static_cast<int16_t>(a_nCount);
}

// Drops pixels and GL names and resets the detail levels, but the texture stays registered and
// keeps its texture-info. It does not queue anything: the caller does that if the texture is to
// come back.
void CLumTextureBasic::Unload()
{
    ReleasePixels();
    m_nAppliedLevel = 0;
    m_nRequestedLevel = m_nDownsampleMin;
    m_bSizeDirty = true;
    m_bLoaded = false;
    DeleteGLNames();
}

bool CLumTextureBasic::ReadTextureInfo(const char* a_pResource)
{
    // An earlier read may have thrown the font info away, and this resource may describe a font
    // after all.
    if (m_pFontInfo == nullptr) {
        m_pFontInfo = new CLumFontInfo();
    }
    int l_nLength = 0;
    OpenResource* l_pSource = OpenBatchSource(a_pResource, "txi", &l_nLength, 1);
    if (l_pSource == nullptr) {
        return false;
    }
    while (const char* l_pLine = NextSourceLine(l_pSource)) {
        ParseTextureInfoLine(txi::SkipBlanks(l_pLine), l_pSource);
    }
    CloseBatchSource(l_pSource);
    // A texture whose info gave neither corner coordinates nor a double-byte mapping is no font,
    // so GetFontInfo then answers null.
    if (m_pFontInfo->upperleftcoords.Num() == 0 && m_pFontInfo->dbmapping.Num() == 0) {
        delete m_pFontInfo;
        m_pFontInfo = nullptr;
    }
    return true;
}

// Offers the line to each reader in turn: the controller choice, the texture's own fields, the
// font info and the controller. No match ends the walk, so one keyword may serve several of them.
// It is also called for single lines without an open source.
void CLumTextureBasic::ParseTextureInfoLine(const char* a_pText, OpenResource* a_pSource)
{
    if (a_pText == nullptr) {
        return;
    }
    const char* a_pLine = txi::SkipBlanks(a_pText);
    const char* l_pValue = txi::KeywordValue(a_pLine, "proceduretype");
    if (l_pValue != nullptr) {
        const char* l_pWord = nullptr;
        const size_t l_nLength = txi::ValueWord(l_pValue, &l_pWord);
        if (l_nLength > 0) {
            // Any kind word replaces the present controller together with the settings it had
            // read, and an unknown word leaves the texture without one. A "proceduretype" with no
            // word after it keeps the controller. Settings for a controller must follow this line,
            // since earlier ones find no controller to read them.
            delete m_pController;
            m_pController = nullptr;
            // The lambdas capture nothing, so they convert to plain function pointers that all
            // share one signature.
            static const struct {
                const char* m_pWord;
                TextureController* (*m_pCreate)(CLumTextureBasic*);
            } s_aKinds[] = {
                {"water", [](CLumTextureBasic* t) -> TextureController* { return new WaterTextureController(t); }},
                {"life", [](CLumTextureBasic* t) -> TextureController* { return new LifeTextureController(t); }},
                {"perlin", [](CLumTextureBasic* t) -> TextureController* { return new PerlinTextureController(t); }},
                {"tovrin", [](CLumTextureBasic* t) -> TextureController* { return new TovrinTextureController(t); }},
                {"wave", [](CLumTextureBasic* t) -> TextureController* { return new WaveTextureController(t); }},
                {"cycle", [](CLumTextureBasic* t) -> TextureController* { return new CycleTIDTextureController(t); }}};
            // The kind words match with regard to case: "Water" names no controller.
            for (const auto& r_kind : s_aKinds) {
                // No break follows a match, so the words in the table must stay distinct;
                // otherwise a second controller would overwrite the pointer to the first.
                if (txi::WordIs(l_pWord, l_nLength, r_kind.m_pWord)) {
                    m_pController = r_kind.m_pCreate(this);
                }
            }
        }
    }
    struct Int16Key {
        const char* m_pKeyword;
        int16_t CLumTextureBasic::*m_pField;
    };
    struct BoolKey {
        const char* m_pKeyword;
        bool CLumTextureBasic::*m_pField;
    };
    struct FloatKey {
        const char* m_pKeyword;
        float CLumTextureBasic::*m_pField;
    };
    static const Int16Key s_aInt16s[] = {{"filerange", &CLumTextureBasic::m_nFileRange},
                                         {"defaultwidth", &CLumTextureBasic::m_nDefaultWidth},
                                         {"defaultheight", &CLumTextureBasic::m_nDefaultHeight},
                                         {"downsamplemax", &CLumTextureBasic::m_nDownsampleMax},
                                         {"downsamplemin", &CLumTextureBasic::m_nDownsampleMin},
                                         {"clamp", &CLumTextureBasic::m_nClamp},
                                         {"numx", &CLumTextureBasic::m_nNumX},
                                         {"numy", &CLumTextureBasic::m_nNumY}};
    static const BoolKey s_aBools[] = {{"mipmap", &CLumTextureBasic::m_bMipmap},
                                       {"filter", &CLumTextureBasic::m_bFilter},
                                       {"maptexelstopixels", &CLumTextureBasic::m_bMapTexelsToPixels},
                                       {"isbumpmap", &CLumTextureBasic::m_bIsBumpMap},
                                       {"isdiffusebumpmap", &CLumTextureBasic::m_bIsDiffuseBumpMap},
                                       {"isspecularbumpmap", &CLumTextureBasic::m_bIsSpecularBumpMap},
                                       {"cube", &CLumTextureBasic::m_bCube},
                                       {"temporary", &CLumTextureBasic::m_bTemporary},
                                       {"useglobalalpha", &CLumTextureBasic::m_bUseGlobalAlpha},
                                       {"isenvironmentmapped", &CLumTextureBasic::m_bIsEnvironmentMapped}};
    static const FloatKey s_aFloats[] = {{"gamma", &CLumTextureBasic::m_fGamma},
                                         {"alphamean", &CLumTextureBasic::m_fAlphaMean},
                                         {"bumpmapscaling", &CLumTextureBasic::m_fBumpMapScaling},
                                         {"bumpintensity", &CLumTextureBasic::m_fBumpIntensity}};
    // Tiles multiply into the GL name count: the names of the present tiles must
    // be deleted with the count they were made with, so a texture holding names
    // keeps its tiling.
    const bool l_bTilingFixed = m_pGLNames != nullptr;
    for (const Int16Key& r_key : s_aInt16s) {
        if ((l_pValue = txi::KeywordValue(a_pLine, r_key.m_pKeyword)) != nullptr) {
            const bool l_bTile =
                r_key.m_pField == &CLumTextureBasic::m_nNumX || r_key.m_pField == &CLumTextureBasic::m_nNumY;
            // With names present, "numx 4" is recognised but its value is not stored.
            if (!(l_bTile && l_bTilingFixed)) {
                txi::ReadInt16(l_pValue, &(this->*r_key.m_pField));
            }
        }
    }
    for (const BoolKey& r_key : s_aBools) {
        if ((l_pValue = txi::KeywordValue(a_pLine, r_key.m_pKeyword)) != nullptr) {
            txi::ReadBool(l_pValue, &(this->*r_key.m_pField));
        }
    }
    for (const FloatKey& r_key : s_aFloats) {
        if ((l_pValue = txi::KeywordValue(a_pLine, r_key.m_pKeyword)) != nullptr) {
            txi::ReadFloat(l_pValue, &(this->*r_key.m_pField));
        }
    }
    if ((l_pValue = txi::KeywordValue(a_pLine, "specularcolor")) != nullptr) {
        txi::ReadVector(l_pValue, m_specularColor);
    }
    if (m_pFontInfo != nullptr) {
        m_pFontInfo->ParseLine(a_pLine, a_pSource);
    }
    // A controller created by this very line is offered the line as well.
    if (m_pController != nullptr) {
        m_pController->ParseLine(a_pLine, a_pSource);
    }
    // Runs after each line, not just after "downsamplemin", and so puts the requested level back
    // to a positive minimum. With "downsamplemin 2" the requested level becomes 2; with 0 it stays
    // as it was.
    if (m_nDownsampleMin > 0) {
        m_nRequestedLevel = m_nDownsampleMin;
    }
}

// --- free operations
// -----------------------------------------------------------------------------

uint16_t TextureNameHash(const char* a_pText, int32_t a_nCount, const int32_t* a_pValues)
{
    uint32_t l_nHash = 0;
    for (const char* l_p = a_pText; l_p != nullptr && *l_p != '\0'; ++l_p) {
        uint32_t l_nChar = static_cast<uint8_t>(*l_p);
        // Capital letters are folded because the names are compared with strcasecmp: "AB" and "ab"
        // have to land on the same hash.
        if (l_nChar >= 'A' && l_nChar <= 'Z') {
            l_nChar += 'a' - 'A';
        }
        // A zero hash is replaced by the character instead of multiplied, as a product starting
        // from 0 would stay 0. The product is below 65101 * 256 and fits 32 bits.
        l_nHash = (l_nHash != 0 ? l_nHash * l_nChar : l_nChar) % 65101u;
    }
    for (int32_t i = 0; a_pValues != nullptr && i < a_nCount; ++i) {
        const uint32_t l_nValue = static_cast<uint32_t>(a_pValues[i]);
        // A palette value can use all 32 bits, and -1 becomes 4294967295, so this product needs 64
        // bits before the remainder is taken.
        l_nHash = static_cast<uint32_t>((l_nHash != 0 ? uint64_t{l_nHash} * l_nValue : l_nValue) % 65101u);
    }
    return static_cast<uint16_t>(l_nHash);
}

// Searches in two ways. Without a source it walks the whole registry and compares names, ignoring
// the palette. With a source it ignores the name and needs the same source, palette count and
// palette values. Both ways ignore case and return null when nothing fits.
CLumTextureBasic* FindTexture(const char* a_pName, const char* a_pSource, const int32_t* a_pValues, int32_t a_nCount)
{
    const List<CLumTextureBasic*>& r_registry = texture_cpp::State().registry;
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
    if (a_nCount < 0 || a_nCount > CLumTextureBasic::kMaxPaletteCount || (a_nCount > 0 && a_pValues == nullptr)) {
        return nullptr;
    }
    const uint16_t l_nHash = TextureNameHash(a_pSource, a_nCount, a_pValues);
    // The registry ascends by hash, so the walk can end at the first larger one.
    for (int32_t i = 0; i < r_registry.Num() && r_registry[i]->GetHash() <= l_nHash; ++i) {
        CLumTextureBasic* l_pEntry = r_registry[i];
        if (l_pEntry->GetHash() != l_nHash || l_pEntry->m_nPaletteCount != a_nCount ||
            strcasecmp(l_pEntry->GetSourceName(), a_pSource) != 0) {
            continue;
        }
        bool l_bSame = true;
        for (int32_t k = 0; k < a_nCount && l_bSame; ++k) {
            l_bSame = l_pEntry->m_pPaletteSelection != nullptr && l_pEntry->m_pPaletteSelection[k] == a_pValues[k];
        }
        if (l_bSame) {
            return l_pEntry;
        }
    }
    return nullptr;
}

// Has two uses. Given a target, it wraps it in a new handle and ignores the other arguments.
// Otherwise it returns the basic texture itself, found or newly made. Null means that the names
// were empty or refused, or that the palette count was out of range.
CLumTexture* FindOrCreateTexture(const char* a_pName, CLumTexture* a_pTarget, const char* a_pSource,
                                 const int32_t* a_pValues, int32_t a_nCount)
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
    // The last condition covers a call without a name: the source then becomes the name too, so it
    // must also fit the name field. Otherwise the constructor would cut it short.
    if (!texture_cpp::IsPlainTextureName(a_pName, CLumTexture::kNameSize) ||
        !texture_cpp::IsPlainTextureName(l_pSource, CLumTextureBasic::kSourceNameSize) ||
        (a_pName == nullptr && !texture_cpp::IsPlainTextureName(l_pSource, CLumTexture::kNameSize))) {
        LumLogError("Texture name '%.40s' / '%.40s' refused: not a plain name that fits",
                    a_pName != nullptr ? a_pName : "", l_pSource);
        return nullptr;
    }
    if (a_nCount < 0 || a_nCount > CLumTextureBasic::kMaxPaletteCount) {
        LumLogError("Texture '%s': palette count %d refused", l_pSource, a_nCount);
        return nullptr;
    }
    // The source is not empty at this point, so the search goes by source and palette. The texture
    // found may therefore carry another name than the one asked for.
    if (CLumTextureBasic* l_pFound = FindTexture(a_pName, l_pSource, a_pValues, a_nCount)) {
        return l_pFound;
    }
    CLumTextureBasic* l_pNew = new CLumTextureBasic(a_pName, l_pSource);
    // The result is ignored because a texture may do without a txi resource. Reading comes before
    // queueing, so the settings are in place when the texture is loaded.
    l_pNew->ReadTextureInfo(l_pNew->GetSourceName());
    QueueTextureLoad(l_pNew);
    return l_pNew;
}

// Each successful call returns a new handle, while calls for the same source share the basic
// texture behind it. Destroying the last handle also destroys that texture.
CLumTexture* GetTexture(const char* a_pName, const char* a_pSource)
{
    CLumTexture* l_pBasic = FindOrCreateTexture(a_pName, nullptr, a_pSource);
    return l_pBasic != nullptr ? FindOrCreateTexture(nullptr, l_pBasic, nullptr) : nullptr;
}

// These return the live lists. Creating, promoting or releasing a texture changes them, so an
// index or count taken before such a call may no longer hold.
const List<CLumTextureBasic*>& GetTextureRegistry() { return texture_cpp::State().registry; }
const List<CLumTextureBasic*>& GetPrimaryTexturePool() { return texture_cpp::State().primary; }
const List<CLumTextureBasic*>& GetSecondaryTexturePool() { return texture_cpp::State().secondary; }
const List<CLumTextureBasic*>& GetPendingTextures() { return texture_cpp::State().pending; }

// The empty texture is an ordinary handle without a target and is recognised by its address alone.
// It is made on first use, and again after ReleaseEmptyTexture.
CLumTexture* GetEmptyTexture()
{
    SafePointer<CLumTexture>& r_empty = texture_cpp::State().empty;
    if (r_empty.Get() == nullptr) {
        r_empty.Assign(new CLumTexture());
    }
    return r_empty.Get();
}

void ReleaseEmptyTexture()
{
    SafePointer<CLumTexture>& r_empty = texture_cpp::State().empty;
    CLumTexture* l_pEmpty = r_empty.Get();
    // The state's own pointer goes first, as Release would otherwise count it. If others still
    // point at the texture it survives, but IsEmptyTexture no longer recognises it.
    r_empty.Assign(nullptr);
    CLumTexture::Release(l_pEmpty);
}

// Does not create the empty texture, so the answer is false for everything until GetEmptyTexture
// has been called.
bool IsEmptyTexture(CLumTexture* a_pTexture)
{
    CLumTexture* l_pEmpty = texture_cpp::State().empty.Get();
    return a_pTexture != nullptr && l_pEmpty != nullptr && a_pTexture->Resolve() == l_pEmpty;
}

// Points a handle at the texture for another source and carries the environment flag over. It
// returns 0 when the handle has no basic texture, its name differs from a_pName, the new name is
// refused, or the lookup leads back to the texture still held. After a change it returns 1, except
// when palette values were given and the new texture is already loaded.
int32_t RetargetTexture(CLumTexture* a_pHandle, const char* a_pName, const char* a_pSource,
                        const char* a_pCompareSource, const int32_t* a_pValues, int32_t a_nCount)
{
    CLumTextureBasic* l_pBasic = a_pHandle != nullptr ? a_pHandle->Basic() : nullptr;
    if (l_pBasic == nullptr || (a_pName != nullptr && strcasecmp(a_pName, l_pBasic->GetTextureName()) != 0)) {
        return 0;
    }
    // Read now, because the basic texture may be gone by the time the flag is passed on.
    const bool l_bEnvironment = a_pHandle->IsEnvironmentMapped();
    if (!l_pBasic->m_bSecondary) {
        SetTextureSwapMode(false);
    }
    char l_aName[CLumTexture::kNameSize];
    const char* l_pLookupName = nullptr;
    const char* l_pLookupSource = nullptr;
    bool l_bDropped = false;
    // The basic texture is let go before the lookup, so a texture that had only
    // this handle is made anew with the new source and texture-info.
    auto l_drop = [&] {
        a_pHandle->target.Assign(nullptr);
        CLumTexture::Release(l_pBasic);
        l_bDropped = true;
    };
    if (a_pCompareSource != nullptr) {
        // Copied before the drop, which may delete the texture that stores the name.
        texture_cpp::CopyCut(l_aName, l_pBasic->GetTextureName(), CLumTexture::kNameSize);
        l_pLookupName = l_aName;
        l_pLookupSource = a_pCompareSource;
        // The same source means a reload, so the texture is let go first; otherwise the lookup
        // would simply find it again. For a different source the old texture is kept until the new
        // one is known.
        if (strcasecmp(a_pCompareSource, l_pBasic->GetSourceName()) == 0) {
            l_drop();
        }
    } else {
        l_pLookupSource = a_pSource;
        if (a_pName != nullptr) {
            l_pLookupName = a_pName;
            l_drop();
        } else {
            texture_cpp::CopyCut(l_aName, l_pBasic->GetTextureName(), CLumTexture::kNameSize);
            l_pLookupName = l_aName;
        }
    }
    CLumTexture* l_pNew = FindOrCreateTexture(l_pLookupName, nullptr, l_pLookupSource, a_pValues, a_nCount);
    SetEnvironmentMapped(l_pNew, l_bEnvironment);
    SetTextureSwapMode(true);
    // A refused name makes no texture: a handle that still holds its own keeps it.
    if (l_pNew == nullptr) {
        return 0;
    }
    // The addresses are compared only if the old texture was not let go: after a deletion, a new
    // texture could be placed at the same address and look unchanged.
    if (!l_bDropped && l_pNew == l_pBasic) {
        return 0;
    }
    a_pHandle->target.Assign(l_pNew);
    // The handle already points at the new texture here, so its former pointer no longer keeps the
    // old one alive.
    if (!l_bDropped) {
        CLumTexture::Release(l_pBasic);
    }
    return a_pValues == nullptr || !l_pNew->IsLoaded() ? 1 : 0;
}

// Gives the shared basic texture new palette values and, if one is named, a new source. An empty
// source keeps the present one. The checks come before any change, so a refused call leaves the
// texture registered as it was.
void ApplyPaletteSelection(CLumTexture* a_pHandle, const char* a_pSource, const int32_t* a_pValues, int32_t a_nCount)
{
    CLumTextureBasic* l_pBasic = a_pHandle != nullptr ? a_pHandle->Basic() : nullptr;
    if (l_pBasic == nullptr) {
        return;
    }
    if (a_nCount < 0 || a_nCount > CLumTextureBasic::kMaxPaletteCount || (a_nCount > 0 && a_pValues == nullptr)) {
        LumLogError("Texture '%s': palette count %d refused", l_pBasic->GetTextureName(), a_nCount);
        return;
    }
    if (!texture_cpp::IsEmpty(a_pSource) &&
        !texture_cpp::IsPlainTextureName(a_pSource, CLumTextureBasic::kSourceNameSize)) {
        LumLogError("Texture source '%.40s' refused: not a plain name that fits", a_pSource);
        return;
    }
    // The order is fixed: leave the registry, change what the hash is made from, recompute it,
    // then register at the new place. Registering again also moves the texture to the end of its
    // pool.
    l_pBasic->Unregister();
    if (!texture_cpp::IsEmpty(a_pSource)) {
        l_pBasic->SetSourceName(a_pSource);
    }
    l_pBasic->SetPaletteSelection(a_pValues, a_nCount);
    l_pBasic->m_nBytesPerPixel = 4;
    l_pBasic->ComputeHash();
    l_pBasic->Register();
    QueueTextureLoad(l_pBasic);
}

// The result says whether the handle had a basic texture, not whether the resource was found. The
// texture is queued in both cases.
bool ApplyTextureInfoFile(CLumTexture* a_pHandle, const char* a_pResource)
{
    CLumTextureBasic* l_pBasic = a_pHandle != nullptr ? a_pHandle->Basic() : nullptr;
    if (l_pBasic == nullptr) {
        return false;
    }
    l_pBasic->ReadTextureInfo(a_pResource);
    QueueTextureLoad(l_pBasic);
    return true;
}

bool ApplyTextureInfoLine(CLumTexture* a_pHandle, const char* a_pLine)
{
    CLumTextureBasic* l_pBasic = a_pHandle != nullptr ? a_pHandle->Basic() : nullptr;
    if (l_pBasic == nullptr) {
        return false;
    }
    l_pBasic->ParseTextureInfoLine(a_pLine);
    QueueTextureLoad(l_pBasic);
    return true;
}

void SetEnvironmentMapped(CLumTexture* a_pTexture, bool a_bOn)
{
    CLumTextureBasic* l_pBasic = a_pTexture != nullptr ? a_pTexture->Basic() : nullptr;
    if (l_pBasic == nullptr) {
        return;
    }
    l_pBasic->m_bIsEnvironmentMapped = a_bOn;
    // Switching on discards what was loaded and queues the texture again, even if the flag was
    // already set. Switching off changes the flag alone.
    if (a_bOn) {
        l_pBasic->Unload();
        QueueTextureLoad(l_pBasic);
    }
}

// Accepts a handle or a basic texture and queues the basic one. A texture already waiting is not
// added twice, so several changes before the next LoadPendingTextures cost one load.
void QueueTextureLoad(CLumTexture* a_pTexture)
{
    CLumTextureBasic* l_pBasic = a_pTexture != nullptr ? a_pTexture->Basic() : nullptr;
    List<CLumTextureBasic*>& r_pending = texture_cpp::State().pending;
    if (l_pBasic != nullptr && r_pending.IndexOf(l_pBasic) < 0) {
        r_pending.Add(l_pBasic);
    }
}

// Works through the queue, then brings the primary pool and the published names up to date. With
// an empty queue it returns at once and leaves order and names as they were.
void LoadPendingTextures()
{
    texture_cpp::TextureState& r_state = texture_cpp::State();
    if (r_state.pending.Num() == 0) {
        return;
    }
    // A destroyed texture leaves the pending list itself, so the walk re-reads
    // the count.
    for (int32_t i = r_state.pending.Num() - 1; i >= 0; --i) {
        if (i >= r_state.pending.Num()) {
            continue;
        }
        CLumTextureBasic* l_pTexture = r_state.pending[i];
        if (!l_pTexture->m_bCube || HasCubeMap()) {
            l_pTexture->Load();
        } else {
            // A cube texture cannot be used without cube map support, so it is destroyed instead
            // of loaded. Its destructor also takes it out of the registry and its pool.
            delete l_pTexture;
        }
    }
    r_state.pending.SetCount(0);
    List<CLumTextureBasic*>& r_pool = r_state.primary;
    // An insertion sort by falling alpha mean: 0.2, 0.9, 0.5 becomes 0.9, 0.2, 0.5 and then 0.9,
    // 0.5, 0.2. The strict comparison keeps textures of equal mean in their former order.
    for (int32_t i = 1; i < r_pool.Num(); ++i) {
        CLumTextureBasic* l_pMoving = r_pool[i];
        int32_t k = i;
        while (k > 0 && r_pool[k - 1]->m_fAlphaMean < l_pMoving->m_fAlphaMean) {
            r_pool[k] = r_pool[k - 1];
            --k;
        }
        r_pool[k] = l_pMoving;
    }
    r_state.published.SetCount(0);
    for (int32_t i = 0; i < r_pool.Num(); ++i) {
        const CLumTextureBasic* l_pTexture = r_pool[i];
        // Missing textures and those without GL names have nothing to publish. For the others
        // every tile counts, so 4 by 2 tiles add eight names.
        if (l_pTexture->m_bMissing || l_pTexture->m_pGLNames == nullptr) {
            continue;
        }
        const int32_t l_nNames = int32_t{l_pTexture->m_nNumX} * l_pTexture->m_nNumY;
        for (int32_t k = 0; k < l_nNames; ++k) {
            r_state.published.Add(l_pTexture->m_pGLNames[k]);
            if (l_pTexture->m_pGLNames[k] > r_state.largestName) {
                r_state.largestName = l_pTexture->m_pGLNames[k];
            }
        }
    }
}

// A snapshot: a texture deleted since then still has its names in this list until
// LoadPendingTextures next has work to do.
const List<int32_t>& GetLoadedTextureNames() { return texture_cpp::State().published; }
int32_t GetLargestTextureName() { return texture_cpp::State().largestName; }

// Returns the name of the tile selected last. 0 stands for no texture, which is also the name that
// GL reserves for its default one.
int32_t GetTextureGLName(CLumTexture* a_pTexture)
{
    if (a_pTexture == nullptr || IsEmptyTexture(a_pTexture)) {
        return 0;
    }
    CLumTextureBasic* l_pBasic = a_pTexture->Basic();
    return l_pBasic != nullptr ? l_pBasic->m_nCurrentGLName : 0;
}

void SetTextureSwapMode(bool a_bOn) { texture_cpp::State().swapMode = a_bOn; }

bool IsEnvironmentBlendingOn() { return false; }

namespace texture_cpp {

// Returns a reference, so the functions below read and write the same flag. Animation starts
// switched on.
bool& TextureAnimationSwitch()
{
    static bool s_bOn = true;
    return s_bOn;
}

}  // namespace texture_cpp

bool IsTextureAnimationOn() { return texture_cpp::TextureAnimationSwitch(); }
void EnableTextureAnimation() { texture_cpp::TextureAnimationSwitch() = true; }
void DisableTextureAnimation() { texture_cpp::TextureAnimationSwitch() = false; }

// Binds to the cube target or the 2D target and enables or disables cube mapping to suit. In
// fixed-function GL an enabled cube map takes precedence over a 2D texture, so it must be off
// before a 2D texture can show. Without cube map support a cube request falls back to the 2D
// target.
void BindTextureName(int32_t a_nName, bool a_bCube)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    bool& r_cubeOn = texture_cpp::State().cubeTargetOn;
    const bool l_bCubeTarget = a_bCube && HasCubeMap();
    if (HasCubeMap() && l_bCubeTarget != r_cubeOn) {
        if (l_bCubeTarget && r_gl.glEnable != nullptr) {
            r_gl.glEnable(GL_TEXTURE_CUBE_MAP);
        } else if (!l_bCubeTarget && r_gl.glDisable != nullptr) {
            r_gl.glDisable(GL_TEXTURE_CUBE_MAP);
        }
        r_cubeOn = l_bCubeTarget;
    }
    if (r_gl.glBindTexture != nullptr) {
        r_gl.glBindTexture(l_bCubeTarget ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, static_cast<GLuint>(a_nName));
    }
}

// For code that draws without going through BindTextureName. It clears the flag along with the GL
// state, so the next cube bind enables the target again.
void DisableCubeMapTarget()
{
    bool& r_cubeOn = texture_cpp::State().cubeTargetOn;
    if (HasCubeMap() && r_cubeOn) {
        if (qdv::gl::GL().glDisable != nullptr) {
            qdv::gl::GL().glDisable(GL_TEXTURE_CUBE_MAP);
        }
        r_cubeOn = false;
    }
}

// Fills r_pNames, which needs room for a_nCount entries, with names from 2 upwards that GL does
// not know as textures. If 2 and 4 are taken, a request for four gives 3, 5, 6, 7. Nothing is
// reserved: GL counts a name as a texture only once it has been bound, so a second call before
// that returns the same names.
bool FindFreeTextureNames(int32_t a_nCount, int32_t* r_pNames)
{
    constexpr int64_t kMaxTakenTextureNames = int64_t{1} << 20;
    if (a_nCount < 1 || r_pNames == nullptr) {
        return false;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    int32_t l_nTaken = 0;
    // A driver that claims every name must not keep the probe going for ever.
    const int64_t l_nLast = int64_t{a_nCount} + 2 + kMaxTakenTextureNames;
    for (int64_t l_nCandidate = 2; l_nTaken < a_nCount && l_nCandidate <= l_nLast; ++l_nCandidate) {
        const GLuint l_nName = static_cast<GLuint>(l_nCandidate);
        // Without glIsTexture each candidate counts as free, and the result is simply 2, 3, 4 and
        // so on.
        if (r_gl.glIsTexture == nullptr || r_gl.glIsTexture(l_nName) == GL_FALSE) {
            r_pNames[l_nTaken++] = static_cast<int32_t>(l_nCandidate);
        }
    }
    // On false the array may be partly filled and should not be used.
    return l_nTaken == a_nCount;
}
