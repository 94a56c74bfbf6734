/*
 * Runs a module's information resource through ::TIFO in both directions against real files in a
 * temporary install, and then checks which table rows are available under given content flags. The
 * read tests write a GFF, point the module at its folder and let ReadIFO find it by resource name;
 * the write tests call WriteIFO and inspect the result as a raw GFF, so a mistake shared by reader
 * and writer still shows. Other tests cover how the module id is made, the order in which haks
 * register and the expansion names. The second fixture drives the availability functions from a
 * table of expected answers, switching the flags held in the fixture's base object between passes.
 */
#include <cmath>
#include <cstring>
#include <filesystem>

#include "documentfixture.h"
#include "qdtoolset/qdtftexp.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavresman.h"

namespace moduledocument_test {

namespace fs = std::filesystem;

// The fixture has the same name as the class under test and hides it inside this namespace. Write
// ::TIFO for the real class; plain TIFO means the fixture.
class TIFO : public DocumentFixture {
protected:
    // Reads a module.ifo of those fields through the resource manager, as a module open does.
    std::unique_ptr<::TIFO> ReadInfo(const TIfoFields& a_fields)
    {
        // The checks here are EXPECT and not ASSERT because the fatal macros need a function
        // returning void. A failed step is therefore reported but the helper carries on and still
        // returns an object.
        EXPECT_TRUE(m_install.WriteFile("modules/temp0/module.ifo", BuildIfo(a_fields)));
        // ReadIFO is given just the resource name "module", no path, so the file must be written
        // and its folder made the work folder before the read.
        EXPECT_TRUE(m_pModule->SetWorkFolder(".\\modules\\temp0"));
        auto l_pInfo = std::make_unique<::TIFO>();
        l_pInfo->SetResRef(CResRef("module"));
        EXPECT_EQ(l_pInfo->ReadIFO(), 1);
        return l_pInfo;
    }
    // The written file as a GFF.
    bool Load(const std::string& a_sPath, CResGFF& r_gff)
    {
        // The bytes go into the fixture's member and not a local, so the buffer given to
        // LoadFromMemory still exists after Load returns. The next Load in the same test replaces
        // it.
        m_bytes = m_install.ReadFile(a_sPath);
        return r_gff.LoadFromMemory(m_bytes.data(), static_cast<uint32_t>(m_bytes.size())) != 0;
    }
    // Backing bytes of the GFF loaded last. Finish with one CResGFF before loading another through
    // the same fixture.
    std::string m_bytes;
};

TEST_F(TIFO, DefaultsOfAbsentAndStrangeFields)
{
    // No field callback is passed, so the checks below show what ReadIFO puts in for labels that
    // the file lacks.
    auto l_pInfo = ReadInfo(nullptr);
    EXPECT_STREQ(l_pInfo->MinGameVersion.CStr(), "1.22");
    EXPECT_EQ(l_pInfo->XPScale, 10);
    EXPECT_STREQ(l_pInfo->ModuleTag.CStr(), "#10315");
    // A constructed ::TIFO starts with hour 6 and year 1372, as the round trip test shows; reading
    // a file without these fields must replace both with 0.
    EXPECT_EQ(l_pInfo->DawnHour, 0) << "read defaults are not a new module's";
    EXPECT_EQ(l_pInfo->StartYear, 0u);
    // The constructor puts a default script in this slot. An absent event field has to clear it,
    // or old modules would gain a script they never named.
    EXPECT_TRUE(l_pInfo->EventScripts[1].IsEmpty());

    l_pInfo = ReadInfo([](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        // A stored 0 must survive: the default of 10 is for an absent field, not for a zero one.
        r_gff.WriteFieldBYTE(a_pTop, 0, "Mod_XPScale");
        // The flag accepts 1 as set; 2 is out of range and is expected to read as 0, not as true.
        r_gff.WriteFieldBYTE(a_pTop, 2, "Mod_IsSaveGame");
        // Present but empty differs from absent: the tag stays empty and does not fall back to
        // "#10315".
        r_gff.WriteFieldCTavString(a_pTop, CTavString(""), "Mod_Tag");
        r_gff.WriteFieldCResRef(a_pTop, CResRef("oldhak"), "Mod_Hak");
        CResGFFListRef l_areas;
        r_gff.AddList(&l_areas, a_pTop, "Mod_Area_list");
        // "Area01" and "area01" differ in case alone and count as one area, so three elements give
        // two entries in Areas.
        for (const char* l_pName : {"Area01", "area01", "area02"}) {
            CResGFFStructRef l_element;
            r_gff.AddListElement(&l_element, &l_areas, 6);
            r_gff.WriteFieldCResRef(&l_element, CResRef(CResRef(l_pName).GetResRef(), 6), "Area_Name");
        }
        CResGFFListRef l_vars;
        r_gff.AddList(&l_vars, a_pTop, "Mod_GVar_List");
        CResGFFStructRef l_old;
        // Element id 4 marks the variable as the unsigned 32-bit kind. Its value is given as text
        // and lies above 2147483647, so a signed conversion on the way would not return
        // 4000000000.
        r_gff.AddListElement(&l_old, &l_vars, 4);
        r_gff.WriteFieldCTavString(&l_old, CTavString("old"), "GVar_Name");
        r_gff.WriteFieldCTavString(&l_old, CTavString("4000000000"), "GVar_Data");
    });
    EXPECT_EQ(l_pInfo->XPScale, 0);
    EXPECT_EQ(l_pInfo->IsSaveGame, 0);
    EXPECT_STREQ(l_pInfo->ModuleTag.CStr(), "");
    // Fatal on purpose, since the next line indexes the vector. The same pattern guards the other
    // indexed lists.
    ASSERT_EQ(l_pInfo->HakPaks.size(), 1u);
    EXPECT_STREQ(l_pInfo->HakPaks[0].CStr(), "oldhak");
    EXPECT_EQ(l_pInfo->Areas.size(), 2u);
    ASSERT_EQ(l_pInfo->GlobalVars.size(), 1u);
    EXPECT_EQ(l_pInfo->GlobalVars[0]->m_nDword, 4000000000u) << "older files' text form";

    // The old single hak is written back in the list.
    ASSERT_EQ(l_pInfo->WriteIFO(CTavString(m_install.Path("back.ifo").c_str())), 1);
    CResGFF l_gff;
    ASSERT_TRUE(Load("back.ifo", l_gff));
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    // A negative index from GetFieldByLabel means that the label is absent, so the top-level field
    // must be gone after the write.
    EXPECT_LT(l_gff.GetFieldByLabel(&l_top, "Mod_Hak"), 0);
    CResGFFListRef l_haks;
    ASSERT_TRUE(l_gff.GetList(&l_haks, &l_top, "Mod_HakList"));
    ASSERT_EQ(l_gff.GetListCount(&l_haks), 1u);
    CResGFFStructRef l_hak;
    l_gff.GetListElement(&l_hak, &l_haks, 0);
    int32_t l_bOk = 0;
    // The label Mod_Hak is used again, but now inside the list element and not in the top-level
    // struct.
    EXPECT_STREQ(l_gff.ReadFieldCTavString(&l_hak, "Mod_Hak", &l_bOk).CStr(), "oldhak");
}

TEST_F(TIFO, EveryFieldIsWrittenInOrderAndReadBack)
{
    ::TIFO l_info;
    // These defaults come from the constructor, before any file is read. Slot 1 is deliberately
    // checked here because the read of a bare file empties it.
    EXPECT_STREQ(l_info.EventScripts[1].GetResRefStr().CStr(), "qd_mod_def_load");
    EXPECT_EQ(l_info.StartYear, 1372u);
    l_info.ModuleName.AddString(0, CTavString("Name"));
    l_info.ModuleDescription.AddString(1, CTavString("Beschreibung"));
    l_info.ModuleTag = CTavString("TAG");
    l_info.EntryArea = CResRef("start");
    // The floats used in this test (1.5, -1.0 and 2.5) have exact binary forms, so the later
    // comparisons can use plain equality.
    l_info.EntryX = 1.5f;
    l_info.EntryDirY = -1.0f;
    l_info.IsSaveGame = 1;
    l_info.XPScale = 50;
    l_info.EventScripts[17] = CResRef("on_chat");
    l_info.CreatorId = 2;
    l_info.ModuleVersion = 3;
    l_info.ExpansionPack = 3;
    l_info.CustomTlk = CTavString("mytlk");
    l_info.StartMovie = CResRef("intro");
    l_info.Areas.push_back(std::make_unique<CResRef>("start"));
    auto l_pScene = std::make_unique<TCutScene>();
    l_pScene->Name = CResRef("scene");
    l_pScene->ID = 7;
    l_info.CutScenes.push_back(std::move(l_pScene));
    auto l_pExpansion = std::make_unique<TExpansion>();
    l_pExpansion->Name.AddString(0, CTavString("First"));
    l_pExpansion->ID = 1;
    l_info.Expansions.push_back(std::move(l_pExpansion));
    // One variable of each kind from 2 to 5, so the entry at index i has kind i + 2. Kind 2 is
    // read back as int, 3 as text, 4 as unsigned and 5 as float.
    for (int l_nKind = 2; l_nKind <= 5; ++l_nKind) {
        auto l_pVar = std::make_unique<TGlobalVar>();
        l_pVar->m_sName = CTavString(("v" + std::to_string(l_nKind)).c_str());
        l_pVar->m_nKind = l_nKind;
        // All four value members are filled whatever the kind, so the writer has to choose by
        // m_nKind and cannot pass by finding the one that is set.
        l_pVar->m_nInt = -5;
        l_pVar->m_sText = CTavString("text");
        l_pVar->m_nDword = 4000000000u;
        l_pVar->m_fFloat = 2.5f;
        l_info.GlobalVars.push_back(std::move(l_pVar));
    }
    l_info.HakPaks = {CTavString("top"), CTavString("bottom")};
    // Longer than a resource name may be and in mixed case. It comes back as "cached_script_lo",
    // which is the first 16 characters in lower case.
    l_info.CachedScripts = {CTavString("Cached_Script_Long_Name")};
    l_info.Variables.Add(std::make_unique<TQDScriptVariable>(CTavString("n"), int32_t{4}));
    ASSERT_EQ(l_info.WriteIFO(CTavString(m_install.Path("modules/temp0/module.ifo").c_str())), 1);

    CResGFF l_gff;
    ASSERT_TRUE(Load("modules/temp0/module.ifo", l_gff));
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    std::vector<std::string> l_labels;
    // Fields are listed by index, that is, in the order in which they are stored in the struct.
    // Looking them up by label would hide a change of order.
    for (uint32_t i = 0; i < l_gff.GetFieldCount(&l_top); ++i) {
        l_labels.push_back(l_gff.GetFieldLabel(&l_top, i));
    }
    std::vector<std::string> l_expected = {
        "Mod_ID",          "Mod_MinGameVer", "Mod_Creator_ID",  "Mod_Version",    "Expansion_Pack",
        "Mod_Name",        "Mod_Tag",        "Mod_Description", "Mod_IsSaveGame", "Mod_CustomTlk",
        "Mod_Entry_Area",  "Mod_Entry_X",    "Mod_Entry_Y",     "Mod_Entry_Z",    "Mod_Entry_Dir_X",
        "Mod_Entry_Dir_Y", "Mod_Expan_List", "Mod_DawnHour",    "Mod_DuskHour",   "Mod_MinPerHour",
        "Mod_StartMonth",  "Mod_StartDay",   "Mod_StartHour",   "Mod_StartYear",  "Mod_XPScale"};
    // The event labels are taken from the class's own table, so a name changed there changes this
    // expectation too. What is pinned here is their place, after Mod_XPScale and before
    // Mod_StartMovie.
    for (const char* l_pEvent : ::TIFO::kEventLabels) {
        l_expected.push_back(l_pEvent);
    }
    for (const char* l_pLabel : {"Mod_StartMovie", "Mod_CutSceneList", "Mod_GVar_List", "Mod_Area_list", "Mod_HakList",
                                 "Mod_CacheNSSList", "VarTable"}) {
        l_expected.push_back(l_pLabel);
    }
    // Compares whole vectors, so an extra, missing or moved field fails. A new field in WriteIFO
    // needs its label added above at the matching position.
    EXPECT_EQ(l_labels, l_expected);
    // Expected struct ids of the elements in each list. Most lists use one fixed id, as with 8 for
    // both haks, while Mod_GVar_List uses the variable's kind as the id.
    const struct {
        const char* m_pList;
        std::vector<uint32_t> m_ids;
    } kLists[] = {{"Mod_Expan_List", {0}}, {"Mod_CutSceneList", {1}}, {"Mod_GVar_List", {2, 3, 4, 5}},
                  {"Mod_Area_list", {6}},  {"Mod_HakList", {8, 8}},   {"Mod_CacheNSSList", {9}}};
    for (const auto& l_list : kLists) {
        CResGFFListRef l_ref;
        ASSERT_TRUE(l_gff.GetList(&l_ref, &l_top, l_list.m_pList)) << l_list.m_pList;
        std::vector<uint32_t> l_ids;
        for (uint32_t i = 0; i < l_gff.GetListCount(&l_ref); ++i) {
            CResGFFStructRef l_element;
            l_gff.GetListElement(&l_element, &l_ref, i);
            l_ids.push_back(l_gff.GetStructId(&l_element));
        }
        EXPECT_EQ(l_ids, l_list.m_ids) << l_list.m_pList;
    }

    ASSERT_TRUE(m_pModule->SetWorkFolder(".\\modules\\temp0"));
    ::TIFO l_read;
    l_read.SetResRef(CResRef("module"));
    ASSERT_EQ(l_read.ReadIFO(), 1);
    // WriteIFO also stores the id it generated in the object it writes from, which is why l_info
    // can be compared with the copy that was read.
    EXPECT_EQ(std::memcmp(l_read.ModuleId, l_info.ModuleId, 16), 0);
    CTavString l_sText;
    l_read.ModuleDescription.GetString(1, l_sText);
    EXPECT_STREQ(l_sText.CStr(), "Beschreibung");
    EXPECT_STREQ(l_read.ModuleTag.CStr(), "TAG");
    EXPECT_STREQ(l_read.EntryArea.GetResRefStr().CStr(), "start");
    EXPECT_EQ(l_read.EntryX, 1.5f);
    EXPECT_EQ(l_read.EntryDirY, -1.0f);
    EXPECT_EQ(l_read.IsSaveGame, 1);
    EXPECT_EQ(l_read.XPScale, 50);
    // This value and the year were not set above: the constructor's defaults were written out and
    // read back, unlike the zeros that absent fields give.
    EXPECT_EQ(l_read.DawnHour, 6);
    EXPECT_EQ(l_read.StartYear, 1372u);
    EXPECT_STREQ(l_read.EventScripts[17].GetResRefStr().CStr(), "on_chat");
    EXPECT_STREQ(l_read.EventScripts[3].GetResRefStr().CStr(), "qd_mod_def_enter");
    EXPECT_EQ(l_read.CreatorId, 2);
    EXPECT_EQ(l_read.ModuleVersion, 3u);
    EXPECT_EQ(l_read.ExpansionPack, 3);
    EXPECT_STREQ(l_read.CustomTlk.CStr(), "mytlk");
    EXPECT_STREQ(l_read.StartMovie.GetResRefStr().CStr(), "intro");
    ASSERT_EQ(l_read.CutScenes.size(), 1u);
    EXPECT_EQ(l_read.CutScenes[0]->ID, 7u);
    ASSERT_EQ(l_read.Expansions.size(), 1u);
    EXPECT_EQ(l_read.Expansions[0]->ID, 1);
    ASSERT_EQ(l_read.GlobalVars.size(), 4u);
    EXPECT_EQ(l_read.GlobalVars[0]->m_nInt, -5);
    EXPECT_STREQ(l_read.GlobalVars[1]->m_sText.CStr(), "text");
    EXPECT_EQ(l_read.GlobalVars[2]->m_nDword, 4000000000u) << "a 32-bit value survives a save";
    EXPECT_EQ(l_read.GlobalVars[3]->m_fFloat, 2.5f);
    EXPECT_EQ(l_read.GlobalVars[3]->m_nKind, 5);
    ASSERT_EQ(l_read.HakPaks.size(), 2u);
    // "bottom" is still second. The order matters because the position in the list decides a hak's
    // priority.
    EXPECT_STREQ(l_read.HakPaks[1].CStr(), "bottom");
    ASSERT_EQ(l_read.CachedScripts.size(), 1u);
    EXPECT_STREQ(l_read.CachedScripts[0].CStr(), "cached_script_lo");
    EXPECT_EQ(l_read.Variables.GetCount(), 1);
}

TEST_F(TIFO, ModuleIdIsKeptAndMadeFromTheClock)
{
    ::TIFO l_info;
    const std::string l_sPath = m_install.Path("id.ifo");
    // The first write happens under a clock three days ahead (259200 seconds). Otherwise both
    // writes would see the same time, and a regenerated id could not be told from a kept one.
    qdv::walltime::SetSource([]() -> int64_t { return FixedNow() + 86400 * 3; });
    ASSERT_EQ(l_info.WriteIFO(CTavString(l_sPath.c_str())), 1);
    uint8_t l_first[16];
    std::memcpy(l_first, l_info.ModuleId, 16);
    // Moving the clock before writing to the same path again makes the check meaningful: the id
    // must stay although the time it would be made from has changed.
    qdv::walltime::SetSource(&FixedNow);
    ASSERT_EQ(l_info.WriteIFO(CTavString(l_sPath.c_str())), 1);
    EXPECT_EQ(std::memcmp(l_first, l_info.ModuleId, 16), 0) << "an existing file keeps its id";

    // A new file: the id from the local time, computed here step by step.
    qdv::walltime::SetSource(&FixedNow);
    // The object already holds the id of id.ifo, yet a path with no file gets a fresh one. The id
    // follows the target file, not the object.
    ASSERT_EQ(l_info.WriteIFO(CTavString(m_install.Path("new.ifo").c_str())), 1);
    qdv::walltime::LocalTime l_time;
    ASSERT_TRUE(qdv::walltime::ToLocal(FixedNow(), l_time));
    // The day count below is anchored to March 2026, so another year would make the expected value
    // meaningless. The time zone may shift the day to the 3rd or 5th, which the day difference
    // absorbs; a move into another month would not be handled.
    ASSERT_EQ(l_time.year, 2026);
    // Days from 30 December 1899 to the local date (4 March 2026 is day 46085).
    const int64_t l_nDays = 46085 + (l_time.day - 4);
    // Local seconds since the start of day 0. Midnight on 4 March gives 46085 * 86400 =
    // 3981744000, which is more than a signed 32-bit integer holds, hence the 64-bit type.
    const int64_t l_nTotal = l_nDays * 86400 + l_time.hour * 3600 + l_time.minute * 60 + l_time.second;
    uint8_t l_squares[16];
    for (int i = 0; i < 8; ++i) {
        // Takes the bytes from the most significant down. 3981744000 is 0xED549780, so i = 0 to 3
        // give zero and i = 4 gives 0xED.
        const uint8_t l_byte = static_cast<uint8_t>(static_cast<uint64_t>(l_nTotal) >> (8 * (7 - i)));
        // The largest square is 255 * 255 = 65025, so 16 bits are enough.
        const uint16_t l_nWord = static_cast<uint16_t>(l_byte * l_byte);
        // The squares are stored low byte first although the bytes were taken high byte first.
        // 0xED squared is 56169 or 0xDB69, which puts 0x69 at index 8 and 0xDB at index 9.
        l_squares[2 * i] = static_cast<uint8_t>(l_nWord);
        l_squares[2 * i + 1] = static_cast<uint8_t>(l_nWord >> 8);
    }
    // Constant to which the squares are added. It has to match the one WriteIFO uses, as the sum
    // is compared with ModuleId byte for byte.
    const uint8_t kBase[16] = {0x51, 0x44, 0x56, 0x2D, 0x6D, 0x6F, 0x64, 0x75,
                               0x6C, 0x65, 0x2D, 0x69, 0x64, 0x00, 0x01, 0x69};
    uint8_t l_expected[16];
    unsigned l_nCarry = 0;
    // Adds both arrays as 16-byte numbers with the most significant byte first, so the loop starts
    // at the last index. At index 9, 0x65 + 0xDB is 0x140 before any incoming carry: 0x40 is kept
    // and 1 goes to index 8. A carry out of index 0 is dropped.
    for (int i = 15; i >= 0; --i) {
        const unsigned l_nSum = kBase[i] + l_squares[i] + l_nCarry;
        l_expected[i] = static_cast<uint8_t>(l_nSum);
        l_nCarry = l_nSum >> 8;
    }
    EXPECT_EQ(std::memcmp(l_expected, l_info.ModuleId, 16), 0);
    // Confirms that the three days between the two clocks really changed the id; without this the
    // first comparison could pass for a constant id.
    EXPECT_NE(std::memcmp(l_first, l_info.ModuleId, 16), 0);
}

TEST_F(TIFO, NoVariablesWriteNoTableAndEmptyListsStayEmpty)
{
    ::TIFO l_info;
    ASSERT_EQ(l_info.WriteIFO(CTavString(m_install.Path("empty.ifo").c_str())), 1);
    CResGFF l_gff;
    ASSERT_TRUE(Load("empty.ifo", l_gff));
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    // The variable table is left out altogether when there are no variables, while the lists below
    // must exist with a count of zero.
    EXPECT_LT(l_gff.GetFieldByLabel(&l_top, "VarTable"), 0);
    for (const char* l_pList :
         {"Mod_Expan_List", "Mod_CutSceneList", "Mod_GVar_List", "Mod_Area_list", "Mod_HakList", "Mod_CacheNSSList"}) {
        CResGFFListRef l_list;
        ASSERT_TRUE(l_gff.GetList(&l_list, &l_top, l_pList)) << l_pList;
        EXPECT_EQ(l_gff.GetListCount(&l_list), 0u) << l_pList;
    }
}

TEST_F(TIFO, HakPaksRegisterFromTheLowestPriorityUp)
{
    for (const char* l_pName : {"a", "c"}) {
        qdv::test::ErfWriter l_hak("HAK ", "V1.0");
        // Both haks hold "shared", so the table that answers for it shows which hak wins. The
        // only_ entries show whether each hak is registered at all.
        l_hak.Add("shared", 2009, std::string("from ") + l_pName);
        l_hak.Add(std::string("only_") + l_pName, 2009, "x");
        ASSERT_TRUE(m_install.WriteFile(std::string("hak/") + l_pName + ".hak", l_hak.Build()));
    }
    ::TIFO l_info;
    // Two usable names and three odd ones: "b" has no file, the empty name is skipped without a
    // report, and the name with a path counts as missing although hak/a.hak exists.
    l_info.HakPaks = {CTavString("a"), CTavString("b"), CTavString("c"), CTavString(""), CTavString("..\\hak\\a")};
    EXPECT_FALSE(l_info.LoadHakPaks());
    ASSERT_EQ(l_info.MissingHakPaks.size(), 2u);
    // The last list entry is reported first, which shows that the list is walked from the end. The
    // first entry is thus registered last and takes priority over the others.
    EXPECT_STREQ(l_info.MissingHakPaks[0].CStr(), "..\\hak\\a");
    EXPECT_STREQ(l_info.MissingHakPaks[1].CStr(), "b");
    // A missing hak makes LoadHakPaks return false but does not stop it: "c" and "a" are
    // registered all the same.
    EXPECT_EQ(m_pResMan->Exists("only_c", 2009, nullptr), 1);
    CTavKeyTable* l_pTable = nullptr;
    CKeyTableEntry* l_pEntry = nullptr;
    ASSERT_EQ(m_pResMan->GetKeyEntry(CResRef("shared"), 2009, &l_pTable, &l_pEntry), 1);
    EXPECT_NE(std::string(l_pTable->m_sName.CStr()).find("HAK:a"), std::string::npos) << "a has the higher priority";
    EXPECT_TRUE(l_info.UnloadHakPaks());
    // Both haks must be gone after the unload, or their resources would still be found once the
    // module no longer uses them.
    EXPECT_EQ(m_pResMan->Exists("only_c", 2009, nullptr), 0);
    EXPECT_EQ(m_pResMan->Exists("only_a", 2009, nullptr), 0);
}

TEST_F(TIFO, ExpansionNamesFromTheTalkTable)
{
    std::vector<CTavString> l_names;
    // The argument is a bit mask: 3 has bits 0 and 1 set, giving the names numbered 1 and 2.
    GetExpansionNames(3, &l_names);
    ASSERT_EQ(l_names.size(), 2u);
    EXPECT_STREQ(l_names[0].CStr(), "Expansion 1");
    EXPECT_STREQ(l_names[1].CStr(), "Expansion 2");
    InstalledExpansions = 1;
    // Needed but not installed: 3 without bit 1 leaves 2, so just the second name remains. The
    // vector still held two names, and a size of 1 shows that it is replaced, not appended to.
    GetMissingExpansionNames(3, &l_names);
    ASSERT_EQ(l_names.size(), 1u);
    EXPECT_STREQ(l_names[0].CStr(), "Expansion 2");
    // A null output pointer has to be accepted; the check is simply that the call returns.
    GetExpansionNames(3, nullptr);
}

// ---------------------------------------------------------------------------------------------

class ExpansionAvail : public qdv::test::ToolsetFixture {};

// The rows sit mostly at the edges of ranges, where an off-by-one would show. For classes, 27 and
// 31 need any flag, 32 and 38 need flag 2, and their neighbours 26 and 39 are open to all.
TEST_F(ExpansionAvail, RowRangesByContentFlags)
{
    using TTest = bool (*)(int32_t);
    // Per row: the answers for F = 0, 1, 2 and 3.
    const struct {
        const char* m_pTest;
        TTest m_pFunction;
        int32_t m_nRow;
        // Indexed by the flag value itself. False, true, true, true means any flag will do; false,
        // false, true, true needs flag 2; false, true, false, true needs flag 1 and is not
        // satisfied by flag 2 alone, as with sound set 342.
        bool m_answers[4];
    } kCases[] = {
        {"class", &IsClassAvailable, 26, {true, true, true, true}},
        {"class", &IsClassAvailable, 27, {false, true, true, true}},
        {"class", &IsClassAvailable, 31, {false, true, true, true}},
        {"class", &IsClassAvailable, 32, {false, false, true, true}},
        {"class", &IsClassAvailable, 38, {false, false, true, true}},
        {"class", &IsClassAvailable, 39, {true, true, true, true}},
        {"feat", &IsFeatAvailable, 377, {false, true, true, true}},
        {"feat", &IsFeatAvailable, 480, {true, true, true, true}},
        {"feat", &IsFeatAvailable, 489, {true, true, true, true}},
        {"feat", &IsFeatAvailable, 1071, {false, false, true, true}},
        {"feat", &IsFeatAvailable, 1072, {true, true, true, true}},
        {"appearance", &IsAppearanceAvailable, 350, {false, true, true, true}},
        {"appearance", &IsAppearanceAvailable, 371, {true, true, true, true}},
        {"appearance", &IsAppearanceAvailable, 385, {false, true, true, true}},
        {"appearance", &IsAppearanceAvailable, 400, {true, true, true, true}},
        {"appearance", &IsAppearanceAvailable, 446, {false, false, true, true}},
        {"appearance", &IsAppearanceAvailable, 468, {true, true, true, true}},
        {"appearance", &IsAppearanceAvailable, 480, {false, false, true, true}},
        {"package", &IsPackageAvailable, 67, {false, true, true, true}},
        {"package", &IsPackageAvailable, 89, {false, false, true, true}},
        {"package", &IsPackageAvailable, 131, {true, true, true, true}},
        {"placeable", &IsPlaceableAppearanceAvailable, 274, {false, true, true, true}},
        {"placeable", &IsPlaceableAppearanceAvailable, 276, {true, true, true, true}},
        {"placeable", &IsPlaceableAppearanceAvailable, 418, {false, false, true, true}},
        {"skill", &IsSkillAvailable, 20, {false, true, true, true}},
        {"skill", &IsSkillAvailable, 22, {false, true, true, true}},
        {"skill", &IsSkillAvailable, 23, {false, false, true, true}},
        {"skill", &IsSkillAvailable, 26, {false, false, true, true}},
        {"soundset", &IsSoundSetAvailable, 306, {false, true, true, true}},
        {"soundset", &IsSoundSetAvailable, 308, {true, true, true, true}},
        {"soundset", &IsSoundSetAvailable, 326, {true, true, true, true}},
        {"soundset", &IsSoundSetAvailable, 329, {true, true, true, true}},
        {"soundset", &IsSoundSetAvailable, 333, {true, true, true, true}},
        {"soundset", &IsSoundSetAvailable, 341, {true, true, true, true}},
        {"soundset", &IsSoundSetAvailable, 342, {false, true, false, true}},
        {"soundset", &IsSoundSetAvailable, 356, {false, true, false, true}},
        {"soundset", &IsSoundSetAvailable, 357, {false, true, true, true}},
        {"soundset", &IsSoundSetAvailable, 369, {false, true, false, true}},
        {"soundset", &IsSoundSetAvailable, 371, {false, true, false, true}},
        {"soundset", &IsSoundSetAvailable, 372, {false, false, true, true}},
        {"soundset", &IsSoundSetAvailable, 445, {true, true, true, true}},
        {"spell", &IsSpellAvailable, 74, {true, true, true, true}},
        {"spell", &IsSpellAvailable, 75, {false, true, true, true}},
        {"spell", &IsSpellAvailable, 76, {true, true, true, true}},
        {"spell", &IsSpellAvailable, 512, {false, false, true, true}},
        {"spell", &IsSpellAvailable, 630, {true, true, true, true}},
        {"spell", &IsSpellAvailable, 802, {false, false, true, true}},
        {"property15", &IsItemProperty15SubtypeAvailable, 424, {false, true, true, true}},
        {"property15", &IsItemProperty15SubtypeAvailable, 425, {false, false, true, true}},
        {"property15", &IsItemProperty15SubtypeAvailable, 448, {true, true, true, true}},
        {"property82", &IsItemProperty82SubtypeAvailable, 28, {false, true, true, true}},
        {"property82", &IsItemProperty82SubtypeAvailable, 29, {true, true, true, true}},
        {"property82", &IsItemProperty82SubtypeAvailable, 140, {false, false, true, true}},
    };
    for (int32_t l_nFlags = 0; l_nFlags < 4; ++l_nFlags) {
        // The availability functions take just a row and get the flags from this base object, so
        // the value must be set before they are called.
        m_base.m_nContentFlags = l_nFlags;
        for (const auto& l_case : kCases) {
            EXPECT_EQ(l_case.m_pFunction(l_case.m_nRow), l_case.m_answers[l_nFlags])
                << l_case.m_pTest << " row " << l_case.m_nRow << " with flags " << l_nFlags;
        }
        // Robes depend on no flag and must be available in all four passes, including the one with
        // flags 0.
        EXPECT_TRUE(IsRobeAvailable());
    }
    // Later key files set further bits; they count as "some expansion" only.
    m_base.m_nContentFlags = 8;
    // Row 27 asks for a nonzero value, which 8 is. Row 32 tests flag 2, and 8 & 2 is 0, so it
    // stays unavailable.
    EXPECT_TRUE(IsClassAvailable(27));
    EXPECT_FALSE(IsClassAvailable(32));
}

}  // namespace moduledocument_test
