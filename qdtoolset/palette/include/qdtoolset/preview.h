// TfrmPreview: the floating preview of the object the user points at in a palette or the module
// contents tree: its name, tag, resource name and comments, and the model it shows with, drawn by
// the engine panel apPreview on pnlModel (light and ambient 0.7, a 0.75 grey background). The left
// mouse button turns the camera about the model and the wheel moves it nearer or further.
//
// The panel draws in the editor's one GL context, which every area view shares; FormPaint renders
// one frame (the main window's idle routine calls it while the window is visible). A model that
// cannot be loaded, and no model, leave the panel showing its background.
#pragma once

#include <QWidget>

#include <memory>

#include "lumarin/lumarin.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CLumObject;
class QLabel;
class QPlainTextEdit;
class TLumarinPanel;
class TLumarinPanelEventHandlerForObject;
class TQDTemplate;

class TfrmPreview : public QWidget {
public:
    // Owned by and floating over the main window.
    explicit TfrmPreview(QWidget* a_pOwner);
    ~TfrmPreview() override;

    // No model, and empty name, tag, resource name and comments.
    void Clear();
    void ClearModels();
    // An object's details (a blueprint's or a placed instance's).
    void ShowDetails(const CTavString& a_sName, const CTavString& a_sTag, const CTavString& a_sResRef,
                     const CTavString& a_sComments);
    // The model a blueprint shows with, loaded through the engine and framed whole; placeables are
    // shown from further away. An empty name clears the model.
    void ShowModel(const CResRef& a_cModel, bool a_bPlaceable);
    // The preview object a blueprint builds for itself (an item's, a creature's whole body and so
    // on), framed the same way; a blueprint that builds none clears the model.
    void ShowBlueprint(TQDTemplate& r_blueprint, bool a_bPlaceable);
    // Renders one frame of the panel while the window is visible.
    void FormPaint();

    const CResRef& GetModel() const { return m_cModel; }
    bool IsPlaceableModel() const { return m_bPlaceable; }
    // The engine object of the shown model; null when none is shown or it could not be loaded.
    CLumObject* GetModelObject() const { return m_pModelObject; }
    // The GL context the panel draws in; null without GL.
    LumContext* GetGLContext() const;

    QLabel* lName = nullptr;
    QLabel* lTag = nullptr;
    QLabel* lResRef = nullptr;
    QPlainTextEdit* meComments = nullptr;
    QWidget* pnlModel = nullptr;
    TLumarinPanel* apPreview = nullptr;

private:
    void DeleteModelObject();
    // Puts a made model object into the panel's scene and frames it.
    void ShowModelObject(CLumObject* a_pObject);
    void FrameModel();

    std::unique_ptr<TLumarinPanelEventHandlerForObject> m_pPanelHandler;
    CLumObject* m_pModelObject = nullptr;
    CResRef m_cModel;
    bool m_bPlaceable = false;
};
