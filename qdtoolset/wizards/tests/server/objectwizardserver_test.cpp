// The blueprint wizards driven through their pages, and what they write loaded by the server's own
// readers. The work folder is a folder of the temporary installation registered as "WORKTEMP:";
// the custom palettes, the wizard tables and a mono wave lie in its override folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <functional>
#include <string>

#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/monowaves.h"
#include "qdtoolset/encountercreaturelist.h"
#include "qdtoolset/objectwizards.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtftmod.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/twoda.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/palettewriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace objectwizardserver_test {

namespace fs = std::filesystem;
using qdv::test::PaletteBranch;
using qdv::test::PaletteCategory;

// Relative to the root of the temporary installation. The alias, the direct file checks and the
// files written by hand are all built from it, so they mean the same folder.
constexpr const char* kWork = "modules/temp0";

// A one-channel (or two-channel) wave of a few samples.
std::string Wave(uint16_t a_nChannels)
{
    // Built byte by byte: a 44-byte header followed by 8 zero bytes of data, which is four samples
    // for one channel or two frames for two.
    std::string l_s;
    // Shifting out the low byte first gives the little-endian order that RIFF needs, whatever the
    // byte order of the host.
    const auto l_u32 = [&l_s](uint32_t v) {
        for (int i = 0; i < 4; ++i) l_s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto l_u16 = [&l_s](uint16_t v) {
        l_s += static_cast<char>(v & 0xFF);
        l_s += static_cast<char>(v >> 8);
    };
    l_s += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: 36 bytes of header remain after it, plus 8
    // bytes of data.
    l_u32(36 + 8);
    l_s += "WAVEfmt ";
    l_u32(16);
    l_u16(1);
    l_u16(a_nChannels);
    l_u32(22050);
    // Bytes per second is rate times 2 bytes per sample times channels: 44100 for mono, 88200 for
    // stereo. It has to agree with the block size and the 16 bits written next.
    l_u32(22050u * 2u * a_nChannels);
    l_u16(static_cast<uint16_t>(2 * a_nChannels));
    l_u16(16);
    l_s += "data";
    l_u32(8);
    l_s += std::string(8, '\0');
    return l_s;
}

// Each test gets a new installation and an empty work folder, so file names and counters begin
// afresh. The wizards write into that folder, and the tests look at it both on disk and through
// the resource manager.
class ObjectWizardServer : public ::testing::Test {
protected:
    ObjectWizardServer()
        : m_world([](qdv::test::TempInstall& r_install) {
              r_install.MakeDir("override");
              r_install.MakeDir(kWork);
              // One tree serves all seven palettes. The tests depend on the numbers as well as the
              // names: 15 and 5 settle the trigger type while 3 leaves it open, and "@@@" holds no
              // character that a resource name could be made from.
              const std::string l_sPalette = qdv::test::BuildPalette(
                  {PaletteBranch("Group", {PaletteCategory(3, "Generic"), PaletteCategory(5, "Transitions"),
                                           PaletteCategory(6, "Doors"), PaletteCategory(15, "Traps"),
                                           PaletteCategory(20, "@@@")}),
                   PaletteCategory(1, "door")});
              for (const char* l_pName : {"encounterpalcus", "doorpalcus", "soundpalcus", "triggerpalcus",
                                          "waypointpalcus", "placeablepalcus", "storepalcus"}) {
                  r_install.WriteFile(std::string("override/") + l_pName + ".itp", l_sPalette);
              }
              // Row 1 is the one the waypoint test picks in the combo box and expects back as
              // Appearance 1.
              r_install.WriteFile("override/waypoint.2da", "2DA V2.0\n\n   LABEL STRREF\n0  Plain 1000\n1  Map 1001\n");
              // Only categories 0 and 1 have a row here. Doors, category 6, lies beyond the table,
              // and the sound test relies on that to get filter 0.
              r_install.WriteFile("override/soundcatfilters.2da", "2DA V2.0\n\n   Filter\n0  2\n1  ****\n");
              r_install.WriteFile("override/sounddefaultstim.2da",
                                  "2DA V2.0\n\n   Looping Continuous Random Interval IntervalVar PitchVar\n"
                                  "0  1 1 0 0 0 0.0\n1  0 0 0 0 0 0.0\n2  0 0 0 0 0 0.0\n3  0 0 0 0 0 0.0\n"
                                  "4  0 0 1 6000 3000 0.1\n");
              // Rows 0 and 1 have a negative inner radius, which the sound test expects to be
              // stored as 0. Row 2 with its 3.0 would not give that result.
              r_install.WriteFile("override/sounddefaultspos.2da",
                                  "2DA V2.0\n\n   RadiusInner RadiusOuter RandomRngX RandomRngY Height\n"
                                  "0  -1.0 100.0 0.0 0.0 0.0\n1  -2.0 20.0 5.0 6.0 1.5\n2  3.0 15.0 0.0 0.0 2.0\n");
              r_install.WriteFile("override/bird.wav", Wave(1));
              r_install.WriteFile("override/stereo.wav", Wave(2));
          })
    {
    }
    void SetUp() override
    {
        // Qt needs the application object before the first widget is made, and every test builds a
        // wizard.
        qdv::test::EnsureToolsetApplication();
        // The alias comes before the directory, because the directory is registered under the
        // alias name and has to resolve to the temporary path. If the registration fails, the test
        // body is not run.
        g_pTavBase->m_pAliases->Add(kWorkFolderAlias, CTavString(m_world.m_install.Path(kWork).c_str()));
        ASSERT_EQ(m_world.m_pResMan->AddResourceDirectory(CTavString(kWorkFolderDirectory)), 1);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so that the alias still resolves while the
        // directory is being removed.
        m_world.m_pResMan->RemoveResourceDirectory(CTavString(kWorkFolderDirectory));
        g_pTavBase->m_pAliases->Remove(kWorkFolderAlias);
        m_world.DropObjects();
    }
    bool WorkFile(const std::string& a_sName) const { return fs::exists(m_world.m_install.Path(std::string(kWork) + "/" + a_sName)); }
    // Counts what lies on disk, not what the resource manager knows, and does not descend into
    // subfolders. Tests compare the count before and after to show that nothing was written.
    size_t WorkFiles() const
    {
        size_t n = 0;
        for (const auto& l_entry : fs::directory_iterator(m_world.m_install.Path(kWork))) {
            n += l_entry.is_regular_file() ? 1 : 0;
        }
        return n;
    }
    // The content is no valid blueprint, since only the name has to be occupied. The directory is
    // then refreshed, because the file was written without the resource manager and its name might
    // otherwise still pass for free.
    void Put(const std::string& a_sName)
    {
        m_world.m_install.WriteFile(std::string(kWork) + "/" + a_sName, "x");
        m_world.m_pResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    // The top struct of a written blueprint file.
    bool LoadTop(const std::string& a_sFile, CResGFF& r_gff, CResGFFStructRef& r_top) const
    {
        const std::string l_sBytes = m_world.m_install.ReadFile(std::string(kWork) + "/" + a_sFile);
        // The checks run in this order: a missing or empty file gives false before any parsing,
        // and the top struct is asked for only once the load has succeeded.
        return !l_sBytes.empty() && r_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())) == 1 &&
               r_gff.GetTopLevelStruct(&r_top);
    }

    // Declared before the prompter, so it is built first and outlives it.
    qdv::test::FuzzServerWorld m_world;
    qdv::test::ScriptedPrompter m_prompter;
};

// Goes through the whole tree, collapsed branches included, and returns the first item whose text
// in column 0 matches exactly. Case counts, so "door" and "Doors" are different nodes. Null when
// nothing matches.
QTreeWidgetItem* Node(QTreeWidget* a_pTree, const char* a_pText)
{
    for (QTreeWidgetItemIterator l_it(a_pTree); *l_it != nullptr; ++l_it) {
        if ((*l_it)->text(0) == QLatin1String(a_pText)) {
            return *l_it;
        }
    }
    return nullptr;
}

// Sends real mouse events, so the wizard's own selection handling runs. A missing node fails the
// test, but the assertion returns only from this helper and the calling test goes on.
void ClickNode(QTreeWidget* a_pTree, const char* a_pText, bool a_bDouble = false)
{
    QTreeWidgetItem* l_pNode = Node(a_pTree, a_pText);
    ASSERT_NE(l_pNode, nullptr) << a_pText;
    // An item below a collapsed parent has no rectangle on screen to click, so every ancestor is
    // opened first. The node itself keeps its state, which lets a test see whether a double click
    // expands it.
    for (QTreeWidgetItem* l_pUp = l_pNode->parent(); l_pUp != nullptr; l_pUp = l_pUp->parent()) {
        l_pUp->setExpanded(true);
    }
    a_pTree->scrollToItem(l_pNode);
    const QPoint l_at = a_pTree->visualItemRect(l_pNode).center();
    // The viewport receives the mouse events of an item view, and the item rectangle is given in
    // its coordinates.
    QTest::mouseClick(a_pTree->viewport(), Qt::LeftButton, {}, l_at);
    if (a_bDouble) {
        QTest::mouseDClick(a_pTree->viewport(), Qt::LeftButton, {}, l_at);
    }
}

void Click(QAbstractButton* a_pButton)
{
    // A click on a disabled button would be dropped silently and the test would fail later at some
    // unrelated point.
    ASSERT_TRUE(a_pButton->isEnabled()) << a_pButton->objectName().toStdString();
    // Check boxes and radio buttons react only over their indicator and label. In a widget
    // stretched wide the centre can lie beyond both, so the click goes to the indicator at the
    // left. The null point used for other buttons means their centre.
    const bool l_bBox = qobject_cast<QCheckBox*>(a_pButton) != nullptr || qobject_cast<QRadioButton*>(a_pButton) != nullptr;
    QTest::mouseClick(a_pButton, Qt::LeftButton, {}, l_bBox ? QPoint(6, a_pButton->height() / 2) : QPoint());
}

// Goes through key events rather than setText, so that handlers for user edits see each character.
// The old text is selected and deleted first, which also removes a proposed name.
void Type(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, a_sText);
}

// Palette, then the name typed (or the proposal kept), then Finish.
template <class Wizard>
void PaletteNameFinish(Wizard& r_wizard, const char* a_pCategory, const char* a_pName)
{
    // Works only for a wizard whose name page directly follows the palette page, as with doors and
    // placeables.
    ClickNode(r_wizard.tvPaletteSelector, a_pCategory);
    Click(r_wizard.bNext);
    if (a_pName != nullptr) {
        Type(r_wizard.eName, QString::fromLatin1(a_pName));
    }
    Click(r_wizard.bFinish);
}

// ---- The shared steps ----

using BlueprintWizard = ObjectWizardServer;

TEST_F(BlueprintWizard, TheCategoryProposesTheNameAndTheResourceName)
{
    // No category in the palette has the number 255, so the wizard opens without a selection.
    TdlgStoreWizard l_wizard(nullptr, 255);
    l_wizard.show();
    EXPECT_TRUE(l_wizard.tvPaletteSelector->selectedItems().isEmpty()) << "no initial category";
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    // A group keeps Next disabled; a double click only expands it.
    ClickNode(l_wizard.tvPaletteSelector, "Group");
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    // Collapsed again so that the double click acts on a closed group. It must not count as
    // choosing a category and turn the page.
    Node(l_wizard.tvPaletteSelector, "Group")->setExpanded(false);
    ClickNode(l_wizard.tvPaletteSelector, "Group", true);
    EXPECT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.tsPalette);
    ClickNode(l_wizard.tvPaletteSelector, "Traps");
    // The display name keeps its capital and space, while the resource name drops both: "Traps
    // 001" becomes "traps001".
    EXPECT_EQ(l_wizard.eName->text(), QStringLiteral("Traps 001"));
    EXPECT_STREQ(l_wizard.ResRef.GetResRefStr().CStr(), "traps001");
    Click(l_wizard.bNext);
    Type(l_wizard.eName, QStringLiteral("My own"));
    // Back and another category: the proposal replaces the edited name.
    Click(l_wizard.bBack);
    ClickNode(l_wizard.tvPaletteSelector, "Generic");
    Click(l_wizard.bNext);
    EXPECT_EQ(l_wizard.eName->text(), QStringLiteral("Generic 001"));
    Click(l_wizard.bFinish);
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    EXPECT_TRUE(WorkFile("generic001.utm"));
    CQDSStore* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    EXPECT_EQ(l_pStore->LoadFromTemplate(CTavString("generic001"), CTavString()), 1);
    // The tag loses the space but keeps the capital, unlike the file name generic001.
    EXPECT_STREQ(l_pStore->m_sTag.CStr(), "Generic001");
    delete l_pStore;
}

TEST_F(BlueprintWizard, InitialCategorySelectsItsNode)
{
    TdlgPlaceableWizard l_wizard(nullptr, 15);
    l_wizard.show();
    ASSERT_EQ(l_wizard.tvPaletteSelector->selectedItems().size(), 1);
    EXPECT_EQ(l_wizard.tvPaletteSelector->selectedItems().front()->text(0), QStringLiteral("Traps"));
    EXPECT_TRUE(l_wizard.bNext->isEnabled());
}

struct NameCase {
    const char* name;
    const char* category;
    const char* typed;  // null: the proposal is kept
    const char* taken;  // a file already in the work folder, or null
    const char* file;   // the file written
};
// Without this, googletest would print the raw bytes of the struct, which are mere pointer values.
void PrintTo(const NameCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}
class ObjectWizardNames : public ObjectWizardServer, public ::testing::WithParamInterface<NameCase> {};

// The first case types "door" while door.utp exists, so the counter starts and door001.utp is
// written. The last one was offered traps001 while it was free, finds it taken on Finish and moves
// on to traps002.
const NameCase kNameCases[] = {
    {"EditedNameTakenGetsACounter", "Generic", "door", "door.utp", "door001.utp"},
    {"UnusableCategoryGivesBlueprint", "@@@", nullptr, nullptr, "blueprint001.utp"},
    {"ReservedPrefixIsStripped", "Generic", "qd_lamp", nullptr, "lamp.utp"},
    {"ProposalTakenMeanwhileMovesOn", "Traps", nullptr, "traps001.utp", "traps002.utp"},
};

TEST_P(ObjectWizardNames, TheFileWrittenHasAFreeName)
{
    const NameCase& l_case = GetParam();
    TdlgPlaceableWizard l_wizard(nullptr, 255);
    l_wizard.show();
    ClickNode(l_wizard.tvPaletteSelector, l_case.category);
    // The file appears only after the category click has made its proposal. The proposal was
    // therefore right when made, and the name has to be checked again when the wizard writes.
    if (l_case.taken != nullptr) {
        Put(l_case.taken);
    }
    Click(l_wizard.bNext);
    if (l_case.typed != nullptr) {
        Type(l_wizard.eName, QString::fromLatin1(l_case.typed));
    }
    Click(l_wizard.bFinish);
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    EXPECT_TRUE(WorkFile(l_case.file)) << l_case.file;
    std::unique_ptr<TQDPlaceableTemplate> l_pHeld = l_wizard.TakeBlueprint();
    ASSERT_NE(l_pHeld, nullptr);
    CQDSPlaceable l_loaded;
    const std::string l_sName = fs::path(l_case.file).stem().string();
    // The directory is not refreshed by the test here, so the load also shows that a file the
    // wizard wrote can be found by its resource name.
    EXPECT_EQ(l_loaded.LoadFromTemplate(CTavString(l_sName.c_str()), CTavString()), 1);
}

INSTANTIATE_TEST_SUITE_P(BlueprintWizard, ObjectWizardNames, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(BlueprintWizard, TwoWizardsOfOneNameGetConsecutiveCounters)
{
    // The first wizard is finished and destroyed before the second opens, so the second sees
    // traps001.utp as taken.
    for (const char* l_pFile : {"traps001.utp", "traps002.utp"}) {
        TdlgPlaceableWizard l_wizard(nullptr, 255);
        l_wizard.show();
        PaletteNameFinish(l_wizard, "Traps", nullptr);
        EXPECT_TRUE(WorkFile(l_pFile)) << l_pFile;
    }
}

TEST_F(BlueprintWizard, AUsedUpCounterWritesNothingAndStaysOpen)
{
    Put("lamp.utp");
    // Together with the plain name this occupies 1001 names. The format pads to three digits, so
    // the last one is lamp1000.
    for (int i = 1; i <= 1000; ++i) {
        char l_name[32];
        std::snprintf(l_name, sizeof(l_name), "lamp%03d.utp", i);
        // Written directly instead of through Put, so that the directory is refreshed once after
        // the loop and not for each file.
        m_world.m_install.WriteFile(std::string(kWork) + "/" + l_name, "x");
    }
    m_world.m_pResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    const size_t l_nFiles = WorkFiles();
    TdlgPlaceableWizard l_wizard(nullptr, 255);
    l_wizard.show();
    // Queued beforehand, because the message comes up during the Finish click inside the next
    // call.
    m_prompter.Answer(qdv::forms::Answer::kOk);
    PaletteNameFinish(l_wizard, "Generic", "lamp");
    EXPECT_EQ(WorkFiles(), l_nFiles);
    EXPECT_TRUE(l_wizard.isVisible()) << "the wizard stays open";
    EXPECT_EQ(m_prompter.Prompts().size(), 1u) << "the user is told";
}

TEST_F(ObjectWizardServer, PlotModeWritesNoFileAndHandsTheBlueprintOver)
{
    const size_t l_nFiles = WorkFiles();
    TdlgDoorWizard l_door(nullptr, 255);
    l_door.SaveToWorkFolder = false;
    l_door.show();
    PaletteNameFinish(l_door, "Doors", "Gate");
    TdlgPlaceableWizard l_placeable(nullptr, 255);
    l_placeable.SaveToWorkFolder = false;
    l_placeable.show();
    PaletteNameFinish(l_placeable, "Generic", "Gate");
    EXPECT_EQ(WorkFiles(), l_nFiles);
    std::unique_ptr<TQDDoorTemplate> l_pDoor = l_door.TakeBlueprint();
    ASSERT_NE(l_pDoor, nullptr);
    EXPECT_EQ(l_pDoor->GenericType, 2u);
    EXPECT_NE(l_placeable.TakeBlueprint(), nullptr);
    EXPECT_EQ(l_door.TakeBlueprint(), nullptr) << "handed over once";
}

// ---- Each kind, loaded by the server ----

TEST_F(ObjectWizardServer, WaypointIsNamedByItsValidTag)
{
    TdlgWaypointWizard l_wizard(nullptr, 255);
    l_wizard.show();
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    Type(l_wizard.eTag, QStringLiteral("wp gate!"));
    EXPECT_EQ(l_wizard.eTag->text(), QStringLiteral("wpgate")) << "typing keeps the tag valid";
    l_wizard.cbAppearance->setCurrentIndex(1);
    Click(l_wizard.bNext);
    ClickNode(l_wizard.tvPaletteSelector, "Generic");
    // A tag that is not valid keeps Finish from closing.
    {
        // With its signals blocked, the edit keeps the space that typing would have removed. This
        // is how an invalid tag reaches the check made on Finish.
        const QSignalBlocker l_block(l_wizard.eTag);
        l_wizard.eTag->setText(QStringLiteral("wp gate"));
    }
    Click(l_wizard.bFinish);
    EXPECT_TRUE(l_wizard.isVisible());
    Type(l_wizard.eTag, QStringLiteral("@@"));
    {
        const QSignalBlocker l_block(l_wizard.eTag);
        l_wizard.eTag->setText(QStringLiteral("WP_Gate"));
    }
    Click(l_wizard.bFinish);
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    // The file name is the tag in lower case, while the tag stored inside keeps its capitals.
    ASSERT_TRUE(WorkFile("wp_gate.utw"));
    CQDSWaypoint l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("wp_gate"), CTavString()), 1);
    EXPECT_STREQ(l_loaded.m_sTag.CStr(), "WP_Gate");
    EXPECT_EQ(l_loaded.m_bHasMapNote, 0);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(LoadTop("wp_gate.utw", l_gff, l_top));
    int l_bOk = 0;
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "Appearance", &l_bOk, 0), 1);
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "PaletteID", &l_bOk, 0), 3);
}

TEST_F(ObjectWizardServer, DoorHasItsPortraitTypeAndDeathScript)
{
    TdlgDoorWizard l_wizard(nullptr, 255);
    l_wizard.show();
    PaletteNameFinish(l_wizard, "Doors", "Gate");
    ASSERT_TRUE(WorkFile("gate.utd"));
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(LoadTop("gate.utd", l_gff, l_top));
    CQDSDoor l_door;
    // Loaded from the same parsed file that is read field by field below, so both views concern
    // the very bytes the wizard wrote.
    ASSERT_EQ(l_door.LoadDoor(&l_gff, &l_top), 1);
    EXPECT_EQ(l_door.m_nGenericType, 2u);
    EXPECT_STREQ(l_door.m_sScripts[CQDSDoor::SCRIPT_DEATH].CStr(), "qd_door_death");
    int l_bOk = 0;
    EXPECT_EQ(l_gff.ReadFieldWORD(&l_top, "PortraitId", &l_bOk, 0), 558);
}

TEST_F(ObjectWizardServer, EncounterTakesTheChosenCreatures)
{
    TdlgEncounterWizard l_wizard(nullptr, 255);
    l_wizard.show();
    ClickNode(l_wizard.tvPaletteSelector, "Generic");
    Click(l_wizard.bNext);
    EXPECT_FALSE(l_wizard.bNext->isEnabled()) << "an encounter needs a creature";
    // The creature palettes are empty here: the frame's list is filled as its Add would.
    l_wizard.fraCreatureList->tvStandardCreatures->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Rat")}));
    // Gives the hand-made item the resource name that a palette entry would carry. Add copies it
    // into column 3 of the list, and it must come back from the saved encounter.
    SetPaletteBlueprintData(l_wizard.fraCreatureList->tvStandardCreatures->topLevelItem(0), 2027, CResRef("nw_rat"));
    // Add works on the tree's current item, so one has to be set before the click.
    l_wizard.fraCreatureList->tvStandardCreatures->setCurrentItem(l_wizard.fraCreatureList->tvStandardCreatures->topLevelItem(0));
    Click(l_wizard.fraCreatureList->bAddCreature);
    EXPECT_EQ(l_wizard.fraCreatureList->sgCreatureList->rowCount(), 1);
    EXPECT_EQ(l_wizard.fraCreatureList->sgCreatureList->item(0, 3)->text(), QStringLiteral("nw_rat"));
    Click(l_wizard.bNext);
    Type(l_wizard.eName, QStringLiteral("Rats"));
    Click(l_wizard.bFinish);
    ASSERT_TRUE(WorkFile("rats.ute"));
    CQDSEncounter l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CResRef("rats"), nullptr), 1);
    ASSERT_EQ(l_loaded.m_aCreatures.size(), 1u);
    EXPECT_STREQ(l_loaded.m_aCreatures[0].m_cResRef.GetResRefStr().CStr(), "nw_rat");
}

TEST_F(ObjectWizardServer, TrapOfCategoryFifteenIsFourHarder)
{
    TdlgTriggerWizard l_wizard(nullptr, 255);
    l_wizard.show();
    ClickNode(l_wizard.tvPaletteSelector, "Traps");
    Click(l_wizard.bNext);
    EXPECT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.tsName) << "the category fixed the type";
    Type(l_wizard.eName, QStringLiteral("Spikes"));
    Click(l_wizard.bFinish);
    ASSERT_TRUE(WorkFile("spikes.utt"));
    C2DA l_traps(CResRef("traps"));
    ASSERT_EQ(l_traps.Load2DArray(), 1);
    // The base values are read from the table rather than written here, so the test checks only
    // the added 4. A row with a detect value of 20 would have to give 24. Row 3 matches the
    // TrapType checked at the end.
    int32_t l_nDetect = 0;
    int32_t l_nDisarm = 0;
    l_traps.GetINTEntry(3, CTavString("DetectDCMod"), l_nDetect);
    l_traps.GetINTEntry(3, CTavString("DisarmDCMod"), l_nDisarm);
    CQDSTrigger l_loaded;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("spikes")), 1);
    EXPECT_EQ(l_loaded.m_bTrapFlag, 1);
    EXPECT_EQ(l_loaded.m_nTrapDetectDC, l_nDetect + 4);
    EXPECT_EQ(l_loaded.m_nDisarmDC, l_nDisarm + 4);
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(LoadTop("spikes.utt", l_gff, l_top));
    int l_bOk = 0;
    EXPECT_EQ(l_gff.ReadFieldDWORD(&l_top, "Faction", &l_bOk, 0), 1u);
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "TrapType", &l_bOk, 0), 3);
}

TEST_F(ObjectWizardServer, TriggerTypeStepFollowsTheCategory)
{
    // Category 5 fixes the type: the step is passed over going forward and back.
    TdlgTriggerWizard l_fixed(nullptr, 255);
    l_fixed.show();
    ClickNode(l_fixed.tvPaletteSelector, "Transitions");
    Click(l_fixed.bNext);
    EXPECT_EQ(l_fixed.pcSteps->currentWidget(), l_fixed.tsName);
    // Going back must skip the type page as well, otherwise the user would land on a question the
    // category has already answered.
    Click(l_fixed.bBack);
    EXPECT_EQ(l_fixed.pcSteps->currentWidget(), l_fixed.tsPalette);
    EXPECT_EQ(l_fixed.TriggerType, 1);
    // Category 3 asks, and every entry refills the list.
    TdlgTriggerWizard l_open(nullptr, 255);
    l_open.show();
    ClickNode(l_open.tvPaletteSelector, "Generic");
    Click(l_open.bNext);
    ASSERT_EQ(l_open.pcSteps->currentWidget(), l_open.tsType);
    EXPECT_EQ(l_open.lbTriggerType->count(), 3);
    EXPECT_FALSE(l_open.bNext->isEnabled());
    // The third entry has index 2, and that index is what TriggerType holds after Next.
    QTest::mouseClick(l_open.lbTriggerType->viewport(), Qt::LeftButton, {},
                      l_open.lbTriggerType->visualItemRect(l_open.lbTriggerType->item(2)).center());
    Click(l_open.bNext);
    EXPECT_EQ(l_open.TriggerType, 2);
    Click(l_open.bBack);
    ASSERT_EQ(l_open.pcSteps->currentWidget(), l_open.tsType);
    EXPECT_TRUE(l_open.lbTriggerType->selectedItems().isEmpty()) << "the list was refilled";
}

// The wave chooser, answered once it shows: the named waves chosen and OK pressed.
void ChooseWaves(QStringList a_waves, int a_nFilterIndex = 0)
{
    // Has to be called before the click that opens the chooser, because that click does not return
    // until the modal dialog closes. The timer fires inside the dialog's own event loop. The list
    // is captured by value, since this function has long returned by then.
    QTimer::singleShot(0, [a_waves, a_nFilterIndex] {
        auto* l_pChooser = dynamic_cast<TdlgResOpen*>(QApplication::activeModalWidget());
        // If the chooser is not up yet, another timer is set and the check is repeated on a later
        // pass of the event loop.
        if (l_pChooser == nullptr || !l_pChooser->isVisible()) {
            ChooseWaves(a_waves, a_nFilterIndex);
            return;
        }
        // The category's filter row chooses the name filter shown first; none shows every name.
        EXPECT_EQ(l_pChooser->cbResRefFilter->currentIndex(), a_nFilterIndex);
        for (const QString& l_sWave : a_waves) {
            const auto l_found = l_pChooser->lvResources->findItems(l_sWave, Qt::MatchExactly);
            ASSERT_EQ(l_found.size(), 1) << l_sWave.toStdString();
            l_found.front()->setSelected(true);
        }
        l_pChooser->bOKClick();
    });
}

TEST_F(ObjectWizardServer, SoundTimingPositioningAndWaves)
{
    TdlgSoundWizard l_wizard(nullptr, 255);
    l_wizard.show();
    // Passing over the group first checks that a node without a category does no harm to the
    // choice that follows.
    ClickNode(l_wizard.tvPaletteSelector, "Group");
    ClickNode(l_wizard.tvPaletteSelector, "Doors");
    Click(l_wizard.bNext);
    EXPECT_EQ(l_wizard.WaveFilter, 0) << "a category without filter row";
    Click(l_wizard.rbLooping);
    Click(l_wizard.bNext);
    // Random positions are offered for single shots but not for a looping sound.
    EXPECT_FALSE(l_wizard.rbPositionalRandom->isEnabled());
    // A double click on a choice takes it and goes on.
    const QPoint l_box(6, l_wizard.rbPositional->height() / 2);
    QTest::mouseClick(l_wizard.rbPositional, Qt::LeftButton, {}, l_box);
    QTest::mouseDClick(l_wizard.rbPositional, Qt::LeftButton, {}, l_box);
    EXPECT_TRUE(l_wizard.rbPositional->isChecked());
    ASSERT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.tsWaveList);
    ChooseWaves({QStringLiteral("bird")});
    Click(l_wizard.bAddWaves);
    EXPECT_EQ(l_wizard.lbWaves->count(), 1);
    EXPECT_FALSE(l_wizard.bAddWaves->isEnabled()) << "a looping sound has one wave";
    // Remove needs a selected wave, and adding one does not select it. The click on the list entry
    // below enables the button.
    EXPECT_FALSE(l_wizard.bRemoveWave->isEnabled());
    QTest::mouseClick(l_wizard.lbWaves->viewport(), Qt::LeftButton, {},
                      l_wizard.lbWaves->visualItemRect(l_wizard.lbWaves->item(0)).center());
    Click(l_wizard.bRemoveWave);
    EXPECT_TRUE(l_wizard.bAddWaves->isEnabled());
    // Single shots: the waves go, and random positions may be chosen.
    Click(l_wizard.bBack);
    Click(l_wizard.bBack);
    Click(l_wizard.rbSingleShot);
    Click(l_wizard.bNext);
    Click(l_wizard.rbPositionalRandom);
    Click(l_wizard.bNext);
    ChooseWaves({QStringLiteral("bird")});
    Click(l_wizard.bAddWaves);
    Click(l_wizard.rbSingleShot);  // the same timing again still empties the list
    EXPECT_EQ(l_wizard.lbWaves->count(), 0);
    // The wave is added again because the repeated timing click has just cleared the list.
    ChooseWaves({QStringLiteral("bird")});
    Click(l_wizard.bAddWaves);
    Click(l_wizard.bNext);
    Type(l_wizard.eName, QStringLiteral("Birds"));
    Click(l_wizard.bFinish);
    ASSERT_TRUE(WorkFile("birds.uts"));
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(LoadTop("birds.uts", l_gff, l_top));
    CQDSSound l_sound;
    ASSERT_EQ(l_sound.LoadSound(&l_gff, &l_top), 1);
    EXPECT_EQ(l_sound.m_bPositional, 1);
    EXPECT_EQ(l_sound.m_bRandomPosition, 1);
    EXPECT_FLOAT_EQ(l_sound.m_fMinDistance, 0.0f) << "a negative inner radius is stored as 0";
}

TEST_F(ObjectWizardServer, SoundFilterComesFromTheCategoryRow)
{
    TdlgSoundWizard l_wizard(nullptr, 0);
    l_wizard.show();
    // Sets the category directly, since the test palette has no node numbered 0, and calls the
    // lookup without going through the pages. Row 0 of the filter table holds 2 and the result is
    // 3: the stored value is moved up by one, because 0 stands for no filter.
    l_wizard.PaletteID = 0;
    EXPECT_TRUE(l_wizard.LoadCategoryFilter());
    EXPECT_EQ(l_wizard.WaveFilter, 3);
}

}  // namespace objectwizardserver_test
