// Feeds arbitrary bytes to the client talk table's token resolution: a module's "StringTokens"
// table (which names the tokens and says what each becomes) and a text full of tokens, resolved
// on a client that is not started, for a subject creature, a door or no subject, with and without
// the module's clock, in either gender and with the colour switches.
//
// Input layout:
//   byte 0     bits 0-1  the subject: 0 none, 1 the player's creature (with names and a deity),
//                        2 a door, 3 the creature without its names
//              bit 2 the feminine gender, bit 3 no colours, bit 4 suppressed colours, bit 5 a
//              module (dawn at 6, dusk at 18, the hour from bits 6-7 times 7)
//   bytes 1-2  n, little-endian: the length of the "StringTokens" text
//   n bytes    the "StringTokens" 2DA (an override file); a length past the input makes all of
//              the rest the table and leaves the text empty
//   the rest   the text; it is also entries 100-103 of the talk table, so that tokens whose
//              parameters name those entries resolve the text inside itself (down to the nesting
//              limit). Entries 0-99 read "t<n>".
// The text is resolved by the token pass, and every token row's definition is resolved on its
// own. Checks: the gender the resolution started with is the gender after it, and so are the
// subject and the nesting (a second pass over the same text gives the same result). No crash, no
// read outside the texts or the table, no leak; a text that names itself must not run away.
//
// Files live in a temporary installation folder, removed at exit. Seeds are in
// fuzz/corpus/tokens. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-tokens
//   build-fuzz/fuzz/tokens_fuzz -max_total_time=180 build-fuzz/corpus-tokens fuzz/corpus/tokens
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/qdctlktable.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

constexpr uint32_t kPlayer = 0x101;
constexpr uint32_t kDoor = 0x102;

struct Client : qdv::fuzz::ScratchInstall {
    std::unique_ptr<CQDAppManager> manager;
    CQDCCreature* creature = nullptr;
    std::unique_ptr<CQDCDoor> door;

    Client()
    {
        Check(install.MakeDir("override"));
        ProgramKind = PROGRAM_KIND_CLIENT;
        manager = std::make_unique<CQDAppManager>();
        g_pAppManager = manager.get();
        manager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        creature = new CQDCCreature(kPlayer);
        r_in.m_pGameObjects->AddObjectAtPos(kPlayer, creature);
        GetQDClientApp()->SetPlayerCreatureId(kPlayer);
        door = std::make_unique<CQDCDoor>(kDoor);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Client>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 3 || a_nSize > 4096) {
        return 0;
    }
    Client& r_client = qdv::fuzz::Kept<Client>();
    CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
    const uint8_t l_nControl = a_pData[0];
    size_t l_nTable = qdv::fuzz::Le16(a_pData + 1);
    l_nTable = l_nTable <= a_nSize - 3 ? l_nTable : a_nSize - 3;
    const std::string l_sTable(reinterpret_cast<const char*>(a_pData + 3), l_nTable);
    std::string l_sText(reinterpret_cast<const char*>(a_pData + 3 + l_nTable), a_nSize - 3 - l_nTable);
    l_sText = l_sText.c_str();

    Check(r_client.install.WriteFile("override/stringtokens.2da", l_sTable));
    qdv::test::TlkWriter l_writer(0);
    for (uint32_t i = 0; i < 100; ++i) {
        l_writer.AddText("t" + std::to_string(i));
    }
    for (uint32_t i = 0; i < 4; ++i) {
        l_writer.AddText(l_sText);
    }
    Check(r_client.install.WriteFile("dialog.tlk", l_writer.Build()));

    CQDCCreatureStatsFull* l_pStats = r_client.creature->GetStats();
    if (l_pStats != nullptr) {
        const bool l_bNames = (l_nControl & 3) != 3;
        l_pStats->m_sFirstName = l_bNames ? "Ann" : "";
        l_pStats->m_sLastName = l_bNames ? "Vale" : "";
        l_pStats->m_sDeity = l_bNames ? "Tamar" : "";
    }
    if ((l_nControl & 0x20) != 0) {
        CQDCModule* l_pModule = GetQDClientApp()->CreateModule();
        l_pModule->m_nDawnHour = 6;
        l_pModule->m_nDuskHour = 18;
        l_pModule->m_nHour = static_cast<uint8_t>((l_nControl >> 6) * 7);
    }

    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        CQDCTlkTable l_talk;
        Check(l_talk.OpenMainTable("HD0:dialog") == 1);
        g_pTlkTable = &l_talk;
        switch (l_nControl & 3) {
        case 0:
            l_talk.m_pTokenSubject = nullptr;
            break;
        case 2:
            l_talk.m_pTokenSubject = r_client.door.get();
            break;
        default:
            l_talk.m_pTokenSubject = r_client.creature;
            break;
        }
        l_talk.m_nGender = (l_nControl & 4) != 0 ? 1 : 0;
        l_talk.m_bNoColor = (l_nControl & 8) != 0 ? 1 : 0;
        l_talk.m_bSuppressColor = (l_nControl & 0x10) != 0 ? 1 : 0;
        l_talk.PutCustomToken(0, "custom zero");
        l_talk.PutCustomToken(1, CTavString(l_sText.c_str()));

        const uint8_t l_nGender = l_talk.m_nGender;
        CTavString l_sFirst(l_sText.c_str());
        l_talk.ParseStringTokens(l_sFirst);
        Check(l_talk.m_nGender == l_nGender);
        l_talk.m_bColorOpen = 0;
        CTavString l_sSecond(l_sText.c_str());
        l_talk.ParseStringTokens(l_sSecond);
        Check(l_sSecond == l_sFirst);

        CTlkFetchResult l_result;
        (void)l_talk.Fetch(100, l_result, 1);
        for (const CTlkTableToken& l_token : l_talk.m_lTokens) {
            CTavString l_sOut("unchanged");
            l_talk.ResolveToken(CQDCTlkTable::DefinitionOf(l_token), l_sOut);
            Check(l_talk.m_nGender == l_nGender);
        }
        g_pTlkTable = nullptr;
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    if ((l_nControl & 0x20) != 0) {
        delete r_in.m_pModule;
        r_in.m_pModule = nullptr;
    }
    return 0;
}
