/*
 * Edits several doors or placeables at once in a tabbed dialog that hosts one frame for each group
 * of properties. The dialog holds no object data itself: AddObject hands each object to the six
 * frames, and OK tells each frame to write to the objects it collected. The caller builds the
 * dialog, adds the objects and then calls ShowModal. It starts out set for doors and switches to
 * placeables when the first one is added.
 */
#include "qdtoolset/situatedmultieditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/situatedframecomments.h"
#include "qdtoolset/situatedframedesc.h"
#include "qdtoolset/situatedframelock.h"
#include "qdtoolset/situatedframescripts.h"
#include "qdtoolset/tlkstrings.h"

namespace situatedmultieditor_cpp {

constexpr int32_t kStrRefDoorsCaption = 7302;
constexpr int32_t kStrRefPlaceablesCaption = 7691;

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},   {5197, 7205, 7206}, {67, 7207, 7208}, {kStrRefDoorsCaption, -1, -1},
    {7119, -1, -1}, {7120, -1, -1},     {7209, -1, -1},   {7268, -1, -1},
    {7682, -1, -1}, {7094, -1, -1},
};

// The tag does two jobs: it identifies the page and it is the row of kCaptions from which Localize
// takes the tab's text. A new page therefore needs a table row of the same number.
QWidget* Page(QTabWidget* a_pPages, int a_nTag, const char* a_pName, const char* a_pCaption)
{
    auto* l_pPage = new QWidget();
    l_pPage->setObjectName(QString::fromLatin1(a_pName));
    qdv::forms::SetTag(l_pPage, a_nTag);
    a_pPages->addTab(l_pPage, QString::fromLatin1(a_pCaption));
    // Passing the page as parent installs the layout on it. Hosted relies on that, since it adds
    // its frame through the page's layout().
    new QVBoxLayout(l_pPage);
    return l_pPage;
}

template <class T>
T* Hosted(QWidget* a_pPage, const char* a_pName)
{
    auto* l_pFrame = new T(a_pPage);
    l_pFrame->setObjectName(QString::fromLatin1(a_pName));
    a_pPage->layout()->addWidget(l_pFrame);
    return l_pFrame;
}

}  // namespace situatedmultieditor_cpp

TdlgSituatedMultiEditor::TdlgSituatedMultiEditor(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    BuildControls();
    // The scripts frame's Localize puts back the door caption of OnClick, so the object kind is
    // set after this call and not before it.
    Localize();
    fraSituatedBasic1->Initialize();
    fraSituatedAdvanced1->Initialize();
    fraSituatedDesc1->Initialize();
    fraSituatedLock1->Initialize();
    fraSituatedComments1->Initialize();
    fraSituatedScripts1->SetObjectKind(0);
    // Appearance and hardness are not edited here.
    fraSituatedBasic1->SetAppearanceEnabled(false);
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{
             fraSituatedBasic1->lHardness, fraSituatedBasic1->eHardness, fraSituatedBasic1->udHardness}) {
        l_pControl->hide();
    }
    pcMain->setCurrentWidget(tsBasic);
}

TdlgSituatedMultiEditor::~TdlgSituatedMultiEditor() = default;

void TdlgSituatedMultiEditor::BuildControls()
{
    using namespace situatedmultieditor_cpp;
    setObjectName(QStringLiteral("dlgSituatedMultiEditor"));
    setWindowTitle(QStringLiteral("dlgSituatedMultiEditor"));
    setModal(true);
    // Row 3 of kCaptions holds the caption for doors; AddObject replaces the title when it meets a
    // placeable.
    qdv::forms::SetTag(this, 3);
    auto* l_pLayout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    l_pLayout->addWidget(pcMain, 1);
    tsBasic = Page(pcMain, 4, "tsBasic", "Basic");
    tsAdvanced = Page(pcMain, 5, "tsAdvanced", "Advanced");
    tsScripts = Page(pcMain, 6, "tsScripts", "Events");
    tsDescription = Page(pcMain, 7, "tsDescription", "Description");
    tsLock = Page(pcMain, 8, "tsLock", "Lock");
    tsComments = Page(pcMain, 9, "tsComments", "Comments");
    fraSituatedBasic1 = Hosted<TfraSituatedBasic>(tsBasic, "fraSituatedBasic1");
    fraSituatedAdvanced1 = Hosted<TfraSituatedAdvanced>(tsAdvanced, "fraSituatedAdvanced1");
    fraSituatedScripts1 = Hosted<TfraSituatedScripts>(tsScripts, "fraSituatedScripts1");
    fraSituatedDesc1 = Hosted<TfraSituatedDesc>(tsDescription, "fraSituatedDesc1");
    fraSituatedLock1 = Hosted<TfraSituatedLock>(tsLock, "fraSituatedLock1");
    fraSituatedComments1 = Hosted<TfraSituatedComments>(tsComments, "fraSituatedComments1");

    auto* l_pButtons = new QHBoxLayout();
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    qdv::forms::SetTag(bOK, 1);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    qdv::forms::SetTag(bCancel, 2);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
}

void TdlgSituatedMultiEditor::Localize()
{
    using namespace situatedmultieditor_cpp;
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    // A tab's text belongs to the tab widget and not to the page, so it is set here from the
    // page's tag. The tests skip pages without a usable table row or caption; page tsLock, for
    // example, has tag 8 and takes string 7682.
    for (int l_n = 0; l_n < pcMain->count(); ++l_n) {
        const int l_nTag = qdv::forms::GetTag(pcMain->widget(l_n));
        if (l_nTag > 0 && l_nTag < static_cast<int>(std::size(kCaptions)) && kCaptions[l_nTag].nCaption >= 0) {
            pcMain->setTabText(l_n, TavToQString(GetTlkString(kCaptions[l_nTag].nCaption)));
        }
    }
    fraSituatedBasic1->Localize();
    fraSituatedAdvanced1->Localize();
    fraSituatedScripts1->Localize();
    fraSituatedDesc1->Localize();
    fraSituatedLock1->Localize();
}

void TdlgSituatedMultiEditor::AddObject(TQDSituated* a_pObject)
{
    using namespace situatedmultieditor_cpp;
    if (a_pObject == nullptr) {
        return;
    }
    // The switch to placeables goes one way: a door added later does not switch it back. It comes
    // before the scripts frame receives the object, so the rows for the kind are already visible
    // when the names are filled in.
    if (AsPlaceable(a_pObject) != nullptr) {
        fraSituatedScripts1->SetObjectKind(1);
        setWindowTitle(TavToQString(GetTlkString(kStrRefPlaceablesCaption)));
    }
    fraSituatedBasic1->AddObject(a_pObject);
    fraSituatedAdvanced1->AddObject(a_pObject);
    fraSituatedScripts1->AddObject(a_pObject);
    fraSituatedDesc1->AddObject(a_pObject);
    fraSituatedLock1->AddObject(a_pObject);
    fraSituatedComments1->AddObject(a_pObject);
}

int TdlgSituatedMultiEditor::ShowModal()
{
    // Turns the dialog result into 1 for OK and 0 for anything else, closing the window included.
    return qdv::forms::CPrompter::Current().RunDialog(this) == QDialog::Accepted ? 1 : 0;
}

// Each frame writes its own properties to the objects it was given in AddObject. The scripts frame
// writes just its marked rows, so rows on which the objects differ stay as they were unless the
// user edited them. accept comes last, so the objects are up to date when ShowModal returns.
void TdlgSituatedMultiEditor::bOKClick()
{
    fraSituatedBasic1->SaveToObjects();
    fraSituatedAdvanced1->SaveToObjects();
    fraSituatedScripts1->SaveToObjects();
    fraSituatedDesc1->SaveToObjects();
    fraSituatedLock1->SaveToObjects();
    fraSituatedComments1->SaveToObjects();
    accept();
}

void TdlgSituatedMultiEditor::bCancelClick()
{
    // No frame is asked to save, so edits still held in the controls are dropped.
    reject();
}
