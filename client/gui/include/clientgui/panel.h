// CPanel: the base of every panel of the game's GUI. This holds what the panels built on it here
// rely on: construction of an empty panel and destruction that closes a panel still open. The GUI
// toolkit adds the rest of the panel (layout, input, drawing) over it.
#pragma once

#include <cstdint>

class CPanel;

// Called when a panel closes, with its result.
using PanelDoneCallback = void (*)(CPanel* a_pPanel, uint32_t a_nResult, void* a_pContext);

class CPanel {
public:
    // The result a panel closes with when it is destroyed while open.
    static constexpr uint32_t kResultDestroyed = 0x80000001;

    // An empty panel: no children, no owner, a completion callback that does nothing, flags clear.
    CPanel();
    // Closes the panel with kResultDestroyed when it is still open.
    virtual ~CPanel();
    CPanel(const CPanel&) = delete;
    CPanel& operator=(const CPanel&) = delete;

    void Open() { m_bOpen = true; }
    // Marks the panel closed and reports the result to the completion callback.
    void Close(uint32_t a_nResult);
    bool IsOpen() const { return m_bOpen; }
    void SetDoneCallback(PanelDoneCallback a_pCallback, void* a_pContext);

    CPanel* m_pOwner;
    int32_t m_nChildren;
    uint32_t m_nFlags;

private:
    PanelDoneCallback m_pDone;
    void* m_pDoneContext;
    bool m_bOpen;
};
