// A creature appearance ('P') that names a sound set: the creature takes the set's file through the
// client's sound set table, another set replaces it and none drops it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcsoundset.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "testsupport/resloadfixture.h"
#include "testsupport/ssfwriter.h"

namespace qdv::test {
namespace soundset_test {

// The same id goes into the creature SetUp registers and into the update SoundSetAppearance
// writes, so the message reaches m_pCreature.
constexpr uint32_t kCreature = 0x80000010u;

class AppearanceSoundSetTest : public ResLoadFixture {
protected:
    void SetUp() override
    {
        ResLoadFixture::SetUp();
        // Row 0 names vs_goblin and row 1 vs_elder. The RESREF column has to match the names of
        // the .ssf files put below, because the message carries only the row number.
        Put("soundset.2da", "2DA V2.0\n\n   RESREF    STRREF  GENDER  TYPE\n0  vs_goblin  ****  0  0\n"
                            "1  vs_elder  ****  1  0\n");
        Put("soundsettype.2da", "2DA V2.0\n\n   LABEL\n0  Monster\n");
        Put("vs_goblin.ssf", SoundSetFileBytes({{true, "vs_gob_attack", 0xFFFFFFFFu}}));
        // The elder's first entry is empty and its sound sits at index 1, so a goblin sound left
        // behind at index 0 would show after the change of sets.
        Put("vs_elder.ssf", SoundSetFileBytes({{false, "", 0xFFFFFFFFu}, {true, "vs_eld_hello", 0xFFFFFFFFu}}));
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        m_pTable = std::make_unique<CQDCSoundSetTable>();
        CQDClientAppInternal& r_in = *App().GetInternal();
        // The app gets plain pointers here while the fixture keeps ownership, which is why
        // TearDown sets both back to null before it frees the objects.
        r_in.m_pGameObjects = m_pObjects.get();
        r_in.m_pSoundSetTable = m_pTable.get();
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        App().CreateModule()->SetCurrentArea(new CQDCArea());
        m_pCreature = new CQDCCreature(kCreature);
        ASSERT_EQ(App().AddClientObject(m_pCreature), 0);
    }
    void TearDown() override
    {
        // The message was built on the app, so it goes before the manager that owns the app. The
        // internals must be cleared while App() still resolves, and r_in dangles once the manager
        // is reset.
        m_pMessage.reset();
        CQDClientAppInternal& r_in = *App().GetInternal();
        r_in.m_pSoundSetTable = nullptr;
        r_in.m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        m_pTable.reset();
        ResLoadFixture::TearDown();
    }
    CQDClientApp& App() { return *GetQDClientApp(); }

    // An object update holding one appearance of the creature with only its sound set and footsteps.
    int SoundSetAppearance(uint16_t a_nSoundSet, int32_t a_nFootsteps)
    {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(16, -1);
        l_writer.WriteChar('P');
        l_writer.WriteByte(QD_OBJECT_TYPE_CREATURE);
        l_writer.WriteObjectId(kCreature);
        l_writer.WriteWord(0x2000);
        l_writer.WriteWord(a_nSoundSet);
        l_writer.WriteInt(a_nFootsteps);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        EXPECT_NE(l_writer.GetWriteMessage(&l_pBytes, &l_nSize), 0);
        std::vector<uint8_t> l_message(l_pBytes, l_pBytes + l_nSize);
        // The first three bytes are the header: 'P', major 5, minor 1. The 'P' written through
        // WriteChar is the body's first byte and follows at index 3.
        l_message[0] = 'P';
        l_message[1] = 5;
        l_message[2] = 1;
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    // Maps a zero result to "none", which keeps two cases apart: a creature without a sound set
    // gives "none", while a set whose entry is blank gives an empty CResRef.
    CResRef Entry(uint16_t a_nEntry)
    {
        CTavString l_sText;
        CResRef l_cSound;
        return m_pCreature->GetSoundSetEntry(a_nEntry, l_sText, l_cSound) != 0 ? l_cSound : CResRef("none");
    }

    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCSoundSetTable> m_pTable;
    std::unique_ptr<CQDCMessage> m_pMessage;
    CQDCCreature* m_pCreature = nullptr;
};

TEST_F(AppearanceSoundSetTest, TheCreatureTakesTheNamedRowsFileAndDropsItForNone)
{
    EXPECT_EQ(Entry(0), CResRef("none"));
    EXPECT_EQ(SoundSetAppearance(0, 3), 1);
    EXPECT_EQ(m_pCreature->m_nFootstepType, 3);
    EXPECT_EQ(Entry(0), CResRef("vs_gob_attack"));

    // Row 1 replaces row 0: entry 0 turns from vs_gob_attack to empty and entry 1 becomes
    // vs_eld_hello.
    EXPECT_EQ(SoundSetAppearance(1, 3), 1);
    EXPECT_TRUE(Entry(0).IsEmpty()) << "the elder's set has no first entry";
    EXPECT_EQ(Entry(1), CResRef("vs_eld_hello"));

    // 0xFFFF names no row and takes the set away. The footstep value changes from 3 to 4 in the
    // same message, which shows that the field after the sound set is still read and applied.
    EXPECT_EQ(SoundSetAppearance(0xFFFF, 4), 1);
    EXPECT_EQ(Entry(1), CResRef("none"));
    EXPECT_EQ(m_pCreature->m_nFootstepType, 4);
}

}  // namespace soundset_test
}  // namespace qdv::test
