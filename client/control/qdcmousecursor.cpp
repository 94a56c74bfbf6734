/*
 * Turns a pointer id into a picture and shows it in one of two ways: as a texture name for the GUI
 * manager when the mouse mode is 1, or as a window cursor when it is 0. Construction creates the
 * models, remembers the window's current cursor and builds window cursors from the same picture
 * names. SetCursor then works from those tables and skips an id that is already current;
 * RefreshCursor forgets that id first, so that the pointer is applied again. Destruction puts the
 * remembered cursor back before it frees the built ones.
 */
#include "clientcontrol/qdcmousecursor.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "clientapp/clientprogram.h"
#include "guitoolkit/guiman.h"
#include "lumarin/enginehooks.h"
#include "lumarin/gob.h"
#include "tavinput/tavinput.h"

namespace qdc_mouse_cursor {

// These positions must match the table below: the run arrows take 59 to 74 and the walk arrows 75
// to 90, and just the first of each group has its name in the table.
constexpr int32_t kFirstRunArrow = 59;
constexpr int32_t kFirstWalkArrow = 75;
constexpr int32_t kArrowSectors = 16;

// By shown index; null where the drawn pointer shows the GUI manager's standard picture.
constexpr const char* kTextureNames[CQDCMouseCursor::kCursorCount] = {
    nullptr,
    "gui_mp_defaultu", "gui_mp_defaultd", "gui_mp_walku", "gui_mp_walkd", "gui_mp_nowalku", "gui_mp_nowalkd",
    "gui_mp_attacku", "gui_mp_attackd", "gui_mp_noatcku", "gui_mp_noatckd", "gui_mp_talku", "gui_mp_talkd",
    "gui_mp_notalku", "gui_mp_notalkd", "gui_mp_followu", "gui_mp_followd", "gui_mp_examineu", "gui_mp_examined",
    "gui_mp_noexamu", "gui_mp_noexamd", "gui_mp_transu", "gui_mp_transd", "gui_mp_dooru", "gui_mp_doord",
    "gui_mp_useu", "gui_mp_used", "gui_mp_nouseu", "gui_mp_noused", "gui_mp_magicu", "gui_mp_magicd",
    "gui_mp_nomagicu", "gui_mp_nomagicd", "gui_mp_disarmu", "gui_mp_disarmd", "gui_mp_nodisarmu",
    "gui_mp_nodisarmd", "gui_mp_actionu", "gui_mp_actiond", "gui_mp_noactionu", "gui_mp_noactiond",
    "gui_mp_locku", "gui_mp_lockd", "gui_mp_nolocku", "gui_mp_nolockd", "gui_mp_pushpinu", "gui_mp_pushpind",
    "gui_mp_createu", "gui_mp_created", "gui_mp_nocreatu", "gui_mp_nocreatd", "gui_mp_killu", "gui_mp_killd",
    "gui_mp_nokillu", "gui_mp_nokilld", "gui_mp_healu", "gui_mp_heald", "gui_mp_nohealu", "gui_mp_noheald",
    "gui_mp_arrun00", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    "gui_mp_arwalk00", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr,
    "gui_mp_pickupu", "gui_mp_pickupd",
};

int32_t PointerMode()
{
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    // Without input devices the GUI draws the pointer.
    return l_pInput != nullptr ? l_pInput->GetMouseMode() : 1;
}

}  // namespace qdc_mouse_cursor

// For the arrow sectors after the first this gives null, so the GUI falls back to its standard
// picture there; GetSystemImageName does name those sectors.
const char* CQDCMouseCursor::GetTextureName(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= kCursorCount) {
        return nullptr;
    }
    return qdc_mouse_cursor::kTextureNames[a_nIndex];
}

// Builds the numbered names that the table leaves null, so a window cursor can exist for every
// arrow sector: index 62 is 62 - 59 = 3 and gives "gui_mp_arrun03". Index 0 is refused because it
// has no name at all.
bool CQDCMouseCursor::GetSystemImageName(int32_t a_nIndex, char* r_pName, uint32_t a_nSize)
{
    using namespace qdc_mouse_cursor;
    if (r_pName == nullptr || a_nSize == 0 || a_nIndex < 1 || a_nIndex >= kCursorCount) {
        return false;
    }
    int l_nWritten = 0;
    if (a_nIndex >= kFirstRunArrow && a_nIndex < kFirstRunArrow + kArrowSectors) {
        l_nWritten = std::snprintf(r_pName, a_nSize, "gui_mp_arrun%02d", a_nIndex - kFirstRunArrow);
    } else if (a_nIndex >= kFirstWalkArrow && a_nIndex < kFirstWalkArrow + kArrowSectors) {
        l_nWritten = std::snprintf(r_pName, a_nSize, "gui_mp_arwalk%02d", a_nIndex - kFirstWalkArrow);
    } else {
        // Outside the two arrow ranges every entry from 1 up has a name, so no null reaches the
        // "%s". A new null entry in the table would break that.
        l_nWritten = std::snprintf(r_pName, a_nSize, "%s", kTextureNames[a_nIndex]);
    }
    // snprintf returns the length the whole text needs, without its terminator. A result equal to
    // the buffer size therefore means a cut name, and that counts as failure.
    return l_nWritten > 0 && static_cast<uint32_t>(l_nWritten) < a_nSize;
}

CQDCMouseCursor::CQDCMouseCursor()
{
    // Every picture is loaded now, so that the first use of a pointer does not wait for it.
    for (int32_t i = 0; i < kCursorCount; ++i) {
        // A model that could not be created leaves a null slot, which the destructor's delete
        // accepts.
        m_apModels[i] = NewGob("gui_mouse", "", nullptr);
        if (m_apModels[i] != nullptr && qdc_mouse_cursor::kTextureNames[i] != nullptr) {
            m_apModels[i]->ReplaceTexture("", qdc_mouse_cursor::kTextureNames[i]);
        }
    }
    // This has to come before any SetCursor call, or the destructor would put back one of the
    // cursors it is about to free.
    m_hSaved = qdv::window::GetCursor();
    BuildSystemCursors();
}

CQDCMouseCursor::~CQDCMouseCursor()
{
    qdv::window::SetCursor(m_hSaved);
    for (qdv::window::CursorHandle& r_hCursor : m_ahSystem) {
        // The remembered cursor was not made here, so it is not freed even if a slot holds the
        // same handle.
        if (r_hCursor != nullptr && r_hCursor != m_hSaved) {
            qdv::window::FreeCursor(r_hCursor);
        }
        r_hCursor = nullptr;
    }
    for (Gob*& r_pModel : m_apModels) {
        delete r_pModel;
        r_pModel = nullptr;
    }
}

void CQDCMouseCursor::BuildSystemCursors()
{
    char l_aName[32];
    // An image that is missing or has an unfit size or format just leaves its slot as it was;
    // SetCursor checks for a null handle before using one.
    for (int32_t i = 1; i < kCursorCount; ++i) {
        if (!GetSystemImageName(i, l_aName, sizeof(l_aName))) {
            continue;
        }
        EngineLoadedTexture l_texture;
        if (!EngineLoadAnyTexture(l_aName, false, l_texture)) {
            continue;
        }
        const int l_nWidth = l_texture.m_nWidth;
        const int l_nHeight = l_texture.m_nHeight;
        const int l_nBytes = l_texture.m_nBytesPerPixel;
        if (l_texture.m_pPixels != nullptr && l_nWidth > 0 && l_nHeight > 0 && (l_nBytes == 3 || l_nBytes == 4) &&
            l_nWidth <= 256 && l_nHeight <= 256) {
            // The loader gives the bottom row first; a cursor's rows go from the top.
            const auto* l_pSource = static_cast<const uint8_t*>(l_texture.m_pPixels);
            std::vector<uint8_t> l_aRgba(static_cast<size_t>(l_nWidth) * l_nHeight * 4);
            for (int y = 0; y < l_nHeight; ++y) {
                // In a picture 32 rows high, output row 0 reads source row 31 and output row 31
                // reads source row 0.
                const uint8_t* l_pRow = l_pSource + static_cast<size_t>(l_nHeight - 1 - y) * l_nWidth * l_nBytes;
                uint8_t* l_pOut = l_aRgba.data() + static_cast<size_t>(y) * l_nWidth * 4;
                for (int x = 0; x < l_nWidth; ++x) {
                    l_pOut[x * 4 + 0] = l_pRow[x * l_nBytes + 0];
                    l_pOut[x * 4 + 1] = l_pRow[x * l_nBytes + 1];
                    l_pOut[x * 4 + 2] = l_pRow[x * l_nBytes + 2];
                    // Three-byte pixels carry no alpha, so they become fully opaque.
                    l_pOut[x * 4 + 3] = l_nBytes == 4 ? l_pRow[x * l_nBytes + 3] : 255;
                }
            }
            m_ahSystem[i] = qdv::window::CreateColorCursor(l_aRgba.data(), l_nWidth, l_nHeight, 0, 0);
        }
        // Reached for rejected pictures too, so that a loaded texture is released whether or not a
        // cursor came of it.
        EngineFreeLoadedTexture(l_texture);
    }
}

// A handle stored here is freed by the destructor like the built ones, unless it is the remembered
// cursor.
void CQDCMouseCursor::SetSystemCursor(int32_t a_nIndex, qdv::window::CursorHandle a_hCursor)
{
    if (a_nIndex >= 0 && a_nIndex < kCursorCount) {
        m_ahSystem[a_nIndex] = a_hCursor;
    }
}

void CQDCMouseCursor::SetCursor(int32_t a_nCursorId, int32_t a_bCentred, int32_t a_bPressSensitive,
                                int32_t a_bButtonHeld)
{
    // Only the id is compared. A change of the button or of the other flags under the same id
    // shows after RefreshCursor, not through this call.
    if (a_nCursorId == m_nCurrentId) {
        return;
    }
    // Nothing may index past the pictures: an unknown id is the default pointer.
    const int32_t l_nId = a_nCursorId >= 0 && a_nCursorId < kCursorCount ? a_nCursorId : kDefaultCursor;
    int32_t l_nShown = l_nId;
    // Pictures come in pairs, the released one at an odd index and the pressed one right after it:
    // id 3 shows 4 while the button is held, and id 4 stays 4.
    if (a_bPressSensitive != 0 && a_bButtonHeld != 0) {
        l_nShown += l_nId % 2;
    }
    if (l_nShown >= kCursorCount) {
        l_nShown = l_nId;
    }
    // The id is kept as it was asked for, even if unknown, so that repeating the same unknown id
    // also stops at the test above.
    m_nCurrentId = a_nCursorId;
    m_bCentred = a_bCentred;
    m_bPressSensitive = a_bPressSensitive;
    m_nShownIndex = l_nShown;
    const int32_t l_nMode = qdc_mouse_cursor::PointerMode();
    if (l_nMode == 1) {
        if (CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get()) {
            l_pGui->SetPointerTexture(GetTextureName(l_nShown), a_bCentred);
        }
    } else if (l_nMode == 0) {
        qdv::window::CursorHandle l_hCursor = m_ahSystem[l_nShown];
        // Without a picture for this index the window keeps the cursor it has, and m_hShown still
        // names that one.
        if (l_hCursor != nullptr) {
            qdv::window::SetCursor(l_hCursor);
            m_hShown = l_hCursor;
        }
    }
}

void CQDCMouseCursor::RefreshCursor(int32_t a_bButtonHeld)
{
    // An id of -1 means that none is current, so a refresh before the first SetCursor shows the
    // default pointer.
    const int32_t l_nId = m_nCurrentId == -1 ? kDefaultCursor : m_nCurrentId;
    m_nCurrentId = -1;
    SetCursor(l_nId, m_bCentred, m_bPressSensitive, a_bButtonHeld);
}
