// The character list from a server vault made for each test: the player's own folder before the
// base folder, names that are no plain folder name, game masters, and the server options that
// empty or narrow the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/resgff.h"
#include "testsupport/messageserver.h"
#include "testsupport/wireexpect.h"

namespace qdv::test {
namespace charlist_test {

// Writes character files into a temporary server vault, asks for a player's character list and
// compares the whole message byte for byte with one built by hand. The same character records feed
// both the file writer and the expected entries, so a case states its data once. The message class
// is overridden at its last step, where finished bytes would go to a player, and keeps them
// instead. The server options and the global multiplayer flag change what is listed, so each test
// sets them before asking.
class Capture : public CQDSMessage {
public:
    std::vector<std::vector<uint8_t>> sent;

protected:
    // Copies the bytes, so the list stays valid after the sender reuses or frees its buffer.
    // Answering true makes the send count as delivered.
    bool SendBytesToPlayer(uint32_t /*a_nPlayerId*/, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        sent.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

struct Character {
    std::string first;
    std::string last;
    // 0xffff leaves the field out of the file, and the list is expected to report that same value
    // for a file without one.
    uint16_t portraitId;
    std::vector<std::pair<int32_t, uint8_t>> classes;
    // False leaves the class list out altogether, which is a different file from one holding an
    // empty list; both are expected as a class count of 0.
    bool withClassList = true;
};

class QDSMessageCharacterList : public ::testing::Test {
protected:
    // The server is given the address of the message, which is declared first and so is built
    // before the server and destroyed after it.
    QDSMessageCharacterList() : m_server(&m_message)
    {
        m_server.Admit(1, "Ann", true, false, false);
        m_server.Admit(2, "Dora", false, true, false);
        // This name would lead out of the vault and back to Ann's folder if it were used as a
        // path, and the next one differs from Ann only in case.
        m_server.Admit(3, "../Ann", true, false, false);
        m_server.Admit(4, "ANN", true, false, false);
        EXPECT_TRUE(m_server.Install().MakeDir("servervault"));
        EXPECT_TRUE(m_server.Install().MakeDir("servervault/Ann"));
        Options().m_bAllowLocalChars = 0;
        Options().m_bSuppressBaseServervault = 0;
        Options().m_bVaultCharsOnly = 0;
    }

    CQDPlayOptions& Options() { return *m_server.App().GetServerOptions(); }
    // The result is not checked for null, so only ids admitted in the constructor may be asked
    // for.
    CQDSPlayer* Player(int32_t a_nId) { return m_server.App().GetClientObject(a_nId, 1)->AsPlayer(); }

    static CTavLocString Text(const std::string& a_sText)
    {
        CTavLocString l_sText;
        l_sText.AddString(0, CTavString(a_sText.c_str()));
        return l_sText;
    }

    // Writes a character file through the aliased vault path (e.g. "SERVERVAULT:Ann\\ada").
    static void Write(const char* a_pPath, const Character& a_character)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")), 1);
        l_gff.WriteFieldCTavLocString(&l_top, Text(a_character.first), "FirstName");
        l_gff.WriteFieldCTavLocString(&l_top, Text(a_character.last), "LastName");
        if (a_character.portraitId != 0xffff) {
            l_gff.WriteFieldWORD(&l_top, a_character.portraitId, "PortraitId");
        }
        l_gff.WriteFieldCResRef(&l_top, CResRef("po_hu_f_01"), "Portrait");
        if (a_character.withClassList) {
            CResGFFListRef l_list;
            ASSERT_EQ(l_gff.AddList(&l_list, &l_top, "ClassList"), 1);
            for (const auto& [l_nClass, l_nLevel] : a_character.classes) {
                CResGFFStructRef l_element;
                ASSERT_EQ(l_gff.AddListElement(&l_element, &l_list, 2), 1);
                l_gff.WriteFieldINT(&l_element, l_nClass, "Class");
                l_gff.WriteFieldBYTE(&l_element, l_nLevel, "ClassLevel");
            }
        }
        ASSERT_EQ(l_gff.WriteGFFFile(CTavString(a_pPath), 2015), 1) << a_pPath;
    }

    // Mirrors one entry on the wire, so the order of these calls is the order of the fields. The
    // source byte is 17 for a character from the player's own folder and 2 for one from the base
    // folder.
    static void Entry(ExpectedWire& r_wire, const Character& a_character, const char* a_pResRef, uint8_t a_nSource)
    {
        r_wire.LocText(a_character.first).LocText(a_character.last).Name(a_pResRef).U8(a_nSource);
        r_wire.U16(a_character.portraitId).Name("po_hu_f_01").U8(static_cast<uint8_t>(a_character.classes.size()));
        for (const auto& [l_nClass, l_nLevel] : a_character.classes) {
            r_wire.I32(l_nClass).U8(l_nLevel);
        }
    }

    // Clears earlier messages first, so a test may ask several times and each answer is judged
    // alone. If nothing was sent it returns an empty vector, and the comparison fails instead of
    // reading past the end.
    std::vector<uint8_t> ListFor(int32_t a_nPlayer)
    {
        m_message.sent.clear();
        EXPECT_TRUE(m_message.SendCharacterList(Player(a_nPlayer)));
        EXPECT_EQ(m_message.sent.size(), 1u);
        return m_message.sent.empty() ? std::vector<uint8_t>() : m_message.sent.back();
    }

    // Puts the three header bytes before the body, so a wrong major or minor fails the comparison
    // as well.
    static std::vector<uint8_t> Message(const ExpectedWire& a_body)
    {
        std::vector<uint8_t> l_out = {'P', 17, 2};
        const std::vector<uint8_t> l_body = a_body.Bytes();
        l_out.insert(l_out.end(), l_body.begin(), l_body.end());
        return l_out;
    }

    Capture m_message;
    MessageServer m_server;
};

TEST_F(QDSMessageCharacterList, TheOwnFolderWinsOverTheBaseFolderAndUnreadableFilesAreSkipped)
{
    const Character l_ada{"Ada", "Stone", 12, {{4, 7}, {10, 2}}};
    // Has the same first and last name as the character above but another file name, portrait and
    // class, so the test shows which copy was taken and that the match does not rest on the file
    // name.
    const Character l_adaInBase{"Ada", "Stone", 99, {{1, 1}}};
    const Character l_bo{"Bo", "Reed", 0xffff, {}, false};
    Write("SERVERVAULT:Ann\\ada", l_ada);
    Write("SERVERVAULT:adacopy", l_adaInBase);
    Write("SERVERVAULT:bo", l_bo);
    ASSERT_TRUE(m_server.Install().WriteFile("servervault/broken.bic", "not a character"));

    // Two entries are left of four files: the base copy of Ada is hidden by the player's own, and
    // the broken file is passed over without spoiling the rest.
    ExpectedWire l_both;
    l_both.U16(2);
    Entry(l_both, l_ada, "ada", 17);
    Entry(l_both, l_bo, "bo", 2);
    EXPECT_EQ(ListFor(1), Message(l_both));

    // The folder is found whatever the case of the player's name.
    EXPECT_EQ(ListFor(4), Message(l_both));

    // A name that is no plain folder name has no folder of its own: the base folder alone.
    ExpectedWire l_base;
    l_base.U16(2);
    // With no folder of its own there is nothing to hide the base copy, so the character with
    // portrait 99 shows up here.
    Entry(l_base, l_adaInBase, "adacopy", 2);
    Entry(l_base, l_bo, "bo", 2);
    EXPECT_EQ(ListFor(3), Message(l_base));

    Options().m_bSuppressBaseServervault = 1;
    ExpectedWire l_own;
    l_own.U16(1);
    Entry(l_own, l_ada, "ada", 17);
    EXPECT_EQ(ListFor(1), Message(l_own));
}

TEST_F(QDSMessageCharacterList, GameMastersAndLocalCharacterServersGetAnEmptyList)
{
    Write("SERVERVAULT:bo", Character{"Bo", "Reed", 3, {}});
    const ExpectedWire l_empty = ExpectedWire().U16(0);
    // Player 2 is the game master; the vault does hold a character, so the empty list is due to
    // the player and not to the folder.
    EXPECT_EQ(ListFor(2), Message(l_empty));

    // Local characters empty the list only in a multiplayer game.
    Options().m_bAllowLocalChars = 1;
    // The option alone changes nothing, so Bo is still listed.
    EXPECT_NE(ListFor(1), Message(l_empty));
    g_pAppManager->m_bMultiplayer = true;
    EXPECT_EQ(ListFor(1), Message(l_empty));
    // The flag sits in a global object, so it is put back for whatever runs next. The checks above
    // are EXPECTs, which do not leave the test before this line.
    g_pAppManager->m_bMultiplayer = false;
}

}  // namespace charlist_test
}  // namespace qdv::test
