// The editor on a copy of the demo installation: it exports every resource of the module, removes
// those whose type it knows, drops the exported files back in, adds a note and saves. The game's
// reader must then find every original resource with its bytes, and the real dedicated server
// must still load the module and begin play.
#include "pakwright/frame.h"
#include "tavbase/erffile.h"
#include "tavbase/tavencapsulatedfile.h"
#include "tavbase/tavkeytable.h"
#include "testsupport/resfixture.h"
#include "testsupport/scriptedprompter.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using qdv::forms::Answer;

class pakwright : public qdv::test::ResFixture {};

TEST_F(pakwright, DemoModuleEditedLoadsInQdhost)
{
    qdv::test::EnsureQtApplication();
    const fs::path l_install = fs::path(m_install.Root()) / "demo-install";
    fs::copy(PAKWRIGHT_DEMO_INSTALL, l_install, fs::copy_options::recursive);
    const std::string l_sModule = (l_install / "modules" / "demo.mod").string();
    TERFFile l_original;
    ASSERT_TRUE(l_original.ReadFromFile(l_sModule)) << l_original.GetReadError();
    ASSERT_GT(l_original.GetCount(), 0);

    const fs::path l_export = fs::path(m_install.Root()) / "export";
    fs::create_directories(l_export);
    const std::string l_sNote = (fs::path(m_install.Root()) / "pw_note.txt").string();
    std::ofstream(l_sNote) << "edited by the archive editor";
    {
        qdv::test::ScriptedPrompter l_prompter;
        qdv::pakwright::TFrameSetup l_setup;
        l_setup.sIniPath = (fs::path(m_install.Root()) / "pakwright.ini").string();
        l_setup.arguments = {QString::fromStdString(l_sModule)};
        qdv::pakwright::TfrmFrame l_frame(l_setup);
        ASSERT_NE(l_frame.Archive(), nullptr) << l_prompter.Texts().join("|").toStdString();

        l_prompter.AnswerFolder(QString::fromStdString(l_export.string()));
        l_frame.actResourceExportAllExecute();
        ASSERT_TRUE(l_prompter.Texts().isEmpty()) << l_prompter.Texts().join("|").toStdString();

        // Every resource whose type the editor's table names goes, and comes back by a drop.
        QStringList l_dropped;
        QTreeWidget* l_pList = l_frame.ResourceList();
        for (int i = 0; i < l_pList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* l_pRow = l_pList->topLevelItem(i);
            const bool l_bKnown = !l_pRow->text(1).isEmpty();
            l_pRow->setSelected(l_bKnown);
            if (l_bKnown) {
                l_dropped.push_back(QString::fromStdString(l_export.string()) + "/" + l_pRow->text(0) + "." +
                                    l_pRow->text(1));
            }
        }
        ASSERT_FALSE(l_dropped.isEmpty());
        l_prompter.Answer(Answer::kYes);
        l_frame.actResourceRemoveExecute();
        ASSERT_EQ(l_frame.Archive()->GetCount(), l_original.GetCount() - int(l_dropped.size()));
        l_dropped.push_back(QString::fromStdString(l_sNote));
        l_frame.HandleDroppedFiles(l_dropped);
        ASSERT_EQ(l_frame.Archive()->GetCount(), l_original.GetCount() + 1);
        l_frame.actSaveExecute();
        EXPECT_FALSE(l_frame.IsModified());
        EXPECT_EQ(l_prompter.Texts(), QStringList{"Remove the selected resource(s)?"});
    }

    TERFFile l_edited;
    ASSERT_TRUE(l_edited.ReadFromFile(l_sModule)) << l_edited.GetReadError();
    EXPECT_EQ(l_edited.GetTypeTag(), "MOD V1.0");
    ASSERT_EQ(l_edited.GetCount(), l_original.GetCount() + 1);
    for (int i = 0; i < l_original.GetCount(); ++i) {
        const TERFKey* l_pKey = l_original.GetKey(i);
        const int l_nFound = l_edited.IndexOf(l_pKey->GetName(), l_pKey->m_nType);
        ASSERT_GE(l_nFound, 0) << l_pKey->GetName() << " " << l_pKey->m_nType;
        EXPECT_EQ(l_edited.GetResource(l_nFound)->m_data, l_original.GetResource(i)->m_data) << l_pKey->GetName();
    }
    const int l_nNote = l_edited.IndexOf("pw_note", 10);
    ASSERT_GE(l_nNote, 0);

    // The game's own reader takes the edited module and finds every resource in it.
    fs::create_directories(m_install.Path("modules"));
    fs::copy_file(l_sModule, m_install.Path("modules/demo.mod"));
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("MODULES:demo"), 1) << Log();
    for (int i = 0; i < l_edited.GetCount(); ++i) {
        const TERFKey* l_pKey = l_edited.GetKey(i);
        EXPECT_EQ(ResMan().Exists(CResRef(l_pKey->GetName().c_str()), l_pKey->m_nType, nullptr), 1)
            << l_pKey->GetName() << " " << l_pKey->m_nType;
    }

    const std::string l_sCommand =
        std::string("\"") + PAKWRIGHT_HOSTSTART + "\" \"" + PAKWRIGHT_QDHOST + "\" \"" + l_install.string() + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

}  // namespace
