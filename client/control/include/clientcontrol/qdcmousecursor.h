// CQDCMouseCursor: the game client's mouse pointer picture by cursor id. Ids come in up/down pairs
// (an odd id while no button is held, the next even id while one is); the run and walk arrows
// 59 to 90 are single pictures. Depending on the input's pointer mode the id selects either a
// texture on the pointer model the GUI manager draws (mode 1) or one of the system colour cursors
// made at start-up from the same pictures (mode 0).
#pragma once

#include <cstdint>

#include "platform/windowcursor.h"

class Gob;

class CQDCMouseCursor {
public:
    static constexpr int32_t kCursorCount = 93;
    static constexpr int32_t kDefaultCursor = 1;

    CQDCMouseCursor();
    ~CQDCMouseCursor();
    CQDCMouseCursor(const CQDCMouseCursor&) = delete;
    CQDCMouseCursor& operator=(const CQDCMouseCursor&) = delete;

    // The texture name of a shown index in drawn-pointer mode; null for an unnamed or unknown index.
    static const char* GetTextureName(int32_t a_nIndex);
    // The picture a system cursor of the index is made from: the texture name, or for the arrow
    // sectors without one the sector's own picture ("gui_mp_arrun01" ... "gui_mp_arwalk15").
    static bool GetSystemImageName(int32_t a_nIndex, char* r_pName, uint32_t a_nSize);

    // Nothing when the id is the current one. An id outside 0..92 (a trigger's id comes from area
    // data) shows the default cursor 1.
    void SetCursor(int32_t a_nCursorId, int32_t a_bCentred, int32_t a_bPressSensitive, int32_t a_bButtonHeld);
    // Shows the current id again (1 before any) with the stored flags and the new button state.
    void RefreshCursor(int32_t a_bButtonHeld);

    int32_t GetCurrentId() const { return m_nCurrentId; }
    // The index last shown (the id, or its down picture); -1 before the first.
    int32_t GetShownIndex() const { return m_nShownIndex; }
    int32_t IsCentred() const { return m_bCentred; }
    int32_t IsPressSensitive() const { return m_bPressSensitive; }
    // The system cursor this object made current last; null while none.
    qdv::window::CursorHandle GetShownSystemCursor() const { return m_hShown; }
    // Puts a made cursor in place of an index's (tests give cursors the offscreen video cannot make).
    void SetSystemCursor(int32_t a_nIndex, qdv::window::CursorHandle a_hCursor);

private:
    void BuildSystemCursors();

    Gob* m_apModels[kCursorCount] = {};
    qdv::window::CursorHandle m_ahSystem[kCursorCount] = {};
    int32_t m_nCurrentId = -1;
    int32_t m_bPressSensitive = 1;
    int32_t m_bCentred = 0;
    int32_t m_nShownIndex = -1;
    qdv::window::CursorHandle m_hSaved = nullptr;
    qdv::window::CursorHandle m_hShown = nullptr;
};
