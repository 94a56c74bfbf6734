/*
 * Edits the comment text of one situated object or of a selection held in m_objects. Text typed by
 * the user sets m_bChanged, while m_bShowing keeps fills made by code from doing so, and
 * SaveToObjects writes only when m_bChanged is set.
 */
#include "qdtoolset/situatedframecomments.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qtext.h"

TfraSituatedComments::TfraSituatedComments(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName(QStringLiteral("fraSituatedComments"));
    setProperty("LocalizeFrame", true);
    auto* l_pLayout = new QVBoxLayout(this);
    mComments = new QPlainTextEdit(this);
    mComments->setObjectName(QStringLiteral("mComments"));
    l_pLayout->addWidget(mComments);
    connect(mComments, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bShowing) {
            m_bChanged = true;
        }
    });
}

void TfraSituatedComments::Initialize()
{
    SetDefaults();
    m_bChanged = false;
}

// Blanks the text but leaves m_bChanged alone; Initialize and LoadFromObjects reset it themselves.
void TfraSituatedComments::SetDefaults()
{
    m_bShowing = true;
    mComments->clear();
    m_bShowing = false;
}

void TfraSituatedComments::LoadFromObject(const TQDSituated* a_pObject)
{
    m_bShowing = true;
    mComments->setPlainText(a_pObject != nullptr ? TavToQString(a_pObject->Comment) : QString());
    m_bShowing = false;
    m_bChanged = false;
}

void TfraSituatedComments::SaveToObject(TQDSituated* a_pObject) const
{
    if (a_pObject != nullptr) {
        a_pObject->Comment = QStringToTav(mComments->toPlainText());
    }
}

void TfraSituatedComments::AddObject(TQDSituated* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    m_objects.push_back(a_pObject);
    LoadFromObjects();
}

void TfraSituatedComments::LoadFromObjects()
{
    SetDefaults();
    // Starting from false for an empty selection keeps front() below from being called on an empty
    // list. One object skips the loop and counts as the same.
    bool l_bSame = !m_objects.empty();
    for (size_t l_n = 1; l_n < m_objects.size() && l_bSame; ++l_n) {
        l_bSame = m_objects[l_n]->Comment == m_objects.front()->Comment;
    }
    if (l_bSame) {
        m_bShowing = true;
        mComments->setPlainText(TavToQString(m_objects.front()->Comment));
        m_bShowing = false;
    }
    m_bChanged = false;
}

// Typing over a blank, mixed selection gives all its objects the same comment; untouched, each
// keeps its own.
void TfraSituatedComments::SaveToObjects() const
{
    if (!m_bChanged) {
        return;
    }
    for (TQDSituated* l_pObject : m_objects) {
        l_pObject->Comment = QStringToTav(mComments->toPlainText());
    }
}
