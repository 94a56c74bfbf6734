// Saving the game: the area's instance file, and the whole save in stages (module info, factions,
// areas, copied resources, module.ifo) read back from the archive and reloaded through the module
// and area loaders.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <type_traits>

#include "areafixture.h"
#include "net/networklayer.h"
#include "platform/walltime.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplayerturd.h"
#include "servermodule/gamesaves.h"
#include "tavbase/tavarchivewriter.h"
#include "tavbase/tlktable.h"

namespace qdv::test::area {
namespace {

// A clock that stands still. SetUp installs it as the time source, so two saves made in one test
// cannot differ because time passed between them.
int64_t FixedNow() { return 1700000000; }

// Builds a localized string with a single entry under language 0. The reload test builds the same
// text again to compare it with the names read back.
CTavLocString Text(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// A 1 x 1 uncompressed 24-bit image.
std::string OnePixelTga()
{
    // The header is 18 zero bytes, of which four are then set: image type 2 (uncompressed true
    // colour), the low bytes of width and height (1 and 1), and 24 bits per pixel.
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[12] = 1;
    l_bytes[14] = 1;
    l_bytes[16] = 24;
    // Three bytes complete the single pixel, 21 bytes in all. Their colour does not matter,
    // because the portrait copied beside the save is compared with this string byte for byte.
    return l_bytes + "BGR";
}

// One entry of a written archive, as its key and resource lists name it.
struct ArchiveEntry {
    std::string name;
    uint16_t type = 0;
    std::string bytes;
};

// Reads four bytes, least significant first, by starting at the highest one and shifting: 10 27 00
// 00 gives 0, 0, 0x27 and then 0x2710, which is 10000. An offset past the end makes at() throw
// instead of reading foreign memory.
uint32_t ReadLe32(const std::string& a_sBytes, size_t a_nAt)
{
    uint32_t l_nValue = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the cast to an unsigned byte, a char of 0x80 or more would be sign-extended
        // where char is signed and would set the upper bits of the result.
        l_nValue = (l_nValue << 8) | static_cast<uint8_t>(a_sBytes.at(a_nAt + static_cast<size_t>(i)));
    }
    return l_nValue;
}

// Parses the archive without the engine's own reader, so the writer is checked against the bytes
// it left on disk. Entry i joins two tables by index: its key lies 24 * i bytes into the key list
// and its offset and size 8 * i bytes into the resource list, so entry 2 is found at 48 and 16.
std::vector<ArchiveEntry> ReadArchive(const std::string& a_sBytes)
{
    std::vector<ArchiveEntry> l_entries;
    // A file too short for the header records a failure and yields no entries. The callers compare
    // the entry list or its size before they index it.
    if (a_sBytes.size() < 160) {
        ADD_FAILURE() << "no archive header";
        return l_entries;
    }
    const uint32_t l_nCount = ReadLe32(a_sBytes, 16);
    const uint32_t l_nKeys = ReadLe32(a_sBytes, 24);
    const uint32_t l_nResources = ReadLe32(a_sBytes, 28);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        const size_t l_nKey = l_nKeys + i * 24u;
        ArchiveEntry l_entry;
        // The name field is 16 bytes, padded with zeros when the name is shorter. Going through
        // c_str() cuts it at the first zero, and a name of full length still ends correctly
        // because substr makes a terminated copy.
        l_entry.name = a_sBytes.substr(l_nKey, 16).c_str();
        // The type is the lower half of the four bytes at offset 20; the mask drops the upper
        // half.
        l_entry.type = static_cast<uint16_t>(ReadLe32(a_sBytes, l_nKey + 20) & 0xffff);
        const uint32_t l_nOffset = ReadLe32(a_sBytes, l_nResources + i * 8u);
        const uint32_t l_nSize = ReadLe32(a_sBytes, l_nResources + i * 8u + 4);
        // substr shortens the result when the size runs past the end of the file, so a truncated
        // resource shows up later as a failed parse or comparison. An offset beyond the end
        // throws.
        l_entry.bytes = a_sBytes.substr(l_nOffset, l_nSize);
        l_entries.push_back(l_entry);
    }
    return l_entries;
}

// Turns entry "field" of type 2023 into "field.2023". Archive order is kept, so comparing the
// result with a vector also checks the order in which the stages wrote.
std::vector<std::string> NamesAndTypes(const std::vector<ArchiveEntry>& a_entries)
{
    std::vector<std::string> l_names;
    for (const ArchiveEntry& l_entry : a_entries) {
        l_names.push_back(l_entry.name + "." + std::to_string(l_entry.type));
    }
    return l_names;
}

// The ObjectIds of a list's elements, each checked for the list's structure id.
std::vector<uint32_t> ListIds(CResGFF& r_gff, CResGFFStructRef* a_pTop, const char* a_pList, uint32_t a_nStructId)
{
    std::vector<uint32_t> l_ids;
    CResGFFListRef l_list;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. A missing list is therefore reported and the function carries on.
    EXPECT_TRUE(r_gff.GetList(&l_list, a_pTop, a_pList)) << a_pList;
    for (uint32_t i = 0; i < r_gff.GetListCount(&l_list); ++i) {
        CResGFFStructRef l_element;
        r_gff.GetListElement(&l_element, &l_list, i);
        EXPECT_EQ(r_gff.GetStructId(&l_element), a_nStructId) << a_pList;
        int32_t l_bOk = 0;
        // An element without the field adds 0, which then shows up as a difference in the caller's
        // comparison; l_bOk itself is not looked at.
        l_ids.push_back(r_gff.ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, 0));
    }
    return l_ids;
}

// The element of the list whose ObjectId is the id; false when there is none.
bool FindListElement(CResGFF& r_gff, CResGFFStructRef* a_pTop, const char* a_pList, uint32_t a_oidObject,
                     CResGFFStructRef* r_pElement)
{
    CResGFFListRef l_list;
    if (!r_gff.GetList(&l_list, a_pTop, a_pList)) {
        return false;
    }
    for (uint32_t i = 0; i < r_gff.GetListCount(&l_list); ++i) {
        // The caller's struct is reused for each element tried, so after a false result it may
        // refer to the last element and must not be used.
        r_gff.GetListElement(r_pElement, &l_list, i);
        int32_t l_bOk = 0;
        if (r_gff.ReadFieldDWORD(r_pElement, "ObjectId", &l_bOk, 0) == a_oidObject) {
            return true;
        }
    }
    return false;
}

// Records the load and save progress the module reports after each area.
class SaveProgressMessage : public RecordingMessage {
public:
    bool SendLoadBarProgress(int32_t a_nDone, int32_t a_nTotal) override
    {
        // Appends the pair and reports success. The fixture is installed before the module is
        // loaded, so loading adds pairs as well, and a test that checks the save must clear the
        // list first.
        progress.emplace_back(a_nDone, a_nTotal);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> progress;
};

// Runs the save stages directly on the module, with the test playing the driver. It keeps the ids
// of the objects it creates and owns the faction manager, so cleanup depends on the order in
// TearDown.
class AreaSaveTest : public AreaTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines after it already use the server it
        // provides.
        AreaTest::SetUp();
        m_pServer->m_pMessage = &m_progress;
        qdv::walltime::SetSource(&FixedNow);
        m_pServer->m_pFactionManager = new CQDSFactionManager();
        m_pServer->m_pFactionManager->CreateDefaultFactions();
        // The stages called here expect a save to be under way already. GameSaveTest sets the
        // request back to none, because there the save is started through game_saves.
        m_manager.GetLoadSaveRequest()->m_nKind = CQDLoadSaveRequest::kSaveGame;
    }
    void TearDown() override
    {
        // Objects go first, while the server can still look up their ids and areas; the base
        // fixture goes last for the same reason. The faction pointer is cleared after the delete
        // so that the base teardown finds no dangling one.
        DeleteObjects();
        delete m_pServer->m_pFactionManager;
        m_pServer->m_pFactionManager = nullptr;
        qdv::walltime::SetSource(nullptr);
        AreaTest::TearDown();
    }

    // A real object of the kind standing in the area at x; deleted by DeleteObjects.
    template <class Kind>
    Kind* Put(CQDSArea* a_pArea, float a_fX)
    {
        Kind* l_pObject = nullptr;
        // Decided at compile time because the constructors differ: a creature takes a second
        // argument, which the other kinds do not have.
        if constexpr (std::is_same_v<Kind, CQDSCreature>) {
            // A creature of no player unless the test says so, of a race the rules data set has.
            l_pObject = new CQDSCreature(QD_OBJECT_INVALID, 1);
            l_pObject->m_pStats->m_bIsPC = 0;
            l_pObject->m_pStats->m_nRace = 7;
        } else {
            l_pObject = new Kind(QD_OBJECT_INVALID);
        }
        // Area and position are set before the object is added, because the area orders its
        // objects by position and the expected lists rely on that order.
        l_pObject->m_oidArea = a_pArea->m_idSelf;
        static_cast<CQDSObject*>(l_pObject)->SetPosition(a_fX, 5.0f, 0.0f, 1);
        a_pArea->AddObjectToArea(l_pObject->m_idSelf, 0);
        // The id is kept and not the pointer, so that cleanup can notice an object that has
        // already gone.
        m_objects.push_back(l_pObject->m_idSelf);
        return l_pObject;
    }
    void DeleteObjects()
    {
        for (uint32_t l_oid : m_objects) {
            CQDGameObject* l_pObject = m_pServer->GetGameObject(l_oid);
            CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
            // An id that no longer leads to a server object is skipped, which covers objects
            // destroyed earlier in the test.
            if (l_pServerObject == nullptr) {
                continue;
            }
            // The object leaves its area before it is deleted, otherwise the area would keep the
            // id of a dead object.
            if (CQDSArea* l_pArea = m_pServer->GetAreaById(l_pServerObject->m_oidArea)) {
                l_pArea->RemoveObject(l_oid);
            }
            delete l_pServerObject;
        }
        // Emptying the list makes a second call harmless. Tests call this before they drop the
        // module, and TearDown calls it again.
        m_objects.clear();
    }
    // The fixture game: two areas ("field" and "grove"), a calendar that runs 2 minutes an hour.
    void LoadGame(const std::function<void(ModuleArchiveBuilder&)>& a_extra = {})
    {
        ModuleArchiveBuilder l_module;
        // With 2 minutes an hour, minute 1 is the last one of an hour. The reload test sets its
        // clock to exactly that minute.
        l_module.Ifo().WriteFieldBYTE(l_module.Top(), 2, "Mod_MinPerHour");
        // The order of the two builders fixes the indexes: "field" becomes Area(0) and "grove"
        // Area(1), and the instance files in the archive follow the same order.
        AreaBuilder l_field(l_module, "field");
        AreaBuilder l_grove(l_module, "grove");
        // The hook runs before the module is loaded, so whatever it adds belongs to the module
        // that the save later copies from.
        if (a_extra) {
            a_extra(l_module);
        }
        LoadModule(l_module);
        ASSERT_NE(Area(1), nullptr);
    }
    // The save driver's stages; false at the first stage that fails.
    bool SaveGame(const std::string& a_sName)
    {
        // The first argument is the folder and the second the save's path without extension:
        // "saved" ends up as currentgame/saved.sav, where SaveBytes looks for it.
        if (!m_pModule->BeginSave(CTavString("CURRENTGAME:"), CTavString(("CURRENTGAME:" + a_sName).c_str()))) {
            return false;
        }
        // One call per area, as SaveNextArea advances by itself. A failure returns at once without
        // FinishSave, so the test of failed saves calls the stages itself.
        for (int32_t i = 0; i < m_pModule->m_aAreaIds.num; ++i) {
            if (!m_pModule->SaveNextArea()) {
                return false;
            }
        }
        return m_pModule->FinishSave(CTavString("CURRENTGAME:")) != 0;
    }
    std::string SaveBytes(const std::string& a_sName) { return m_install.ReadFile("currentgame/" + a_sName + ".sav"); }
    // Returns a set because directory iteration promises no order. The archive the test module was
    // loaded from is in this folder too, which is why fixture.sav appears in the expected names.
    std::set<std::string> SaveFolderFiles()
    {
        std::set<std::string> l_names;
        for (const auto& l_entry : std::filesystem::directory_iterator(m_install.Path("currentgame"))) {
            l_names.insert(l_entry.path().filename().string());
        }
        return l_names;
    }

    SaveProgressMessage m_progress;
    // Ids that DeleteObjects has to remove, in order of creation. Objects a test creates without
    // Put, or gets back from a reload, must be added by hand.
    std::vector<uint32_t> m_objects;
};

TEST_F(AreaSaveTest, TheInstanceFileGroupsObjectsByKindHandsBackPlayersAndSkipsAssociates)
{
    CQDSArea* l_pArea = LoadOneArea(AreaLayout());
    ASSERT_NE(l_pArea, nullptr);
    // Positions give the area's order; every kind once, and the creatures of every role.
    const uint32_t l_oidCreature = Put<CQDSCreature>(l_pArea, 1.0f)->m_idSelf;
    // Put clears the player flag, so it is set here afterwards. The game master below keeps that
    // flag at 0 and has just m_bIsDM, which shows that either flag alone keeps a creature out of
    // the file.
    CQDSCreature* l_pPC = Put<CQDSCreature>(l_pArea, 2.0f);
    l_pPC->m_pStats->m_bIsPC = 1;
    CQDSCreature* l_pDM = Put<CQDSCreature>(l_pArea, 3.0f);
    l_pDM->m_pStats->m_bIsDM = 1;
    // An associate of type 1 whose master is an ordinary creature. It must appear neither in the
    // creature list nor among the players handed back.
    CQDSCreature* l_pHenchman = Put<CQDSCreature>(l_pArea, 4.0f);
    l_pHenchman->m_oidMaster = l_oidCreature;
    l_pHenchman->m_nAssociateType = 1;
    // Also an associate, but of type 7 and with the game master as its master. This one is
    // expected in the file, so having a master is not enough to be skipped.
    CQDSCreature* l_pPossessed = Put<CQDSCreature>(l_pArea, 5.0f);
    l_pPossessed->m_oidMaster = l_pDM->m_idSelf;
    l_pPossessed->m_nAssociateType = 7;
    const uint32_t l_oidPC = l_pPC->m_idSelf;
    const uint32_t l_oidDM = l_pDM->m_idSelf;
    const uint32_t l_oidPossessed = l_pPossessed->m_idSelf;
    struct Kind {
        std::function<CQDSObject*(float)> put;
        const char* list;
        uint32_t structId;
    };
    // Pairs each kind's factory with the list and structure id it must be written under. The loop
    // below creates the objects from it, and the checks after the save go through it again by
    // index.
    const Kind kKinds[] = {
        {[&](float a_fX) { return Put<CQDSItem>(l_pArea, a_fX); }, "List", 0},
        {[&](float a_fX) { return Put<CQDSDoor>(l_pArea, a_fX); }, "Door List", 8},
        {[&](float a_fX) { return Put<CQDSTrigger>(l_pArea, a_fX); }, "TriggerList", 1},
        {[&](float a_fX) { return Put<CQDSEncounter>(l_pArea, a_fX); }, "Encounter List", 7},
        {[&](float a_fX) { return Put<CQDSWaypoint>(l_pArea, a_fX); }, "WaypointList", 5},
        {[&](float a_fX) { return Put<CQDSSound>(l_pArea, a_fX); }, "SoundList", 6},
        {[&](float a_fX) { return Put<CQDSPlaceable>(l_pArea, a_fX); }, "Placeable List", 9},
        {[&](float a_fX) { return Put<CQDSStore>(l_pArea, a_fX); }, "StoreList", 11},
        {[&](float a_fX) { return Put<CQDSAreaOfEffectObject>(l_pArea, a_fX); }, "AreaEffectList", 13},
    };
    std::vector<uint32_t> l_kindIds;
    // The pairs move left by 1 for each kind: items stand at 14 and 13.5, doors at 13 and 12.5,
    // down to area effects at 6 and 5.5. All of them stay to the right of the creatures at 1 to 5.
    float l_fX = 14.0f;
    for (const Kind& l_kind : kKinds) {
        // Two of each, placed right to left: the list keeps the area's order.
        const uint32_t l_oidSecond = l_kind.put(l_fX)->m_idSelf;
        // Created later but standing further left, so it must be listed first. A list in order of
        // creation would fail the comparison.
        const uint32_t l_oidFirst = l_kind.put(l_fX - 0.5f)->m_idSelf;
        // Stored in the expected order, so kind i has its ids at 2 * i and 2 * i + 1; the doors,
        // kind 1, are at 2 and 3.
        l_kindIds.push_back(l_oidFirst);
        l_kindIds.push_back(l_oidSecond);
        l_fX -= 1.0f;
    }
    l_pArea->m_cVarTable.SetInt(CTavString("Visits"), 3);
    l_pArea->m_nCurrentWeather = CQDSArea::kWeatherSnow;
    // Larger than a byte can hold, while the file keeps this flag in a byte field that must read
    // back as 1.
    l_pArea->m_bWeatherStarted = 0x101;
    l_pArea->m_nEnvAudio = 12;
    l_pArea->m_nSkyBox = 3;
    l_pArea->m_nMoonFogColor = 0x112233;
    l_pArea->m_nSunFogColor = 0x445566;
    l_pArea->m_nMoonFogAmount = 7;
    l_pArea->m_nSunFogAmount = 9;

    CTavArchiveWriter l_writer;
    // SaveGIT writes into an archive that is already open, so the test does the writer's
    // preparation itself: file type, header, localized strings and room for one entry, in that
    // order.
    ASSERT_EQ(l_writer.Open(CTavString("CURRENTGAME:gitonly")), 1);
    l_writer.SetFileType("MOD V1.0");
    ASSERT_TRUE(l_writer.WriteHeader() && l_writer.WriteLocalizedStrings() && l_writer.ReserveEntries(1));
    CTavArrayList<uint32_t> l_players;
    ASSERT_EQ(l_pArea->SaveGIT(&l_writer, &l_players), 1);
    // The archive has to be closed before it is read back from disk.
    ASSERT_EQ(l_writer.Close(), 1);

    ASSERT_EQ(l_players.num, 2);
    // The players come back in the area's order: the player stands at 2 and the game master at 3.
    EXPECT_EQ(l_players[0], l_oidPC);
    EXPECT_EQ(l_players[1], l_oidDM);
    // The possessed creature was written without its master and has it back.
    EXPECT_EQ(l_pPossessed->m_oidMaster, l_oidDM);
    EXPECT_EQ(l_pHenchman->m_oidMaster, l_oidCreature);

    const std::vector<ArchiveEntry> l_entries = ReadArchive(SaveBytes("gitonly"));
    ASSERT_EQ(NamesAndTypes(l_entries), std::vector<std::string>{"field.2023"});
    CResGFF l_git;
    ASSERT_EQ(l_git.LoadFromMemory(l_entries[0].bytes.data(), static_cast<uint32_t>(l_entries[0].bytes.size())), 1);
    CTavString l_sType;
    CTavString l_sVersion;
    l_git.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_EQ(l_sType, "GIT ");
    EXPECT_EQ(l_sVersion, "V3.2");
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_git.GetTopLevelStruct(&l_top));
    int32_t l_bOk = 0;
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_top, "CurrentWeather", &l_bOk, 0), CQDSArea::kWeatherSnow);
    // The default is 9, so a missing field cannot pass for the expected 1.
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_top, "WeatherStarted", &l_bOk, 9), 1);
    // Of the five creatures two remain: the ordinary one at 1 and the possessed one at 5.
    EXPECT_EQ(ListIds(l_git, &l_top, "Creature List", 4), (std::vector<uint32_t>{l_oidCreature, l_oidPossessed}));
    CResGFFStructRef l_possessedElement;
    ASSERT_TRUE(FindListElement(l_git, &l_top, "Creature List", l_oidPossessed, &l_possessedElement));
    EXPECT_EQ(l_git.ReadFieldDWORD(&l_possessedElement, "MasterID", &l_bOk, 0), QD_OBJECT_INVALID)
        << "written on its own, without the game master";
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        EXPECT_EQ(ListIds(l_git, &l_top, kKinds[i].list, kKinds[i].structId),
                  (std::vector<uint32_t>{l_kindIds[2 * i], l_kindIds[2 * i + 1]}));
    }
    CResGFFStructRef l_properties;
    ASSERT_TRUE(l_git.GetStructFromStruct(&l_properties, &l_top, "AreaProperties"));
    EXPECT_EQ(l_git.GetStructId(&l_properties), 100u);
    EXPECT_EQ(l_git.ReadFieldINT(&l_properties, "EnvAudio", &l_bOk, 0), 12);
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_properties, "SkyBox", &l_bOk, 0), 3);
    EXPECT_EQ(l_git.ReadFieldDWORD(&l_properties, "MoonFogColor", &l_bOk, 0), 0x112233u);
    EXPECT_EQ(l_git.ReadFieldDWORD(&l_properties, "SunFogColor", &l_bOk, 0), 0x445566u);
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_properties, "MoonFogAmount", &l_bOk, 0), 7);
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_properties, "SunFogAmount", &l_bOk, 0), 9);
    // A fresh table filled from the top-level struct, which shows that the area's variables lie
    // beside the lists and not inside the area properties.
    CQDSVarTable l_vars;
    l_vars.LoadVarTable(&l_git, &l_top);
    EXPECT_EQ(l_vars.GetInt(CTavString("Visits")), 3);
}

// The lists must be present with no elements, not left out: GetList has to succeed for each name
// and the count has to be 0. The area properties are written for an empty area as well.
TEST_F(AreaSaveTest, AnEmptyAreaWritesEveryListEmpty)
{
    CQDSArea* l_pArea = LoadOneArea(AreaLayout());
    ASSERT_NE(l_pArea, nullptr);
    CTavArchiveWriter l_writer;
    ASSERT_EQ(l_writer.Open(CTavString("CURRENTGAME:empty")), 1);
    l_writer.SetFileType("MOD V1.0");
    ASSERT_TRUE(l_writer.WriteHeader() && l_writer.WriteLocalizedStrings() && l_writer.ReserveEntries(1));
    CTavArrayList<uint32_t> l_players;
    ASSERT_EQ(l_pArea->SaveGIT(&l_writer, &l_players), 1);
    ASSERT_EQ(l_writer.Close(), 1);
    EXPECT_EQ(l_players.num, 0);
    const std::vector<ArchiveEntry> l_entries = ReadArchive(SaveBytes("empty"));
    ASSERT_EQ(l_entries.size(), 1u);
    CResGFF l_git;
    ASSERT_EQ(l_git.LoadFromMemory(l_entries[0].bytes.data(), static_cast<uint32_t>(l_entries[0].bytes.size())), 1);
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_git.GetTopLevelStruct(&l_top));
    for (const char* l_pList : {"Creature List", "List", "Door List", "TriggerList", "Encounter List", "WaypointList",
                                "SoundList", "Placeable List", "StoreList", "AreaEffectList"}) {
        CResGFFListRef l_list;
        // EXPECT lets the loop go on, so one run names all the lists that are missing.
        EXPECT_TRUE(l_git.GetList(&l_list, &l_top, l_pList)) << l_pList;
        EXPECT_EQ(l_git.GetListCount(&l_list), 0u) << l_pList;
    }
    CResGFFStructRef l_properties;
    EXPECT_TRUE(l_git.GetStructFromStruct(&l_properties, &l_top, "AreaProperties"));
}

// Builds a game with something in each part of a save, writes it twice, checks the archive, then
// destroys objects and module and loads from the file. Ids are copied into locals because the
// pointers die with the old module.
TEST_F(AreaSaveTest, AGameSavedInStagesReloadsWithItsObjectsVariablesWeatherTimeAndPlayersAndSavesAgainIdentically)
{
    LoadGame();
    CQDSArea* l_pField = Area(0);
    CQDSArea* l_pGrove = Area(1);
    const uint32_t l_oidOrc = Put<CQDSCreature>(l_pField, 2.0f)->m_idSelf;
    CQDSCreature* l_pHenchman = Put<CQDSCreature>(l_pField, 3.0f);
    const uint32_t l_oidHenchman = l_pHenchman->m_idSelf;
    // A single-player game: the local player, with administrator rights, plays Ada in the field.
    ASSERT_TRUE(m_install.WriteFile("override/po_ada_m.tga", OnePixelTga()));
    // The portrait file was just written, so the directory has to be scanned again before the
    // resource manager can find it.
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    m_pServer->m_pNetworkLayer = new CNetworkLayer();
    CNetworkPlayerInfo* l_pInfo = m_pServer->m_pNetworkLayer->GetPlayerInfo(0);
    l_pInfo->m_bInUse = true;
    l_pInfo->m_sName = CTavString("Local");
    l_pInfo->m_bIsAdministrator = true;
    // Made by hand and not through Put, which would clear the player flag. It is added to
    // m_objects below so that DeleteObjects still removes it.
    auto* l_pHero = new CQDSCreature(QD_OBJECT_INVALID, 1);
    l_pHero->m_pStats->m_sFirstName = Text("Ada");
    l_pHero->m_pStats->m_sLastName = Text("Vale");
    // The reference leaves out the final letter of the file name: "po_ada_" leads to po_ada_m.tga,
    // whose bytes must turn up as portrait.tga.
    l_pHero->m_pStats->m_cPortrait = CResRef("po_ada_");
    l_pHero->m_pStats->m_bIsPC = 1;
    l_pHero->m_oidArea = l_pField->m_idSelf;
    l_pHero->SetPosition(4.0f, 5.0f, 0.0f, 1);
    l_pField->AddObjectToArea(l_pHero->m_idSelf, 0);
    m_objects.push_back(l_pHero->m_idSelf);
    const uint32_t l_oidPC = l_pHero->m_idSelf;
    auto* l_pPlayer = new CQDSPlayer(0);
    // The player finds its creature through this id. The login state and the primary flag set next
    // complete a local player who is in the game.
    l_pPlayer->m_nGameObjectId = l_oidPC;
    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    l_pPlayer->m_bIsPrimaryPlayer = 1;
    m_pServer->AddPlayerToList(l_pPlayer);
    // This name is what savenfo.txt must contain, because the player stands in this area.
    l_pField->m_lsName = Text("Open Field");
    // Bo's player left earlier; the record stands in the grove.
    auto l_pRecord = std::make_unique<CQDSPlayerTurd>(QD_OBJECT_INVALID);
    // The test keeps ownership while the area and the module both refer to the record. It must
    // therefore leave the module's list before the pointer is reset.
    l_pRecord->m_sCommunityName = CTavString("bert");
    l_pRecord->m_sFirstName = Text("Bo");
    l_pRecord->m_sLastName = Text("Moss");
    l_pRecord->AddToArea(l_pGrove, 0);
    m_pModule->AddTURD(l_pRecord.get());
    const uint32_t l_oidDoor = Put<CQDSDoor>(l_pField, 6.0f)->m_idSelf;
    const uint32_t l_oidWolf = Put<CQDSCreature>(l_pGrove, 7.0f)->m_idSelf;
    // The henchman follows the player character, so it must be missing from the field's instance
    // file and is not found again after the areas are reloaded.
    l_pHenchman->m_oidMaster = l_oidPC;
    l_pHenchman->m_nAssociateType = 1;
    l_pGrove->m_nCurrentWeather = CQDSArea::kWeatherRain;
    l_pGrove->m_bWeatherStarted = 1;
    l_pGrove->m_cVarTable.SetString(CTavString("Owner"), CTavString("druid"));
    m_pModule->m_cVarTable.SetInt(CTavString("Quest"), 42);
    m_pModule->m_nYear = 1372;
    m_pModule->m_nMonth = 6;
    m_pModule->m_nDay = 12;
    m_pModule->m_nHour = 14;
    // The same date and hour as the module fields above, with minute 1, second 7 and millisecond
    // 250 added. The reload must bring all of them back.
    m_pServer->m_pWorldTimer->SetWorldTime(1372, 6, 12, 14, 1, 7, 250, 1);
    m_pModule->m_sDescription.AddString(0, CTavString("A test of saving"));
    // Tokens up to 9 are the game's own.
    g_pTlkTable->PutCustomToken(9, CTavString("nine"));
    g_pTlkTable->PutCustomToken(10, CTavString("ten"));
    // Creatures in no area: a player character is saved with the players.
    auto l_pResting = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pResting->m_pStats->m_bIsPC = 0;
    // Keeps the player flag its constructor leaves set, unlike the creature before it, so it must
    // not appear in the module's creature list.
    auto l_pTravelling = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    m_pModule->AddObjectToLimbo(l_pResting->m_idSelf);
    m_pModule->AddObjectToLimbo(l_pTravelling->m_idSelf);

    // The load's own progress went out on the same bar; only the save's is looked at.
    m_progress.progress.clear();
    ASSERT_TRUE(SaveGame("saved"));
    // The steps count areas: two areas give two steps, reported as 1 of 2 and 2 of 2.
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nStepsDone, 2);
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nStepCount, 2);
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nFailureReason, 0);
    EXPECT_EQ(m_progress.progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 2}}));
    // Nothing changes between the two saves, so equal bytes show that saving leaves the game state
    // as it was and that the output does not depend on the run. The fixed clock is needed for
    // this.
    ASSERT_TRUE(SaveGame("again"));
    EXPECT_EQ(SaveBytes("saved"), SaveBytes("again"));
    EXPECT_EQ(SaveFolderFiles(), (std::set<std::string>{"fixture.sav", "saved.sav", "again.sav", "player.bic",
                                                        "portrait.tga", "savenfo.txt"}));
    EXPECT_EQ(m_install.ReadFile("currentgame/player.bic").substr(0, 8), "BIC V3.2");
    EXPECT_EQ(m_install.ReadFile("currentgame/portrait.tga"), OnePixelTga());
    EXPECT_EQ(m_install.ReadFile("currentgame/savenfo.txt"), "Open Field");

    // "Repute", one instance file per area, the module's own resources, "Module" last; nothing
    // reserved is left empty.
    const std::vector<ArchiveEntry> l_entries = ReadArchive(SaveBytes("saved"));
    EXPECT_EQ(NamesAndTypes(l_entries), (std::vector<std::string>{"Repute.2038", "field.2023", "grove.2023",
                                                                  "field.2012", "grove.2012", "Module.2014"}));
    const std::string l_sSaved = SaveBytes("saved");
    EXPECT_EQ(l_sSaved.substr(0, 8), "MOD V1.0");
    EXPECT_EQ(ReadLe32(l_sSaved, 8), 1u);
    CResGFF l_ifo;
    // Uses the last entry, which the comparison above expects to be "Module".
    ASSERT_EQ(l_ifo.LoadFromMemory(l_entries.back().bytes.data(), static_cast<uint32_t>(l_entries.back().bytes.size())), 1);
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_ifo.GetTopLevelStruct(&l_top));
    int32_t l_bOk = 0;
    EXPECT_EQ(l_ifo.ReadFieldCTavString(&l_top, "Mod_MinGameVer", &l_bOk), "1.69");
    EXPECT_EQ(ListIds(l_ifo, &l_top, "Mod_Area_list", 6), (std::vector<uint32_t>{l_pField->m_idSelf, l_pGrove->m_idSelf}));
    EXPECT_EQ(ListIds(l_ifo, &l_top, "Creature List", 4), (std::vector<uint32_t>{l_pResting->m_idSelf}));
    EXPECT_EQ(ListIds(l_ifo, &l_top, "Mod_PlayerList", 0xBEAD), (std::vector<uint32_t>{l_oidPC}));
    EXPECT_EQ(l_ifo.ReadFieldBYTE(&l_top, "Mod_IsSaveGame", &l_bOk, 0), 1);
    CResGFFListRef l_tokens;
    ASSERT_TRUE(l_ifo.GetList(&l_tokens, &l_top, "Mod_Tokens"));
    // Two tokens were set, 9 and 10. Just the second may be saved, as the first is in the range
    // the game keeps for itself.
    ASSERT_EQ(l_ifo.GetListCount(&l_tokens), 1u);
    CResGFFStructRef l_token;
    l_ifo.GetListElement(&l_token, &l_tokens, 0);
    EXPECT_EQ(l_ifo.GetStructId(&l_token), 7u);
    EXPECT_EQ(l_ifo.ReadFieldDWORD(&l_token, "Mod_TokensNumber", &l_bOk, 0), 10u);
    EXPECT_EQ(l_ifo.ReadFieldCTavString(&l_token, "Mod_TokensValue", &l_bOk), "ten");
    // The module holds ids and a list entry for objects the test owns. They are taken out first,
    // so that the module refers to nothing that the resets below delete.
    m_pModule->RemoveObjectFromLimbo(l_pResting->m_idSelf);
    m_pModule->RemoveObjectFromLimbo(l_pTravelling->m_idSelf);
    l_pResting.reset();
    l_pTravelling.reset();
    m_pModule->m_lstTURDs.RemoveHead();
    l_pRecord.reset();

    // Reloaded from the save alone.
    const uint32_t l_oidField = l_pField->m_idSelf;
    const uint32_t l_oidGrove = l_pGrove->m_idSelf;
    // With the old objects gone, whatever is found under their ids afterwards must come from the
    // save. They are deleted while their areas still exist, since removal goes through the area.
    DeleteObjects();
    // Reset on its own line, because assigning the new module directly would construct it while
    // the old one was still alive.
    m_pModule.reset();
    m_pModule = std::make_unique<CQDSModule>(CTavString("saved"), 0);
    // The load stages return 0 for success, the opposite of the save stages. Both areas are loaded
    // in index order before CompleteLoad ends the load.
    ASSERT_EQ(m_pModule->LoadModule(CTavString("saved")), 0);
    EXPECT_EQ(m_pModule->m_bIsSaveGame, 1);
    ASSERT_EQ(m_pModule->LoadNextArea(0, 2), 0);
    ASSERT_EQ(m_pModule->LoadNextArea(1, 2), 0);
    ASSERT_EQ(m_pModule->CompleteLoad(), 0);
    ASSERT_NE(Area(1), nullptr);
    EXPECT_EQ(Area(0)->m_idSelf, l_oidField);
    EXPECT_EQ(Area(1)->m_idSelf, l_oidGrove);
    EXPECT_EQ(Area(1)->m_nCurrentWeather, CQDSArea::kWeatherRain);
    EXPECT_EQ(Area(1)->m_bWeatherStarted, 1);
    EXPECT_EQ(Area(1)->m_cVarTable.GetString(CTavString("Owner")), "druid");
    EXPECT_EQ(m_pModule->m_cVarTable.GetInt(CTavString("Quest")), 42);
    EXPECT_EQ(m_pModule->m_nYear, 1372u);
    EXPECT_EQ(m_pModule->m_nMonth, 6u);
    EXPECT_EQ(m_pModule->m_nDay, 12u);
    EXPECT_EQ(m_pModule->m_nHour, 14u);
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    m_pServer->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    uint32_t l_nClock[4] = {};
    // Splits the time of day into hour, minute, second and millisecond, in the order of the array.
    m_pServer->m_pWorldTimer->ConvertTimeOfDay(l_nTime, &l_nClock[0], &l_nClock[1], &l_nClock[2], &l_nClock[3]);
    EXPECT_EQ((std::vector<uint32_t>(l_nClock, l_nClock + 4)), (std::vector<uint32_t>{14, 1, 7, 250}));
    // Ada's entry waits for her player; Bo's record is back in the grove.
    ASSERT_EQ(m_pModule->m_lstPlayers.Count(), 1);
    const CQDSModuleSavedPlayer* l_pEntry = m_pModule->m_lstPlayers.GetAtPos(m_pModule->m_lstPlayers.GetHeadPos());
    EXPECT_EQ(l_pEntry->m_sCommunityName, "Local");
    EXPECT_TRUE(l_pEntry->m_sFirstName == Text("Ada") && l_pEntry->m_sLastName == Text("Vale"));
    EXPECT_EQ(l_pEntry->m_bIsPrimaryPlayer, 1);
    ASSERT_EQ(m_pModule->m_lstTURDs.Count(), 1);
    // Taking the record off the list hands it to the test, which now has to delete it. The area
    // still lists its id, and that is checked further down.
    std::unique_ptr<CQDSPlayerTurd> l_pLoadedRecord(m_pModule->m_lstTURDs.RemoveHead());
    EXPECT_EQ(l_pLoadedRecord->m_sCommunityName, "bert");
    EXPECT_TRUE(l_pLoadedRecord->m_sFirstName == Text("Bo") && l_pLoadedRecord->m_sLastName == Text("Moss"));
    EXPECT_EQ(l_pLoadedRecord->m_oidArea, l_oidGrove);
    // Every saved object is back under its id; the player and the henchman were not in the areas'
    // files, nor was the departed player's record, which shares the sound objects' type.
    ASSERT_NE(m_pServer->GetDoorById(l_oidDoor), nullptr);
    ASSERT_NE(m_pServer->GetCreatureById(l_oidOrc), nullptr);
    ASSERT_NE(m_pServer->GetCreatureById(l_oidWolf), nullptr);
    EXPECT_EQ(m_pServer->GetDoorById(l_oidDoor)->m_oidArea, l_oidField);
    EXPECT_EQ(m_pServer->GetCreatureById(l_oidOrc)->m_oidArea, l_oidField);
    EXPECT_EQ(m_pServer->GetCreatureById(l_oidWolf)->m_oidArea, l_oidGrove);
    // The player waits as an entry in the module's player list, so no creature exists for it yet.
    EXPECT_EQ(m_pServer->GetGameObject(l_oidPC), nullptr);
    EXPECT_EQ(m_pServer->GetGameObject(l_oidHenchman), nullptr);
    EXPECT_EQ(Area(0)->m_aGameObjects.num, 2) << "the door and the orc";
    // The grove holds the wolf and the departed player's record, and no sound object under the
    // record's id.
    EXPECT_EQ(Area(1)->m_aGameObjects.num, 2);
    EXPECT_EQ(Area(1)->m_aGameObjects.Contains(l_pLoadedRecord->m_idSelf), 1);
    EXPECT_EQ(m_pServer->GetSoundObjectById(l_pLoadedRecord->m_idSelf), nullptr);
    // DeleteObjects emptied the list before the reload, so the recreated objects are registered
    // again for TearDown.
    for (uint32_t l_oid : {l_oidDoor, l_oidOrc, l_oidWolf}) {
        m_objects.push_back(l_oid);
    }
}

TEST_F(AreaSaveTest, AnOfficialModuleSaveHoldsOnlyTheFactionsTheInstanceFilesAndModule)
{
    LoadGame();
    // Set on the loaded module just before the save. Compared with an ordinary save, the two area
    // resources of type 2012 are then left out, and module.ifo carries the flag and the resource
    // name.
    m_pModule->m_bIsQDMFile = 1;
    m_pModule->m_sQDMResName = CTavString("chapter1");
    ASSERT_TRUE(SaveGame("official"));
    const std::vector<ArchiveEntry> l_entries = ReadArchive(SaveBytes("official"));
    EXPECT_EQ(NamesAndTypes(l_entries), (std::vector<std::string>{"Repute.2038", "field.2023", "grove.2023", "Module.2014"}));
    CResGFF l_ifo;
    ASSERT_EQ(l_ifo.LoadFromMemory(l_entries.back().bytes.data(), static_cast<uint32_t>(l_entries.back().bytes.size())), 1);
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_ifo.GetTopLevelStruct(&l_top));
    int32_t l_bOk = 0;
    EXPECT_EQ(l_ifo.ReadFieldBYTE(&l_top, "Mod_IsQDMFile", &l_bOk, 0), 1);
    EXPECT_EQ(l_ifo.ReadFieldCTavString(&l_top, "Mod_QDMResName", &l_bOk), "chapter1");
}

// Lets a save fail at two different stages and expects the same outcome: the old file untouched,
// no extra files in the folder, the writer gone, a failure reason set and the failed stage named
// in the log.
TEST_F(AreaSaveTest, AFailedSaveLeavesTheOldSaveAndNoPartialFileAndTellsTheDriver)
{
    struct Case {
        const char* name;
        bool unreadableResource;
        // Runs after BeginSave, because the writer it changes does not exist earlier. The other
        // case spoils the module while it is being built and needs no action here.
        std::function<void()> inject;
        const char* failedStage;
    };
    const Case kCases[] = {
        // Room for "Repute" and one area only.
        {"full archive", false, [this] { m_pModule->m_pSaveWriter->m_nReservedEntries = 2; },
         "writing an area failed"},
        {"unreadable resource", true, [] {}, "copying the module's resources failed"},
    };
    for (const Case& l_case : kCases) {
        SCOPED_TRACE(l_case.name);
        LoadGame([&](ModuleArchiveBuilder& r_module) {
            if (l_case.unreadableResource) {
                // A creature template whose file type is not the one its type demands.
                CResGFFStructRef l_top;
                // The module still loads with this resource in it; the save stumbles over it when
                // it copies the module's resources.
                r_module.AddGFF("badtemplate", 2027, "XXX ", &l_top);
            }
        });
        ASSERT_TRUE(m_install.WriteFile("currentgame/saved.sav", "the old save"));
        // Cleared for each case, otherwise the reason left by the previous one would satisfy the
        // check at the end.
        m_manager.GetLoadSaveRequest()->m_nFailureReason = 0;
        ASSERT_EQ(m_pModule->BeginSave(CTavString("CURRENTGAME:"), CTavString("CURRENTGAME:saved")), 1);
        l_case.inject();
        bool l_bSaved = m_pModule->SaveNextArea() != 0;
        // The call stands to the left of &&, so it runs even after an earlier failure, and so does
        // FinishSave below. With room for two entries, "Repute" and the first area fit and this
        // second area fails.
        l_bSaved = m_pModule->SaveNextArea() != 0 && l_bSaved;
        l_bSaved = m_pModule->FinishSave(CTavString("CURRENTGAME:")) != 0 && l_bSaved;
        EXPECT_FALSE(l_bSaved);
        EXPECT_EQ(m_pModule->m_pSaveWriter, nullptr);
        EXPECT_EQ(SaveBytes("saved"), "the old save");
        EXPECT_EQ(SaveFolderFiles(), (std::set<std::string>{"fixture.sav", "saved.sav"}));
        EXPECT_NE(m_manager.GetLoadSaveRequest()->m_nFailureReason, 0);
        EXPECT_NE(Log().find(std::string("the game was not saved: ") + l_case.failedStage), std::string::npos);
        // Objects before module, as in TearDown; the next case then loads its own module.
        DeleteObjects();
        m_pModule.reset();
    }
}

// The save bar, the saving notice and the refusals, in the order they were sent.
class SaveBarMessage : public SaveProgressMessage {
public:
    bool SendLoadBarStart(int32_t a_nKind) override { return Note("started " + std::to_string(a_nKind)); }
    bool SendLoadBarEnd(int32_t a_nKind, int32_t a_nReason) override
    {
        // The reason is reduced to 0 or 1, so the expected text tells success from failure without
        // fixing a particular code: a reason of 5 gives "ended 2,1".
        return Note("ended " + std::to_string(a_nKind) + "," + std::to_string(a_nReason != 0));
    }
    bool SendSaveLoadResult(uint32_t a_nPlayerId, uint8_t a_nFirst, uint8_t a_nSecond) override
    {
        return Note("refused " + std::to_string(a_nPlayerId) + ":" + std::to_string(a_nFirst) + "," +
                    std::to_string(a_nSecond));
    }
    bool SendModuleSaveProgress(uint8_t a_bEnded) override { return Note("notice " + std::to_string(a_bEnded)); }
    int SendAdminSaveGameStatus(int32_t a_nPlayerId, int32_t a_nStatus) override
    {
        return Note("status " + std::to_string(a_nPlayerId) + ": SaveGameStatus " + std::to_string(a_nStatus)) ? 1 : 0;
    }
    // All the overrides go through one list, which makes the order between different kinds of
    // message testable.
    bool Note(const std::string& a_sWhat)
    {
        sent.push_back(a_sWhat);
        return true;
    }
    std::vector<std::string> sent;
};

// Goes through game_saves, which chooses the folder, starts the bar and runs the stages frame by
// frame. The message recorder is replaced after the base SetUp, since that one installs its own.
class GameSaveTest : public AreaSaveTest {
protected:
    void SetUp() override
    {
        AreaSaveTest::SetUp();
        m_pServer->m_pMessage = &m_bar;
        m_manager.m_nProgramKind = 2;
        m_manager.GetLoadSaveRequest()->m_nKind = CQDLoadSaveRequest::kNone;
    }
    // The server frames of the save until it is over; false when it never ends.
    bool RunSave(const std::function<void()>& a_afterFirstStage = {})
    {
        CQDLoadSaveRequest* l_pRequest = m_manager.GetLoadSaveRequest();
        // The limit of 20 frames turns a save that never finishes into a false result and not an
        // endless loop.
        for (int i = 0; i < 20 && l_pRequest->m_bPending; ++i) {
            game_saves::FinishSaveStep(m_pServer);
            // Called once, after the first step, when the archive writer is expected to be open.
            // The write error case uses this moment to interfere with it.
            if (i == 0 && a_afterFirstStage) {
                a_afterFirstStage();
            }
        }
        return !l_pRequest->m_bPending && l_pRequest->m_nKind == CQDLoadSaveRequest::kNone;
    }
    std::set<std::string> SavesFolder()
    {
        // Collects the names directly under the saves folder and does not descend, so anything
        // temporary left beside the slot would show up.
        std::set<std::string> l_names;
        for (const auto& l_entry : std::filesystem::directory_iterator(m_install.Path("saves"))) {
            l_names.insert(l_entry.path().filename().string());
        }
        return l_names;
    }

    SaveBarMessage m_bar;
};

TEST_F(GameSaveTest, ASaveGoesIntoItsNumberedFolderReplacesTheSlotAndLoadsBack)
{
    LoadGame();
    ASSERT_TRUE(m_install.WriteFile("saves/000012 - Old/fixture.sav", "the old name"));
    ASSERT_TRUE(m_install.WriteFile("saves/000012 - Keep/stale.txt", "an earlier save of the slot"));
    // Slot 12 and the name "Keep" make the folder "000012 - Keep", with the number padded to six
    // digits. In the file name the exclamation mark is dropped while the space, hyphen and dot
    // stay, giving "Fixture Mod-1.x". The last argument names the folder the slot had before.
    ASSERT_TRUE(game_saves::SaveGame(m_pServer, 12, CTavString("Keep"), CTavString("Fix!ture Mod-1.x"), nullptr, false,
                                     CTavString("000012 - Old")));
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_sName, "SAVES:000012 - Keep");
    ASSERT_TRUE(RunSave());
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nFailureReason, 0);
    EXPECT_EQ(m_bar.sent, (std::vector<std::string>{"started 2", "notice 0", "notice 1", "ended 2,0"}));
    // The slot holds the new save alone, the old name is gone and nothing temporary stays.
    EXPECT_EQ(SavesFolder(), (std::set<std::string>{"000012 - Keep"}));
    const std::string l_sSave = m_install.ReadFile("saves/000012 - Keep/Fixture Mod-1.x.sav");
    // Names without types, so the two resources called "field" count as one.
    std::set<std::string> l_entries;
    for (const ArchiveEntry& l_entry : ReadArchive(l_sSave)) {
        l_entries.insert(l_entry.name);
    }
    EXPECT_EQ(l_entries, (std::set<std::string>{"Module", "Repute", "field", "grove"}));
    EXPECT_FALSE(std::filesystem::exists(m_install.Path("saves/000012 - Keep/stale.txt")));

    // Loading it back is a load of that archive as a saved game.
    m_pModule.release();
    // The folder name is built from number and name together; there is none for slot 13, so no
    // load is requested.
    EXPECT_FALSE(game_saves::LoadGame(m_pServer, 13, CTavString("Keep"), CTavString("Fixture Mod-1.x"), nullptr));
    EXPECT_TRUE(game_saves::LoadGame(m_pServer, 12, CTavString("Keep"), CTavString("Fixture Mod-1.x"), nullptr));
    const CQDLoadSaveRequest* l_pRequest = m_manager.GetLoadSaveRequest();
    EXPECT_EQ(l_pRequest->m_nKind, CQDLoadSaveRequest::kLoadSavedGame);
    EXPECT_EQ(m_install.ReadFile(l_pRequest->m_sFilePath.CStr()), l_sSave);
    // The test ends at the request and does not run the load, so the pending mark is taken back.
    m_manager.GetLoadSaveRequest()->m_bPending = 0;
}

// Goes through refusals that come before anything starts and one failure in the middle of writing.
// In all of them the slot must keep its old file and stay the sole folder.
TEST_F(GameSaveTest, ARefusedOrFailedSaveKeepsTheOldSlotAndEndsAsFailed)
{
    struct Case {
        const char* name;
        const char* saveName;
        bool cutscene;
        bool failWrite;
        bool administrator;
        // The complete list of messages, in order. The refused names expect none at all, because
        // they are turned down before the bar is started.
        std::vector<std::string> sent;
        const char* logged;
    };
    const Case kCases[] = {
        {"cutscene", "Keep", true, false, false, {"refused 7:4,2"}, ""},
        {"cutscene administrator", "Keep", true, false, true, {"status 7: SaveGameStatus 4"}, ""},
        {"write error", "Keep", false, true, false, {"started 2", "notice 0", "notice 1", "ended 2,1"}, "Save failed"},
        {"parent folder", "..\\x", false, false, false, {}, "Refused save name"},
        {"absolute", "/etc", false, false, false, {}, "Refused save name"},
        {"drive", "a:b", false, false, false, {}, "Refused save name"},
        {"hidden", ".x", false, false, false, {}, "Refused save name"},
    };
    for (const Case& l_case : kCases) {
        SCOPED_TRACE(l_case.name);
        LoadGame();
        ASSERT_TRUE(m_install.WriteFile("saves/000012 - Keep/fixture.sav", "the old save"));
        auto* l_pPlayer = new CQDSPlayer(7);
        l_pPlayer->m_bCutsceneMode = l_case.cutscene;
        m_pServer->AddPlayerToList(l_pPlayer);
        // An administrator's connection: a network record without the player role.
        std::unique_ptr<CNetworkLayer> l_pLayer;
        if (l_case.administrator) {
            l_pLayer = std::make_unique<CNetworkLayer>();
            CNetworkPlayerInfo& r_info = *l_pLayer->GetPlayerInfo(7);
            r_info.m_bInUse = true;
            r_info.m_nPlayerId = 7;
            r_info.m_bIsPlayer = false;
            r_info.m_bIsAdministrator = true;
            // The server gets a plain pointer while the local unique_ptr keeps ownership, so the
            // pointer must be cleared before this pass of the loop ends.
            m_pServer->m_pNetworkLayer = l_pLayer.get();
        }
        m_bar.sent.clear();
        const bool l_bStarted = game_saves::SaveGame(m_pServer, 12, CTavString(l_case.saveName), CTavString("fixture"),
                                                     l_pPlayer, false, CTavString());
        // Of these cases just the write error gets as far as starting, so failWrite also serves as
        // the expected result.
        EXPECT_EQ(l_bStarted, l_case.failWrite);
        if (l_bStarted) {
            // The writer is left with room for two entries, so the second area no longer fits.
            // RunSave must still return true: a failed save also has to come to an end.
            EXPECT_TRUE(RunSave([this] {
                if (m_pModule->m_pSaveWriter != nullptr) {
                    m_pModule->m_pSaveWriter->m_nReservedEntries = 2;
                }
            }));
        }
        m_pServer->m_pNetworkLayer = nullptr;
        EXPECT_EQ(m_bar.sent, l_case.sent);
        EXPECT_EQ(m_install.ReadFile("saves/000012 - Keep/fixture.sav"), "the old save");
        EXPECT_EQ(SavesFolder(), (std::set<std::string>{"000012 - Keep"}));
        EXPECT_NE(Log().find(l_case.logged), std::string::npos);
        // Empties the server's player list before the player is deleted, so that no entry points
        // to freed memory when the next case starts.
        while (m_pServer->m_lstPlayers.GetHeadPos() != nullptr) {
            m_pServer->m_lstPlayers.RemoveTail();
        }
        delete l_pPlayer;
        m_manager.GetLoadSaveRequest()->m_nFailureReason = 0;
        DeleteObjects();
        m_pModule.reset();
    }
}

}  // namespace
}  // namespace qdv::test::area
