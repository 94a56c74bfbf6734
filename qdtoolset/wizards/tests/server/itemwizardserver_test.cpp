// The item wizard through its pages on fixture tables: a base item table of a few kinds, the
// "itmwiz" property tables, "itemvalue" budgets and property costs, icons and armour models as
// empty resources. Draws come from the project's generator, seeded by each case; what the wizard
// writes loads in the server's item reader.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "platform/crtrand.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/itempropedit.h"
#include "qdtoolset/itemwizard.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavalias.h"
#include "tavbase/twoda.h"
#include "tavbase/tlktable.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/palettewriter.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace itemwizardserver_test {

namespace fs = std::filesystem;
// The path is relative to the temporary installation. SetUp points the work folder alias at it,
// and WorkFile looks in it for what the wizard wrote.
constexpr const char* kWork = "modules/temp0";

// Base items of the fixture: row, label, model type, item class, property column.
struct BaseRow {
    int row;
    const char* label;
    int modelType;
    const char* itemClass;
    int propColumn;
};
// The cases refer to these rows by number. Row 40 is the one for which SetUp writes no icon, and
// row 16, the only one of model type 3, is given part models instead. 111 is also the last row
// BaseItemTable writes, so a higher row here needs that loop's bound raised.
constexpr BaseRow kBaseRows[] = {
    {0, "sword", 0, "wswrd", 0},  {16, "armour", 3, "armor", 6}, {20, "arrow", 0, "warrow", 5},
    {30, "torch", 0, "itorch", 11}, {40, "broken", 0, "ibroken", 0}, {54, "flask", 0, "iflask", 8},
    {111, "gem", 0, "igem", 11},
};
// A base item's name is talk table entry 600 plus its row. The numbered talk table makes entry n
// read "#n", so row 20 is listed as "#620", the text RunWizard searches for.
constexpr int kNameBase = 600;

// A file that cannot be opened gives an empty string, not an error. BaseItemTable then stops at
// its first at() call with std::out_of_range.
std::string RulesText(const char* a_pName)
{
    std::ifstream l_file(std::string(QDV_SOURCE_DIR) + "/data/rules/" + a_pName, std::ios::binary);
    std::stringstream l_text;
    l_text << l_file.rdbuf();
    return l_text.str();
}

// The rules' base item table with its first row's cells as the pattern of every fixture row.
std::string BaseItemTable()
{
    std::istringstream l_in(RulesText("baseitems.2da"));
    std::string l_sLine;
    std::vector<std::string> l_lines;
    while (std::getline(l_in, l_sLine)) {
        l_lines.push_back(l_sLine);
    }
    std::istringstream l_header(l_lines.at(2));
    std::vector<std::string> l_columns{std::istream_iterator<std::string>(l_header), {}};
    std::istringstream l_first(l_lines.at(3));
    std::vector<std::string> l_cells{std::istream_iterator<std::string>(l_first), {}};
    // A row has one leading cell more than the header. With it gone, cell c belongs to column c,
    // which the replacement loop below relies on.
    l_cells.erase(l_cells.begin());  // the row number
    std::string l_sText = "2DA V2.0\n\n" + l_lines[2] + "\n";
    // Every number from 0 to 111 gets a line, so that a row's position in the table equals its
    // number. Rows that are not in kBaseRows consist of "****" cells, the mark of an empty 2DA
    // entry.
    for (int l_nRow = 0; l_nRow <= 111; ++l_nRow) {
        std::vector<std::string> l_row(l_columns.size(), "****");
        for (const BaseRow& l_base : kBaseRows) {
            if (l_base.row != l_nRow) {
                continue;
            }
            l_row = l_cells;
            // A pattern row shorter than the header is filled up with empty cells, so that the
            // loop can write to any column.
            l_row.resize(l_columns.size(), "****");
            for (size_t c = 0; c < l_columns.size(); ++c) {
                const std::string& l_sColumn = l_columns[c];
                // Only these six columns are replaced; the others keep the value of the shipped
                // first row. For the arrow, row 20, Name becomes 620, ModelType 0, ItemClass
                // warrow and PropColumn 5.
                if (l_sColumn == "label") l_row[c] = l_base.label;
                if (l_sColumn == "Name") l_row[c] = std::to_string(kNameBase + l_base.row);
                if (l_sColumn == "ModelType") l_row[c] = std::to_string(l_base.modelType);
                if (l_sColumn == "ItemClass") l_row[c] = l_base.itemClass;
                if (l_sColumn == "PropColumn") l_row[c] = std::to_string(l_base.propColumn);
                if (l_sColumn == "Stacking") l_row[c] = "1";
            }
        }
        l_sText += std::to_string(l_nRow);
        for (const std::string& l_sCell : l_row) {
            l_sText += " " + l_sCell;
        }
        l_sText += "\n";
    }
    return l_sText;
}

// A property table: (value, prop, subprop) rows.
std::string PropertyTable(const std::vector<std::tuple<int, int, int>>& a_rows)
{
    // The caller chooses value, property and subtype; cost table and cost value are 0 and both
    // parameter cells are empty. The second entry of kBudgetRows, (2, 1, 0), becomes the line "1 2
    // 1 0 0 0 **** ****", whose first number is the row.
    std::string l_sText = "2DA V2.0\n\n   Value Prop SubProp CostTable CostVal ParamTable Param\n";
    int l_nRow = 0;
    for (const auto& [l_nValue, l_nProp, l_nSub] : a_rows) {
        l_sText += std::to_string(l_nRow++) + " " + std::to_string(l_nValue) + " " + std::to_string(l_nProp) + " " +
                   std::to_string(l_nSub) + " 0 0 **** ****\n";
    }
    return l_sText;
}

// Grade rows of the weapon and ammunition tables: 2 holds (1, 0); 1 holds (1, 0) again and (1, 1);
// 8, 7 and 6 hold several of their own.
const std::vector<std::tuple<int, int, int>> kBudgetRows = {
    {0, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 1}, {8, 2, 0}, {8, 2, 1}, {7, 3, 0}, {7, 3, 1}, {6, 4, 0}, {6, 4, 1},
    {5, 5, 0}, {4, 5, 1}, {3, 6, 0},
};

// The constructor fills the installation, SetUp connects the talk table, base items and work
// folder to the toolset's globals, and RunWizard clicks through one wizard and copies out its
// result. The files of one run stay in the work folder until the test ends, so cases with several
// runs give each item a name of its own.
class ItemWizard : public ::testing::Test {
protected:
    // TEST_F needs a default constructor, and for the plain fixture that means the small tables.
    // The class for the shipped data passes false instead.
    ItemWizard() : ItemWizard(true) {}
    // Without the fixture's tables the wizard works on the shipped rules data (data/rules) and its
    // talk table.
    explicit ItemWizard(bool a_bFixtureTables)
        : m_bFixtureTables(a_bFixtureTables),
          m_world([a_bFixtureTables](qdv::test::TempInstall& r_install) {
              // The lambda fills the installation before SetUp opens the talk table and loads the
              // base items from it. It captures the constructor's argument and needs no member of
              // the fixture.
              r_install.MakeDir("override");
              r_install.MakeDir(kWork);
              // On the shipped data only a palette and a talk table are added. The early return
              // keeps the small tables out of the override folder, where they would take the place
              // of the shipped ones.
              if (!a_bFixtureTables) {
                  r_install.WriteFile("override/itempalcus.itp",
                                      qdv::test::BuildPalette({qdv::test::PaletteCategory(4, "Weapons")}));
                  r_install.WriteFile("dialog.tlk", qdv::test::RulesTalkTableBytes());
                  return;
              }
              r_install.WriteFile("override/baseitems.2da", BaseItemTable());
              r_install.WriteFile("override/itmwizmelee.2da", PropertyTable(kBudgetRows));
              r_install.WriteFile("override/itmwizammo.2da", PropertyTable(kBudgetRows));
              r_install.WriteFile("override/itmwizarmor.2da", PropertyTable(kBudgetRows));
              // The flask of level 0 and quality 0 must get (7, 0) alone. The two rows of value 15
              // are there to be left out.
              r_install.WriteFile("override/itmwizpotion.2da", PropertyTable({{0, 7, 0}, {15, 8, 0}, {15, 8, 1}}));
              std::string l_sValues = "2DA V2.0\n\n   MAXSINGLEITEMVALUE\n";
              for (int i = 0; i < 20; ++i) {
                  // Twenty budgets, found by row: 1000 in row 4, 100000 in row 19 and 5000 in the
                  // rest. The highest level and quality are measured against row 19.
                  l_sValues += std::to_string(i) + " " + (i == 19 ? "100000" : i == 4 ? "1000" : "5000") + "\n";
              }
              r_install.WriteFile("override/itemvalue.2da", l_sValues);
              std::string l_sDefs = "2DA V2.0\n\n   Label Cost\n";
              for (int i = 0; i < 70; ++i) {
                  // Properties 1 to 6, the ones kBudgetRows uses, have a cost of 0.5 and so weigh
                  // on the budget. The rest, among them 7 and 8 of the flask and 12 of the gem,
                  // have a cost of 0.0.
                  l_sDefs += std::to_string(i) + " P" + std::to_string(i) + " " + (i >= 1 && i <= 6 ? "0.5" : "0.0") + "\n";
              }
              r_install.WriteFile("override/itempropdef.2da", l_sDefs);
              r_install.WriteFile("override/itempalcus.itp",
                                  qdv::test::BuildPalette({qdv::test::PaletteCategory(4, "Weapons")}));
              // The table must reach past the base item names from 600 on, up to the wizard's own
              // messages such as entry 67122.
              r_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000));
          })
    {
    }
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        // The alias is set before the directory is added, and TearDown takes the two away in the
        // opposite order.
        g_pTavBase->m_pAliases->Add(kWorkFolderAlias, CTavString(m_world.m_install.Path(kWork).c_str()));
        ASSERT_EQ(m_world.m_pResMan->AddResourceDirectory(CTavString(kWorkFolderDirectory)), 1);
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // From here on globals point at members of this fixture: the talk table and, two lines on,
        // the base items. TearDown has to clear both before the members are destroyed.
        g_pTlkTable = &m_talk;
        m_baseItems.Load();
        SetToolsetBaseItems(&m_baseItems);
        // An icon for every part of the kinds that have them (number 1, so that the search steps),
        // the broken one excepted; armour models from 4, its robe from 0.
        if (!m_bFixtureTables) {
            // The longsword's three icons of part 0, as the demo's pictures name them.
            const CQDBaseItem* l_pSword = m_baseItems.GetBaseItem(0);
            ASSERT_NE(l_pSword, nullptr);
            // The icon names are asked from the base item, so they follow its item class. One byte
            // is enough as content, since the wizard has to find the resource and not draw it.
            for (uint8_t l_nPart = 0; l_nPart < 3; ++l_nPart) {
                CResRef l_cIcon;
                l_pSword->GetIconResRef(l_cIcon, l_nPart, 0, 'm');
                m_world.m_install.WriteFile("override/" + std::string(l_cIcon.GetResRefStr().CStr()) + ".tga", "x");
            }
        }
        for (const BaseRow& l_row : kBaseRows) {
            // The rows of kBaseRows mean nothing in the shipped base item table, so the loop ends
            // at once there.
            if (!m_bFixtureTables) {
                break;
            }
            const CQDBaseItem* l_pBase = m_baseItems.GetBaseItem(l_row.row);
            ASSERT_NE(l_pBase, nullptr) << l_row.label;
            if (l_row.row != 40 && l_row.modelType == 0) {
                CResRef l_cIcon;
                // The icon has number 1 and there is none with number 0. A wizard that took its
                // starting number without looking would give part 0, and the expected part list
                // {1} would show it.
                l_pBase->GetIconResRef(l_cIcon, 0, 1, 'm');
                m_world.m_install.WriteFile("override/" + std::string(l_cIcon.GetResRefStr().CStr()) + ".tga", "x");
            }
        }
        C2DA l_parts(CResRef("CAPART"));
        ASSERT_EQ(l_parts.Load2DArray(), 1);
        for (int i = 0; i < kArmorPartCount; ++i) {
            CTavString l_sModel;
            l_parts.GetCTavStringEntry(i, CTavString("MDLNAME"), l_sModel);
            char l_name[40];
            // The part number has three digits: the names end in 004, and in 000 for index 18. The
            // file is written in lower case, whatever case the table's MDLNAME has.
            std::snprintf(l_name, sizeof(l_name), "pmh0_%s%03d.mdl", l_sModel.CStr(), i == 18 ? 0 : 4);
            m_world.m_install.WriteFile(std::string("override/") + CTavString(l_name).LowerCase().CStr(), "x");
            if (i == 18) {
                m_robe = l_name;
            }
        }
        // This comes after the last file is written: icons and models added to the folder later
        // would not be known to the resource manager without another update.
        m_world.m_pResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
    }
    void TearDown() override
    {
        // The globals are cleared first, while the tables they point at still exist, and the
        // world's objects are dropped last.
        SetToolsetBaseItems(nullptr);
        g_pTlkTable = nullptr;
        m_world.m_pResMan->RemoveResourceDirectory(CTavString(kWorkFolderDirectory));
        g_pTavBase->m_pAliases->Remove(kWorkFolderAlias);
        m_world.DropObjects();
    }

    // The wizard driven through its pages; level and quality -1 leave the item plain.
    struct Run {
        // The defaults remain when the wizard ends without a blueprint: identified stays -1, which
        // differs from both the 0 of a magic item and the 1 of a plain one, and the lists stay
        // empty.
        int result = 0;
        // Pairs of property and subtype in the item's own order, so comparing two runs also
        // compares the order of the draws.
        std::vector<std::pair<int, int>> properties;
        int cost = 0;
        // The cost worked out anew from the finished item, to be compared with the cost stored in
        // it.
        int calculated = 0;
        int identified = -1;
        std::string resref;
        std::vector<int> parts;
        bool magicalEnabled = true;
        bool magicalTicked = false;
    };
    // Goes through base item, name and quality, palette and finish with real mouse and key events.
    // With a level of 0 or more the quality must be a valid index too, as it picks a radio button
    // directly. The checks inside are EXPECTs, so a failed page does not end the run and the
    // caller still gets a result.
    Run RunWizard(int a_nBaseItem, const char* a_pName, int a_nLevel, int a_nQuality, uint32_t a_nSeed,
                  const QString& a_sBaseName = QString())
    {
        Run l_run;
        TdlgItemWizard l_wizard(nullptr, 255);
        l_wizard.show();
        QTreeWidget* l_pTree = l_wizard.Chooser->tvDisplay;
        const QString l_sText = a_sBaseName.isEmpty() ? QStringLiteral("#%1").arg(kNameBase + a_nBaseItem) : a_sBaseName;
        // The iterator also visits nested entries. A click reaches an entry only where it is
        // visible in the tree, so the check after the loop makes sure the right one became
        // current.
        for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
            if ((*l_it)->text(0) == l_sText) {
                QTest::mouseClick(l_pTree->viewport(), Qt::LeftButton, {}, l_pTree->visualItemRect(*l_it).center());
            }
        }
        EXPECT_EQ(l_pTree->currentItem() != nullptr ? l_pTree->currentItem()->text(0) : QString(), l_sText);
        QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
        // Both flags are read before the box is touched, so they show what the page chose for the
        // base item: disabled and ticked for the flask, disabled and not ticked for the gem's
        // property column.
        l_run.magicalEnabled = l_wizard.xbMagical->isEnabled();
        l_run.magicalTicked = l_wizard.xbMagical->isChecked();
        // The page may already hold a name, so it is selected and deleted before the new one is
        // typed.
        l_wizard.eName->selectAll();
        QTest::keyClick(l_wizard.eName, Qt::Key_Backspace);
        QTest::keyClicks(l_wizard.eName, QString::fromLatin1(a_pName));
        // A click on a box that is already ticked would untick it, and a disabled box takes no
        // click. The flask meets both conditions and goes straight on to level and quality.
        if (a_nLevel >= 0 && !l_wizard.xbMagical->isChecked() && l_wizard.xbMagical->isEnabled()) {
            // The click lands near the left edge, on the box itself. The centre of a wide check
            // box can lie beyond its text, where Qt ignores the click.
            QTest::mouseClick(l_wizard.xbMagical, Qt::LeftButton, {}, QPoint(6, l_wizard.xbMagical->height() / 2));
        }
        if (a_nLevel >= 0) {
            QTest::mouseClick(l_wizard.rbLevel[a_nLevel], Qt::LeftButton, {}, QPoint(6, 8));
            QTest::mouseClick(l_wizard.rbQuality[a_nQuality], Qt::LeftButton, {}, QPoint(6, 8));
        }
        QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
        QTreeWidget* l_pPalette = l_wizard.tvPaletteSelector;
        EXPECT_EQ(l_pPalette->topLevelItemCount(), 1);
        // The EXPECT above does not stop the run, so an empty palette has to be kept from passing
        // a null item to visualItemRect.
        if (l_pPalette->topLevelItemCount() > 0) {
            QTest::mouseClick(l_pPalette->viewport(), Qt::LeftButton, {},
                              l_pPalette->visualItemRect(l_pPalette->topLevelItem(0)).center());
        }
        QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
        EXPECT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.tsFinish);
        // Seeding comes right before Finish, so numbers drawn while the pages were shown cannot
        // shift the result; the properties then depend on the choices and the seed.
        qdv::CrtSrand(a_nSeed);
        QTest::mouseClick(l_wizard.bFinish, Qt::LeftButton);
        l_run.result = l_wizard.result();
        if (TQDItemTemplate* l_pItem = l_wizard.Blueprint()) {
            for (const auto& l_pProperty : l_pItem->m_lProperties) {
                l_run.properties.emplace_back(l_pProperty->PropertyName, l_pProperty->Subtype);
            }
            l_run.cost = l_pItem->Cost;
            l_run.calculated = l_pItem->CalculateCost();
            l_run.identified = l_pItem->Identified;
            l_run.resref = l_wizard.ResRef.GetResRefStr().CStr();
            // The item tells how many parts it has: one for the sword, kArmorPartCount for armour.
            for (int32_t i = 0; i < l_pItem->m_nPartCount; ++i) {
                l_run.parts.push_back(l_pItem->m_pParts[i]);
            }
            EXPECT_EQ(l_pItem->m_nPaletteID, 4u);
        }
        return l_run;
    }
    // Looks at the disk and not at the resource manager, so no update of the directory is needed
    // first.
    bool WorkFile(const std::string& a_sName) const
    {
        return fs::exists(m_world.m_install.Path(std::string(kWork) + "/" + a_sName));
    }

    bool m_bFixtureTables;
    // Declared before the talk table and the base items, so it is destroyed after them.
    qdv::test::FuzzServerWorld m_world;
    qdv::test::ScriptedPrompter m_prompter;
    CTlkTable m_talk;
    CQDBaseItemArray m_baseItems;
    std::string m_robe;
};

// Sixteen grades are run twice with seed 7, under names ending in "a" and "b". The counter makes
// sure that at least one grade has properties, as two empty lists would also be equal.
TEST_F(ItemWizard, EveryLevelAndQualityGivesTheSamePropertiesRunAfterRun)
{
    int l_nCounter = 0;
    for (int l_nLevel = 0; l_nLevel < 4; ++l_nLevel) {
        for (int l_nQuality = 0; l_nQuality < 4; ++l_nQuality) {
            const std::string l_sName = "Blade" + std::to_string(l_nLevel) + std::to_string(l_nQuality);
            const Run l_first = RunWizard(0, (l_sName + "a").c_str(), l_nLevel, l_nQuality, 7u);
            const Run l_second = RunWizard(0, (l_sName + "b").c_str(), l_nLevel, l_nQuality, 7u);
            EXPECT_EQ(l_first.result, QDialog::Accepted);
            EXPECT_EQ(l_first.properties, l_second.properties) << l_nLevel << "/" << l_nQuality;
            EXPECT_EQ(l_first.cost, l_first.calculated) << "the cost is the item's own";
            EXPECT_EQ(l_first.identified, 0);
            l_nCounter += l_first.properties.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(l_nCounter, 0) << "some grades have properties";
}

TEST_F(ItemWizard, GradesListsAndBudgets)
{
    for (uint32_t l_nSeed : {1u, 2u, 3u, 4u}) {
        const std::string l_sSeed = std::to_string(l_nSeed);
        // Level 0, quality 0: grade 0, one property at most (the lists below it are empty).
        const Run l_low = RunWizard(0, ("Low" + l_sSeed).c_str(), 0, 0, l_nSeed);
        // Value 0 has the single row (1, 0), so the outcome is exact for each of the four seeds.
        EXPECT_EQ(l_low.properties, (std::vector<std::pair<int, int>>{{1, 0}})) << l_nSeed;
        // Level 3, quality 3: grade 8 and the whole budget of row 19.
        const Run l_high = RunWizard(0, ("High" + l_sSeed).c_str(), 3, 3, l_nSeed);
        ASSERT_FALSE(l_high.properties.empty());
        // Both rows of value 8 have property 2, with subtype 0 or 1. The draw may pick either, so
        // only the property is compared.
        EXPECT_EQ(l_high.properties[0].first, 2) << "list A holds grade 8";
        EXPECT_LE(l_high.cost, 100000 + 1000);
        EXPECT_LE(l_high.properties.size(), 5u);
        // Level 1, quality 0 (grade 2): the weapon's second (1, 0) is blocked, its (1, 1) is not;
        // ammunition blocks every second property 1.
        const Run l_weapon = RunWizard(0, ("Mid" + l_sSeed).c_str(), 1, 0, l_nSeed);
        // Value 2 gives (1, 0). Of the two rows of value 1, (1, 0) is already on the item and (1,
        // 1) is left, and value 0 offers (1, 0) once more. That leaves exactly two properties,
        // whatever the seed.
        EXPECT_EQ(l_weapon.properties, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}})) << l_nSeed;
        const Run l_ammo = RunWizard(20, ("Shaft" + l_sSeed).c_str(), 1, 0, l_nSeed);
        EXPECT_EQ(l_ammo.properties, (std::vector<std::pair<int, int>>{{1, 0}})) << l_nSeed;
    }
}

TEST_F(ItemWizard, PlainItemsAndTheFixedMagic)
{
    const Run l_sword = RunWizard(0, "Plain", -1, -1, 1u);
    EXPECT_EQ(l_sword.identified, 1);
    EXPECT_TRUE(l_sword.properties.empty());
    EXPECT_TRUE(l_sword.magicalEnabled);
    const Run l_gem = RunWizard(111, "Gem", -1, -1, 1u);
    // The gem gets this property although no magic was asked for, and its table is not among those
    // the fixture writes.
    EXPECT_EQ(l_gem.properties, (std::vector<std::pair<int, int>>{{12, 37}}));
    EXPECT_FALSE(l_gem.magicalEnabled) << "property column 11 cannot be magical";
    const Run l_torch = RunWizard(30, "Torch", -1, -1, 1u);
    EXPECT_FALSE(l_torch.magicalEnabled);
    EXPECT_FALSE(l_torch.magicalTicked);
    const Run l_flask = RunWizard(54, "Flask", 0, 0, 1u);
    EXPECT_FALSE(l_flask.magicalEnabled) << "base item 54 is always magical";
    EXPECT_TRUE(l_flask.magicalTicked);
    EXPECT_EQ(l_flask.properties, (std::vector<std::pair<int, int>>{{7, 0}}));
}

TEST_F(ItemWizard, NamesPartsAndTheServer)
{
    const Run l_bang = RunWizard(0, "Sword!", -1, -1, 1u);
    // A name with a character that does not fit a resource name gives a numbered one, while the
    // space in "Long Sword" is just left out.
    EXPECT_EQ(l_bang.resref, "item001");
    const Run l_sword = RunWizard(0, "Long Sword", 1, 1, 5u);
    EXPECT_EQ(l_sword.resref, "longsword");
    EXPECT_EQ(l_sword.parts, std::vector<int>{1}) << "searched up from 0";
    ASSERT_TRUE(WorkFile("longsword.uti"));
    CQDSItem l_loaded(QD_OBJECT_INVALID);
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("longsword"), CTavString()), 1);
    EXPECT_EQ(l_loaded.m_nBaseItem, 0);
    const Run l_armour = RunWizard(16, "Mail", -1, -1, 1u);
    ASSERT_EQ(l_armour.parts.size(), static_cast<size_t>(kArmorPartCount));
    for (int i = 0; i < kArmorPartCount; ++i) {
        // These are the numbers SetUp gave the models: 4 for the parts, found by searching
        // upwards, and 0 for index 18, which may stay at its start.
        EXPECT_EQ(l_armour.parts[static_cast<size_t>(i)], i == 18 ? 0 : 4) << "part " << i;
    }
    // A kind without any icon: the message, and the wizard cancels without a file.
    m_prompter.Answer(qdv::forms::Answer::kOk);
    // The answer is queued before the run, because the message comes up while Finish is being
    // clicked. The pages before it pass as for any other kind.
    const Run l_broken = RunWizard(40, "Broken", -1, -1, 1u);
    EXPECT_EQ(l_broken.result, QDialog::Rejected);
    // The prompter counts from the start of the test, so a single prompt also shows that the three
    // runs before this one asked nothing.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67122"));
    EXPECT_FALSE(WorkFile("broken.uti"));
}

TEST_F(ItemWizard, ADoubleClickedBaseItemGoesOnAndTheListStays)
{
    TdlgItemWizard l_wizard(nullptr, 255);
    l_wizard.show();
    QTreeWidget* l_pTree = l_wizard.Chooser->tvDisplay;
    ASSERT_GT(l_pTree->topLevelItemCount(), 0);
    const QPoint l_at = l_pTree->visualItemRect(l_pTree->topLevelItem(0)).center();
    QTest::mouseClick(l_pTree->viewport(), Qt::LeftButton, {}, l_at);
    // The choice list also serves as a dialog of its own, so a double click could close it. Here
    // it has to act as Next and lead to the quality page.
    QTest::mouseDClick(l_pTree->viewport(), Qt::LeftButton, {}, l_at);
    EXPECT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.tsQuality);
    // The list's page must be the current one again before visibility says anything, as a widget
    // on a hidden page is never visible.
    QTest::mouseClick(l_wizard.bBack, Qt::LeftButton);
    EXPECT_TRUE(l_wizard.Chooser->isVisible()) << "the embedded list does not close itself";
}

// The wizard on the shipped rules data: a magic longsword of the highest level and quality takes
// its properties from "itmwizmelee" within the budget of "itemvalue", and its blueprint loads in
// the server with them.
class ItemWizardOnTheRulesData : public ItemWizard {
protected:
    // SetUp then writes the three icons of the sword and the armour models, and skips the loop
    // over kBaseRows.
    ItemWizardOnTheRulesData() : ItemWizard(false) {}
};

TEST_F(ItemWizardOnTheRulesData, AMagicLongswordTakesItsPropertiesFromTheShippedWizardTable)
{
    C2DA l_melee{CResRef("itmwizmelee")};
    ASSERT_EQ(l_melee.Load2DArray(), 1);
    std::set<std::pair<int, int>> l_offered;
    // Collects each pair the shipped table offers, so the check holds for any draw and needs no
    // fixed list of properties.
    for (int32_t r = 0; r < l_melee.m_nNumRows; ++r) {
        int32_t l_nProp = -1;
        int32_t l_nSub = 0;
        l_melee.GetINTEntry(r, CTavString("Prop"), l_nProp);
        // A row without a subtype gives a property without one.
        if (l_melee.GetINTEntry(r, CTavString("SubProp"), l_nSub) == 0) {
            // 0xFFFF is the subtype an item property carries when it has none, so the pair can be
            // compared with what the wizard stored.
            l_nSub = 0xFFFF;
        }
        l_offered.emplace(l_nProp, l_nSub);
    }
    const Run l_run = RunWizard(0, "Bright Edge", 3, 3, 7, QStringLiteral("Longsword"));
    EXPECT_EQ(l_run.result, 1);
    ASSERT_FALSE(l_run.properties.empty());
    for (const auto& l_property : l_run.properties) {
        EXPECT_EQ(l_offered.count(l_property), 1u) << l_property.first << " " << l_property.second;
    }
    EXPECT_GT(l_run.calculated, 0);
    ASSERT_TRUE(WorkFile(l_run.resref + ".uti")) << l_run.resref;
    CQDSItem l_item(QD_OBJECT_INVALID);
    ASSERT_EQ(l_item.LoadFromTemplate(CTavString(l_run.resref.c_str()), CTavString()), 1);
    // The server sorts properties by kind; equal counts show that none was lost or put among the
    // others.
    EXPECT_EQ(static_cast<size_t>(l_item.GetPassivePropertyCount()), l_run.properties.size());
}

// The item sheet on the shipped rules data: a new longsword blueprint takes "Enhancement bonus"
// from the property list, its property editor sets the cost value "+2", OK saves it, and the saved
// blueprint reads back with the property (type 6, cost table 2, cost value 2), in the editor and in
// the server.
TEST_F(ItemWizardOnTheRulesData, TheItemSheetAddsAnEnhancementOfPlusTwoThroughItsPropertyList)
{
    const CTavString l_sFolder((m_world.m_install.Path(kWork) + "/").c_str());
    TdlgItemEdit l_sheet(nullptr, true, nullptr, nullptr);
    l_sheet.SetInstanceMode(false);
    l_sheet.SetFolder(l_sFolder);
    l_sheet.InitNewBlueprint(0);
    l_sheet.FormShow();
    l_sheet.SetPaletteCategory(4);
    // The search goes through nested entries as well. Exactly one hit is required before front()
    // is used and the property added.
    const QList<QTreeWidgetItem*> l_found =
        l_sheet.tvMaster->findItems(QStringLiteral("Enhancement bonus"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(l_found.size(), 1);
    l_sheet.tvMaster->setCurrentItem(l_found.front());
    QTest::mouseClick(l_sheet.bAdd, Qt::LeftButton);
    ASSERT_EQ(l_sheet.tvAssigned->topLevelItemCount(), 1);
    l_sheet.tvAssigned->setCurrentItem(l_sheet.tvAssigned->topLevelItem(0));
    bool l_bChosen = false;
    // The answer must be in place before Edit is clicked: the editor is modal, and the click
    // returns only once it has closed.
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        auto* l_pEdit = dynamic_cast<TdlgPropEdit*>(a_pDialog);
        if (l_pEdit == nullptr) {
            // The cast gives both return statements the type int, which the lambda's deduced
            // return type requires.
            return int(QDialog::Rejected);
        }
        const QList<QTreeWidgetItem*> l_values = l_pEdit->tvCostParam->findItems(QStringLiteral("+2"), Qt::MatchExactly);
        if (l_values.size() == 1) {
            l_pEdit->tvCostParam->setCurrentItem(l_values.front());
            QTest::mouseClick(l_pEdit->bCostSelect, Qt::LeftButton);
            l_bChosen = true;
        }
        // OK is pressed even when "+2" was not found, so the editor closes and the failure shows
        // in l_bChosen.
        QTest::mouseClick(l_pEdit->bOK, Qt::LeftButton);
        return l_pEdit->result();
    });
    QTest::mouseClick(l_sheet.bEdit, Qt::LeftButton);
    EXPECT_TRUE(l_bChosen) << "the cost values offer +2";
    QTest::mouseClick(l_sheet.bOK, Qt::LeftButton);
    EXPECT_EQ(l_sheet.result(), QDialog::Accepted);
    ASSERT_NE(l_sheet.SavedBlueprint(), nullptr);
    const CResRef l_cName = l_sheet.BlueprintResRef;
    // The sheet has written a new file, which the resource manager must learn of before the two
    // loads by name below.
    m_world.m_pResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    TQDItemTemplate l_read;
    ASSERT_EQ(l_read.Load(l_cName.GetResRefStr(), TdlgItemEdit::kItemResType), 1);
    ASSERT_EQ(l_read.m_lProperties.size(), 1u);
    EXPECT_EQ(l_read.m_lProperties[0]->PropertyName, 6);
    EXPECT_EQ(l_read.m_lProperties[0]->CostTable, 2);
    EXPECT_EQ(l_read.m_lProperties[0]->CostValue, 2);
    CQDSItem l_item(QD_OBJECT_INVALID);
    ASSERT_EQ(l_item.LoadFromTemplate(l_cName.GetResRefStr(), CTavString()), 1);
    ASSERT_EQ(l_item.GetPassivePropertyCount(), 1);
    EXPECT_EQ(l_item.GetPassiveProperty(0)->m_nCostValue, 2);
}

}  // namespace itemwizardserver_test
