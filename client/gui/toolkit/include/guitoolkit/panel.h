// CPanel: a GUI object that opens and closes as a unit (a window, a popup, the HUD's bars, the
// tooltip, a fade). Over CGuiObject it keeps the open and hidden state, the completion callback
// that hears the result of Close, the objects that want to hear when it opens or closes, the GUI
// layer it is drawn in, deletion on close and the layout file its controls are built from.
// CPanelTop opens on the GUI manager's top-panel stack (modal when it has an owner);
// CPanelCentered keeps itself at the centre of the screen.
//
//   state              listed   open state            model in the layer's scene
//   closed             no       0 (or only 0x2/0x4)   no
//   open, shown        yes      0x1                   yes
//   open, hidden       yes      0x1 | 0x2 and/or 0x4  no
//
// Results: 0x80000001 the panel is being destroyed (its owner must not delete it again),
// 0x80000002 the GUI shuts down; every other value belongs to the panel's own callers.
//
// Callbacks may delete the panel that calls them: Close reads everything it needs before the
// completion callback runs and touches nothing of the panel after it.
//
// Ownership: the panel owns its layer when it made it (ownsLayer) and its notice array, not the
// objects in it. A panel made with deleteOnClose deletes itself at the end of Close.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"
#include "lumarin/behavior.h"
#include "lumarin/safepointer.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlist.h"

class Camera;
class CGuiLayoutTable;
class CPanel;
class Scene;
struct CGuiLayoutEntry;

// The older form of the completion callback: a function with a context of its caller's.
using PanelDoneCallback = void (*)(CPanel* a_pPanel, uint32_t a_nResult, void* a_pContext);

// The scene and camera one or more panels are drawn in; made on the heap.
struct GuiLayer {
    Scene* m_pScene = nullptr;
    Camera* m_pCamera = nullptr;
    uint8_t m_bListed = 0;
};

// Scene "sceneGUI" and camera "cameraGUI" ("_<name>" appended with a name): the camera looks down
// -z from z 742.4 with near and far planes 81.92 and 757.76, orthographic, 100 pixels a unit.
GuiLayer* CreateGuiLayer(const char* a_pName = nullptr);
void DestroyGuiLayer(GuiLayer* a_pLayer);
// Takes a listed layer out of the GUI manager's render list.
void UnlistGuiLayer(GuiLayer* a_pLayer);
// Layers made and not yet destroyed.
int32_t CountGuiLayers();

// The camera draws only inside the rectangle between two nodes of a model, followed each frame;
// with a_bFollow the camera also moves to node A. Answers whether both nodes were found (without
// them any behaviour of the camera is removed).
int SetClipBetweenNodes(Gob* a_pCamera, Gob* a_pModel, const char* a_pNodeA, const char* a_pNodeB, int a_bFollow);
// Whole pixels of a GUI coordinate, rounded to the nearest for values down to -10 units.
int32_t GuiUnitsToPixels(float a_fUnits);

class CGuiClipBehavior : public CLumBehavior {
public:
    CGuiClipBehavior(Gob* a_pCamera, Gob* a_pModel, const char* a_pNodeA, const char* a_pNodeB, int a_bFollow);

    int Update(float a_fTimeStep) override;

    SafePointer<CLumObject> m_model;
    char m_aNodeA[64] = {};
    char m_aNodeB[64] = {};
    int32_t m_bFollow = 0;
};

class CPanel : public CGuiObject {
public:
    // Open-state bits.
    static constexpr uint32_t kOpen = 0x1;
    static constexpr uint32_t kHidden = 0x2;
    static constexpr uint32_t kSuspended = 0x4;
    // Reserved results of Close.
    static constexpr uint32_t kResultDestroyed = 0x80000001u;
    static constexpr uint32_t kResultShutdown = 0x80000002u;
    // Notices to the registered objects.
    static constexpr uint32_t kNoticeOpenedShown = 0x40001;
    static constexpr uint32_t kNoticeOpenedHidden = 0x1;
    static constexpr uint32_t kNoticeClosed = 0x2;
    static constexpr uint32_t kNoticeClosedDestroyed = 0x10002;
    static constexpr uint32_t kNoticeClosedShutdown = 0x20002;
    static constexpr uint32_t kNoticeShownAgain = 0x40000;
    // The layout file's resource type.
    static constexpr int kLayoutResType = 2047;

    CPanel();
    // Sets the dying flag and closes an open panel with kResultDestroyed (no deletion on close);
    // destroys a layer of its own.
    ~CPanel() override;

    CPanel* AsPanel() override { return this; }

    // ---- The nine operations panels add, in interface order ----
    virtual void OnOpened() {}
    virtual void OnClose(uint32_t /*a_nResult*/) {}
    virtual float GetHeight() { return 0.0f; }
    virtual float GetWidth() { return 0.0f; }
    virtual void Reposition() {}
    // Nonzero swallows a press outside this top panel.
    virtual int OnClickOutside() { return 1; }
    virtual int OnRightClickOutside() { return 1; }
    virtual void OnLeaveTop() {}
    // Top panels close themselves as cancelled and answer nonzero.
    virtual int OnEscape() { return 0; }

    void Open();
    void Close(uint32_t a_nResult);
    void OpenOnTop();
    void CloseOnTop(uint32_t a_nResult);
    // Whether the panel is open (listed with the GUI manager).
    bool IsOpen() const { return (m_nOpenState & kOpen) != 0; }

    template <class T>
    void SetDoneCallback(T* a_pTarget, void (T::*a_pFunction)(uint32_t))
    {
        m_done.Set(a_pTarget, a_pFunction);
    }
    // A function with a context; null clears the callback.
    void SetDoneCallback(PanelDoneCallback a_pCallback, void* a_pContext);
    void SetDeleteOnClose() { m_bDeleteOnClose = 1; }

    void Hide();
    void Unhide();
    void Suspend();
    void Resume();
    void Show();

    void MoveToScreen(int32_t a_nX, int32_t a_nY, float a_fZ);
    // A layer the panel does not own.
    void SetLayer(GuiLayer* a_pLayer);
    GuiLayer* GetLayer() const { return m_pLayer; }
    void SendLayerToBack();
    void UpdateLayerScene(float a_fSeconds);
    void SetLayoutName(const char* a_pName) { m_cLayoutName = CResRef(a_pName); }
    // ---- front-end helpers ----
    // The GUI layout the panel's model is built from when it opens (16 characters at most).
    void SetLayoutResRef(const CResRef& a_cName) { m_cLayoutName = a_cName; }
    // ---- end front-end helpers ----

    // ---- The layout file (guilayout.cpp) ----
    // Reads the layout file, builds the tag table and loads and attaches every object's model;
    // the top-level object's model becomes the panel's ("GUI_EMPTY" and an on-screen line when
    // the file is missing).
    void LoadLayoutFile();
    // The same from a reader the caller opened (the panel keeps it until the build is done).
    void LoadLayout(std::unique_ptr<CResGFF> a_pReader);
    // Finishes the objects no control claimed (decoration, static labels, texts on models), then
    // frees the tag table and the reader.
    void BuildFromLayout();
    // The tag entry of a struct of the layout being built; null when none (or no layout is built).
    CGuiLayoutEntry* FindLayoutEntry(const CResGFFStructRef& a_struct);
    // An object's model as a layout reads it: none without "Obj_ResRef" or when the model cannot be
    // made; with a parent model it hangs on the parent's node "root" at ("Obj_X", "Obj_Y",
    // "Obj_Z"). The caller owns the model.
    static Gob* LoadLayoutObjectModel(CResGFF* a_pLayout, const CResGFFStructRef& a_struct, Gob* a_pParentModel);

    // Sends the notice to every registered object; an object may leave the list meanwhile.
    void SendNotice(uint32_t a_nNotice);

    class CDoneCallback : public CGuiCallback<void(uint32_t)> {
    public:
        using CGuiCallback<void(uint32_t)>::SetCall;
    };
    CDoneCallback m_done;
    // A panel drawn inside this one (a screen's embedded sheet), not owned: whenever this panel is
    // raised to the front it is raised again in front of it.
    CPanel* m_pEmbedded = nullptr;
    CTavArrayList<CGuiObject*> m_notices;
    TavListPos m_pListPos = nullptr;
    float m_fDepth = 0.0f;
    int32_t m_bDeleteOnClose = 0;
    uint32_t m_nOpenState = 0;
    GuiLayer* m_pLayer = nullptr;
    uint8_t m_bOwnsLayer = 0;
    CResRef m_cLayoutName;
    CResGFF* m_pLayoutReader = nullptr;
    // Exists only while the layout is built.
    CGuiLayoutTable* m_pLayoutTable = nullptr;
    // Models and texts a layout made that hang on nothing: the panel deletes them.
    std::vector<Gob*> m_layoutOrphans;

private:
    // Deletes the tag table (with the models nobody took), the reader and the orphans.
    void FreeLayout();
    // Puts the model back into the layer's scene, tells the registered objects and raises the top
    // panel again: the common end of Unhide, Resume and Show.
    void ShowAgain();
    void EnterLayerScene();
    void ListLayer();
};

class CPanelTop : public CPanel {
public:
    // ---- front-end helpers ----
    CPanelTop() = default;
    // A panel opened for another: modal to its owner.
    explicit CPanelTop(CPanel* a_pOwner) : m_pOwner(a_pOwner) {}
    // ---- end front-end helpers ----
    // Leaves the GUI manager's top-panel stack first.
    ~CPanelTop() override;

    // The panel that opened this one; with an owner the panel is modal.
    CPanel* m_pOwner = nullptr;
};

class CPanelCentered : public CPanelTop {
public:
    // At the GUI position of the screen's centre pixel, keeping the depth.
    void Reposition() override;
};

// Raises the GUI manager's top panel above the others again, unless the opener lies behind the
// camera plane (0x100) or the top panel stays back (0x200).
void RaiseTopPanel(CPanel* a_pOpener);
