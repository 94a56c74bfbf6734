// The texture packs of the chosen texture quality and the patch archives that lie above them.
#include <cstdio>
#include <cstring>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientappinternal.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/texturebudget.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"

namespace client_texturepacks {

struct PackSlot {
    int m_nSlot;
    // By quality 1, 2 and 3.
    const char* m_apArchive[3];
};

// In the order the slots are set. There is no middle-quality pack of the general textures.
constexpr PackSlot kPackSlots[] = {
    {0, {"TEXTUREPACKS:Tiles_Tpc", "TEXTUREPACKS:Tiles_Tpb", "TEXTUREPACKS:Tiles_Tpa"}},
    {1, {"TEXTUREPACKS:Textures_Tpc", "TEXTUREPACKS:Textures_Tpa", "TEXTUREPACKS:Textures_Tpa"}},
    {2, {"TEXTUREPACKS:GUI_32bit", "TEXTUREPACKS:GUI_32bit", "TEXTUREPACKS:GUI_32bit"}},
    {5, {"TEXTUREPACKS:XP1_GUI", "TEXTUREPACKS:XP1_GUI", "TEXTUREPACKS:XP1_GUI"}},
    {4, {"TEXTUREPACKS:xp1_tex_tpc", "TEXTUREPACKS:xp1_tex_tpb", "TEXTUREPACKS:xp1_tex_tpa"}},
    {8, {"TEXTUREPACKS:XP2_GUI", "TEXTUREPACKS:XP2_GUI", "TEXTUREPACKS:XP2_GUI"}},
    {7, {"TEXTUREPACKS:xp2_tex_tpc", "TEXTUREPACKS:xp2_tex_tpb", "TEXTUREPACKS:xp2_tex_tpa"}},
};

struct Budget {
    int32_t m_nBytes;
    float m_fFill;
};
// By quality 0 (as 1), 1, 2 and 3.
constexpr Budget kBudgets[] = {{14680064, 0.625f}, {14680064, 0.625f}, {31457280, 0.75f}, {54525952, 0.625f}};

constexpr const char* kPatchIni = ".\\qdvpatch.ini";

// A patch entry names an archive of the patch folder: a plain name, no alias, folder or way up.
bool IsPlainArchiveName(const CTavString& a_sName)
{
    const char* l_pName = a_sName.CStr();
    return l_pName != nullptr && l_pName[0] != '\0' && std::strpbrk(l_pName, ":/\\") == nullptr &&
           std::strstr(l_pName, "..") == nullptr;
}

}  // namespace client_texturepacks

int CQDClientAppInternal::SetTexturePack(uint8_t a_nQuality, int32_t a_bReload)
{
    using namespace client_texturepacks;
    if (a_nQuality == m_nTexturePack) {
        return 1;
    }
    m_nTexturePack = a_nQuality;
    CLumarinInterface* l_pInterface = GetClientProgram().m_pLumarinInterface.get();
    if (l_pInterface != nullptr) {
        const bool l_bKnown = a_nQuality >= 1 && a_nQuality <= 3;
        for (const PackSlot& l_slot : kPackSlots) {
            // An empty name leaves the slot empty; the answer for it is 0 by design.
            l_pInterface->SetTexturePack(l_slot.m_nSlot,
                                         CTavString(l_bKnown ? l_slot.m_apArchive[a_nQuality - 1] : ""));
        }
    }
    if (a_bReload) {
        LoadPatchFiles(1);
        if (m_pModule != nullptr) {
            m_pModule->ReapplyHakPacks();
        }
    }
    if (a_nQuality > 3) {
        return 0;
    }
    SetSecondaryBudgetShare(kBudgets[a_nQuality].m_fFill);
    SetTextureMemoryBudget(kBudgets[a_nQuality].m_nBytes);
    return 1;
}

int CQDClientAppInternal::LoadPatchFiles(int32_t a_bReload)
{
    using namespace client_texturepacks;
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    if (l_pIni == nullptr || g_pTavResMan == nullptr) {
        return 0;
    }
    int l_nResult = 1;
    // Three digits: at most a thousand entries.
    for (int n = 0; n < 1000; ++n) {
        char l_aKey[16];
        std::snprintf(l_aKey, sizeof(l_aKey), "PatchFile%03i", n);
        CTavString l_sValue;
        if (l_pIni->ReadIniEntry(l_sValue, CTavString(kPatchIni), CTavString("Patch"), CTavString(l_aKey)) == 0) {
            break;
        }
        if (!IsPlainArchiveName(l_sValue)) {
            LumLogError("LoadPatchFiles: %s names \"%s\", not an archive of the patch folder", l_aKey, l_sValue.CStr());
            l_nResult = 0;
            continue;
        }
        const CTavString l_sArchive = CTavString("PATCH:") + l_sValue;
        if (a_bReload && g_pTavResMan->RemoveEncapsulatedResourceFile(l_sArchive) == 0) {
            l_nResult = 0;
        }
        if (g_pTavResMan->AddEncapsulatedResourceFile(l_sArchive) == 0) {
            l_nResult = 0;
        }
    }
    return l_nResult;
}

int CQDClientApp::SetTexturePack(uint8_t a_nQuality, int32_t a_bReload)
{
    return m_pInternal->SetTexturePack(a_nQuality, a_bReload);
}

int CQDClientApp::LoadPatchFiles(int32_t a_bReload)
{
    return m_pInternal->LoadPatchFiles(a_bReload);
}
