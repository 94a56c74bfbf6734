// Doors, placeables and items added: the client item with its icon and model by model type, the
// 'A' payloads of the three kinds with their models from the rules' tables, the item formats, the
// clean-up when the object array refuses a new object, and the reading of records that the
// server's own add writer wrote, field by field against the independent decoder.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcaddobjects.h"
#include "clientprotocol/qdcclientitem.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavresman.h"
#include "testsupport/messageserver.h"
#include "testsupport/objectrecorddecoder.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace addobjects {
namespace {

// The fixture's destructor looks these five ids up in the object array and deletes what it finds
// there. All carry the top bit 0x80000000, which HandleWritten also sets on a server id to find
// the client's object.
constexpr uint32_t kDoor = 0x80000030u;
constexpr uint32_t kPlaceable = 0x80000040u;
constexpr uint32_t kItem = 0x80000050u;
constexpr uint32_t kCreature = 0x80000060u;
constexpr uint32_t kLinked = 0x80000070u;

// Base items of the fixture by model type.
constexpr uint32_t kGem = 1;          // simple, all its resources there
// Differs from kGem in its icon name alone: iit_gem_none is not among kResources, while its
// default model it_gem_def is.
constexpr uint32_t kPlainGem = 4;     // simple, its default icon missing
constexpr uint32_t kLostGem = 5;      // simple, no model at all
constexpr uint32_t kHelm = 2;         // layered
constexpr uint32_t kSword = 3;        // composite
constexpr uint32_t kBrokenSword = 6;  // composite without icons
// The one base item of model type 3. Its record carries 25 appearance bytes, and its details begin
// with an extra 16-bit armour value that no other base item here has.
constexpr uint32_t kArmor = kBaseItemArmor;
constexpr uint32_t kCloak = kBaseItemCloak;
constexpr uint32_t kScroll = 75;
// Lies past the end of the base item array, whose ids run from 0 to 80, so a lookup finds no entry
// and no model type.
constexpr uint32_t kUnknownBase = 99;
// Has to stay above every id that FixtureBaseItems sets, the scroll's 75 among them, and below or
// equal to kUnknownBase, or that id would become a known one.
constexpr int kBaseItems = 81;

// The models, icons and rules tables the fixture's resources hold.
const char* const kResources[] = {
    "iit_gem_005.tga", "it_gem_005.mdl",   "iit_gem_def.tga",  "it_gem_def.mdl",   "ihelm_004.plt",
    "helm_004.mdl",    "icloak_007.plt",   "icloak_m_008.plt", "gi_cloak01.mdl",   "iwswd_b_001.tga",
    "iwswd_m_002.tga", "iwswd_t_003.tga",  "wswd_b_001.mdl",   "wswd_m_002.mdl",   "wswd_t_003.mdl",
    "gi_armor01.mdl",  "gi_armor02.mdl",   "gi_armor03.mdl",   "gi_armor04.mdl",   "door_gate.mdl",
    "door_hidden.mdl", "door_generic.mdl", "plc_chest.mdl",    "plc_barrel.mdl",
};

// Each entry is a table name and its rows; the constructor puts the "2DA V2.0" header in front,
// and **** is an empty cell. The rows are chosen as cases: door type 2 has a model but
// VisibleModel 0, door type 3 names a model that kResources lacks, and the chest bonuses 1.4 and
// 1.5 lie on either side of a rounding step. Changing a row changes what several tests expect.
const char* const kTables[][2] = {
    {"doortypes", "   Label   Model         VisibleModel\n"
                  "0  Default ****          ****\n"
                  "1  Gate    door_gate     1\n"
                  "2  Hidden  door_hidden   0\n"
                  "3  Broken  door_missing  1\n"},
    {"genericdoors", "   Label    ModelName\n0  Default  door_generic\n"},
    {"placeables", "   Label   ModelName   LowGore  Reflection\n"
                   "0  Chest   plc_chest   ****     default\n"
                   "1  Barrel  plc_barrel  ****     ****\n"},
    {"capart", "   Label  MDLNAME\n0 a ****\n1 b ****\n2 c ****\n3 d ****\n4 e ****\n5 f ****\n6 pelvis pelvis\n"
               "7 chest chest\n8 belt belt\n9 j ****\n10 k ****\n11 l ****\n12 m ****\n13 n ****\n"
               "14 shor shor\n15 shol shol\n16 q ****\n17 r ****\n18 robe robe\n"},
    // Robe 3 hides the chest, robe 4 every body part.
    {"parts_robe", "   HIDEPELVIS  HIDECHEST  HIDEBELT  HIDESHOR  HIDESHOL\n0 0 0 0 0 0\n1 0 0 0 0 0\n"
                   "2 0 0 0 0 0\n3 0 1 0 0 0\n4 1 1 1 1 1\n"},
    {"parts_chest", "   ACBonus\n0 0.0\n1 1.4\n2 3.5\n3 6.0\n4 2.0\n5 1.5\n"},
    {"cloakmodel", "   Label  ICON\n0 a 0\n1 b 1\n2 c 7\n3 d 8\n"},
};

// Property 15 names its subtype table, whose row 20 holds the icon of a scroll of that spell.
std::string SpellIconTables(std::string& r_sIcons)
{
    // The definitions table is the return value and the icon table comes back through r_sIcons, so
    // the caller has to make this call before it writes the icon table.
    std::string l_sDefinitions = "2DA V2.0\n\n   Label  SubTypeResRef\n";
    r_sIcons = "2DA V2.0\n\n   Label  Icon\n";
    // Both tables get rows 0 to 20, so one loop serves both. Property 15 and subtype 20 are then
    // in range, and each is the one row of its table with a value.
    for (int i = 0; i <= 20; ++i) {
        // Row 15 becomes "15  p15  qd_spellicons", which must match the file name under which the
        // constructor writes the second table.
        l_sDefinitions += std::to_string(i) + "  p" + std::to_string(i) + (i == 15 ? "  qd_spellicons\n" : "  ****\n");
        r_sIcons += std::to_string(i) + "  s" + std::to_string(i) + (i == 20 ? "  is_fireball\n" : "  ****\n");
    }
    return l_sDefinitions;
}

// The caller owns the result and gives it to its rules object. The client fixture and
// WriteServerAdds both use it: the layout of an item record depends on the model type, so the two
// sides must hold the same base items to agree on a record's length.
CQDBaseItemArray* FixtureBaseItems()
{
    auto* l_pItems = new CQDBaseItemArray();
    l_pItems->m_nNumBaseItems = kBaseItems;
    l_pItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
    auto l_set = [l_pItems](uint32_t a_nId, uint8_t a_nType, const char* a_pClass, const char* a_pIcon,
                            const char* a_pModel) {
        // The id is not checked against the array, so it must be below kBaseItems.
        CQDBaseItem& r_item = l_pItems->m_pBaseItems[a_nId];
        r_item.m_nModelType = a_nType;
        snprintf(r_item.m_ItemClass, sizeof(r_item.m_ItemClass), "%s", a_pClass);
        r_item.m_cDefaultIcon = CResRef(a_pIcon);
        r_item.m_cDefaultModel = CResRef(a_pModel);
        r_item.m_nInvSlotWidth = 2;
        r_item.m_nInvSlotHeight = 3;
        r_item.m_bCanRotateIcon = 1;
        // Every base item stacks to 10 unless changed afterwards, which is why three pieces of
        // armour show the count "3" on their icon.
        r_item.m_nStackSize = 10;
    };
    // Gives every id a plain entry of model type 0 first, so that an id without a line below is
    // still a valid simple item with empty default icon and model. The calls after the loop
    // overwrite single entries.
    for (uint32_t i = 0; i < kBaseItems; ++i) {
        l_set(i, 0, "it_none", "", "");
    }
    l_set(kGem, 0, "it_gem", "iit_gem_def", "it_gem_def");
    l_set(kPlainGem, 0, "it_gem", "iit_gem_none", "it_gem_def");
    l_set(kLostGem, 0, "it_gem", "iit_gem_def", "it_gem_none");
    l_set(kHelm, 1, "helm", "", "");
    l_set(kSword, 2, "wswd", "", "");
    l_set(kBrokenSword, 2, "wbrk", "", "wswd_b_001");
    l_set(kArmor, 3, "armor", "", "");
    l_set(kCloak, 1, "cloak", "", "");
    l_set(kScroll, 0, "it_gem", "iit_gem_def", "it_gem_def");
    // Set by hand after l_set, which has no parameter for it. The cloak is the one base item here
    // that is marked as differing by gender.
    l_pItems->m_pBaseItems[kCloak].m_bGenderSpecific = 1;
    // Must come after the gem's l_set call, which puts 10 here. With a limit of 1 the gem is the
    // item that does not stack.
    l_pItems->m_pBaseItems[kGem].m_nStackSize = 1;
    return l_pItems;
}

using Writer = std::function<void(CQDMessage&)>;

// A major-5 stream message of the sub-messages the writers put into it, in order.
std::vector<uint8_t> UpdateMessage(const std::vector<Writer>& a_parts)
{
    // The writers run here, before the function returns, so a writer passed straight to this call
    // may capture locals of its caller by reference.
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    for (const Writer& r_part : a_parts) {
        r_part(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Starts with three bytes so that the header can be stored below even when the writer returns
    // no message.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        // Copies the bytes out, so the result stays valid after l_writer is gone.
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // Overwrites the first three bytes in place and does not insert them; the contents of the
    // message start at index 3. Tests that drive the reader themselves therefore pass data() + 3
    // and size() - 3.
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = 1;
    return l_message;
}

void WritePlainName(CQDMessage& r_message, const char* a_pName)
{
    // A 0 flag announces a plain string. The server's records also use the other form, a localized
    // name, which the tests of written records cover.
    r_message.WriteBool(0);
    r_message.WriteString(CTavString(a_pName));
}

// The defaults describe a locked gate that stands open and leads nowhere, so a test sets just the
// fields its case is about.
struct DoorFields {
    uint32_t appearance = 1;
    // Goes into the record when appearance is 0 and is ignored otherwise.
    uint32_t generic = 0;
    uint16_t animation = 50;
    int locked = 1;
    int open = 1;
    // Written as a flag next to the cursor byte. The client door counts as a transition when both
    // are non-zero.
    int transition = 0;
    uint8_t cursor = 0;
    // The record of an older server, which ends with the open flag.
    bool withoutTransition = false;
};

Writer DoorAdd(uint32_t a_oidDoor, const DoorFields& a_fields, const char* a_pName = "Gate")
{
    // Captures by value, since the writer runs after this function has returned. For the name just
    // the pointer is kept, so a_pName must outlive the writer, as the string literals passed here
    // do.
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('A');
        r_message.WriteByte(QD_OBJECT_TYPE_DOOR);
        r_message.WriteObjectId(a_oidDoor);
        r_message.WriteDword(a_fields.appearance);
        // The length of the record depends on this: a door of appearance 0 has four more bytes
        // than a typed one. A reader that gets the condition wrong takes the name from the wrong
        // place.
        if (a_fields.appearance == 0) {
            r_message.WriteDword(a_fields.generic);
        }
        WritePlainName(r_message, a_pName);
        r_message.WriteBool(0);
        r_message.WriteWord(a_fields.animation);
        r_message.WriteBool(a_fields.locked);
        // This flag and the next are fixed; a gate read from the record reports them as
        // m_bLockable 1 and m_bPlot 0.
        r_message.WriteBool(1);
        r_message.WriteBool(0);
        r_message.WriteBool(a_fields.open);
        // Leaving out both fields ends the record right after the open flag, which the reader has
        // to notice as a record that is too short.
        if (!a_fields.withoutTransition) {
            r_message.WriteBool(a_fields.transition);
            r_message.WriteByte(a_fields.cursor);
        }
    };
}

// The seven flags end the record in the order in which the client keeps them in m_abFlags: index 3
// makes the placeable lockable and index 4 locked. Appearance is a word here, while a door's is a
// dword.
Writer PlaceableAdd(uint32_t a_oidPlaceable, uint16_t a_nAppearance, uint32_t a_oidLink, std::array<int, 7> a_flags)
{
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('A');
        r_message.WriteByte(QD_OBJECT_TYPE_PLACEABLE);
        r_message.WriteObjectId(a_oidPlaceable);
        WritePlainName(r_message, "Chest");
        // Container size 4, then a flag that arrives as the trap's hostile flag. Both are fixed,
        // and the test of a placeable added twice expects exactly these values.
        r_message.WriteByte(4);
        r_message.WriteBool(1);
        r_message.WriteWord(a_nAppearance);
        r_message.WriteWord(8);
        // The id follows only when the flag is 1. QD_OBJECT_INVALID as a_oidLink thus means a
        // record four bytes shorter, and the client's m_oidLinked is then QD_OBJECT_INVALID as
        // well.
        r_message.WriteBool(a_oidLink != QD_OBJECT_INVALID ? 1 : 0);
        if (a_oidLink != QD_OBJECT_INVALID) {
            r_message.WriteObjectId(a_oidLink);
        }
        for (int l_nFlag : a_flags) {
            r_message.WriteBool(l_nFlag);
        }
    };
}

// The item details with two properties, values for properties 0 and 2 (present mask 0x05).
void WriteDetails(CQDMessage& r_message, bool a_bArmor, uint32_t a_nStack, uint16_t a_nFirstProperty)
{
    // Armour alone has its armour value in front of the name. The flag must agree with the base
    // item, because the reader decides by the base item whether to expect these two bytes.
    if (a_bArmor) {
        r_message.WriteShort(7);
    }
    WritePlainName(r_message, "Ruby");
    // Identified, cost and stack size, then usable 1, stolen 0 and cursed 1. Usable and stolen
    // differ so that mixing up the two neighbours shows.
    r_message.WriteBool(1);
    r_message.WriteDword(250);
    r_message.WriteDword(a_nStack);
    r_message.WriteBool(1);
    r_message.WriteBool(0);
    r_message.WriteBool(1);
    // The count of properties; it also fixes how many mask bits below have a meaning.
    r_message.WriteByte(3);
    // Every field has its own range of values, so a swapped field is noticed. With
    // a_nFirstProperty 10, the property at i = 1 is id 11, subtype 21, cost value 31 and parameter
    // 41. With 15, the first property is 15 with subtype 20, the pair that leads to the scroll's
    // spell icon.
    for (uint16_t i = 0; i < 3; ++i) {
        r_message.WriteWord(static_cast<uint16_t>(a_nFirstProperty + i));
        r_message.WriteWord(static_cast<uint16_t>(20 + i));
        r_message.WriteWord(static_cast<uint16_t>(30 + i));
        r_message.WriteByte(static_cast<uint8_t>(40 + i));
    }
    // The active mask comes before the present mask. Bit 2 marks the third property active. The
    // present mask 0x05 then says that two value bytes follow, in rising order of property: 77 for
    // property 0 and 99 for property 2. Property 1 has no byte and reads as 0.
    r_message.WriteByte(0x04);
    r_message.WriteByte(0x05);
    r_message.WriteByte(77);
    r_message.WriteByte(99);
}

// The caller supplies the appearance bytes raw, and their number must fit the model type: 1 for
// simple, 7 for layered, 4 for composite and 25 for armour. With another number the reader takes
// part of the details for appearance, or the other way round.
Writer ItemAdd(uint32_t a_oidItem, uint32_t a_nBaseItem, std::vector<uint8_t> a_appearance, uint32_t a_nStack = 3,
               uint16_t a_nFirstProperty = 10)
{
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('A');
        r_message.WriteByte(QD_OBJECT_TYPE_ITEM);
        r_message.WriteObjectId(a_oidItem);
        r_message.WriteDword(a_nBaseItem);
        for (uint8_t l_nByte : a_appearance) {
            r_message.WriteByte(l_nByte);
        }
        // The armour flag is derived from the base item, so the details cannot disagree with the
        // dword written above.
        WriteDetails(r_message, a_nBaseItem == kArmor, a_nStack, a_nFirstProperty);
    };
}

// The last sub-message of a stream: what the stream still reads after an add shows the add was read
// to its end.
Writer PlaceableName(uint32_t a_oidPlaceable, const char* a_pName)
{
    // The placeable need not exist: the refusal tests name kLinked, under which nothing was made,
    // and still expect the message to be handled with result 1.
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('U');
        r_message.WriteByte(QD_OBJECT_TYPE_PLACEABLE);
        r_message.WriteObjectId(a_oidPlaceable);
        r_message.WriteDword(0x80000);
        WritePlainName(r_message, a_pName);
    };
}

// Sets up a whole client without a window or a connection: rules tables and resources in a
// temporary installation, the app with its module and current area, the object array, the AI list
// and the message handler. Tests feed bytes through Handle and then look at the objects and the
// three places that list them: the area's objects, the area's scene objects and the AI list.
class AddObjectsTest : public ::testing::Test {
protected:
    AddObjectsTest()
    {
        // Builds in layers, and each global pointer is set before the next layer is made. The
        // files are written before the resource directory is added, and the base is there first
        // because the aliases, OVERRIDE: among them, and the log come from it.
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        // EXPECT and not ASSERT, since the fatal assertions of GoogleTest return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(InstallRulesData(m_install));
        for (const auto& r_table : kTables) {
            EXPECT_TRUE(m_install.WriteFile(std::string("override/") + r_table[0] + ".2da",
                                            std::string("2DA V2.0\n\n") + r_table[1]));
        }
        std::string l_sIcons;
        EXPECT_TRUE(m_install.WriteFile("override/itempropdef.2da", SpellIconTables(l_sIcons)));
        EXPECT_TRUE(m_install.WriteFile("override/qd_spellicons.2da", l_sIcons));
        for (const char* l_pResource : kResources) {
            EXPECT_TRUE(m_install.WriteFile(std::string("override/") + l_pResource, "fixture"));
        }
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        // Replaces the array of the rules object by the fixture's own, which the rules object owns
        // from here on.
        m_pRules->m_pBaseItemArray.reset(FixtureBaseItems());

        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // App() works from this line on; everything below reaches the client through it.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        // The fixture owns the array and the AI list, and the app's internals get bare pointers.
        // The destructor therefore has to set both pointers back to null before the app goes.
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        App().GetInternal()->m_pGameObjects = m_pObjects.get();
        m_pAIList = std::make_unique<CQDClientAIList>(App().GetInternal());
        App().GetInternal()->m_pAIList = m_pAIList.get();
        App().CreateModule()->SetCurrentArea(new CQDCArea());
        m_pMessage = std::make_unique<CQDCMessage>(&App());
    }
    ~AddObjectsTest() override
    {
        // The message handler goes first, because it was built on the app. The rest is taken down
        // roughly in reverse of the constructor.
        m_pMessage.reset();
        App().GetInternal()->m_pAIList = nullptr;
        // The objects the tests made go before the array they are entered in.
        for (uint32_t l_oid : {kDoor, kPlaceable, kItem, kCreature, kLinked}) {
            // An id that no object holds gives a result other than RESULT_OK and is skipped, so a
            // test may use any subset of the ids.
            CQDGameObject* l_pObject = nullptr;
            if (m_pObjects->GetGameObject(l_oid, l_pObject) == CQDGameObjectArray::RESULT_OK) {
                delete l_pObject;
            }
        }
        App().GetInternal()->m_pGameObjects = nullptr;
        m_pObjects.reset();
        // Destroys the client app along with the manager that owns it. The global still points at
        // the manager meanwhile and is cleared on the next line, whereas the globals below are
        // cleared before their objects go.
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDCArea& Area() { return *App().GetModule()->GetCurrentArea(); }
    std::string Log()
    {
        // Without the flush, lines that are still buffered would be absent from the file. Tests
        // remember the length of the log before a step and compare just what was added after it.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // Makes an object directly, without a message, and enters it in the object array. It puts it
    // neither in the area nor in the AI list, so tests can expect those to hold just what a
    // message added. The array's refusal, a result other than 0, fails the test.
    template <class T, class... Args>
    T* Add(Args... a_args)
    {
        T* l_pObject = new T(a_args...);
        EXPECT_EQ(App().AddClientObject(l_pObject), 0);
        return l_pObject;
    }
    bool Pickable(uint32_t a_oid)
    {
        const std::vector<uint32_t>& r_list = App().GetInternal()->m_aPickList;
        return std::find(r_list.begin(), r_list.end(), a_oid) != r_list.end();
    }

    // Declared first and so destroyed last: the temporary folder outlives the members that read
    // from it or log into it.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDClientAIList> m_pAIList;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

// ---- The client item ----

struct ItemCase {
    const char* name;
    uint32_t baseItem;
    // How many entries count depends on the model type: the first for simple and layered items,
    // the first three for composites, and all nineteen for armour. The rest stay 0.
    std::array<uint8_t, 19> parts;
    // The letter of the wearer's variant, or 0 for none. It goes into icon names: armour with 'F'
    // gives ipf_chest002, while 0 gives names such as ipchest005.
    uint8_t variant;
    uint8_t effect;
    // Null when no item comes.
    bool made;
    CGuiIcon::Kind kind;
    // One name per icon layer, with "" for a layer that must be empty. Cases that make no item
    // leave these pointers null, which is harmless because the test returns before it reads them.
    std::array<const char*, 6> textures;
    std::array<const char*, 3> models;
    // Compared for armour icons alone; other cases put 0.
    uint8_t armorKind;
};

// GoogleTest finds this by the namespace of its argument and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const ItemCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

// Armour parts: pelvis 6, chest 7, belt 8, shoulders 14 and 15, robe 18.
constexpr std::array<uint8_t, 19> ArmorParts(uint8_t a_nChest, uint8_t a_nRobe)
{
    // Unnamed parts stay 0. The two shoulders get their own index as number, so swapping them
    // would change the expected names shor014 and shol015.
    std::array<uint8_t, 19> l_parts{};
    l_parts[6] = 3;
    l_parts[7] = a_nChest;
    l_parts[8] = 5;
    l_parts[14] = 14;
    l_parts[15] = 15;
    l_parts[18] = a_nRobe;
    return l_parts;
}

// The armour kind follows from the chest's ACBonus, rounded: chest 1 has 1.4 and is cloth, chest 5
// has 1.5, counts as 2 and is leather, chest 2 has 3.5 and is chain, chest 3 has 6.0 and is plate.
// Each kind has its own ground model. Robe 2 hides nothing and forms no layer, so that case has
// five layers, while robes 3 and 4 add a robe layer and empty those they hide. For cloaks the
// number is a row of cloakmodel: row 2 gives icon 7, row 3 icon 8.
const ItemCase kItemCases[] = {
    {"SimpleFindsItsOwnIconAndModel", kGem, {5}, 0, 0, true, CGuiIcon::KIND_PLAIN,
     {"iit_gem_005", "", "", "", "", ""}, {"it_gem_005", "", ""}, 0},
    {"SimpleFallsBackToTheDefaults", kGem, {6}, 0, 0, true, CGuiIcon::KIND_PLAIN,
     {"iit_gem_def", "", "", "", "", ""}, {"it_gem_def", "", ""}, 0},
    {"SimpleKeepsAMissingDefaultIconByName", kPlainGem, {6}, 0, 0, true, CGuiIcon::KIND_PLAIN,
     {"iit_gem_none", "", "", "", "", ""}, {"it_gem_def", "", ""}, 0},
    {"SimpleWithoutAModelIsNoItem", kLostGem, {6}, 0, 0, false, CGuiIcon::KIND_PLAIN, {}, {}, 0},
    {"LayeredTakesItsNumber", kHelm, {4}, 0, 0, true, CGuiIcon::KIND_LAYERED,
     {"ihelm_004", "", "", "", "", ""}, {"helm_004", "", ""}, 0},
    {"CloakIconByTheCloakTableModelAlwaysTheSame", kCloak, {2}, 0, 0, true, CGuiIcon::KIND_LAYERED,
     {"icloak_007", "", "", "", "", ""}, {"gi_cloak01", "", ""}, 0},
    {"CloakOfALetterFallsBackToTheLetterM", kCloak, {3}, 'F', 0, true, CGuiIcon::KIND_LAYERED,
     {"icloak_m_008", "", "", "", "", ""}, {"gi_cloak01", "", ""}, 0},
    {"CompositeOfThreeParts", kSword, {1, 2, 3}, 0, 4, true, CGuiIcon::KIND_COMPOSITE,
     {"iwswd_b_001", "iwswd_m_002", "iwswd_t_003", "", "", ""}, {"wswd_b_001", "wswd_m_002", "wswd_t_003"}, 0},
    {"CompositeWithoutAnIconIsNoItem", kBrokenSword, {1, 2, 3}, 0, 0, false, CGuiIcon::KIND_COMPOSITE, {}, {}, 0},
    {"ArmorWithoutRobeFormsFiveLayers", kArmor, ArmorParts(2, 2), 'F', 0, true, CGuiIcon::KIND_ARMOR,
     {"ipf_pelvis003", "ipf_chest002", "ipf_belt005", "ipf_shor014", "ipf_shol015", ""}, {"gi_armor03", "", ""},
     CQDCItem::ARMOR_CHAIN},
    {"ArmorRobeHidesTheChest", kArmor, ArmorParts(1, 3), 'F', 0, true, CGuiIcon::KIND_ARMOR,
     {"ipf_pelvis003", "", "ipf_belt005", "ipf_shor014", "ipf_shol015", "ipf_robe003"}, {"gi_armor01", "", ""},
     CQDCItem::ARMOR_CLOTH},
    {"ArmorRobeHidesEverythingButItself", kArmor, ArmorParts(3, 4), 0, 0, true, CGuiIcon::KIND_ARMOR,
     {"", "", "", "", "", "iprobe004"}, {"gi_armor02", "", ""}, CQDCItem::ARMOR_PLATE},
    {"ArmorOfTwoIsLeatherAndAHalfRoundsUp", kArmor, ArmorParts(5, 0), 0, 0, true, CGuiIcon::KIND_ARMOR,
     {"ippelvis003", "ipchest005", "ipbelt005", "ipshor014", "ipshol015", ""}, {"gi_armor04", "", ""},
     CQDCItem::ARMOR_LEATHER},
    {"UnknownBaseItemIsNoItem", kUnknownBase, {1}, 0, 0, false, CGuiIcon::KIND_PLAIN, {}, {}, 0},
};

class ClientItemTest : public AddObjectsTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ClientItemTest, ChoosesIconAndModel)
{
    const ItemCase& r_case = GetParam();
    const uint8_t l_aColors[6] = {1, 2, 3, 4, 5, 6};
    // The item is made without an id and is not entered in the object array, so the test owns it
    // and the fixture's destructor never sees it.
    std::unique_ptr<CQDCItem> l_pItem(
        CreateClientItem(r_case.baseItem, r_case.parts.data(), l_aColors, r_case.variant, r_case.effect));
    // Fatal, because everything below dereferences the item. For a case that expects none, the
    // null result is all there is to check.
    ASSERT_EQ(l_pItem != nullptr, r_case.made);
    if (!r_case.made) {
        return;
    }
    CGuiIcon* l_pIcon = l_pItem->GetIcon();
    ASSERT_NE(l_pIcon, nullptr);
    EXPECT_EQ(l_pIcon->m_nKind, r_case.kind);
    // Compares all six layers, so a layer that should have stayed empty fails as well as a wrong
    // name.
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(l_pIcon->m_acTextures[i].GetTextStatic(), r_case.textures[i]) << "texture " << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(l_pItem->m_acModelNames[i].GetTextStatic(), r_case.models[i]) << "model " << i;
    }
    // The first model name is also the main model of the animation base; a composite's other two
    // hang on it as model parts 254 and 253.
    EXPECT_STREQ(l_pItem->GetAnimBase()->m_cModel.GetTextStatic(), r_case.models[0]);
    EXPECT_EQ(l_pItem->m_nVariantLetter, r_case.variant);
    if (r_case.kind == CGuiIcon::KIND_ARMOR) {
        EXPECT_EQ(l_pItem->m_nArmorKind, r_case.armorKind);
        EXPECT_EQ(std::vector<uint8_t>(l_pItem->m_aAppearance, l_pItem->m_aAppearance + 19),
                  std::vector<uint8_t>(r_case.parts.begin(), r_case.parts.end()));
        EXPECT_TRUE(l_pItem->GetAnimBase()->m_sNamedAnimation.IsEmpty()) << "armour plays no animation";
    } else {
        EXPECT_EQ(l_pItem->GetAnimBase()->m_sNamedAnimation, "default");
    }
    if (r_case.kind == CGuiIcon::KIND_COMPOSITE) {
        EXPECT_STREQ(l_pItem->GetAnimBase()->GetModelPart(254).GetTextStatic(), r_case.models[1]);
        EXPECT_STREQ(l_pItem->GetAnimBase()->GetModelPart(253).GetTextStatic(), r_case.models[2]);
    }
    EXPECT_EQ(l_pItem->m_nWeaponEffect, r_case.effect);
    if (r_case.kind == CGuiIcon::KIND_LAYERED || r_case.kind == CGuiIcon::KIND_ARMOR) {
        // Layer 3 takes colours 4 and 5, layer 4 colours 2 and 3, layer 5 colours 0 and 1.
        const CGuiIcon::ColorTable l_expected = {0, 0, 0x305, 0x306, 0x403, 0x404, 0x501, 0x502, 0, 0};
        // Each entry holds the layer in its high byte and the colour in its low byte. Colour index
        // 4 has the value 5, so layer 3 gets 3 * 256 + 5 = 0x305. The colours run from 1 to 6, all
        // different, so a wrong index shows in the table.
        EXPECT_EQ(l_pIcon->m_colors, l_expected);
        EXPECT_EQ(l_pItem->m_aColors[5], 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientItemTest, ::testing::ValuesIn(kItemCases),
                         [](const ::testing::TestParamInfo<ItemCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// ---- The item appearance ----

struct AppearanceCase {
    const char* name;
    uint32_t baseItem;
    // The number of bytes after the base item: a layered item has its number and six colours, 7 in
    // all; a composite three parts and one extra byte, 4; armour nineteen parts and six colours,
    // 25. An unknown base item has none.
    int bytes;
};

void PrintTo(const AppearanceCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class ItemAppearanceTest : public AddObjectsTest, public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(ItemAppearanceTest, CarriesTheBytesOfItsModelType)
{
    const AppearanceCase& r_case = GetParam();
    // UpdateMessage serves as a frame here. There is no 'A' in front, because the test calls
    // ReadItemAppearance itself and not the handler of the stream.
    const auto l_message = UpdateMessage({[&](CQDMessage& r_m) {
        r_m.WriteDword(r_case.baseItem);
        for (int i = 0; i < r_case.bytes; ++i) {
            // The byte at offset k holds k + 1, so a value tells where it was read from: a
            // composite's third part is 3 and its extra byte 4; armour part 18 is 19, and the last
            // colour, at offset 24, is 25.
            r_m.WriteByte(static_cast<uint8_t>(i + 1));
        }
    }});
    m_pMessage->SetReadMessage(l_message.data() + 3, static_cast<uint32_t>(l_message.size() - 3), -1);
    CQDCItemAppearance l_appearance;
    EXPECT_EQ(m_pMessage->ReadItemAppearance(l_appearance), 1);
    EXPECT_FALSE(m_pMessage->IsReadUnderflow()) << "read to its end";
    EXPECT_EQ(l_appearance.m_nBaseItem, r_case.baseItem);
    if (r_case.baseItem == kSword) {
        EXPECT_EQ(l_appearance.m_aModelParts[2], 3);
        EXPECT_EQ(l_appearance.m_nExtra, 4);
    } else if (r_case.baseItem == kArmor) {
        EXPECT_EQ(l_appearance.m_aModelParts[18], 19);
        EXPECT_EQ(l_appearance.m_aColors[5], 25);
    }
    // Takes the reader off l_message before that vector goes out of scope.
    m_pMessage->SetReadMessage(nullptr, 0, -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemAppearanceTest,
                         ::testing::Values(AppearanceCase{"Simple", kGem, 1}, AppearanceCase{"Layered", kHelm, 7},
                                           AppearanceCase{"Composite", kSword, 4}, AppearanceCase{"Armor", kArmor, 25},
                                           AppearanceCase{"Unknown", kUnknownBase, 0}),
                         [](const ::testing::TestParamInfo<AppearanceCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// ---- Doors ----

TEST_F(AddObjectsTest, ADoorTakesItsModelFromItsTableRow)
{
    // Keeps the defaults: type 1, locked and open, with animation 50.
    DoorFields l_gate;
    DoorFields l_generic;
    l_generic.appearance = 0;
    l_generic.generic = 0;
    l_generic.animation = 22;
    l_generic.open = 0;
    // Not one of the ids the destructor clears, so the test deletes this door itself at its end.
    constexpr uint32_t kGenericDoor = kDoor + 1;
    // A generic door carries its generic type, a typed door none: both read to their ends.
    ASSERT_EQ(Handle(UpdateMessage({DoorAdd(kDoor, l_gate), DoorAdd(kGenericDoor, l_generic, "Hatch")})), 1);
    CQDCDoor* l_pGate = App().GetClientDoor(kDoor);
    CQDCDoor* l_pHatch = App().GetClientDoor(kGenericDoor);
    ASSERT_NE(l_pGate, nullptr);
    ASSERT_NE(l_pHatch, nullptr);
    EXPECT_EQ(l_pGate->m_cModelName, "door_gate");
    EXPECT_EQ(l_pGate->GetAnimBase()->m_nModelKind, 5);
    EXPECT_EQ(l_pGate->m_sName, "Gate");
    EXPECT_EQ(l_pGate->m_nOpenState, 1);
    EXPECT_EQ(l_pGate->m_nAnimation, 50);
    EXPECT_EQ(l_pGate->GetDefaultAnimation(), 50);
    EXPECT_EQ(l_pGate->GetQueueCount(), 0) << "a door that arrives open does not swing open";
    EXPECT_EQ(l_pGate->m_bLocked, 1);
    EXPECT_EQ(l_pGate->m_bLockable, 1);
    EXPECT_EQ(l_pGate->m_bPlot, 0);
    EXPECT_EQ(l_pGate->m_nSubModel, 1u) << "an open door keeps its sub-model";
    EXPECT_EQ(l_pGate->GetAppearance(), 1u);

    EXPECT_EQ(l_pHatch->m_cModelName, "door_generic");
    EXPECT_EQ(l_pHatch->m_sName, "Hatch");
    EXPECT_EQ(l_pHatch->m_nOpenState, 0);
    EXPECT_EQ(l_pHatch->m_nSubModel, 0u) << "a closed door drops its sub-model";
    // A new door has to be entered in all three places: the area's objects, the area's scene and
    // the AI list.
    for (uint32_t l_oid : {kDoor, kGenericDoor}) {
        EXPECT_EQ(Area().HasObject(l_oid), 1);
        EXPECT_EQ(Area().IsInScene(l_oid), 1);
        EXPECT_EQ(m_pAIList->HasObject(l_oid), 1);
    }
    delete l_pHatch;
}

TEST_F(AddObjectsTest, ADoorWithoutAVisibleModelIsPlotAndStaysInState3)
{
    // The record still says open = 1 and plot 0. The expected state 3 and plot 1 therefore come
    // from the 0 in the VisibleModel column and override what was sent.
    DoorFields l_hidden;
    l_hidden.appearance = 2;
    l_hidden.animation = 51;
    ASSERT_EQ(Handle(UpdateMessage({DoorAdd(kDoor, l_hidden)})), 1);
    CQDCDoor* l_pDoor = App().GetClientDoor(kDoor);
    ASSERT_NE(l_pDoor, nullptr);
    EXPECT_EQ(l_pDoor->m_nOpenState, 3);
    EXPECT_EQ(l_pDoor->m_bPlot, 1);
    // Added again (it is known now), it stays so and is put back into the area.
    Area().RemoveObject(kDoor);
    ASSERT_EQ(Handle(UpdateMessage({DoorAdd(kDoor, l_hidden, "Wall")})), 1);
    // The second add names an id that is already a door, so it must update that object and make no
    // new one.
    EXPECT_EQ(App().GetClientDoor(kDoor), l_pDoor);
    EXPECT_EQ(l_pDoor->m_sName, "Wall");
    EXPECT_EQ(l_pDoor->m_nOpenState, 3);
    EXPECT_EQ(Area().HasObject(kDoor), 1);
}

// The hover and the click treat a door as a way out only with both the flag and a cursor kind.
TEST_F(AddObjectsTest, ADoorTakesItsTransitionFlagAndCursorKind)
{
    struct Case {
        int transition;
        uint8_t cursor;
        int leadsAway;
    } const l_cases[] = {{1, 1, 1}, {1, 3, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    // The name after the door shows that the door read to its end.
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    // Every round adds the same door again, so the flag and cursor kind of the round before have
    // to be overwritten, also from set back to 0.
    for (const Case& r_case : l_cases) {
        DoorFields l_fields;
        l_fields.transition = r_case.transition;
        l_fields.cursor = r_case.cursor;
        // Cleared each round; otherwise the "Box" of the round before would hide a door record
        // that was read to the wrong length.
        l_pChest->m_sName = CTavString("");
        ASSERT_EQ(Handle(UpdateMessage({DoorAdd(kDoor, l_fields), PlaceableName(kPlaceable, "Box")})), 1);
        CQDCDoor* l_pDoor = App().GetClientDoor(kDoor);
        ASSERT_NE(l_pDoor, nullptr);
        EXPECT_EQ(l_pDoor->m_bTransition, r_case.transition);
        EXPECT_EQ(l_pDoor->m_nCursorType, r_case.cursor);
        EXPECT_EQ(l_pDoor->IsTransition(), r_case.leadsAway) << r_case.transition << "/" << int(r_case.cursor);
        EXPECT_EQ(l_pChest->m_sName, "Box");
    }
    // A record that stops before its cursor byte is refused: nothing past the buffer is read and
    // no door is made of it.
    DoorFields l_short;
    l_short.withoutTransition = true;
    // The result is not checked. What counts is that the id, which no other test step uses, still
    // has no door afterwards.
    Handle(UpdateMessage({DoorAdd(kDoor + 7, l_short)}));
    EXPECT_EQ(App().GetClientDoor(kDoor + 7), nullptr);
}

TEST_F(AddObjectsTest, ADoorWhoseModelIsMissingStandsWithoutOne)
{
    // Two ways to have no model: type 3 has a row whose model file does not exist, and type 1000
    // lies outside the table's rows 0 to 3.
    DoorFields l_broken;
    l_broken.appearance = 3;
    DoorFields l_outside;
    l_outside.appearance = 1000;
    // Taken before the messages, so the last check sees exactly the lines they caused.
    const size_t l_nStart = Log().size();
    // Each failed add still reads to its end: the name after them reaches the chest.
    CQDCPlaceable* l_pChest = Add<CQDCPlaceable>(kPlaceable);
    ASSERT_EQ(Handle(UpdateMessage(
                  {DoorAdd(kDoor, l_broken), DoorAdd(kDoor, l_outside), PlaceableName(kPlaceable, "Box")})),
              1);
    // The second add finds the door the first made: one model load, one line.
    CQDCDoor* l_pDoor = App().GetClientDoor(kDoor);
    ASSERT_NE(l_pDoor, nullptr);
    EXPECT_EQ(l_pDoor->GetAnimBase(), nullptr);
    // Holds the door once, although it was added twice. The chest is absent because Add enters it
    // in the object array alone.
    EXPECT_EQ(Area().m_aObjectIds, std::vector<uint32_t>{kDoor});
    EXPECT_EQ(m_pAIList->GetObjectIds(), std::vector<uint32_t>{kDoor});
    EXPECT_EQ(l_pChest->m_sName, "Box");
    EXPECT_EQ(Log().substr(l_nStart), "Failed to load Door model door_missing.mdl\n");
}

// ---- Placeables ----

TEST_F(AddObjectsTest, APlaceableAddedTwiceIsOneObjectShownAgain)
{
    // By index: 3 makes the chest lockable, 4 leaves it unlocked, and 6 is the last flag, which
    // shows that all seven were read.
    const std::array<int, 7> l_flags = {1, 0, 1, 1, 0, 0, 1};
    ASSERT_EQ(Handle(UpdateMessage({PlaceableAdd(kPlaceable, 0, QD_OBJECT_INVALID, l_flags)})), 1);
    CQDCPlaceable* l_pChest = App().GetClientPlaceable(kPlaceable);
    ASSERT_NE(l_pChest, nullptr);
    EXPECT_EQ(l_pChest->m_cModelName, "plc_chest");
    EXPECT_EQ(l_pChest->GetAnimBase()->m_nModelKind, 10);
    // Row 0 has "default" in its Reflection column, which becomes chrome1. The barrel's empty cell
    // leaves the reflection empty.
    EXPECT_EQ(l_pChest->GetAnimBase()->m_cReflection, "chrome1");
    EXPECT_EQ(l_pChest->m_sName, "Chest");
    EXPECT_EQ(l_pChest->m_nContainerSize, 4);
    EXPECT_EQ(l_pChest->m_trap.m_bHostile, 1);
    EXPECT_EQ(l_pChest->m_nAnimation, 8);
    EXPECT_EQ(l_pChest->IsLockable(), 1);
    EXPECT_EQ(l_pChest->IsLocked(), 0);
    EXPECT_EQ(l_pChest->m_abFlags[6], 1);
    EXPECT_EQ(l_pChest->m_oidLinked, QD_OBJECT_INVALID);
    EXPECT_TRUE(Pickable(kPlaceable));

    // Brings the chest into the state of an object on its way out: fading for good, marked
    // destroyed and out of the area. The second add has to undo all of it on the same object.
    l_pChest->StartFinalFadeOut(45000);
    l_pChest->m_bDestroyed = 1;
    Area().RemoveObject(kPlaceable);
    // Sends appearance 1, the barrel, on purpose, so that the last check can tell that the model
    // was not chosen anew.
    ASSERT_EQ(Handle(UpdateMessage({PlaceableAdd(kPlaceable, 1, QD_OBJECT_INVALID, l_flags)})), 1);
    EXPECT_EQ(App().GetClientPlaceable(kPlaceable), l_pChest);
    EXPECT_EQ(l_pChest->m_bDestroyed, 0);
    EXPECT_EQ(l_pChest->m_nFadeState, 1);
    EXPECT_EQ(l_pChest->m_nFadeTarget, 1);
    EXPECT_EQ(l_pChest->m_bFadeLocked, 0) << "a placeable reported again takes fades again";
    EXPECT_EQ(l_pChest->m_bFadeTimed, 0) << "and is not taken away when the old fade's time has run";
    EXPECT_EQ(Area().HasObject(kPlaceable), 1);
    EXPECT_EQ(l_pChest->m_cModelName, "plc_chest") << "the model stays that of the first add";
}

struct PickCase {
    const char* name;
    // The second of the seven flags, index 1 in the array given to PlaceableAdd.
    int flag2;
    uint32_t link;
    bool pickable;
};

void PrintTo(const PickCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class PlaceablePickTest : public AddObjectsTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PlaceablePickTest, Flag2WithoutALinkLeavesThePickList)
{
    const PickCase& r_case = GetParam();
    // Entered beforehand, so that the Flag2 case shows that the add removes the id and does not
    // merely leave it out.
    App().AddPickObject(kPlaceable);
    ASSERT_EQ(Handle(UpdateMessage({PlaceableAdd(kPlaceable, 1, r_case.link, {0, r_case.flag2, 0, 0, 0, 0, 0}),
                                    PlaceableName(kPlaceable, "Barrel")})),
              1);
    CQDCPlaceable* l_pBarrel = App().GetClientPlaceable(kPlaceable);
    ASSERT_NE(l_pBarrel, nullptr);
    EXPECT_EQ(l_pBarrel->m_sName, "Barrel") << "read to its end";
    EXPECT_EQ(l_pBarrel->m_oidLinked, r_case.link);
    EXPECT_EQ(l_pBarrel->m_bHasLink, r_case.link != QD_OBJECT_INVALID ? 1 : 0);
    EXPECT_TRUE(l_pBarrel->GetAnimBase()->m_cReflection.IsEmpty());
    EXPECT_EQ(Pickable(kPlaceable), r_case.pickable);
}

// kLinked names no object in these cases; that a link id was sent is enough to keep the placeable
// in the pick list.
INSTANTIATE_TEST_SUITE_P(Cases, PlaceablePickTest,
                         ::testing::Values(PickCase{"Plain", 0, QD_OBJECT_INVALID, true},
                                           PickCase{"Flag2", 1, QD_OBJECT_INVALID, false},
                                           PickCase{"Flag2Linked", 1, kLinked, true}),
                         [](const ::testing::TestParamInfo<PickCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// ---- Items ----

TEST_F(AddObjectsTest, ANewItemLiesInTheAreaWithItsDetails)
{
    // Nineteen parts and six colours, all 2. Chest part 2 has the bonus 3.5, hence the chain kind
    // below. The placeable after the item is made only if the item's length was read correctly.
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kItem, kArmor, std::vector<uint8_t>(25, 2)),
                                    PlaceableAdd(kPlaceable, 0, QD_OBJECT_INVALID, {})})),
              1);
    CQDCItem* l_pItem = App().GetClientItem(kItem);
    ASSERT_NE(l_pItem, nullptr);
    ASSERT_NE(App().GetClientPlaceable(kPlaceable), nullptr) << "the item was read to its end";
    EXPECT_EQ(l_pItem->m_nBaseItem, kArmor);
    EXPECT_EQ(l_pItem->m_nArmorKind, CQDCItem::ARMOR_CHAIN);
    EXPECT_EQ(l_pItem->m_nVariantLetter, 'M') << "the player has no creature";
    EXPECT_EQ(l_pItem->GetArmorValue(), 7);
    EXPECT_EQ(l_pItem->m_sName, "Ruby");
    EXPECT_EQ(l_pItem->m_bIdentified, 1);
    EXPECT_EQ(l_pItem->m_nCost, 250u);
    EXPECT_EQ(l_pItem->m_nStackSize, 3u);
    // The count is shown because the armour's base item stacks to 10; compare the gem, whose limit
    // is 1.
    EXPECT_EQ(l_pItem->GetIcon()->GetText(), "3");
    EXPECT_EQ(l_pItem->m_bUsable, 1);
    EXPECT_EQ(l_pItem->m_bStolen, 0);
    EXPECT_EQ(l_pItem->m_bCursed, 1);
    ASSERT_EQ(l_pItem->m_aProperties.size(), 3u);
    EXPECT_EQ(l_pItem->m_aProperties[1].m_nPropertyId, 11);
    EXPECT_EQ(l_pItem->m_aProperties[1].m_nSubtype, 21);
    EXPECT_EQ(l_pItem->m_aProperties[1].m_nCostValue, 31);
    EXPECT_EQ(l_pItem->m_aProperties[1].m_nParameterValue, 41);
    EXPECT_EQ(l_pItem->m_aProperties[1].m_bUsed, 1);
    // Present mask 0x05: values for properties 0 and 2; active mask 0x04.
    EXPECT_EQ(l_pItem->m_aProperties[0].m_nValue, 77);
    EXPECT_EQ(l_pItem->m_aProperties[0].m_bActive, 0);
    // Property 1 has no bit in the present mask, so its value is 0 and the next value byte, 99,
    // belongs to property 2.
    EXPECT_EQ(l_pItem->m_aProperties[1].m_nValue, 0);
    EXPECT_EQ(l_pItem->m_aProperties[2].m_nValue, 99);
    EXPECT_EQ(l_pItem->m_aProperties[2].m_bActive, 1);
    EXPECT_EQ(l_pItem->m_bInArea, 1);
    EXPECT_EQ(Area().HasObject(kItem), 1);
    EXPECT_EQ(Area().IsInScene(kItem), 1);
    EXPECT_EQ(m_pAIList->HasObject(kItem), 1);
}

TEST_F(AddObjectsTest, AGroundItemRestsInTheAreaAndIsDrawnInItsSceneUntilItIsHandedOn)
{
    // The engine reads its models from the installation's folder: the gem's ground model is real.
    ASSERT_TRUE(m_install.WriteFile("it_gem_005.mdl",
                                    "newmodel it_gem_005\nbeginmodelgeom it_gem_005\n"
                                    "node dummy it_gem_005\n parent NULL\nendnode\n"
                                    "endmodelgeom it_gem_005\ndonemodel it_gem_005\n"));
    // The area has to be marked as having a scene before GetMainScene is asked for one. Being
    // listed in the scene and having the model in it are separate things, and this test checks the
    // second.
    Area().m_bHasScene = 1;
    Scene* l_pScene = Area().GetMainScene();
    ASSERT_NE(l_pScene, nullptr);
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kItem, kGem, {5})})), 1);
    CQDCItem* l_pItem = App().GetClientItem(kItem);
    ASSERT_NE(l_pItem, nullptr);
    Gob* l_pModel = l_pItem->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(l_pItem->GetArea(), &Area());
    EXPECT_EQ(l_pModel->GetScene(), l_pScene) << "listed in the area's scene but not drawn";

    // The same item handed to a caller lies there no more.
    const auto l_message = UpdateMessage({ItemAdd(kItem, kGem, {5})});
    // Drives the reader by hand, because the stream handler does not pass on an item.
    // HandleItemAdd begins at the object id, so 'A' and the type byte have to be read first.
    m_pMessage->SetReadMessage(l_message.data() + 3, static_cast<uint32_t>(l_message.size() - 3), -1);
    ASSERT_EQ(m_pMessage->ReadByte(8), 'A');
    ASSERT_EQ(m_pMessage->ReadByte(8), QD_OBJECT_TYPE_ITEM);
    CQDCItem* l_pHanded = nullptr;
    // With 1 as first argument the item is handed back through the pointer and is not placed in
    // the world. For an item that already lies there, this means leaving the area and the scene.
    ASSERT_EQ(m_pMessage->HandleItemAdd(1, &l_pHanded), 1);
    m_pMessage->SetReadMessage(nullptr, 0, -1);
    EXPECT_EQ(l_pHanded, l_pItem);
    EXPECT_EQ(l_pItem->GetArea(), nullptr);
    EXPECT_EQ(l_pModel->GetScene(), nullptr);
    EXPECT_EQ(Area().IsInScene(kItem), 0);

    // Back in the world it is drawn again.
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kItem, kGem, {5})})), 1);
    EXPECT_EQ(l_pItem->GetArea(), &Area());
    EXPECT_EQ(l_pModel->GetScene(), l_pScene);
}

TEST_F(AddObjectsTest, AStackOfAnItemThatDoesNotStackShowsNoCount)
{
    // Sends a stack of 4 for a base item whose limit is 1. The item keeps the 4, but its icon gets
    // no text.
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kItem, kGem, {5}, 4)})), 1);
    CQDCItem* l_pItem = App().GetClientItem(kItem);
    ASSERT_NE(l_pItem, nullptr);
    EXPECT_EQ(l_pItem->m_nStackSize, 4u);
    EXPECT_TRUE(l_pItem->GetIcon()->GetText().IsEmpty());
}

TEST_F(AddObjectsTest, AScrollShowsTheIconOfItsSpell)
{
    // Properties 15, 16 and 17 with subtypes 20, 21 and 22: only the first is a spell.
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kItem, kScroll, {5}, 1, 15)})), 1);
    CQDCItem* l_pScroll = App().GetClientItem(kItem);
    ASSERT_NE(l_pScroll, nullptr);
    EXPECT_STREQ(l_pScroll->GetIcon()->m_acTextures[0].GetTextStatic(), "is_fireball");
    // The spell's texture replaces the name alone; the width of two cells is still that of the
    // base item's slot.
    EXPECT_EQ(l_pScroll->GetIcon()->m_nCellsX, 2) << "the base item's icon settings";
    // A scroll a panel is handed (the barter grid's add) is read as an add reads it and shows it too.
    constexpr uint32_t kPanelScroll = 0x80000077u;
    ASSERT_EQ(Handle(UpdateMessage({[](CQDMessage& r_message) {
                  // Here the item comes inside another message: after the letters and two bytes
                  // the record starts at the object id, without an 'A' and a type byte of its own.
                  // From there on it has the layout of ItemAdd.
                  for (const char l_cLetter : {'G', 'A', 'A'}) {
                      r_message.WriteChar(l_cLetter);
                  }
                  r_message.WriteByte(0);
                  r_message.WriteByte(1);
                  r_message.WriteObjectId(kPanelScroll);
                  r_message.WriteDword(kScroll);
                  r_message.WriteByte(5);
                  WriteDetails(r_message, false, 1, 15);
              }})),
              1);
    ASSERT_NE(App().GetClientItem(kPanelScroll), nullptr);
    ASSERT_NE(App().GetClientItem(kPanelScroll)->GetIcon(), nullptr);
    EXPECT_STREQ(App().GetClientItem(kPanelScroll)->GetIcon()->m_acTextures[0].GetTextStatic(), "is_fireball");
    // Another base item keeps its own icon.
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kLinked, kGem, {5}, 1, 15)})), 1);
    // This gem carries the same property 15 with subtype 20 as the scroll, so it is the base item
    // that decides whether the spell's icon is used.
    ASSERT_NE(App().GetClientItem(kLinked), nullptr);
    EXPECT_STREQ(App().GetClientItem(kLinked)->GetIcon()->m_acTextures[0].GetTextStatic(), "iit_gem_005");
}

TEST_F(AddObjectsTest, AKnownItemLeavesTheHandOfItsHolderForTheWorld)
{
    CQDCCreature* l_pHolder = Add<CQDCCreature>(kCreature);
    const std::array<uint8_t, 19> l_parts = {5};
    const std::array<uint8_t, 6> l_colors = {};
    CQDCItem* l_pItem = CreateClientItem(kGem, l_parts.data(), l_colors.data(), 0, 0);
    ASSERT_NE(l_pItem, nullptr);
    // The id has to be set before the item is entered, since the array is looked up by id.
    l_pItem->SetId(kItem);
    ASSERT_EQ(App().AddClientObject(l_pItem), 0);
    // Both sides of the holding are set up: the item names its possessor, and the creature has the
    // item in slot 16. The add must clear both. Slot 32 holds a bare id with no object behind it,
    // to show that just the matching slot is emptied.
    l_pItem->SetPossessor(kCreature);
    l_pItem->m_bInContainer = 1;
    l_pHolder->EquipToHand(16, kItem);
    l_pHolder->EquipToHand(32, kLinked);
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kItem, kGem, {5})})), 1);
    EXPECT_EQ(App().GetClientItem(kItem), l_pItem);
    EXPECT_EQ(l_pHolder->GetItemInSlot(16), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pHolder->GetItemInSlot(32), kLinked) << "the other hand keeps its item";
    EXPECT_EQ(l_pItem->m_oidPossessor, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pItem->m_bInContainer, 0);
    // Unlike an item that is new to the client, this one is shown in the scene without being
    // entered in the area's objects or in the AI list.
    EXPECT_EQ(Area().IsInScene(kItem), 1);
    EXPECT_EQ(Area().HasObject(kItem), 0);
    EXPECT_EQ(m_pAIList->HasObject(kItem), 0) << "its holder is a client creature";
    EXPECT_EQ(l_pItem->m_sName, "Ruby");
}

TEST_F(AddObjectsTest, AnItemHandedToTheCallerHasNoAreaAndNoScene)
{
    const auto l_message = UpdateMessage({ItemAdd(kItem, kSword, {1, 2, 3, 9})});
    m_pMessage->SetReadMessage(l_message.data() + 3, static_cast<uint32_t>(l_message.size() - 3), -1);
    ASSERT_EQ(m_pMessage->ReadByte(8), 'A');
    ASSERT_EQ(m_pMessage->ReadByte(8), QD_OBJECT_TYPE_ITEM);
    CQDCItem* l_pHanded = nullptr;
    ASSERT_EQ(m_pMessage->HandleItemAdd(1, &l_pHanded), 1);
    EXPECT_FALSE(m_pMessage->IsReadUnderflow());
    m_pMessage->SetReadMessage(nullptr, 0, -1);
    ASSERT_NE(l_pHanded, nullptr);
    // The item is entered in the object array, so it can be found by its id, although the area,
    // the scene and the AI list know nothing of it.
    EXPECT_EQ(App().GetClientItem(kItem), l_pHanded);
    EXPECT_EQ(l_pHanded->m_nWeaponEffect, 9);
    EXPECT_EQ(l_pHanded->m_bInArea, 0);
    EXPECT_TRUE(Area().m_aObjectIds.empty());
    EXPECT_TRUE(Area().m_aSceneObjectIds.empty());
    EXPECT_TRUE(m_pAIList->GetObjectIds().empty());
}

TEST_F(AddObjectsTest, AShortItemChangesNoKnownItem)
{
    CQDCItem* l_pItem = Add<CQDCItem>(kItem, kGem);
    l_pItem->m_sName = CTavString("Old");
    auto l_full = UpdateMessage({ItemAdd(kItem, kGem, {5})});
    // Cuts off the last two bytes of the message and lowers the first byte after the header by the
    // same two, so that it keeps step with the shortened message.
    l_full.pop_back();
    l_full.pop_back();
    l_full[3] = static_cast<uint8_t>(l_full[3] - 2);
    Handle(l_full);
    // The old name shows that the handler does not touch a known item until its record has been
    // read in full: the name comes well before the missing end, so writing fields while reading
    // would have changed it.
    EXPECT_EQ(l_pItem->m_sName, "Old");
    EXPECT_EQ(Area().HasObject(kItem), 0);
}

Writer Delete(uint8_t a_nType, uint32_t a_oidObject, int a_nFlag)
{
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('D');
        r_message.WriteByte(a_nType);
        r_message.WriteObjectId(a_oidObject);
        // A negative flag leaves the byte out, as for doors, whose delete record ends with the id.
        // An item's delete carries a flag: 0 takes it out of the area but keeps the object, 1
        // deletes the object.
        if (a_nFlag >= 0) {
            r_message.WriteBool(a_nFlag);
        }
    };
}

TEST_F(AddObjectsTest, WhatLeavesTheWorldLeavesTheArea)
{
    ASSERT_EQ(Handle(UpdateMessage({DoorAdd(kDoor, DoorFields()), ItemAdd(kItem, kGem, {5})})), 1);
    ASSERT_EQ(Area().m_aObjectIds.size(), 2u);
    // An item taken up stays an object the client updates; a door that goes is gone from everything.
    ASSERT_EQ(
        Handle(UpdateMessage({Delete(QD_OBJECT_TYPE_ITEM, kItem, 0), Delete(QD_OBJECT_TYPE_DOOR, kDoor, -1)})), 1);
    EXPECT_EQ(App().GetGameObject(kDoor), nullptr);
    EXPECT_NE(App().GetClientItem(kItem), nullptr);
    EXPECT_TRUE(Area().m_aObjectIds.empty());
    EXPECT_TRUE(Area().m_aSceneObjectIds.empty());
    // The item stays in the AI list after the delete with flag 0 and goes from it with the object
    // after flag 1.
    EXPECT_EQ(m_pAIList->GetObjectIds(), std::vector<uint32_t>{kItem});
    ASSERT_EQ(Handle(UpdateMessage({Delete(QD_OBJECT_TYPE_ITEM, kItem, 1)})), 1);
    EXPECT_EQ(App().GetGameObject(kItem), nullptr);
    EXPECT_TRUE(m_pAIList->GetObjectIds().empty());
}

// ---- The refusal of the object array ----

struct RefusalCase {
    const char* name;
    // The writer holds copies of all its values, so it can be built at registration and run much
    // later, inside the test.
    Writer add;
};

void PrintTo(const RefusalCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class RefusalTest : public AddObjectsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, LeavesTheAreaAsItWas)
{
    // A creature holds the id the add names: the array refuses the new object.
    for (uint32_t l_oid : {kDoor, kPlaceable, kItem}) {
        // The object under each id is a creature, so a lookup for a door, a placeable or an item
        // finds none and the handler goes on to make a new one, which the array then refuses.
        Add<CQDCCreature>(l_oid);
        Area().AddObject(l_oid);
    }
    // Each list is given a different set: all three ids are in the area, the door's alone in the
    // scene and the placeable's alone in the AI list. A clean-up that removed by id without asking
    // what the add itself had entered would change at least one of them.
    Area().AddToScene(kDoor);
    m_pAIList->AddObject(App().GetGameObject(kPlaceable)->AsClientObject());
    const std::vector<uint32_t> l_objects = Area().m_aObjectIds;
    const std::vector<uint32_t> l_scene = Area().m_aSceneObjectIds;
    const std::vector<uint32_t> l_ai = m_pAIList->GetObjectIds();
    ASSERT_EQ(Handle(UpdateMessage({GetParam().add, PlaceableName(kLinked, "after")})), 1);
    EXPECT_EQ(Area().m_aObjectIds, l_objects);
    EXPECT_EQ(Area().m_aSceneObjectIds, l_scene);
    EXPECT_EQ(m_pAIList->GetObjectIds(), l_ai);
    for (uint32_t l_oid : {kDoor, kPlaceable, kItem}) {
        EXPECT_NE(App().GetClientCreature(l_oid), nullptr) << "the creature keeps its id";
    }
}

// The last case sends an item under the door's id, the one id that stands in the scene here, so an
// item's clean-up is also checked against a scene entry that was there before.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"Door", DoorAdd(kDoor, DoorFields())},
                      RefusalCase{"Placeable", PlaceableAdd(kPlaceable, 0, QD_OBJECT_INVALID, {})},
                      RefusalCase{"Item", ItemAdd(kItem, kGem, {5})},
                      RefusalCase{"ItemOfAnotherId", ItemAdd(kDoor, kGem, {5})}),
    [](const ::testing::TestParamInfo<RefusalCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AddObjectsTest, ARefusedNewObjectTakesOutOnlyWhatItPutIn)
{
    // The counterpart to the case above: the creature's id is in no list beforehand, so whatever
    // the add entered must be gone again while the creature stays.
    Add<CQDCCreature>(kItem);
    ASSERT_EQ(Handle(UpdateMessage({ItemAdd(kItem, kGem, {5})})), 1);
    EXPECT_TRUE(Area().m_aObjectIds.empty());
    EXPECT_TRUE(Area().m_aSceneObjectIds.empty());
    EXPECT_TRUE(m_pAIList->GetObjectIds().empty());
    EXPECT_NE(App().GetClientCreature(kItem), nullptr);
}

// ---- Records of the server's own add writer ----

struct WrittenAdds {
    // Each member is a complete message as the server wrote it, with its three header bytes;
    // HandleWritten replaces those on a copy.
    std::vector<uint8_t> door;
    std::vector<uint8_t> genericDoor;
    std::vector<uint8_t> placeable;
    std::vector<uint8_t> armor;
    std::vector<uint8_t> sword;
};

// The server writes its adds with the fixture's base items; its objects get ids of its own.
WrittenAdds WriteServerAdds()
{
    constexpr int32_t kPlayerId = 1;
    WrittenAdds l_out;
    MessageServer l_server;
    l_server.Admit(kPlayerId, "Ann", true, false, false);
    // WriteObjectAdd needs a player as the receiver of the record, so one is admitted before
    // anything is written.
    CQDSPlayer* l_pPlayer = l_server.App().GetClientObject(kPlayerId, 1)->AsPlayer();
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    // The server takes over the same globals that the client fixture uses, so this function must
    // be finished before a client fixture is constructed. SetUpTestSuite sees to that order.
    g_pTavResMan = l_pResMan.get();
    EXPECT_TRUE(InstallRulesData(l_server.Install()));
    l_pResMan->AddResourceDirectory("OVERRIDE:");
    auto l_pRules = std::make_unique<CQDRules>();
    g_pRules = l_pRules.get();
    // The same base items as on the client, so the writer and the reader agree on the model type
    // of each item and with it on the bytes of its appearance.
    l_pRules->m_pBaseItemArray.reset(FixtureBaseItems());
    auto l_write = [&](CQDSObject* a_pObject) {
        CQDSMessage& r_message = l_server.Message();
        // Starts a fresh message for each object, so every record can be decoded and handled by
        // itself.
        r_message.CreateWriteMessage(64, kPlayerId);
        uint32_t l_nMask = 0;
        uint32_t l_nAppearance = 0;
        // The player keeps the record of what it was sent.
        r_message.WriteObjectAdd(l_pPlayer, a_pObject, l_nMask, l_nAppearance);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        std::vector<uint8_t> l_message;
        if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        return l_message;
    };
    auto l_text = [](const char* a_pText) {
        // Gives a localized name, while m_sDisplayName gives a plain one. The two doors use one
        // form each, so both forms of a name go through the reader.
        CTavLocString l_sText;
        l_sText.AddString(0, CTavString(a_pText));
        return l_sText;
    };

    CQDSDoor l_door;
    l_door.m_nAppearance = 1;
    l_door.m_sDisplayName = CTavString("Gate");
    l_door.m_nAnimation = 50;
    l_door.m_bLocked = 1;
    l_door.m_bPlot = 1;
    // Makes the gate the door that leads elsewhere; the generic door leaves the field as it is and
    // must read as no transition.
    l_door.m_nLinkedToFlags = 1;
    l_out.door = l_write(&l_door);
    CQDSDoor l_generic;
    l_generic.m_nGenericType = 0;
    l_generic.m_sLocName = l_text("Hatch");
    l_generic.m_nAnimation = 22;
    l_generic.m_bLockable = 1;
    l_out.genericDoor = l_write(&l_generic);

    CQDSPlaceable l_chest;
    l_chest.m_sLocName = l_text("Chest");
    l_chest.m_nAppearance = 1;
    l_chest.m_nAnimation = 8;
    // A body bag with the creature it belongs to. On the client these become m_bHasLink and
    // m_oidLinked.
    l_chest.m_bIsBodyBag = 1;
    l_chest.m_oidLootCreature = 0x44;
    l_chest.m_bUseable = 1;
    l_chest.m_bLocked = 1;
    l_out.placeable = l_write(&l_chest);

    CQDSItem l_armor;
    l_armor.m_nBaseItem = kArmor;
    // All parts are 2. The single colour set below, 9 at index 3, shows up in the comparison if
    // colours are read from a shifted place.
    for (int i = 0; i < CQDSItem::kArmorParts; ++i) {
        l_armor.m_nArmorPart[i] = 2;
    }
    l_armor.m_nLayeredTextureColors[3] = 9;
    l_armor.m_sDisplayName = CTavString("Mail");
    l_armor.m_bIdentified = 1;
    l_armor.m_nStackSize = 1;
    CQDItemProperty l_property;
    l_property.m_nPropertyName = 6;
    l_property.m_nSubType = 2;
    l_property.m_nCostValue = 3;
    l_property.m_nParam1Value = 4;
    l_armor.AddActiveProperty(l_property);
    // Gives the first property a value, which the client must report as that property's m_nValue.
    l_armor.m_aUses[0] = 5;
    l_out.armor = l_write(&l_armor);
    CQDSItem l_sword;
    l_sword.m_nBaseItem = kSword;
    l_sword.m_nModelPart[0] = 1;
    l_sword.m_nModelPart[1] = 2;
    l_sword.m_nModelPart[2] = 3;
    l_sword.m_nWeaponVisualEffect = 4;
    l_sword.m_sLocalizedName = l_text("Blade");
    l_sword.m_nStackSize = 1;
    l_out.sword = l_write(&l_sword);

    // The globals are cleared before their objects go, and the rules object goes while the
    // resource manager is still in place. The client fixture can then set its own.
    g_pRules = nullptr;
    l_pRules.reset();
    g_pTavResMan = nullptr;
    return l_out;
}

class WrittenAddTest : public AddObjectsTest {
public:
    // Runs once for the suite, before the first fixture object is constructed. The server's
    // globals are thus set and cleared before the client's, and all tests share the same written
    // records.
    static void SetUpTestSuite() { s_pWritten = new WrittenAdds(WriteServerAdds()); }
    static void TearDownTestSuite()
    {
        delete s_pWritten;
        s_pWritten = nullptr;
    }

protected:
    static const WrittenAdds& Written() { return *s_pWritten; }
    static DecodedAdd Decoded(const std::vector<uint8_t>& a_message)
    {
        RecordContext l_context;
        // The decoder does not use the base item table, so it is told the model types it needs: 3
        // for armour, 2 for the sword. These must agree with FixtureBaseItems, or the decoder
        // would read the wrong number of appearance bytes.
        l_context.modelType = [](uint32_t a_nBaseItem) {
            return a_nBaseItem == kArmor ? 3 : (a_nBaseItem == kSword ? 2 : 0);
        };
        WireDecoder l_in(a_message);
        DecodedAdd l_out = DecodeAdd(l_in, l_context);
        // The decoder must end exactly at the last byte; otherwise its fields would be no measure
        // for the client's.
        EXPECT_TRUE(l_in.Finished());
        return l_out;
    }
    // The record handled as a stream message of its own; the client's object of its id.
    CQDGameObject* HandleWritten(const std::vector<uint8_t>& a_message, uint32_t a_oidObject)
    {
        // Works on a copy, since the written records are shared by the tests of the suite.
        std::vector<uint8_t> l_message = a_message;
        l_message[0] = 'P';
        l_message[1] = 5;
        l_message[2] = 1;
        const size_t l_nStart = Log().size();
        EXPECT_EQ(Handle(l_message), 1);
        // An empty addition to the log means that the handler had nothing to report about the
        // record.
        EXPECT_EQ(Log().substr(l_nStart), "") << "read to its end";
        // The client keeps the server's objects under their id with the top bit set, so 0x44
        // becomes 0x80000044. The id is remembered for the destructor, in case an assertion ends
        // the test early.
        m_oidMade = a_oidObject | 0x80000000u;
        return App().GetGameObject(m_oidMade);
    }
    // Runs before the base class's destructor, while the object array still exists. The base class
    // deletes the five fixed ids alone and would miss an object under a server id.
    ~WrittenAddTest() override
    {
        CQDGameObject* l_pObject = nullptr;
        if (m_oidMade != QD_OBJECT_INVALID &&
            m_pObjects->GetGameObject(m_oidMade, l_pObject) == CQDGameObjectArray::RESULT_OK) {
            delete l_pObject;
        }
    }

    uint32_t m_oidMade = QD_OBJECT_INVALID;
    static WrittenAdds* s_pWritten;
};

WrittenAdds* WrittenAddTest::s_pWritten = nullptr;

TEST_F(WrittenAddTest, DoorsReadAsTheDecoderReadsThem)
{
    // The gate leads elsewhere, the hatch does not.
    EXPECT_TRUE(Decoded(Written().door).isTransition);
    EXPECT_FALSE(Decoded(Written().genericDoor).isTransition);
    for (const std::vector<uint8_t>* l_pMessage : {&Written().door, &Written().genericDoor}) {
        const DecodedAdd l_decoded = Decoded(*l_pMessage);
        CQDGameObject* l_pObject = HandleWritten(*l_pMessage, l_decoded.id);
        ASSERT_NE(l_pObject, nullptr);
        CQDCDoor* l_pDoor = l_pObject->AsClientDoor();
        ASSERT_NE(l_pDoor, nullptr);
        EXPECT_EQ(l_pDoor->m_nAppearance, l_decoded.appearance);
        EXPECT_EQ(l_pDoor->m_nGenericType, l_decoded.genericType);
        // A localized name is compared by its first part, a plain one by its override text.
        EXPECT_EQ(std::string(l_pDoor->m_sName.CStr()),
                  l_decoded.name.localized ? l_decoded.name.parts[0].text : l_decoded.name.override);
        EXPECT_EQ(l_pDoor->m_nAnimation, l_decoded.animation);
        EXPECT_EQ(l_pDoor->m_bLocked != 0, l_decoded.locked);
        EXPECT_EQ(l_pDoor->m_bLockable != 0, l_decoded.lockable);
        EXPECT_EQ(l_pDoor->m_bPlot != 0, l_decoded.plot);
        EXPECT_EQ(l_pDoor->m_bOpen != 0, l_decoded.open);
        EXPECT_EQ(l_pDoor->m_bTransition != 0, l_decoded.isTransition);
        EXPECT_EQ(l_pDoor->m_nCursorType, l_decoded.cursor);
        EXPECT_EQ(l_pDoor->m_cModelName, l_decoded.appearance != 0 ? "door_gate" : "door_generic");
        delete l_pDoor;
        // The door is gone, so the destructor must have nothing left to look for; the next round
        // sets the id again.
        m_oidMade = QD_OBJECT_INVALID;
    }
}

TEST_F(WrittenAddTest, APlaceableReadsAsTheDecoderReadsIt)
{
    const DecodedAdd l_decoded = Decoded(Written().placeable);
    CQDGameObject* l_pObject = HandleWritten(Written().placeable, l_decoded.id);
    ASSERT_NE(l_pObject, nullptr);
    CQDCPlaceable* l_pChest = l_pObject->AsClientPlaceable();
    ASSERT_NE(l_pChest, nullptr);
    ASSERT_TRUE(l_decoded.name.localized);
    EXPECT_EQ(std::string(l_pChest->m_sName.CStr()), l_decoded.name.parts[0].text);
    EXPECT_EQ(l_pChest->m_nContainerSize, l_decoded.gridHeight);
    EXPECT_EQ(l_pChest->m_trap.m_bHostile != 0, l_decoded.hostile);
    EXPECT_EQ(l_pChest->GetAppearance(), l_decoded.placeable.appearance);
    EXPECT_EQ(l_pChest->m_nAnimation, l_decoded.placeable.animation);
    EXPECT_EQ(l_pChest->m_bHasLink != 0, l_decoded.placeable.bodyBag);
    // The client's link has the top bit set and the decoder's id has not, so the bit is masked off
    // before comparing.
    EXPECT_EQ(l_pChest->m_oidLinked & 0x7fffffffu, l_decoded.placeable.lootCreature);
    // The order of the record, which is also that of m_abFlags; a changed order in the writer or
    // the reader shows here as a wrong flag number.
    const bool l_aFlags[7] = {l_decoded.placeable.plot,     l_decoded.placeable.useable, l_decoded.placeable.disarmable,
                              l_decoded.placeable.lockable, l_decoded.placeable.locked,  l_decoded.placeable.ninth,
                              l_decoded.placeable.described};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(l_pChest->m_abFlags[i] != 0, l_aFlags[i]) << "flag " << i + 1;
    }
    EXPECT_EQ(l_pChest->IsLocked(), 1);
    EXPECT_EQ(l_pChest->m_cModelName, "plc_barrel");
}

TEST_F(WrittenAddTest, ItemsReadAsTheDecoderReadsThem)
{
    for (const std::vector<uint8_t>* l_pMessage : {&Written().armor, &Written().sword}) {
        const DecodedAdd l_decoded = Decoded(*l_pMessage);
        CQDGameObject* l_pObject = HandleWritten(*l_pMessage, l_decoded.id);
        ASSERT_NE(l_pObject, nullptr);
        CQDCItem* l_pItem = l_pObject->AsClientItem();
        ASSERT_NE(l_pItem, nullptr);
        const DecodedItemAppearance& r_look = l_decoded.item.appearance;
        const DecodedItemDescription& r_details = l_decoded.item.description;
        EXPECT_EQ(l_pItem->m_nBaseItem, r_look.baseItem);
        // Runs over as many parts as the decoder found, so one loop serves both the armour and the
        // sword.
        for (size_t i = 0; i < r_look.parts.size(); ++i) {
            EXPECT_EQ(l_pItem->m_aAppearance[i], r_look.parts[i]) << "part " << i;
        }
        for (size_t i = 0; i < r_look.colors.size(); ++i) {
            EXPECT_EQ(l_pItem->m_aColors[i], r_look.colors[i]) << "colour " << i;
        }
        EXPECT_EQ(l_pItem->m_nWeaponEffect, r_look.visual);
        EXPECT_EQ(l_pItem->GetArmorValue(), r_details.armourClass);
        EXPECT_EQ(std::string(l_pItem->m_sName.CStr()), r_details.text);
        EXPECT_EQ(l_pItem->m_bIdentified != 0, r_details.identified);
        EXPECT_EQ(l_pItem->m_nCost, r_details.cost);
        EXPECT_EQ(l_pItem->m_nStackSize, r_details.stackSize);
        EXPECT_EQ(l_pItem->m_bUsable != 0, r_details.usable);
        EXPECT_EQ(l_pItem->m_bStolen != 0, r_details.stolen);
        EXPECT_EQ(l_pItem->m_bCursed != 0, r_details.cursed);
        // Fatal, because the loop indexes both lists by the decoder's count.
        ASSERT_EQ(l_pItem->m_aProperties.size(), r_details.properties.size());
        for (size_t i = 0; i < r_details.properties.size(); ++i) {
            EXPECT_EQ(l_pItem->m_aProperties[i].m_nPropertyId, r_details.properties[i].name);
            EXPECT_EQ(l_pItem->m_aProperties[i].m_nSubtype, r_details.properties[i].subtype);
            EXPECT_EQ(l_pItem->m_aProperties[i].m_nCostValue, r_details.properties[i].costValue);
            EXPECT_EQ(l_pItem->m_aProperties[i].m_nParameterValue, r_details.properties[i].param1Value);
            EXPECT_EQ(l_pItem->m_aProperties[i].m_nValue, r_details.uses[i]);
            // Bit i of the mask belongs to property i: shifting it down and masking gives the 0 or
            // 1 that m_bActive holds.
            EXPECT_EQ(l_pItem->m_aProperties[i].m_bActive, (r_details.powersMask >> i) & 1);
        }
        delete l_pItem;
        m_oidMade = QD_OBJECT_INVALID;
    }
}

}  // namespace
}  // namespace addobjects
}  // namespace qdv::test
