// The creature's looks from a character file and the armour blueprint it names, its name line,
// portrait, the area id that the party bar may hold for it, its loop sound and its injured flags.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientgui/panelpartybar.h"
#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"
#include "sound/tavsoundsource.h"
#include "tavbase/resgff.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"

namespace qdccreature_charfile_test {

// The object id that the fixture gives the creature and that the party bar later uses for the same
// member. Both must match, or the bar would know nothing about this creature.
constexpr uint32_t kCreature = 0x80000210u;

// Fills a struct of a file being written.
using StructWriter = std::function<void(CResGFF&, const CResGFFStructRef&)>;

// One entry of the item list. The struct id tells the reader which slot the item is worn in (2 is
// the chest in these tests), so it is passed to AddListElement and not written as a field.
struct Element {
    uint32_t m_nStructId;
    StructWriter m_write;
};

// The bytes of a GFF of the type whose top struct the writer fills and whose "Equip_ItemList" holds
// the elements (no list without elements).
std::vector<uint8_t> WriteGff(const char* a_pType, const StructWriter& a_top, const std::vector<Element>& a_elements)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    // This call fills l_root, so it has to come before the writer runs. The checks here are EXPECT
    // and not ASSERT because the function returns a value, and a fatal assertion needs a void
    // function.
    EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString(a_pType), CTavString("V3.2")), 1);
    a_top(l_gff, l_root);
    // Without elements the label is left out altogether, so an empty vector tests a file that has
    // no item list, not one with an empty list.
    if (!a_elements.empty()) {
        CResGFFListRef l_list;
        EXPECT_EQ(l_gff.AddList(&l_list, &l_root, "Equip_ItemList"), 1);
        for (const Element& r_element : a_elements) {
            CResGFFStructRef l_struct;
            EXPECT_EQ(l_gff.AddListElement(&l_struct, &l_list, r_element.m_nStructId), 1);
            r_element.m_write(l_gff, l_struct);
        }
    }
    std::vector<uint8_t> l_bytes;
    EXPECT_EQ(l_gff.SaveToBuffer(l_bytes), 1);
    return l_bytes;
}

// Armour fields as an element or a blueprint carries them: torso, robe and right foot, cloth 1.
StructWriter Armor(uint8_t a_nTorso, uint8_t a_nRobe, uint8_t a_nFoot, uint8_t a_nCloth)
{
    // The captures are copies, because the writer runs after Armor has returned and its parameters
    // are gone.
    return [=](CResGFF& r_gff, const CResGFFStructRef& a_struct) {
        r_gff.WriteFieldBYTE(&a_struct, a_nTorso, "ArmorPart_Torso");
        r_gff.WriteFieldBYTE(&a_struct, a_nRobe, "ArmorPart_Robe");
        r_gff.WriteFieldBYTE(&a_struct, a_nFoot, "ArmorPart_RFoot");
        r_gff.WriteFieldBYTE(&a_struct, a_nCloth, "Cloth1Color");
    };
}

StructWriter Blueprint(const char* a_pName, const StructWriter& a_armor)
{
    // Only the pointer a_pName is copied, so its text must outlive the writer; the callers pass
    // literals. The name and the armour fields go into the same struct, which lets a test tell
    // whether the blueprint or the element's own fields were used.
    return [=](CResGFF& r_gff, const CResGFFStructRef& a_struct) {
        r_gff.WriteFieldCResRef(&a_struct, CResRef(a_pName), "EquippedRes");
        a_armor(r_gff, a_struct);
    };
}

// A real lambda that writes nothing. An empty std::function would throw when WriteGff calls it.
const StructWriter kNoFields = [](CResGFF&, const CResGFFStructRef&) {};

// Gives the tests a creature, a resource manager that looks in a temporary override directory, a
// GUI and a log file. A test builds a GFF in memory with WriteGff, passes it through Read and then
// checks Looks().
class CharacterFileTest : public qdv::test::ClientWorldTest {
protected:
    void SetUp() override
    {
        // The aliases come first because the resource directory below is named by one of them,
        // "OVERRIDE:".
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ASSERT_TRUE(m_install.MakeDir("override"));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        // The global pointer only borrows the manager, which m_pResMan owns. TearDown has to clear
        // it before the manager is freed.
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        In().m_pGuiInGame = &m_gui;
        // The creature is made last, when the resource manager and the GUI it may reach through
        // the globals are in place.
        m_pCreature = Make<CQDCCreature>(kCreature);
    }
    void TearDown() override
    {
        // The order matters: the objects go first while the GUI and the resource manager still
        // exist, then the borrowed pointers are cleared, and the manager is freed last.
        // m_pCreature must not be used after this line.
        m_objects.clear();
        In().m_pGuiInGame = nullptr;
        g_pTavResMan = nullptr;
        m_pResMan.reset();
    }

    // The creature reads the file as the character list hands it over.
    void Read(const std::vector<uint8_t>& a_bytes)
    {
        // The GFF and the struct reference are local and gone when Read returns, so the checks in
        // the tests see what the creature has taken over for itself.
        CResGFF l_gff;
        CResGFFStructRef l_top;
        // A failing ASSERT leaves Read but not the test that called it. The test then goes on with
        // unchanged looks, so the first failure reported is the one to look at.
        ASSERT_EQ(l_gff.LoadFromMemory(a_bytes.data(), static_cast<uint32_t>(a_bytes.size())), 1);
        ASSERT_EQ(l_gff.GetTopLevelStruct(&l_top), 1);
        EXPECT_EQ(m_pCreature->ReadAppearanceFromFile(&l_gff, &l_top), 1);
    }
    void WriteBlueprint(const std::string& a_sName, const StructWriter& a_top)
    {
        const std::vector<uint8_t> l_bytes = WriteGff("UTI ", a_top, {});
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sName + ".uti", std::string(l_bytes.begin(), l_bytes.end())));
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    std::string Log()
    {
        // Lines may still sit in the log's buffer, so they are flushed before the file is read.
        // The file's name begins with the "test" given to OpenLogFiles in SetUp.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // A reference to the live looks and not a snapshot. A test that compares before and after must
    // make its own copy.
    const CQDCAppearanceData& Looks() const { return m_pCreature->m_appearance; }

    // Members are destroyed in reverse order, so the temporary install, declared first, outlives
    // the resource manager that reads from it.
    qdv::test::TempInstall m_install;
    std::unique_ptr<CTavResMan> m_pResMan;
    CQDGuiInGame m_gui;
    CQDCCreature* m_pCreature = nullptr;
};

// ---- The character file's labels ----

TEST_F(CharacterFileTest, TheTopStructsLabelsGiveTheLooksAndMissingOnesKeepThem)
{
    // Hair 9 and neck 4 are set beforehand and must survive: the file has no neck label, and its
    // hair field has the wrong type.
    m_pCreature->m_appearance.m_nHairColor = 9;
    m_pCreature->m_appearance.m_anBodyParts[CQDCAppearanceData::kPartNeck] = 4;
    Read(WriteGff("BIC ",
                  [](CResGFF& r_gff, const CResGFFStructRef& a_top) {
                      // The numbers written here all differ, so a label read into the wrong member
                      // shows up as a wrong value.
                      r_gff.WriteFieldBYTE(&a_top, 3, "Color_Skin");
                      r_gff.WriteFieldBYTE(&a_top, 5, "Color_Tattoo2");
                      r_gff.WriteFieldINT(&a_top, 2, "Phenotype");
                      r_gff.WriteFieldWORD(&a_top, 6, "Appearance_Type");
                      r_gff.WriteFieldBYTE(&a_top, 7, "Appearance_Head");
                      r_gff.WriteFieldBYTE(&a_top, 11, "BodyPart_LShoul");
                      r_gff.WriteFieldBYTE(&a_top, 12, "BodyPart_RShin");
                      r_gff.WriteFieldBYTE(&a_top, 13, "ArmorPart_RFoot");
                      // A mistyped field is not read.
                      r_gff.WriteFieldWORD(&a_top, 8, "Color_Hair");
                  },
                  {}));
    EXPECT_EQ(Looks().m_nSkinColor, 3);
    EXPECT_EQ(Looks().m_nTattooColor2, 5);
    EXPECT_EQ(Looks().m_nPhenotype, 2);
    EXPECT_EQ(Looks().m_nAppearanceType, 6);
    // The creature keeps a copy of the appearance type outside its looks, and reading the file
    // must update both.
    EXPECT_EQ(m_pCreature->m_nAppearanceType, 6);
    EXPECT_EQ(Looks().m_nHead, 7);
    EXPECT_EQ(Looks().m_anBodyParts[CQDCAppearanceData::kPartLeftShoulder], 11);
    EXPECT_EQ(Looks().m_anBodyParts[CQDCAppearanceData::kPartRightShin], 12);
    // The right foot's body number is stored under the armour label of the top struct.
    EXPECT_EQ(Looks().m_anBodyParts[CQDCAppearanceData::kPartRightFoot], 13);
    EXPECT_EQ(Looks().m_nHairColor, 9);
    EXPECT_EQ(Looks().m_anBodyParts[CQDCAppearanceData::kPartNeck], 4);
    // The top struct does carry an ArmorPart label, but that alone must not count as wearing
    // armour.
    EXPECT_EQ(Looks().m_bArmor, 0u) << "no equipped items";
}

// One case serves both wings and tail: the same numbers are written under both pairs of labels,
// and both must end with m_nExpected.
struct NewOrOldCase {
    const char* m_pName;
    int m_nOld;  // -1: not written
    int m_nNew;
    uint32_t m_nExpected;
};
// GoogleTest finds this overload by the type's namespace and prints the case's name in its
// messages in place of the raw bytes.
void PrintTo(const NewOrOldCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class WingsAndTail : public CharacterFileTest, public ::testing::WithParamInterface<NewOrOldCase> {};

TEST_P(WingsAndTail, TheNewLabelWinsOverTheOldByte)
{
    const NewOrOldCase& r_case = GetParam();
    // The starting value 5 is written by none of the cases, so a result of 5 means that nothing
    // was read.
    m_pCreature->m_appearance.m_nWings = 5;
    m_pCreature->m_appearance.m_nTail = 5;
    Read(WriteGff(
        "BIC ",
        [&r_case](CResGFF& r_gff, const CResGFFStructRef& a_top) {
            // The writer holds r_case by reference, which works because WriteGff calls it before
            // returning.
            for (const auto& [l_pOld, l_pNew] : {std::pair{"Wings", "Wings_New"}, std::pair{"Tail", "Tail_New"}}) {
                if (r_case.m_nOld >= 0) {
                    r_gff.WriteFieldBYTE(&a_top, static_cast<uint8_t>(r_case.m_nOld), l_pOld);
                }
                if (r_case.m_nNew >= 0) {
                    // The new label is a DWORD. The value 300 would not fit the old byte, so the
                    // case "Both" also shows that the full width is read.
                    r_gff.WriteFieldDWORD(&a_top, static_cast<uint32_t>(r_case.m_nNew), l_pNew);
                }
            }
        },
        {}));
    EXPECT_EQ(Looks().m_nWings, r_case.m_nExpected);
    EXPECT_EQ(Looks().m_nTail, r_case.m_nExpected);
}

// "NewOnly" writes 0 and expects 0, so a zero counts as a value and not as a missing field.
// "Neither" expects the starting 5.
INSTANTIATE_TEST_SUITE_P(Labels, WingsAndTail,
                         ::testing::Values(NewOrOldCase{"OldByteOnly", 3, -1, 3}, NewOrOldCase{"Both", 3, 300, 300},
                                           NewOrOldCase{"NewOnly", -1, 0, 0}, NewOrOldCase{"Neither", -1, -1, 5}),
                         [](const ::testing::TestParamInfo<NewOrOldCase>& a_info) { return a_info.param.m_pName; });

// ---- The worn armour ----

TEST_F(CharacterFileTest, TheChestElementDescribesTheArmourAndOtherSlotsAreIgnored)
{
    // The high byte 3 must survive: the element's cloth byte 12 is 0x0C, and 0x0300 with its low
    // eight bits replaced gives 0x030C.
    m_pCreature->m_appearance.m_nClothColor1 = 0x0300;
    Read(WriteGff(
        "BIC ",
        [](CResGFF& r_gff, const CResGFFStructRef& a_top) { r_gff.WriteFieldBYTE(&a_top, 13, "ArmorPart_RFoot"); },
        {{0x10, Armor(40, 41, 42, 43)}, {2, Armor(20, 4, 9, 12)}, {2, Armor(30, 31, 32, 33)}}));
    // Of the three elements, 0x10 comes first but is not the chest, and two have the chest's id 2.
    // The expected torso 20 belongs to the first of those two, so a later chest element (torso 30)
    // must not overwrite it.
    EXPECT_EQ(Looks().m_bArmor, 1u);
    EXPECT_EQ(Looks().m_anArmorParts[CQDCAppearanceData::kPartTorso], 20);
    EXPECT_EQ(Looks().m_anArmorParts[CQDCAppearanceData::kPartRobe], 4);
    // The armour's right foot comes from the same label in the element.
    EXPECT_EQ(Looks().m_anArmorParts[CQDCAppearanceData::kPartRightFoot], 9);
    EXPECT_EQ(Looks().m_anBodyParts[CQDCAppearanceData::kPartRightFoot], 13);
    EXPECT_EQ(Looks().m_nClothColor1, 0x030C) << "the byte goes into the low eight bits";
    // The search is for a part of the line, so the test does not fix which element the message is
    // about.
    EXPECT_NE(Log().find("carries armour parts; ignored"), std::string::npos);
}

TEST_F(CharacterFileTest, WithoutAChestElementTheArmourStaysAsItWas)
{
    m_pCreature->m_appearance.m_anArmorParts[CQDCAppearanceData::kPartTorso] = 6;
    // Neither 0x10, which has armour fields, nor 0x40, which has none, is the chest. The torso set
    // to 6 above must stay, and 40 must not appear.
    Read(WriteGff("BIC ", kNoFields, {{0x10, Armor(40, 41, 42, 43)}, {0x40, kNoFields}}));
    EXPECT_EQ(Looks().m_bArmor, 0u);
    EXPECT_EQ(Looks().m_anArmorParts[CQDCAppearanceData::kPartTorso], 6);
}

struct BlueprintCase {
    const char* m_pName;
    const char* m_pEquippedRes;
    // Whether the blueprint exists (as a "UTI ") and the torso the looks end with.
    bool m_bWritten;
    // The type written into the file's header. The file name ends in .uti in every case, so this
    // tests the header and not the extension.
    const char* m_pFileType;
    // 70 when the blueprint was used, 20 when the element's own fields were.
    uint8_t m_nTorso;
};
void PrintTo(const BlueprintCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ArmorBlueprint : public CharacterFileTest, public ::testing::WithParamInterface<BlueprintCase> {};

TEST_P(ArmorBlueprint, TheBlueprintThatLoadsDescribesTheArmourElseTheElement)
{
    const BlueprintCase& r_case = GetParam();
    if (r_case.m_bWritten) {
        const std::vector<uint8_t> l_bytes = WriteGff(r_case.m_pFileType, Armor(70, 71, 72, 73), {});
        ASSERT_TRUE(m_install.WriteFile("override/bp_armor.uti", std::string(l_bytes.begin(), l_bytes.end())));
        // The directory was added in SetUp while it held no blueprint, so it has to be scanned
        // again before the new file can be found.
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    // The element carries both the blueprint's name and armour fields of its own, so there is
    // always something to fall back on.
    Read(WriteGff("BIC ", kNoFields, {{2, Blueprint(r_case.m_pEquippedRes, Armor(20, 21, 22, 23))}}));
    EXPECT_EQ(Looks().m_bArmor, 1u);
    EXPECT_EQ(Looks().m_anArmorParts[CQDCAppearanceData::kPartTorso], r_case.m_nTorso);
}

// "NotAnItemBlueprint" writes a readable file under the right name but with another type, and must
// end with 20 just as a missing file does.
INSTANTIATE_TEST_SUITE_P(Names, ArmorBlueprint,
                         ::testing::Values(BlueprintCase{"BlueprintLoads", "bp_armor", true, "UTI ", 70},
                                           BlueprintCase{"BlueprintMissing", "bp_armor", false, "UTI ", 20},
                                           BlueprintCase{"NotAnItemBlueprint", "bp_armor", true, "UTC ", 20},
                                           BlueprintCase{"NoneNamed", "", false, "UTI ", 20}),
                         [](const ::testing::TestParamInfo<BlueprintCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CharacterFileTest, AFileWithoutTheLabelsOrWithoutAStructLeavesEverything)
{
    // A copy is needed here, since Looks() refers to the live data and would be compared with
    // itself.
    const CQDCAppearanceData l_before = Looks();
    Read(WriteGff("BIC ", kNoFields, {}));
    EXPECT_TRUE(Looks() == l_before);
    // Null pointers are accepted: the call still returns 1 and changes nothing, so the return
    // value does not tell whether anything was read.
    EXPECT_EQ(m_pCreature->ReadAppearanceFromFile(nullptr, nullptr), 1);
    EXPECT_TRUE(Looks() == l_before);
}

// ---- Names, portrait, area id, sounds and walking flags ----

TEST_F(CharacterFileTest, TheNameLineIsTheFullNameInBrackets)
{
    // With an empty last name no space may be left before the closing bracket.
    m_pCreature->SetName(CTavString("Mira"), CTavString());
    EXPECT_EQ(std::string(m_pCreature->GetSpeechNameText().CStr()), "[Mira]");
    m_pCreature->SetName(CTavString("Mira"), CTavString("Vale"));
    EXPECT_EQ(std::string(m_pCreature->GetStats()->m_sLastName.CStr()), "Vale");
    EXPECT_EQ(std::string(m_pCreature->GetSpeechNameText().CStr()), "[Mira Vale]");
}

TEST_F(CharacterFileTest, APortraitNameOrIdReachesTheStatistics)
{
    m_pCreature->SetPortraitResRef(CResRef("po_elf_"));
    EXPECT_EQ(m_pCreature->GetStats()->m_cPortrait, CResRef("po_elf_"));
    m_pCreature->SetPortraitId(CQDCCreatureStats::kNoPortraitId);
    EXPECT_EQ(m_pCreature->GetPortraitId(), CQDCCreatureStats::kNoPortraitId);
}

TEST_F(CharacterFileTest, AMemberTheBarPlacesInAnotherAreaHasNoBubbleHere)
{
    m_pCreature->SetArea(Area());
    EXPECT_EQ(m_pCreature->GetAreaId(), Area()->m_idSelf);
    EXPECT_TRUE(m_pCreature->IsInShownArea());
    m_gui.m_pPartyBar = std::make_unique<CPanelPartyBar>();
    // The member is added without an area, so the bar knows the creature but has no area id for
    // it.
    m_gui.m_pPartyBar->AddPartyMember(kCreature);
    // A member whose area the bar does not know yet stays in the area it stands in.
    m_pCreature->UpdateAreaId();
    EXPECT_EQ(m_pCreature->GetAreaId(), Area()->m_idSelf);
    m_gui.m_pPartyBar->SetMemberArea(kCreature, 0x80000077u);
    // UpdateAreaId is called after the bar has changed and before the id is read, so that the
    // creature takes the bar's new area over the one it stands in.
    m_pCreature->UpdateAreaId();
    EXPECT_EQ(m_pCreature->GetAreaId(), 0x80000077u);
    EXPECT_FALSE(m_pCreature->IsInShownArea()) << "even while it stands in the current area's scene";
    // The bar goes first, so that it can no longer supply an area id. With no area either, the
    // creature has to report the invalid id.
    m_gui.m_pPartyBar.reset();
    m_pCreature->SetArea(nullptr);
    EXPECT_EQ(m_pCreature->GetAreaId(), QD_OBJECT_INVALID);
    EXPECT_FALSE(m_pCreature->IsInShownArea());
}

TEST_F(CharacterFileTest, TheLoopSoundLivesFromItsStartToItsStop)
{
    m_pCreature->StartLoopSound(CResRef("al_loop"));
    ASSERT_NE(m_pCreature->m_pLoopSound, nullptr);
    EXPECT_EQ(m_pCreature->m_bLoopSoundStarted, 0) << "the frame update starts it";
    m_pCreature->StopLoopSound();
    EXPECT_EQ(m_pCreature->m_pLoopSound, nullptr);
    // A second stop, when there is no sound any more, must do no harm.
    m_pCreature->StopLoopSound();
}

TEST_F(CharacterFileTest, TheInjuredFlagsGoToTheModel)
{
    // There is no model set by the test yet; the call must cope with that. It is repeated below
    // once a model is there.
    m_pCreature->SetInjuredWalk(1);
    m_pCreature->m_pModel = std::make_unique<qdv::test::RecordingModel>();
    m_pCreature->SetInjuredWalk(1);
    m_pCreature->SetInjuredRun(1);
    // The flags are read back through GetAnimBase, which shows that they reached the model and
    // were not merely kept by the creature.
    EXPECT_EQ(m_pCreature->GetAnimBase()->m_bInjuredWalk, 1);
    EXPECT_EQ(m_pCreature->GetAnimBase()->m_bInjuredRun, 1);
    m_pCreature->SetInjuredRun(0);
    EXPECT_EQ(m_pCreature->GetAnimBase()->m_bInjuredRun, 0);
}

}  // namespace qdccreature_charfile_test
