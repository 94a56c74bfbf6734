/*
 * Shows one model in a small tool window, with the name, tag, resref and comments of the thing
 * below it. ShowModel and ShowBlueprint drop the old object, make the panel's context current,
 * obtain a new object and pass it to ShowModelObject, which puts it in the panel's scene, hands it
 * to the orbit handler and frames it. The window owns that object through m_pModelObject, and
 * DeleteModelObject is the one place that frees it. If no object can be had, the panel stays
 * empty.
 */
#include "qdtoolset/preview.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/panelhandlers.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qtext.h"

namespace preview_cpp {

constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 160;
constexpr float kBackgroundGrey = 0.75f;
// A view of 45 degrees holds a sphere whole from 2.6 radii; a little more leaves a margin.
constexpr float kRadiiAway = 2.8f;
constexpr float kPlaceableRadiiAway = 3.5f;
// Floor for the radius used in framing. A model whose sphere has radius 0 still gets the camera
// 0.25 * 2.8 = 0.7 away instead of sitting inside it.
constexpr float kSmallestRadius = 0.25f;
// From the front and a little above, as a person looks at a thing on a shelf.
constexpr float kViewHeading = 0.0f;
constexpr float kViewPitch = 20.0f;

}  // namespace preview_cpp

TfrmPreview::TfrmPreview(QWidget* a_pOwner) : QWidget(a_pOwner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    auto* l_pLayout = new QVBoxLayout(this);
    pnlModel = new QWidget(this);
    pnlModel->setObjectName(QStringLiteral("pnlModel"));
    pnlModel->setMinimumSize(preview_cpp::kPanelWidth, preview_cpp::kPanelHeight);
    auto* l_pModelLayout = new QVBoxLayout(pnlModel);
    l_pModelLayout->setContentsMargins(0, 0, 0, 0);
    apPreview = new TLumarinPanel(pnlModel, preview_cpp::kPanelWidth, preview_cpp::kPanelHeight);
    apPreview->setObjectName(QStringLiteral("apPreview"));
    apPreview->BGRed = apPreview->BGGreen = apPreview->BGBlue = preview_cpp::kBackgroundGrey;
    // The window swaps itself right after each render.
    apPreview->AutoSwapBuffers = false;
    // The callback receives the base panel type. The downcast holds because it is installed on
    // apPreview, which is created as a TLumarinPanel.
    apPreview->OnMouseDown = [](TOpenGLPanel& r_panel, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        static_cast<TLumarinPanel&>(r_panel).CaptureMouse();
    };
    apPreview->OnMouseUp = [](TOpenGLPanel& r_panel, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        static_cast<TLumarinPanel&>(r_panel).UncaptureMouse();
    };
    l_pModelLayout->addWidget(apPreview);
    // The handler works on the raw panel pointer, so the panel has to exist first.
    m_pPanelHandler = std::make_unique<TLumarinPanelEventHandlerForObject>(apPreview, this);
    l_pLayout->addWidget(pnlModel, 1);
    auto* l_pForm = new QFormLayout();
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    lTag = new QLabel(this);
    lTag->setObjectName(QStringLiteral("lTag"));
    lResRef = new QLabel(this);
    lResRef->setObjectName(QStringLiteral("lResRef"));
    meComments = new QPlainTextEdit(this);
    meComments->setObjectName(QStringLiteral("meComments"));
    meComments->setReadOnly(true);
    meComments->setMaximumHeight(80);
    l_pForm->addRow(QStringLiteral("Name"), lName);
    l_pForm->addRow(QStringLiteral("Tag"), lTag);
    l_pForm->addRow(QStringLiteral("Resref"), lResRef);
    l_pForm->addRow(QStringLiteral("Comments"), meComments);
    l_pLayout->addLayout(l_pForm);
    resize(240, 360);
}

TfrmPreview::~TfrmPreview()
{
    // The model leaves the panel's scene before the panel and its scene go with the children.
    DeleteModelObject();
    // Reset only after DeleteModelObject, which still calls the handler to take the model away
    // from it.
    m_pPanelHandler.reset();
}

LumContext* TfrmPreview::GetGLContext() const
{
    return apPreview->GetContext();
}

void TfrmPreview::Clear()
{
    ClearModels();
    ShowDetails(CTavString(), CTavString(), CTavString(), CTavString());
}

// Forgets the model name and the placeable flag along with the object, so the stored state agrees
// with the empty panel. The labels are left alone; Clear empties those too.
void TfrmPreview::ClearModels()
{
    DeleteModelObject();
    m_cModel = CResRef();
    m_bPlaceable = false;
    apPreview->update();
}

void TfrmPreview::DeleteModelObject()
{
    if (m_pModelObject == nullptr) {
        return;
    }
    // The handler has to let go of the pointer before the delete, or it would keep one to a dead
    // object.
    m_pPanelHandler->SetModel(nullptr);
    // Its parts may free GL objects of the panel's context.
    apPreview->MakeCurrent();
    delete m_pModelObject;
    m_pModelObject = nullptr;
}

void TfrmPreview::ShowDetails(const CTavString& a_sName, const CTavString& a_sTag, const CTavString& a_sResRef,
                              const CTavString& a_sComments)
{
    lName->setText(TavToQString(a_sName));
    lTag->setText(TavToQString(a_sTag));
    lResRef->setText(TavToQString(a_sResRef));
    meComments->setPlainText(TavToQString(a_sComments));
}

void TfrmPreview::ShowModel(const CResRef& a_cModel, bool a_bPlaceable)
{
    // The old object goes before anything can fail, so a failed load leaves an empty panel and not
    // the previous model.
    DeleteModelObject();
    // Recorded before loading, so the requested name is kept even if no model is found.
    // ShowBlueprint differs: there the name stays empty until an object has been built.
    m_cModel = a_cModel;
    m_bPlaceable = a_bPlaceable;
    // Without a context the engine has nothing to load the model's textures into.
    if (!a_cModel.IsValid() || !apPreview->MakeCurrent() || apPreview->GetScene() == nullptr) {
        apPreview->update();
        return;
    }
    const CTavString l_sName = a_cModel.GetResRefStr();
    Gob* l_pObject = NewGob(l_sName.CStr(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        LumLogError("TfrmPreview: no model %s", l_sName.CStr());
        apPreview->update();
        return;
    }
    ShowModelObject(l_pObject);
}

void TfrmPreview::ShowBlueprint(TQDTemplate& r_blueprint, bool a_bPlaceable)
{
    DeleteModelObject();
    m_cModel = CResRef();
    m_bPlaceable = a_bPlaceable;
    // The blueprint loads its models into the current context: the panel's.
    CLumObject* l_pObject = apPreview->MakeCurrent() && apPreview->GetScene() != nullptr ? r_blueprint.BuildModel()
                                                                                       : nullptr;
    if (l_pObject == nullptr) {
        apPreview->update();
        return;
    }
    // A blueprint is not asked for by model name, so the name is read back from the object it
    // built.
    m_cModel = CResRef(l_pObject->GetModelName());
    ShowModelObject(l_pObject);
}

// Takes over ownership of a non-null object. Callers must have run DeleteModelObject first, since
// the old pointer is simply overwritten here.
void TfrmPreview::ShowModelObject(CLumObject* a_pObject)
{
    m_pModelObject = a_pObject;
    m_pModelObject->SetPosition(0.0f, 0.0f, 0.0f);
    m_pModelObject->SetScene(apPreview->GetScene());
    m_pPanelHandler->SetModel(m_pModelObject);
    // Comes after SetModel because framing starts from the handler's orbit.
    FrameModel();
    apPreview->update();
}

void TfrmPreview::FrameModel()
{
    Camera* l_pCamera = apPreview->GetCamera();
    if (l_pCamera == nullptr) {
        return;
    }
    Vector l_vCentre{0.0f, 0.0f, 0.0f};
    float l_fRadius = 0.0f;
    m_pModelObject->UpdateAndGetSphere(l_vCentre, l_fRadius);
    // A local copy of the handler's orbit: heading, pitch and distance are replaced, and whatever
    // else it holds carries over to the camera.
    TOrbitCamera l_view = m_pPanelHandler->GetOrbit();
    l_view.m_fHeading = preview_cpp::kViewHeading;
    l_view.m_fPitch = preview_cpp::kViewPitch;
    // A radius of 2 gives a distance of 5.6, or 7 for a placeable, which is shown from further
    // off.
    l_view.m_fDistance = std::max(l_fRadius, preview_cpp::kSmallestRadius) *
                         (m_bPlaceable ? preview_cpp::kPlaceableRadiiAway : preview_cpp::kRadiiAway);
    l_view.Apply(*l_pCamera);
    m_pPanelHandler->CameraPlaced();
}

void TfrmPreview::FormPaint()
{
    // Rendered at once, not at the next paint: the idle routine calls this between events.
    if (isVisible()) {
        m_pPanelHandler->Render();
    }
}
