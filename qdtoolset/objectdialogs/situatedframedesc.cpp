/*
 * Edits the localized description of one situated object or of a selection. The text passes
 * through m_pEditor, which is attached to both the memo and the button, so loads and saves go
 * through SetLocString and LocString and not through the memo. m_bShowing separates fills made by
 * code from typing, and m_bChanged decides whether SaveToObjects writes at all.
 */
#include "qdtoolset/situatedframedesc.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/tlkstrings.h"

namespace situatedframedesc_cpp {

// The Tag is the row: 1 for the label, 2 for the button, with row 0 as filler.
const qdv::forms::LocalizeRow kCaptions[] = {{-1, -1, -1}, {7268, -1, -1}, {7304, 7118, 7117}};

}  // namespace situatedframedesc_cpp

TfraSituatedDesc::TfraSituatedDesc(QWidget* a_pOwner) : QWidget(a_pOwner), m_pEditor(std::make_unique<TQDTLocEdit>())
{
    setObjectName(QStringLiteral("fraSituatedDesc"));
    setProperty("LocalizeFrame", true);
    auto* l_pLayout = new QVBoxLayout(this);
    lDescription = new QLabel(QStringLiteral("Description"), this);
    mDescription = new QPlainTextEdit(this);
    mDescription->setObjectName(QStringLiteral("mDescription"));
    bDescription = new QPushButton(QStringLiteral("..."), this);
    qdv::forms::SetTag(lDescription, 1);
    qdv::forms::SetTag(bDescription, 2);
    l_pLayout->addWidget(lDescription);
    l_pLayout->addWidget(mDescription, 1);
    l_pLayout->addWidget(bDescription);
    m_pEditor->AttachMemo(mDescription);
    m_pEditor->AttachButton(bDescription);
    Localize();
    connect(mDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bShowing) {
            m_bChanged = true;
        }
    });
}

TfraSituatedDesc::~TfraSituatedDesc() = default;

void TfraSituatedDesc::Localize()
{
    // The casts give the braced list one element type, without which the loop would not compile.
    for (QWidget* l_pControl : {static_cast<QWidget*>(lDescription), static_cast<QWidget*>(bDescription)}) {
        LocalizeControl(l_pControl, situatedframedesc_cpp::kCaptions,
                        static_cast<int>(std::size(situatedframedesc_cpp::kCaptions)));
    }
}

void TfraSituatedDesc::Initialize()
{
    SetDefaults();
}

// Does not reset m_bChanged; the two loads do that after filling the editor.
void TfraSituatedDesc::SetDefaults()
{
    m_bShowing = true;
    m_pEditor->SetLocString(CTavLocString());
    m_bShowing = false;
}

void TfraSituatedDesc::LoadFromObject(const TQDSituated* a_pObject)
{
    m_bShowing = true;
    m_pEditor->SetLocString(a_pObject != nullptr ? a_pObject->m_lsDescription : CTavLocString());
    m_bShowing = false;
    m_bChanged = false;
}

void TfraSituatedDesc::SaveToObject(TQDSituated* a_pObject) const
{
    if (a_pObject != nullptr) {
        a_pObject->m_lsDescription = m_pEditor->LocString();
    }
}

// The object is not owned and must outlive its use here. Each call reloads the selection and drops
// unsaved typing.
void TfraSituatedDesc::AddObject(TQDSituated* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    m_objects.push_back(a_pObject);
    LoadFromObjects();
}

void TfraSituatedDesc::LoadFromObjects()
{
    SetDefaults();
    if (!m_objects.empty()) {
        const CTavLocString& l_reference = m_objects.front()->m_lsDescription;
        bool l_bSame = true;
        // Stops at the first difference. The memo then stays blank from SetDefaults, and since
        // m_bChanged is false, saving leaves the differing descriptions as they are.
        for (size_t l_n = 1; l_n < m_objects.size() && l_bSame; ++l_n) {
            l_bSame = m_objects[l_n]->m_lsDescription == l_reference;
        }
        if (l_bSame) {
            m_bShowing = true;
            m_pEditor->SetLocString(l_reference);
            m_bShowing = false;
        }
    }
    m_bChanged = false;
}

// One edit replaces the description of every object in the selection, including those that
// differed before.
void TfraSituatedDesc::SaveToObjects() const
{
    if (!m_bChanged) {
        return;
    }
    for (TQDSituated* l_pObject : m_objects) {
        l_pObject->m_lsDescription = m_pEditor->LocString();
    }
}
