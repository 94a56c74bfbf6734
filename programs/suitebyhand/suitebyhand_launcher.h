// The launcher's window on the installation, as its program makes it: the "quarrydeep" lock held,
// no sound output, its buttons clicked through Qt's mouse events.
#pragma once

#include <QLabel>
#include <QTest>

#include <memory>

#include "platform/instance.h"
#include "qdvlauncher/launcher.h"
#include "sound/openaldevice.h"
#include "suitebyhand_fixture.h"

namespace qdv::test::suitebyhand {

class LauncherWindow {
public:
    static constexpr int kPlay = 0;
    static constexpr int kToolset = 1;

    ~LauncherWindow()
    {
        m_pForm.reset();
        m_lock.Close();
    }
    void Open(const QStringList& a_arguments = {})
    {
        ASSERT_TRUE(m_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0));
        ASSERT_TRUE(m_lock.IsLocked());
        qdv::launcher::LauncherSetup l_setup;
        l_setup.sProgramPath = Game("qdv");
        l_setup.arguments = QStringList{QString::fromStdString(Game("qdv"))} + a_arguments;
        l_setup.pLock = &m_lock;
        l_setup.pSoundDevice = qdv::sound::CreateNullSoundDevice();
        m_pForm = std::make_unique<qdv::launcher::TfrmQDVLauncher>(std::move(l_setup));
        ASSERT_FALSE(m_pForm->IsTerminateRequested());
        m_pForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pForm.get()));
    }
    // A move onto the button, a press and a release inside it; the action follows its short pause.
    void Click(int a_nButton)
    {
        QLabel* l_pImage = m_pForm->GetImage(a_nButton);
        // Two moves: the first to a window only places the pointer there.
        QTest::mouseMove(l_pImage, {8, 8});
        QTest::mouseMove(l_pImage, {10, 10});
        QTest::mousePress(l_pImage, Qt::LeftButton, {}, {10, 10});
        QTest::mouseRelease(l_pImage, Qt::LeftButton, {}, {10, 10});
    }
    qdv::launcher::TfrmQDVLauncher& Form() { return *m_pForm; }

private:
    qdv::instance::FileLock m_lock;
    std::unique_ptr<qdv::launcher::TfrmQDVLauncher> m_pForm;
};

}  // namespace qdv::test::suitebyhand
