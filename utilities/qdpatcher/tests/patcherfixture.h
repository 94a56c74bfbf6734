// An updater installation for tests: a temporary install folder that is also the updater's own
// folder, the registry file and the named locks inside it (never the user's own), the folders and
// files the installation check asks for, programs with version records, and a fake launcher that
// records its starts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QTextDocument>

#include <chrono>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/launchoptions.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"
#include "testsupport/elfwriter.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

// Texts and colours print readably when a comparison fails.
inline void PrintTo(const QString& a_sText, std::ostream* a_pOut)
{
    *a_pOut << '"' << a_sText.toStdString() << '"';
}

inline void PrintTo(const QColor& a_colour, std::ostream* a_pOut)
{
    *a_pOut << "RGB(" << a_colour.red() << ", " << a_colour.green() << ", " << a_colour.blue() << ")";
}

namespace qdv::test {

// Bitmap bytes of a picture, each pixel from a function of its place.
template <typename Pixel>
std::string PatcherBitmap(int a_nWidth, int a_nHeight, Pixel a_pixel)
{
    QImage l_image(a_nWidth, a_nHeight, QImage::Format_RGB32);
    for (int l_nY = 0; l_nY < a_nHeight; ++l_nY) {
        for (int l_nX = 0; l_nX < a_nWidth; ++l_nX) {
            l_image.setPixelColor(l_nX, l_nY, a_pixel(l_nX, l_nY));
        }
    }
    QByteArray l_bytes;
    QBuffer l_buffer(&l_bytes);
    l_buffer.open(QIODevice::WriteOnly);
    l_image.save(&l_buffer, "BMP");
    return std::string(l_bytes.constData(), static_cast<size_t>(l_bytes.size()));
}

// A program file carrying a version record.
inline std::string VersionedProgram(const std::string& a_sFileVersion, const std::string& a_sPrivateBuild)
{
    ElfWriter l_elf;
    std::vector<std::pair<std::string, std::string>> l_record;
    if (!a_sFileVersion.empty()) {
        l_record.emplace_back("FileVersion", a_sFileVersion);
    }
    if (!a_sPrivateBuild.empty()) {
        l_record.emplace_back("PrivateBuild", a_sPrivateBuild);
    }
    l_elf.AddVersionRecord(l_record);
    return l_elf.Build();
}

// Once the next pop-up menu is up (a right click opens it), notes its items and chooses the one
// of a command by the keyboard, as a user would.
inline void ChooseFromNextMenu(int a_nCommand, QStringList& r_offered)
{
    auto l_pChoose = std::make_shared<std::function<void()>>();
    auto l_pTries = std::make_shared<int>(0);
    *l_pChoose = [l_pChoose, l_pTries, a_nCommand, &r_offered] {
        auto* l_pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (l_pMenu == nullptr) {
            if (++*l_pTries < 10000) {
                QTimer::singleShot(0, *l_pChoose);
            } else {
                *l_pChoose = nullptr;
            }
            return;
        }
        for (QAction* l_pItem : l_pMenu->actions()) {
            r_offered << l_pItem->text();
        }
        for (QAction* l_pItem : l_pMenu->actions()) {
            if (l_pItem->data().isValid() && l_pItem->data().toInt() == a_nCommand) {
                l_pMenu->setActiveAction(l_pItem);
                QTest::keyClick(l_pMenu, Qt::Key_Return);
                break;
            }
        }
        *l_pChoose = nullptr;
    };
    QTimer::singleShot(0, *l_pChoose);
}

class PatcherTest : public ::testing::Test {
protected:
    PatcherTest()
        : m_config("XDG_CONFIG_HOME", m_install.Path("config")), m_runtime("XDG_RUNTIME_DIR", m_install.Root())
    {
        EnsureQtApplication();
    }

    void SetUp() override
    {
        m_pUpdater = std::make_unique<qdv::patcher::Updater>(m_options);
        m_pUpdater->SetProgramFolder(m_install.Root());
    }

    void TearDown() override
    {
        m_pDialog.reset();
        m_pUpdater.reset();
    }

    // The files of a game installation; the talk table carries the language.
    void MakeInstallation(uint32_t a_nLanguage = 0, const std::string& a_sClientBuild = "08109")
    {
        ASSERT_TRUE(m_install.MakeDir("data"));
        ASSERT_TRUE(m_install.WriteFile("chitin.key", "KEY V1  "));
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", TlkWriter(a_nLanguage).Build()));
        ASSERT_TRUE(m_install.WriteFile("qdclient", VersionedProgram("1.6.9.0", a_sClientBuild)));
        ASSERT_TRUE(m_install.WriteFile("qdpatcher", VersionedProgram("1.0.0.1", "1")));
    }

    // A fake launcher that appends its arguments to starts.txt.
    void MakeFakeLauncher()
    {
        const std::string l_sScript = "#!/bin/sh\necho \"$0 $*\" >> '" + m_install.Path("starts.txt") + "'\n";
        ASSERT_TRUE(m_install.WriteFile("qdv", l_sScript));
        ASSERT_EQ(::chmod(m_install.Path("qdv").c_str(), 0755), 0);
    }

    // Waits (up to ten seconds) until a file below the installation has content.
    std::string WaitForFile(const std::string& a_sName)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < l_end) {
            const std::string l_sContent = m_install.ReadFile(a_sName);
            if (!l_sContent.empty() && l_sContent.back() == '\n') {
                return l_sContent;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

    qdv::patcher::UpdateDialog& Dialog()
    {
        if (!m_pDialog) {
            m_pDialog = std::make_unique<qdv::patcher::UpdateDialog>(*m_pUpdater);
        }
        return *m_pDialog;
    }

    std::string Setting(const std::string& a_sName)
    {
        std::string l_sValue;
        qdv::registry::ReadValue(m_pUpdater->SettingsKey(), a_sName, l_sValue);
        return l_sValue;
    }

    // The pane's lines with their colours.
    std::vector<std::pair<QString, QColor>> PaneLines()
    {
        std::vector<std::pair<QString, QColor>> l_lines;
        QTextDocument* l_pDocument = Dialog().LogPane()->document();
        for (QTextBlock l_block = l_pDocument->begin(); l_block.isValid(); l_block = l_block.next()) {
            if (l_block.text().isEmpty()) {
                continue;
            }
            l_lines.emplace_back(l_block.text(), l_block.begin().fragment().charFormat().foreground().color());
        }
        return l_lines;
    }

    TempInstall m_install;
    ScopedEnvironment m_config;
    ScopedEnvironment m_runtime;
    qdv::patcher::LaunchOptions m_options;
    std::unique_ptr<qdv::patcher::Updater> m_pUpdater;
    std::unique_ptr<qdv::patcher::UpdateDialog> m_pDialog;
};

}  // namespace qdv::test
