// CPanelMovie: the front end's panel that stands for a playing movie. While it lives it holds
// the GUI's keyboard focus and mouse capture, so that nothing under the movie takes input; it
// completes with the movie (its owner's completion runs when it closes).
#pragma once

#include "clientgui/panel.h"

class CGuiMan;

class CPanelMovie final : public CPanel {
public:
    CPanelMovie(CGuiMan* a_pGuiMan, void* a_pOwner, PanelDoneCallback a_pDone);
    // Deleting the panel is no completion: the owner deletes it when the movie is over.
    ~CPanelMovie() override;

private:
    CGuiMan* m_pGuiMan;
};
