#include "byhand_talk_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>

#include "byhand_talk_input.h"
#include "lumarin/camera.h"
#include "math3d/quaternion.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/welcome.h"
#include "sound/tavsound.h"
#include "tavbase/resref.h"
#include "testsupport/hostrun.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test::byhand {

namespace fs = std::filesystem;

namespace {

// The module chooser of File > Open and File > Save As: the name typed, then OK.
void AnswerModuleChooser(const std::string& a_sName, bool& r_bAnswered)
{
    WhenModalShows([a_sName, &r_bAnswered](QWidget* a_pWindow) {
        auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(a_pWindow);
        if (l_pChooser == nullptr) {
            ADD_FAILURE() << "not the module chooser: " << a_pWindow->objectName().toStdString();
            a_pWindow->close();
            return;
        }
        TypeInto(l_pChooser->eFileName, QString::fromStdString(a_sName));
        Click(l_pChooser->bOk);
        r_bAnswered = true;
        if (l_pChooser->isVisible()) {
            ADD_FAILURE() << "the module chooser stayed open";
            l_pChooser->reject();
        }
    });
}

}  // namespace

TalkEditor::TalkEditor() = default;

TalkEditor::~TalkEditor()
{
    if (m_pFrame != nullptr) {
        m_pFrame->CloseAreaView();
        m_pFrame->SetModified(false);
        FreeApplicationWindows();
        m_pFrame->ShutDown();
        m_pFrame.reset();
    }
    if (!m_sCwd.empty()) {
        std::error_code l_error;
        fs::current_path(m_sCwd, l_error);
    }
}

bool TalkEditor::Start()
{
    EnsureToolsetApplication();
    m_sCwd = fs::current_path().string();
    if (!CopyDemoInstallation(QDV_QDDEMOBUILD_PATH, QDV_SOURCE_DIR, Game())) {
        ADD_FAILURE() << "qddemobuild made no demo installation";
        return false;
    }
    TFrameStartup l_startup;
    l_startup.sProgramFolder = CTavString(Game().c_str());
    l_startup.registryKeyExists = [] { return true; };
    // No sound device on the test machines.
    l_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    m_pFrame = std::make_unique<TfrmFrame>();
    m_pFrame->WelcomeRunner = [](TdlgWelcome&) { return 0; };
    if (!m_pFrame->StartUp(l_startup)) {
        ADD_FAILURE() << "the editor did not start on the installation copy";
        return false;
    }
    CreateApplicationWindows(m_pFrame.get());
    m_pFrame->resize(1400, 1000);
    m_pFrame->show();
    return WaitUntil([&] { return m_pFrame->isVisible(); });
}

std::string TalkEditor::ModuleArchive() const
{
    return m_pFrame != nullptr ? std::string(m_pFrame->ModulePath.CStr()) : std::string();
}

void TalkEditor::OpenDemoAs(const std::string& a_sName)
{
    bool l_bAnswered = false;
    AnswerModuleChooser("demo", l_bAnswered);
    ASSERT_TRUE(ClickMenuItem(*m_pFrame, "miFileOpen"));
    ASSERT_TRUE(l_bAnswered);
    ASSERT_NE(m_pFrame->Module, nullptr) << "the demo module did not open";
    l_bAnswered = false;
    AnswerModuleChooser(a_sName, l_bAnswered);
    ASSERT_TRUE(ClickMenuItem(*m_pFrame, "miFileSaveAs"));
    ASSERT_TRUE(l_bAnswered);
    ASSERT_EQ(fs::path(ModuleArchive()).filename().string(), a_sName + ".mod") << m_prompter.Texts().join('|').toStdString();
    m_sModule = a_sName;
}

void TalkEditor::OpenArea(const char* a_pArea, const Vector& a_vLookAt, float a_fHeight)
{
    QTreeWidget* l_pTree = m_pFrame->fraInventory->tvMain;
    QTreeWidgetItem* l_pNode = nullptr;
    for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
        if (TfraMainInventory::AreaResRefOf(*l_it) == CTavString(a_pArea)) {
            l_pNode = *l_it;
        }
    }
    ASSERT_NE(l_pNode, nullptr) << "the module contents list no area " << a_pArea;
    for (QTreeWidgetItem* l_pParent = l_pNode->parent(); l_pParent != nullptr; l_pParent = l_pParent->parent()) {
        l_pParent->setExpanded(true);
    }
    l_pTree->scrollToItem(l_pNode);
    // A double click as the system delivers it: a first click, then the second press as a double click.
    const QPoint l_at = l_pTree->visualItemRect(l_pNode).center();
    QTest::mouseClick(l_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_at);
    QTest::mouseDClick(l_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_at);
    ASSERT_TRUE(WaitUntil([&] { return m_pFrame->AreaView != nullptr && m_pFrame->AreaView->GLView != nullptr; }))
        << "the area did not open; tree visible " << l_pTree->isVisible() << " rect "
        << l_pTree->visualItemRect(l_pNode).x() << "," << l_pTree->visualItemRect(l_pNode).y() << " "
        << l_pTree->visualItemRect(l_pNode).width() << "x" << l_pTree->visualItemRect(l_pNode).height() << " "
        << m_prompter.Texts().join('|').toStdString();
    TfrmViewerArea* l_pView = m_pFrame->AreaView;
    ASSERT_TRUE(WaitUntil([&] { return l_pView->GLView->isVisible() && l_pView->GLView->width() > 100; }));
    // The camera as the view's camera controls leave it: straight down on the point.
    l_pView->ViewCamera->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    l_pView->ViewCamera->SetPosition(a_vLookAt.x, a_vLookAt.y, a_fHeight);
    l_pView->CameraTarget = a_vLookAt;
    l_pView->CameraDistance = a_fHeight;
    l_pView->FormPaint();
}

void TalkEditor::PlaceCreature(const char* a_pBlueprint, const Vector& a_vAt)
{
    TfrmViewerArea* l_pView = m_pFrame->AreaView;
    ASSERT_NE(l_pView, nullptr);
    const size_t l_nBefore = l_pView->GitFile->Creatures.size();
    TfraMainPalette* l_pPalette = m_pFrame->fraPalettes;
    // Where the palette shows the blueprint; the click below is what chooses it.
    QTreeWidgetItem* l_pNode = l_pPalette->SelectBlueprint(2027, false, CResRef(a_pBlueprint));
    if (l_pNode == nullptr) {
        l_pNode = l_pPalette->SelectBlueprint(2026, false, CResRef(a_pBlueprint));
    }
    ASSERT_NE(l_pNode, nullptr) << "the palette shows no " << a_pBlueprint;
    QTreeWidget* l_pTree = l_pNode->treeWidget();
    for (QTreeWidgetItem* l_pParent = l_pNode->parent(); l_pParent != nullptr; l_pParent = l_pParent->parent()) {
        l_pParent->setExpanded(true);
    }
    l_pTree->setCurrentItem(nullptr);
    l_pTree->scrollToItem(l_pNode);
    QTest::mouseClick(l_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_pTree->visualItemRect(l_pNode).center());
    ASSERT_EQ(l_pView->EditMode, TfrmViewerArea::PlaceObject) << "the palette click chose nothing to place";
    l_pView->FormPaint();
    ASSERT_TRUE(ClickInArea(*m_pFrame, a_vAt)) << "the spot is not in the view";
    ASSERT_EQ(l_pView->GitFile->Creatures.size(), l_nBefore + 1) << "the click placed no creature";
}

void TalkEditor::Save()
{
    ASSERT_TRUE(ClickMenuItem(*m_pFrame, "miFileSave")) << "File > Save is not enabled";
    ASSERT_TRUE(WaitUntil([&] { return !m_pFrame->IsModified(); })) << m_prompter.Texts().join('|').toStdString();
}

void TalkEditor::Reopen()
{
    const std::string l_sModule = m_sModule;
    ASSERT_TRUE(ClickMenuItem(*m_pFrame, "miFileClose"));
    ASSERT_TRUE(WaitUntil([&] { return m_pFrame->Module == nullptr; })) << "the module did not close";
    bool l_bAnswered = false;
    AnswerModuleChooser(l_sModule, l_bAnswered);
    ASSERT_TRUE(ClickMenuItem(*m_pFrame, "miFileOpen"));
    ASSERT_TRUE(l_bAnswered);
    ASSERT_NE(m_pFrame->Module, nullptr) << "the saved module did not open";
}

}  // namespace qdv::test::byhand
