// CGuiViewport: a GUI object with a GUI layer of its own (scene and camera), so that a panel can
// show a separately drawn sub-scene clipped to a frame of its model: the chat window, the
// conversation panel, the compass, the party bar's portraits, the scrolling lists. The layer is in
// the GUI manager's render list while the viewport's panel is open (it hears the panel's open and
// close notices) or after Show.
//
// Ownership: the viewport owns its layer (scene and camera) and deletes it; the models put into
// the layer's scene stay their owners'.
#pragma once

#include <cstdint>

#include "guitoolkit/guiobject.h"
#include "guitoolkit/panel.h"

class Camera;
class Gob;

class CGuiViewport : public CGuiObject {
public:
    // The layer as CreateGuiLayer makes it ("sceneGUI_<name>", "cameraGUI_<name>"), not listed.
    explicit CGuiViewport(const char* a_pName = nullptr);
    // Leaves the root panel's notices and the render list, and destroys the layer.
    ~CGuiViewport() override;

    // The panel opened and is shown: the layer is listed; the panel closed: it is unlisted.
    void OnParentEvent(uint32_t a_nNotice) override;

    // The object becomes the parent and the viewport hears its root panel; an open, shown panel
    // lists the layer at once.
    void AttachToPanel(CGuiObject* a_pPanel);
    // The parent's notices as AttachToPanel; the camera draws only between the two nodes of the
    // parent's model (with a_bFollow the camera also moves to node A).
    void SetClip(CGuiObject* a_pParent, const char* a_pNodeA, const char* a_pNodeB, int a_bFollow);
    void SetViewportRect(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight);
    // Puts a model into the layer's scene; null does nothing.
    void AddModel(Gob* a_pModel);
    void Show();
    void Hide();
    Camera* GetCamera() const { return m_pLayer != nullptr ? m_pLayer->m_pCamera : nullptr; }
    GuiLayer* GetLayer() const { return m_pLayer; }

private:
    GuiLayer* m_pLayer = nullptr;
};
