#include "qdtoolset/preview.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "qdtoolset/qtext.h"

TfrmPreview::TfrmPreview(QWidget* a_pOwner) : QWidget(a_pOwner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    auto* l_pLayout = new QVBoxLayout(this);
    pnlModel = new QWidget(this);
    pnlModel->setObjectName(QStringLiteral("pnlModel"));
    pnlModel->setMinimumSize(200, 160);
    auto* l_pModelLayout = new QVBoxLayout(pnlModel);
    m_pModelName = new QLabel(pnlModel);
    m_pModelName->setAlignment(Qt::AlignCenter);
    l_pModelLayout->addWidget(m_pModelName);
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

void TfrmPreview::Clear()
{
    ClearModels();
    ShowDetails(CTavString(), CTavString(), CTavString(), CTavString());
}

void TfrmPreview::ClearModels()
{
    m_cModel = CResRef();
    m_bPlaceable = false;
    m_pModelName->clear();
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
    m_cModel = a_cModel;
    m_bPlaceable = a_bPlaceable;
    m_pModelName->setText(TavToQString(a_cModel.GetResRefStr()));
}
