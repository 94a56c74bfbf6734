// The pre-game exchanges: Login answers, the server's character list and the character shown for a
// choice, the pending character data, the download into the vault and the character upload.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientfrontend/panelcharversion.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/programkind.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/messageserver.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "protocolclient.h"
#include "servermessagebytes.h"

namespace qdv::test::pregame {
namespace {

using Writer = std::function<void(CQDMessage&)>;

// The same id serves as the creature's own id, its position in the game object array and the
// client's player creature id, so the three have to change together.
constexpr uint32_t kPlayer = 0x80000001u;

// A name travels as a flag bit of 0 followed by the plain string. The list entries, the pending
// data and the download all carry their first and last names in this form, so a change here shifts
// every field after them.
void WriteText(CQDMessage& r_message, const char* a_pText)
{
    r_message.WriteBool(0);
    r_message.WriteString(CTavString(a_pText));
}

// A character file of the type given, with the names and one class.
std::vector<uint8_t> CharacterFile(const char* a_pFileType, const char* a_pFirst, const char* a_pLast)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    // The type is a parameter because the handler for a shown character goes by it: the same
    // content under "UTC " is refused, as the OtherFileType case shows.
    l_gff.CreateGFFFile(&l_top, CTavString(a_pFileType), CTavString("V3.2"));
    CTavLocString l_sFirst;
    l_sFirst.AddString(0, CTavString(a_pFirst));
    CTavLocString l_sLast;
    l_sLast.AddString(0, CTavString(a_pLast));
    l_gff.WriteFieldCTavLocString(&l_top, l_sFirst, "FirstName");
    l_gff.WriteFieldCTavLocString(&l_top, l_sLast, "LastName");
    CResGFFListRef l_classes;
    l_gff.AddList(&l_classes, &l_top, "ClassList");
    CResGFFStructRef l_class;
    l_gff.AddListElement(&l_class, &l_classes, 2);
    // Class 7 at level 3 is what ShownCharacter expects to find in the stats read back, so the two
    // places change together.
    l_gff.WriteFieldINT(&l_class, 7, "Class");
    l_gff.WriteFieldSHORT(&l_class, 3, "ClassLevel");
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return l_bytes;
}

// The body of a Login message the client left in its write buffer: minor, and the Dword and bytes
// of an upload or the name of a choice.
struct SentLogin {
    // Both stay -1 when the write buffer holds no complete header, which lets a test tell "nothing
    // was sent" from a message with an empty body.
    int major = -1;
    int minor = -1;
    std::vector<uint8_t> data;
    std::string name;
};

// Takes the message apart from the sender's own write buffer, since no network layer carries it
// off in these tests. The caller has to know which form to expect: a choice holds a 16-character
// name, an upload a 32-bit length and then that many bytes. Nothing in the body itself tells them
// apart.
SentLogin ReadSent(CQDCMessage& r_message, bool a_bChoice)
{
    SentLogin l_sent;
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes are the header: one that is skipped here, then major and minor. With less than
    // that there is nothing to take apart and the defaults go back.
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) == 0 || l_nSize < 3) {
        return l_sent;
    }
    l_sent.major = l_pBytes[1];
    l_sent.minor = l_pBytes[2];
    CQDMessage l_reader;
    l_reader.SetReadMessage(l_pBytes + 3, l_nSize - 3, -1);
    if (a_bChoice) {
        l_sent.name = l_reader.ReadResRef(16).GetResRefStr().CStr();
    } else {
        const uint32_t l_nLength = l_reader.ReadDword(32);
        const uint8_t* l_pData = l_reader.ReadBytes(l_nLength);
        // An upload of length 0 is legitimate, so a null pointer is no failure here; the data just
        // stays empty. A body that is really too short shows in the overflow check below.
        if (l_pData != nullptr) {
            l_sent.data.assign(l_pData, l_pData + l_nLength);
        }
    }
    // Together the two checks pin the body's exact length: an overflow means that the sender wrote
    // too little for this form, an underflow that it left something behind the last field.
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
    return l_sent;
}

// Common ground of the pre-game tests: a client with its three character folders, a small talk
// table and an object array. The helpers feed it server messages and look at what it leaves in the
// folders and the log.
class PreGameTest : public ::testing::Test, protected ProtocolClient {
protected:
    PreGameTest()
    {
        // The folders are created before they are registered as resource directories. Tests then
        // reach them both through the alias, as LOCALVAULT:, and through the install's path, as
        // "localvault".
        for (const char* l_pAlias : {"TEMPCLIENT:", "LOCALVAULT:", "DMVAULT:"}) {
            m_pResMan->CreateDirectory(CTavString(l_pAlias));
            m_pResMan->AddResourceDirectory(CTavString(l_pAlias));
        }
        // Just two texts have words. 66168 is the line put below a reason for refusal and 5000 is
        // such a reason; another id comes out as a placeholder such as "(text 987654)".
        OpenTalkTable(70000, {{66168, "Choose another."}, {5000, "Too high a level."}});
        In().m_pGameObjects = new CQDGameObjectArray(1);
    }
    ~PreGameTest() override
    {
        // The body of this destructor runs before those of the bases, so the pointer is cleared as
        // well as deleted: whatever runs after it finds null and not a dead array.
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
    }

    // Sends a complete message, header included, through the client's dispatcher and returns the
    // handler's answer. A null writer makes a message without a body.
    int Handle(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = ServerMessage(a_nMajor, a_nMinor, a_write);
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    // The Module message's download, read as the Module handler hands it over (after the header).
    int Download(const char* a_pFirst, const char* a_pLast, const std::vector<uint8_t>& a_bytes)
    {
        // The header is built only to be skipped again: the download handler is called directly
        // below, with the read position already past the three header bytes.
        const std::vector<uint8_t> l_message = ServerMessage(3, 10, [&](CQDMessage& r) {
            WriteText(r, a_pFirst);
            WriteText(r, a_pLast);
            r.WriteDword(static_cast<uint32_t>(a_bytes.size()));
            r.WriteBytes(a_bytes.data(), static_cast<uint32_t>(a_bytes.size()));
        });
        m_pMessage->SetReadMessage(l_message.data() + 3, static_cast<uint32_t>(l_message.size() - 3), -1);
        const int l_nResult = m_pMessage->HandleModuleCharacterDownload();
        // The bytes belong to a local vector that dies on return, so the message object must not
        // keep a read pointer into them.
        m_pMessage->SetReadMessage(nullptr, 0, -1);
        return l_nResult;
    }
    // A download is saved only if the player's creature can be found. Tests that expect a file in
    // the vault call this first; DownloadWithoutAPlayerCreatureWritesNothing leaves it out on
    // purpose.
    void AddPlayerCreature()
    {
        auto* l_pCreature = new CQDCCreature(kPlayer);
        In().m_pGameObjects->AddObjectAtPos(kPlayer, l_pCreature);
        GetQDClientApp()->SetPlayerCreatureId(kPlayer);
    }
    std::vector<std::string> Files(const char* a_pFolder)
    {
        std::vector<std::string> l_files;
        for (const auto& r_entry : std::filesystem::directory_iterator(m_install.Path(a_pFolder))) {
            l_files.push_back(r_entry.path().filename().string());
        }
        // A directory iterator gives its entries in no fixed order, so they are sorted to make
        // comparisons with a literal list stable.
        std::sort(l_files.begin(), l_files.end());
        return l_files;
    }
    // Returns the whole log so far, not just the latest lines. A test that wants the output of one
    // call has to note the length beforehand and cut there, as AreReadWholeBothWays does.
    std::string Log()
    {
        // Lines still held in the log's buffer would be missing from the file, and a search for
        // the absence of an error would then pass for the wrong reason.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
};

// ---- Login ----

struct LoginCase {
    const char* name;
    uint8_t minor;
    Writer write;
    // What the handler returns: 1 when the message was taken, 0 when it was refused, be it for
    // data left over, data missing or an unknown minor.
    int result;
    // May be null where the answer alone tells the outcome; the test looks before it calls.
    std::function<void(CQDClientAppInternal&)> check;
};

// Googletest finds this overload by the argument's type and prints the name instead of the
// struct's raw bytes. This suite has no name generator, so its cases are numbered and the name
// shows up through here alone.
void PrintTo(const LoginCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class LoginMessages : public PreGameTest, public ::testing::WithParamInterface<LoginCase> {};

// Runs one case from a clean start and undoes what outlives it. The check runs while the GUI
// manager still stands, because several cases look up the panels that the message opened.
TEST_P(LoginMessages, AnswerAndState)
{
    const LoginCase& l_case = GetParam();
    // The flag is the process's: each case starts from a new connection's state.
    SetLoginConfirmed(0);
    // The panels the messages open stand in a GUI.
    GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
    EXPECT_EQ(Handle(2, l_case.minor, l_case.write), l_case.result);
    if (l_case.check) {
        l_case.check(In());
    }
    // The selection panel stands in the GUI manager, so it goes first and the manager after it.
    GetQDClientApp()->DeletePlayModulePanel();
    GetClientProgram().m_pGuiMan.reset();
    SetLoginConfirmed(0);
}

// Each row gives a minor, its body, the expected answer and the state to look at afterwards. The
// refused rows matter as much as the accepted ones: a confirmation with four bytes too many
// returns 0 and must leave the flag at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginMessages,
    ::testing::Values(
        LoginCase{"ConfirmedSetsTheFlag", 5, nullptr, 1,
                  [](CQDClientAppInternal&) { EXPECT_EQ(GetLoginConfirmed(), 1); }},
        LoginCase{"ConfirmedWithDataLeftIsRefused", 5, [](CQDMessage& r) { r.WriteDword(1); }, 0,
                  [](CQDClientAppInternal&) { EXPECT_EQ(GetLoginConfirmed(), 0); }},
        LoginCase{"SixWithoutData", 6, nullptr, 1, nullptr},
        LoginCase{"SixWithDataLeft", 6, [](CQDMessage& r) { r.WriteDword(1); }, 0, nullptr},
        LoginCase{"BackToTheChoice", 16, nullptr, 1,
                  [](CQDClientAppInternal& r) {
                      EXPECT_EQ(r.m_preGame.m_bMayChoose, 1);
                      EXPECT_EQ(r.m_bLoadScreenUp, 0);
                      // The selection panel is made to choose again, its back button leading to the load.
                      CPanelPlayModule* l_pPanel = GetQDClientApp()->GetPlayModulePanel();
                      ASSERT_NE(l_pPanel, nullptr);
                      // The origin decides where the back button leads. Minor 16 sets the load
                      // game origin, while the refusal, minor 18, sets the server list, so the two
                      // cases differ in this value.
                      EXPECT_EQ(l_pPanel->m_nOrigin, CPanelPlayModule::kOriginLoadGame);
                      EXPECT_EQ(l_pPanel->m_bPlayAllowed, 1);
                  }},
        LoginCase{"RefusedWithAReason", 18, [](CQDMessage& r) { r.WriteDword(5000); }, 1,
                  [](CQDClientAppInternal& r) {
                      // The reason's text comes first, then a line break and text 66168. The same
                      // string is kept in the pre-game state and shown in the popup.
                      EXPECT_STREQ(r.m_preGame.m_sRefusal.CStr(), "Too high a level.\nChoose another.");
                      EXPECT_EQ(r.m_preGame.m_bMayChoose, 1);
                      CPanelPlayModule* l_pPanel = GetQDClientApp()->GetPlayModulePanel();
                      ASSERT_NE(l_pPanel, nullptr);
                      EXPECT_EQ(l_pPanel->m_nOrigin, CPanelPlayModule::kOriginServerList);
                      EXPECT_EQ(l_pPanel->m_bPlayAllowed, 1);
                      // The reason shows in a popup over it.
                      auto* l_pReason = dynamic_cast<CPanelOk*>(GetClientProgram().m_pGuiMan->GetTopPanel());
                      ASSERT_NE(l_pReason, nullptr);
                      EXPECT_STREQ(l_pReason->m_sText.CStr(), "Too high a level.\nChoose another.");
                      // The popup is closed by way of its own OK before the test takes down the
                      // selection panel and the GUI manager below it.
                      l_pReason->CloseOnTopWithOk();
                  }},
        LoginCase{"RefusedWithAReasonThePlayerHasNoWordsFor", 18, [](CQDMessage& r) { r.WriteDword(987654); }, 1,
                  [](CQDClientAppInternal& r) {
                      // Id 987654 lies beyond the table's 70000 entries. The refusal still goes
                      // through, with the number in place of the words.
                      EXPECT_STREQ(r.m_preGame.m_sRefusal.CStr(), "(text 987654)\nChoose another.");
                      if (auto* l_pReason = dynamic_cast<CPanelOk*>(GetClientProgram().m_pGuiMan->GetTopPanel())) {
                          l_pReason->CloseOnTopWithOk();
                      }
                  }},
        LoginCase{"RefusalCutShort", 18, [](CQDMessage& r) { r.WriteWord(5000); }, 0,
                  [](CQDClientAppInternal& r) {
                      // The body has two bytes where the reason needs four. The handler must
                      // notice this before it changes any state, so neither the permission to
                      // choose nor the panel may appear.
                      EXPECT_EQ(r.m_preGame.m_bMayChoose, 0);
                      EXPECT_EQ(GetQDClientApp()->GetPlayModulePanel(), nullptr);
                  }},
        // Nine pairs: the panel's eight are kept, the ninth is read so that the value after it is right.
        LoginCase{"CharacterDoesNotFitKeepsEightClasses", 10,
                  [](CQDMessage& r) {
                      r.WriteByte(9);
                      // The pairs run from class 1 at level 10 to class 9 at level 18. Index 7,
                      // the last one kept, is therefore class 8 at level 17.
                      for (int i = 0; i < 9; ++i) {
                          r.WriteInt(i + 1);
                          r.WriteByte(static_cast<uint8_t>(10 + i));
                      }
                      r.WriteDword(4321);
                  },
                  1,
                  [](CQDClientAppInternal& r) {
                      const CQDCCharacterVersion& v = r.m_preGame.m_characterVersion;
                      EXPECT_EQ(v.m_bShown, 1);
                      EXPECT_EQ(v.m_nCount, 8);
                      EXPECT_EQ(v.m_anClasses[7], 8);
                      EXPECT_EQ(v.m_anLevels[7], 17);
                      // This is the proof that the ninth pair was read: had the reader stopped
                      // after eight, the value would start in the bytes of class 9 and not come
                      // out as 4321.
                      EXPECT_EQ(v.m_nValue, 4321u);
                      // The choice between the two versions opens without a selection panel too.
                      CPanelCharVersion* l_pPanel = CPanelCharVersion::Current();
                      ASSERT_NE(l_pPanel, nullptr);
                      EXPECT_TRUE(l_pPanel->IsOpen());
                      // Closes the choice while the GUI manager still exists; the test resets the
                      // manager right after this check.
                      l_pPanel->Cancel();
                  }},
        LoginCase{"ClassCountBeyondTheMessage", 10,
                  [](CQDMessage& r) {
                      // 200 pairs of a four-byte class and a one-byte level would take 1000 bytes,
                      // yet four follow. The message has to fail as a whole, without marking the
                      // version as shown.
                      r.WriteByte(200);
                      r.WriteDword(1);
                  },
                  0, [](CQDClientAppInternal& r) { EXPECT_EQ(r.m_preGame.m_characterVersion.m_bShown, 0); }},
        LoginCase{"UnknownMinor", 99, nullptr, 0, nullptr}));

// The answer to the request is composed from the stored text, which is cleared in the process.
// That makes a second request harmless: it finds nothing to send and leaves the write buffer
// alone.
TEST_F(PreGameTest, PasswordRequestSendsTheServerPasswordOnce)
{
    In().m_sServerText = "secret";
    // Starts an empty write buffer, so that what is found in it afterwards comes from the handler.
    m_pMessage->CreateWriteMessage(4, -1);
    // No network layer takes it; the message stays in the write buffer.
    EXPECT_EQ(Handle(2, 12, nullptr), 0);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_NE(m_pMessage->GetWriteMessage(&l_pBytes, &l_nSize), 0);
    ASSERT_GE(l_nSize, 3u);
    // Request and answer are neighbours: minor 12 asks, minor 13 of the same major carries the
    // password back.
    EXPECT_EQ(l_pBytes[1], 2);
    EXPECT_EQ(l_pBytes[2], 13);
    CQDMessage l_reader;
    l_reader.SetReadMessage(l_pBytes + 3, l_nSize - 3, -1);
    EXPECT_STREQ(l_reader.ReadString(32).CStr(), "secret");
    // The text is gone although the send returned 0, so a failed send does not keep the password
    // for another try.
    EXPECT_TRUE(In().m_sServerText.IsEmpty());

    // A second request finds no password and sends nothing: the write buffer stays as it was.
    m_pMessage->CreateWriteMessage(4, -1);
    // A marker value makes the buffer recognisable. If the handler started a new message, even an
    // empty one, the comparison below would fail.
    m_pMessage->WriteDword(0x5A5A5A5A);
    ASSERT_NE(m_pMessage->GetWriteMessage(&l_pBytes, &l_nSize), 0);
    // A copy is needed because the pointer leads into the live write buffer, where a change would
    // alter both sides of the comparison.
    const std::vector<uint8_t> l_before(l_pBytes, l_pBytes + l_nSize);
    EXPECT_EQ(Handle(2, 12, nullptr), 1);
    ASSERT_NE(m_pMessage->GetWriteMessage(&l_pBytes, &l_nSize), 0);
    EXPECT_EQ(std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize), l_before);
}

// ---- Character list ----

void WriteEntry(CQDMessage& r, const char* a_pFirst, const char* a_pLast, const char* a_pName, uint8_t a_nMinor,
                uint8_t a_nClasses, int a_nPairsWritten = -1)
{
    WriteText(r, a_pFirst);
    WriteText(r, a_pLast);
    r.WriteResRef(CResRef(a_pName));
    r.WriteByte(a_nMinor);
    r.WriteWord(0xFFFF);
    r.WriteResRef(CResRef("po_x"));
    r.WriteByte(a_nClasses);
    for (int i = 0; i < (a_nPairsWritten >= 0 ? a_nPairsWritten : a_nClasses); ++i) {
        r.WriteInt(i + 1);
        r.WriteByte(static_cast<uint8_t>(i + 20));
    }
}

// Entries have no length of their own, so one misread field would shift all the entries after it.
// The twelve-class entry stands second for that reason: "Cy" and "Di" come out right only if all
// twelve pairs were consumed.
TEST_F(PreGameTest, CharacterListKeepsEveryEntryAligned)
{
    // The list handler answers 0 for a good list too, so the return value says nothing here; the
    // entries and the log do.
    EXPECT_EQ(Handle(17, 2,
                     [](CQDMessage& r) {
                         r.WriteWord(4);
                         WriteEntry(r, "Ann", "Lee", "annlee", 2, 1);
                         // Twelve classes: ten have room, the two after are read and dropped.
                         WriteEntry(r, "Bo", "", "bo", 14, 12);
                         WriteEntry(r, "Cy", "Dun", "cy", 17, 0);
                         WriteEntry(r, "Di", "", "di", 3, 0);
                     }),
              0);
    const auto& r_list = In().m_preGame.m_aServerCharacters;
    ASSERT_EQ(r_list.size(), 4u);
    EXPECT_STREQ(r_list[0].m_sDisplayName.CStr(), "Ann Lee");
    // An empty last name must not leave a trailing space behind the first.
    EXPECT_STREQ(r_list[1].m_sDisplayName.CStr(), "Bo");
    EXPECT_STREQ(r_list[2].m_cCharacter.GetResRefStr().CStr(), "cy");
    // The kind follows from the entry's minor: 2 gives 1, 14 gives 4, 17 gives 5 and 3 gives 3.
    // The values 2, 14 and 17 are also the minors with which SendCharacterChoice sends a choice.
    EXPECT_EQ(r_list[0].m_nKind, 1);
    EXPECT_EQ(r_list[1].m_nKind, 4);
    EXPECT_EQ(r_list[2].m_nKind, 5);
    EXPECT_EQ(r_list[3].m_nKind, 3);
    EXPECT_EQ(r_list[1].m_nClassCount, 10);
    // Index 9 is the last place kept, filled by the tenth pair: class 9 + 1 = 10 at level 9 + 20 =
    // 29.
    EXPECT_EQ(r_list[1].m_anClasses[9], 10);
    EXPECT_EQ(r_list[1].m_anLevels[9], 29);
    EXPECT_EQ(r_list[0].m_nPortraitId, 0xFFFF);
    // "FLOW" catches both OVERFLOW and UNDERFLOW, so this one search covers reading too much and
    // too little.
    EXPECT_EQ(Log().find("FLOW"), std::string::npos);
}

TEST_F(PreGameTest, CharacterListCutShort)
{
    // A truncated list keeps the entries read whole.
    EXPECT_EQ(Handle(17, 2,
                     [](CQDMessage& r) {
                         r.WriteWord(2);
                         WriteEntry(r, "Ann", "Lee", "annlee", 2, 0);
                         // The entry states 40 classes but has a single pair. Its names and resref
                         // are readable, yet it must not show up in the list half filled.
                         WriteEntry(r, "Bo", "", "bo", 2, 40, 1);
                     }),
              0);
    ASSERT_EQ(In().m_preGame.m_aServerCharacters.size(), 1u);
    EXPECT_NE(Log().find("OVERFLOW in CharList"), std::string::npos);
    // A count far beyond the bytes is refused before any entry is read.
    EXPECT_EQ(Handle(17, 2,
                     [](CQDMessage& r) {
                         r.WriteWord(60000);
                         WriteEntry(r, "Cy", "", "cy", 2, 0);
                     }),
              0);
    EXPECT_EQ(In().m_preGame.m_aServerCharacters.size(), 1u);
}

struct ShownCase {
    const char* name;
    std::vector<uint8_t> file;
    // The length field, when it differs from the file's.
    int64_t length;
    int result;
};

void PrintTo(const ShownCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ShownCharacter : public PreGameTest, public ::testing::WithParamInterface<ShownCase> {};

// The temporary file lives only while the handler runs, whether or not it reads as a character.
TEST_P(ShownCharacter, LeavesNothingInTheTemporaryFolder)
{
    const ShownCase& l_case = GetParam();
    // The body is the kind, the character's resref, the file's length and the file itself. The
    // length is written separately from the bytes so that a case can let the two disagree.
    const int l_nResult = Handle(17, 4, [&](CQDMessage& r) {
        r.WriteByte(5);
        r.WriteResRef(CResRef("annlee"));
        r.WriteDword(static_cast<uint32_t>(l_case.length >= 0 ? l_case.length : l_case.file.size()));
        r.WriteBytes(l_case.file.data(), static_cast<uint32_t>(l_case.file.size()));
    });
    EXPECT_EQ(l_nResult, l_case.result);
    EXPECT_TRUE(Files("tempclient").empty());
    const CQDCPreGame& r_pre = In().m_preGame;
    if (l_case.result == 1) {
        ASSERT_NE(r_pre.m_pShownStats, nullptr);
        EXPECT_STREQ(r_pre.m_pShownStats->GetFullName().CStr(), "Ann Lee");
        // One class, 7 at level 3, is what CharacterFile puts in. Finding it here means that the
        // bytes went through the temporary file and were read back as a character.
        EXPECT_EQ(r_pre.m_pShownStats->m_nNumClasses, 1);
        EXPECT_EQ(r_pre.m_pShownStats->m_ClassInfo[0].m_nClass, 7);
        EXPECT_EQ(r_pre.m_pShownStats->m_ClassInfo[0].m_nLevel, 3);
        // The kind is the first byte of the message, kept beside the resref so that the shown
        // character can be told apart from others of that name.
        EXPECT_EQ(r_pre.m_nShownKind, 5);
        EXPECT_STREQ(r_pre.m_cShownCharacter.GetResRefStr().CStr(), "annlee");
    } else {
        EXPECT_EQ(r_pre.m_pShownStats, nullptr);
    }
}

// The failing cases stop at different points: a well-formed file of the wrong type, bytes that are
// no such file at all, and a length of 1000 with four bytes behind it. The names become test names
// here, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ShownCharacter,
                         ::testing::Values(ShownCase{"CharacterFile", CharacterFile("BIC ", "Ann", "Lee"), -1, 1},
                                           ShownCase{"OtherFileType", CharacterFile("UTC ", "Ann", "Lee"), -1, 0},
                                           ShownCase{"NotAFile", {1, 2, 3, 4}, -1, 0},
                                           ShownCase{"LengthBeyondTheMessage", {1, 2, 3, 4}, 1000, 0}),
                         [](const ::testing::TestParamInfo<ShownCase>& a_info) { return a_info.param.name; });

// ---- Pending character data ----

TEST_F(PreGameTest, PendingCharacterData)
{
    EXPECT_EQ(Handle(43, 2,
                     [](CQDMessage& r) {
                         WriteText(r, "Ann");
                         WriteText(r, "Lee");
                         r.WriteDword(5);
                         r.WriteBytes("abcde", 5);
                     }),
              1);
    EXPECT_EQ(In().m_nPendingDataLength, 5u);
    // The pending data has no terminating zero, so the string is built with its length given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(In().m_pPendingData.get()), 5), "abcde");
    EXPECT_EQ(In().m_nPendingDataValue, 0u);

    EXPECT_EQ(Handle(43, 3,
                     [](CQDMessage& r) {
                         r.WriteString(CTavString("annlee"));
                         r.WriteBool(1);
                     }),
              1);
    EXPECT_EQ(In().m_nPendingDataLength, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(In().m_pPendingData.get()), 6), "annlee");
    // The flag behind the name becomes the pending value. Minor 2 carries no flag and leaves 0
    // there.
    EXPECT_EQ(In().m_nPendingDataValue, 1u);

    // A length beyond the message replaces nothing.
    EXPECT_EQ(Handle(43, 2,
                     [](CQDMessage& r) {
                         WriteText(r, "Ann");
                         WriteText(r, "Lee");
                         r.WriteDword(500);
                         r.WriteBytes("abcde", 5);
                     }),
              0);
    EXPECT_EQ(In().m_nPendingDataLength, 6u);
    EXPECT_EQ(Handle(43, 1, nullptr), 0);
}

// ---- Download into the vault ----

TEST_F(PreGameTest, DownloadIsStoredOnlyWhenAskedFor)
{
    const std::vector<uint8_t> l_file = CharacterFile("BIC ", "Ann", "Lee");
    AddPlayerCreature();
    // Not asked for: nothing is written, the player is told it was not saved.
    EXPECT_EQ(Download("Ann", "Lee", l_file), 1);
    EXPECT_TRUE(Files("localvault").empty());
    ASSERT_FALSE(In().m_aFeedbackShown.empty());
    EXPECT_EQ(In().m_aFeedbackShown.back(), 217);

    m_pMessage->m_bCharacterDownloadRequested = 1;
    EXPECT_EQ(Download("Ann", "Lee", l_file), 1);
    EXPECT_EQ(In().m_aFeedbackShown.back(), 216);
    // The request is used up by one download, so the test sets it anew before each of the
    // following ones.
    EXPECT_EQ(m_pMessage->m_bCharacterDownloadRequested, 0);
    // The file's name is the first and last name joined in lower case.
    ASSERT_EQ(Files("localvault"), std::vector<std::string>{"annlee.bic"});

    // The same names again: numbered, the first stays as it was.
    m_pMessage->m_bCharacterDownloadRequested = 1;
    // Two bytes of 9 make the second file easy to tell from the first, whose size is compared
    // below to show that it was not overwritten.
    EXPECT_EQ(Download("Ann", "Lee", {9, 9}), 1);
    EXPECT_EQ(Files("localvault"), (std::vector<std::string>{"annlee.bic", "annlee1.bic"}));
    EXPECT_EQ(m_install.ReadFile("localvault/annlee.bic").size(), l_file.size());
    EXPECT_EQ(m_install.ReadFile("localvault/annlee1.bic"), std::string("\x09\x09"));

    // Names that would leave the vault stay inside it.
    m_pMessage->m_bCharacterDownloadRequested = 1;
    EXPECT_EQ(Download("../../etc/", "a:b\\x", {1}), 1);
    // Counting the files is enough here: the third one can only be in this folder if the path
    // separators in both names were kept from leading out of it.
    EXPECT_EQ(Files("localvault").size(), 3u);
}

TEST_F(PreGameTest, DownloadWithoutAPlayerCreatureWritesNothing)
{
    m_pMessage->m_bCharacterDownloadRequested = 1;
    EXPECT_EQ(Download("Ann", "Lee", {1, 2}), 1);
    EXPECT_TRUE(Files("localvault").empty());
    // The whole list is compared, not just its end, so the message must appear exactly once.
    EXPECT_EQ(In().m_aFeedbackShown, std::vector<uint16_t>{217});
}

// ---- Upload ----

TEST_F(PreGameTest, UploadFromTheVault)
{
    // A missing file: no message, the log names the path.
    m_pMessage->CreateWriteMessage(4, -1);
    // The resref carries no extension, and the logged path shows it in that form behind the alias.
    EXPECT_EQ(m_pMessage->SendLocalVaultCharacter(CResRef("nobody"), 0), 0);
    EXPECT_NE(Log().find("Failed to send character. Error accessing the file LOCALVAULT:nobody\n"),
              std::string::npos);
    // -1 means that not even a header was written: the file is checked before a message is begun.
    EXPECT_EQ(ReadSent(*m_pMessage, false).major, -1);
    EXPECT_EQ(m_pMessage->SendDMVaultCharacter(CResRef("nobody")), 0);
    EXPECT_NE(Log().find("Failed to send DM character. Error accessing the file DMVAULT:nobody\n"), std::string::npos);

    // An empty file goes as minor 1 with length 0.
    ASSERT_TRUE(m_install.WriteFile("localvault/empty.bic", ""));
    // The return value is left out of the test because no network layer takes the message; what
    // counts is the body left in the write buffer.
    m_pMessage->SendLocalVaultCharacter(CResRef("empty"), 0);
    SentLogin l_sent = ReadSent(*m_pMessage, false);
    EXPECT_EQ(l_sent.major, 2);
    EXPECT_EQ(l_sent.minor, 1);
    EXPECT_TRUE(l_sent.data.empty());
    // The name sent is also remembered in the client's state.
    EXPECT_STREQ(In().m_sCharacterResRef.CStr(), "empty");

    // A new character goes as minor 19, a Dungeon Master's as minor 4, each with the whole file.
    const std::vector<uint8_t> l_file = CharacterFile("BIC ", "Ann", "Lee");
    // Built from iterators and not from a C string, since the file contains zero bytes that would
    // cut it short.
    ASSERT_TRUE(m_install.WriteFile("localvault/annlee.bic", std::string(l_file.begin(), l_file.end())));
    ASSERT_TRUE(m_install.WriteFile("dmvault/annlee.bic", std::string(l_file.begin(), l_file.end())));
    // The second argument marks a new character: 1 gives minor 19, where the 0 above gave minor 1.
    m_pMessage->SendLocalVaultCharacter(CResRef("annlee"), 1);
    l_sent = ReadSent(*m_pMessage, false);
    EXPECT_EQ(l_sent.minor, 19);
    EXPECT_EQ(l_sent.data, l_file);
    m_pMessage->SendDMVaultCharacter(CResRef("annlee"));
    l_sent = ReadSent(*m_pMessage, false);
    EXPECT_EQ(l_sent.minor, 4);
    EXPECT_EQ(l_sent.data, l_file);
}

struct PendingCase {
    const char* name;
    std::string data;
    // Passed on as the pending value. It matters for a name, where 1 changes the minor from 2 to
    // 17, but not for a file in the cases below.
    uint32_t value;
    bool dungeonMaster;
    int minor;
    // Tells ReadSent which form of body to expect, as the bytes do not say so themselves.
    bool choice;
};

void PrintTo(const PendingCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class PendingResend : public PreGameTest, public ::testing::WithParamInterface<PendingCase> {};

// The pending buffer does not record whether it holds a name or a file, so the resend goes by
// length: up to 16 bytes, the longest resref, is sent as a choice and anything longer as an
// upload.
TEST_P(PendingResend, ChoosesByLength)
{
    const PendingCase& l_case = GetParam();
    m_pManager->m_bDungeonMasterClient = l_case.dungeonMaster ? 1 : 0;
    In().SetPendingData(static_cast<uint32_t>(l_case.data.size()),
                        reinterpret_cast<const uint8_t*>(l_case.data.data()), l_case.value);
    m_pMessage->SendPendingCharacter();
    const SentLogin l_sent = ReadSent(*m_pMessage, l_case.choice);
    EXPECT_EQ(l_sent.major, 2);
    EXPECT_EQ(l_sent.minor, l_case.minor);
    if (l_case.choice) {
        EXPECT_EQ(l_sent.name, l_case.data);
    } else {
        EXPECT_EQ(std::string(l_sent.data.begin(), l_sent.data.end()), l_case.data);
    }
}

// The two strings differ by one letter and sit on either side of the limit, 16 bytes and 17. The
// last row has the same 17 bytes as the one before it, and the Dungeon Master flag turns minor 1
// into 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, PendingResend,
    ::testing::Values(PendingCase{"SixteenBytesIsAName", "abcdefghijklmnop", 0, false, 2, true},
                      PendingCase{"NameWithTheValueSet", "annlee", 1, false, 17, true},
                      PendingCase{"SeventeenBytesIsAFile", "abcdefghijklmnopq", 1, false, 1, false},
                      PendingCase{"FileOfADungeonMaster", "abcdefghijklmnopq", 0, true, 4, false}),
    [](const ::testing::TestParamInfo<PendingCase>& a_info) { return a_info.param.name; });

// The first flag outranks the second: with it set the minor is 14 whatever the second says. The
// second gives 17 only when the first is 0, and with neither set the minor is 2.
TEST(CharacterChoice, MinorByFlags)
{
    for (const auto& [l_bFirst, l_bSecond, l_nMinor] : std::vector<std::tuple<int, int, int>>{
             {1, 1, 14}, {1, 0, 14}, {0, 1, 17}, {0, 0, 2}}) {
        // A new message object for each row keeps the bytes of one choice out of the next.
        CQDCMessage l_message(nullptr);
        l_message.SendCharacterChoice(CResRef("annlee"), l_bFirst, l_bSecond);
        const SentLogin l_sent = ReadSent(l_message, true);
        EXPECT_EQ(l_sent.minor, l_nMinor);
        EXPECT_EQ(l_sent.name, "annlee");
    }
}

// ---- The real server on the other side ----

// The server's messages as they leave for the player.
class CapturingMessage : public CQDSMessage {
public:
    std::vector<std::vector<uint8_t>> sent;

protected:
    // Copies the bytes instead of keeping the pointer, which is the sender's. Returning true lets
    // the sender go on as if the player had received the message.
    bool SendBytesToPlayer(uint32_t, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        sent.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

CTavLocString Loc(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Lets the real server senders run once for the suite and keeps their bytes in static members; the
// test then feeds them to the client. A field written on one side and not read on the other shows
// up as an overflow or underflow in a log.
class ServerSenders : public PreGameTest {
protected:
    // Made before the client's fixture, which installs the same process-wide pointers.
    static void SetUpTestSuite()
    {
        s_sent.clear();
        // Declared outside the inner block because the server works with a pointer to it and has
        // to be gone first.
        CapturingMessage l_message;
        {
            MessageServer l_server(&l_message);
            l_server.Admit(1, "Ann", true, false, false);
            const std::vector<uint8_t> l_file = CharacterFile("BIC ", "Ann", "Lee");
            // The character list below is made from the vault, so the file must be there before
            // SendCharacterList runs.
            ASSERT_TRUE(l_server.Install().WriteFile("servervault/annlee.bic",
                                                     std::string(l_file.begin(), l_file.end())));
            CQDSPlayer* l_pPlayer = l_server.App().GetClientObject(1, 1)->AsPlayer();
            ASSERT_NE(l_pPlayer, nullptr);
            // Two classes, 4 at level 3 and 7 at level 2. The test looks at the second one on the
            // client's side, which comes out right only if the first was read in full.
            const int32_t l_anClasses[2] = {4, 7};
            const uint8_t l_anLevels[2] = {3, 2};
            // The order of these calls is the order of the minors that the test expects, so a call
            // added or moved here needs the same change in its list.
            l_message.SendLoginEntered(1);
            l_message.SendLoginSavedCharacter(1, 2, l_anClasses, l_anLevels, 1500);
            l_message.SendLoginReady(1);
            l_message.SendLoginChooseAgain(1);
            l_message.SendLoginFailed(1, 5000);
            l_message.SendCharacterList(l_pPlayer);
            l_message.SendCharacterDownload(1, Loc("Ann"), Loc("Lee"), l_file.data(),
                                            static_cast<uint32_t>(l_file.size()));
            l_message.SendCharacterSaved(1, CTavString("annlee"), 1);

            // The client's upload and choice, read by the server's own reader.
            CQDCMessage l_client(nullptr);
            const std::vector<std::function<void()>> l_uploads = {
                [&] { l_client.SendCharacterData(l_file.data(), static_cast<uint32_t>(l_file.size()), 0); },
                [&] { l_client.SendCharacterData(l_file.data(), static_cast<uint32_t>(l_file.size()), 1); },
                [&] { l_client.SendCharacterChoice(CResRef("annlee"), 0, 0); },
            };
            for (const auto& r_upload : l_uploads) {
                r_upload();
                uint8_t* l_pBytes = nullptr;
                uint32_t l_nSize = 0;
                ASSERT_NE(l_client.GetWriteMessage(&l_pBytes, &l_nSize), 0);
                // The log grows over the whole run. Noting its length first keeps just the lines
                // written while this upload was read.
                const size_t l_nLogStart = l_server.Log().size();
                l_server.Message().HandleClientMessage(1, l_pBytes, l_nSize);
                s_serverLog += l_server.Log().substr(l_nLogStart);
            }
        }
        // Reached only when every step above succeeded. An ASSERT that fails returns early and
        // leaves s_sent empty, which the test checks before it goes through the messages.
        s_sent = l_message.sent;
    }
    static std::vector<std::vector<uint8_t>> s_sent;
    static std::string s_serverLog;
};

std::vector<std::vector<uint8_t>> ServerSenders::s_sent;
std::string ServerSenders::s_serverLog;

TEST_F(ServerSenders, AreReadWholeBothWays)
{
    EXPECT_EQ(s_serverLog.find("OVERFLOW"), std::string::npos) << s_serverLog;
    EXPECT_EQ(s_serverLog.find("UNDERFLOW"), std::string::npos) << s_serverLog;
    ASSERT_FALSE(s_sent.empty());
    std::vector<std::string> l_seen;
    // Taken by value because the first byte is changed below, while the captured bytes stay as the
    // server sent them.
    for (std::vector<uint8_t> l_message : s_sent) {
        ASSERT_GE(l_message.size(), 3u);
        // Majors other than login, character list and pending data are passed over, so they do not
        // disturb the expected order.
        if (l_message[1] != 2 && l_message[1] != 17 && l_message[1] != 43) {
            continue;
        }
        l_seen.push_back(std::to_string(l_message[1]) + "." + std::to_string(l_message[2]));
        // The first byte is set for the client's dispatcher; major and minor, at positions 1 and
        // 2, stay as the server wrote them.
        l_message[0] = 'P';
        const size_t l_nLogStart = Log().size();
        // The answer is not compared, since some handlers return 0 for a message they read in
        // full, such as the character list. The log tells whether the lengths matched.
        m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
        const std::string l_sLog = Log().substr(l_nLogStart);
        EXPECT_EQ(l_sLog.find("FLOW"), std::string::npos) << l_seen.back() << ": " << l_sLog;
    }
    // The last is the server's answer to the uploads: without a module it refuses the character.
    EXPECT_EQ(l_seen,
              (std::vector<std::string>{"2.5", "2.10", "2.12", "2.16", "2.18", "17.2", "43.2", "43.3", "2.18"}));
    ASSERT_EQ(In().m_preGame.m_aServerCharacters.size(), 1u);
    EXPECT_STREQ(In().m_preGame.m_aServerCharacters[0].m_sDisplayName.CStr(), "Ann Lee");
    EXPECT_EQ(In().m_preGame.m_characterVersion.m_nValue, 1500u);
    EXPECT_EQ(In().m_preGame.m_characterVersion.m_anClasses[1], 7);
    // Six is the length of "annlee": the saved name of 43.3 came after the file of 43.2 and took
    // its place.
    EXPECT_EQ(In().m_nPendingDataLength, 6u);
}

}  // namespace
}  // namespace qdv::test::pregame
