// Feeds arbitrary server messages of every major and minor to the client's dispatcher, on a client
// application whose start-up has not run, as if it were connected to its server. Its object array
// holds a creature, an item, a door and a placeable (ids 0x80000001 to 0x80000004, made afresh for
// every input), so that the object update applies what it reads.
//
// Input layout:
//   byte 0   major
//   byte 1   minor
//   rest     the message's read area: the 32-bit length field, byte area and bit area
// The message is copied into a buffer of its exact size, so that a read past its end is caught.
// Run it with a fresh folder:
//   mkdir -p build-fuzz/corpus-servermsg
//   build-fuzz/fuzz/servermsg_fuzz -max_total_time=600 build-fuzz/corpus-servermsg
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/programkind.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/tempinstall.h"

namespace {

struct Client {
    Client()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        GetQDClientApp()->GetInternal()->m_pGameObjects = m_pObjects.get();
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
    }

    // Each input meets the same four objects, made afresh, so that no state carries over.
    void ResetObjects()
    {
        CQDClientApp* l_pApp = GetQDClientApp();
        for (uint32_t l_nId = 0x80000001u; l_nId <= 0x80000004u; ++l_nId) {
            // A client object leaves the array when it is destroyed.
            delete l_pApp->GetGameObject(l_nId);
        }
        Add(new CQDCCreature(0x80000001u));
        Add(new CQDCItem(0x80000002u, 1u));
        Add(new CQDCDoor(0x80000003u));
        Add(new CQDCPlaceable(0x80000004u));
    }
    // The array owns what it keeps; an object it refuses is not kept.
    void Add(CQDCObject* a_pObject)
    {
        if (GetQDClientApp()->AddClientObject(a_pObject) != 0) {
            delete a_pObject;
        }
    }

    qdv::test::TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Client* s_pClient = new Client();
    if (a_nSize < 2 || a_nSize > 65536) {
        return 0;
    }
    const size_t l_nLength = a_nSize + 1;
    std::unique_ptr<uint8_t[]> l_pMessage(new uint8_t[l_nLength]);
    l_pMessage[0] = 'P';
    std::memcpy(l_pMessage.get() + 1, a_pData, a_nSize);
    s_pClient->ResetObjects();
    s_pClient->m_pMessage->HandleConnectedServerMessage(l_pMessage.get(), static_cast<uint32_t>(l_nLength));
    return 0;
}
