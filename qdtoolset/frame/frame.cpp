#include "qdtoolset/frame.h"

#include <QString>

#include <algorithm>

#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

TfrmFrame* frmFrame = nullptr;

namespace frame_cpp {

constexpr int32_t kStrRefApplicationTitle = 7791;

}  // namespace frame_cpp

TfrmFrame::TfrmFrame(QWidget* a_pParent) : QMainWindow(a_pParent)
{
    frmFrame = this;
    SetModuleCaption(ModulePath);
}

TfrmFrame::~TfrmFrame()
{
    if (frmFrame == this) {
        frmFrame = nullptr;
    }
}

void TfrmFrame::SetModified(bool a_bModified)
{
    m_bModified = a_bModified;
    const QString l_sCaption = windowTitle();
    if (a_bModified) {
        if (!l_sCaption.endsWith(QLatin1Char('*'))) {
            setWindowTitle(l_sCaption + QLatin1Char('*'));
        }
    } else if (!l_sCaption.isEmpty() && l_sCaption.endsWith(QLatin1Char('*'))) {
        SetModuleCaption(ModulePath);
    }
}

void TfrmFrame::SetModuleCaption(const CTavString& a_sModulePath)
{
    QString l_sCaption = TavToQString(GetTlkString(frame_cpp::kStrRefApplicationTitle));
    if (a_sModulePath.GetLength() > 0) {
        QString l_sPath = TavToQString(a_sModulePath);
        const qsizetype l_nSlash =
            std::max(l_sPath.lastIndexOf(QLatin1Char('\\')), l_sPath.lastIndexOf(QLatin1Char('/')));
        l_sCaption += QStringLiteral(" - ") + l_sPath.mid(l_nSlash + 1);
    }
    setWindowTitle(l_sCaption);
}

void TfrmFrame::UpdateFromModuleScriptEditor(bool a_bModified)
{
    SetModified(a_bModified);
}
