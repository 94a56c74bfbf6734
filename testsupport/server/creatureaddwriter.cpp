/*
 * Puts a viewer creature and four more objects together, lets the server's message object write an
 * add for each of the four, and returns copies of the finished messages. WriteAdd begins a
 * message, writes one object into it and passes it to Finish, which takes the bytes out. They all
 * share the one message object of the MessageServer, so each message is copied before the next is
 * begun. The trap goes one step further: the record and mask from its add feed an update message.
 */
#include "testsupport/creatureaddwriter.h"

#include <memory>

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace creatureaddwriter_cpp {

constexpr int32_t kAddPlayer = 1;

WrittenUpdate Finish(CQDSMessage& r_message, CQDSObject& r_object, uint32_t a_nMask)
{
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    WrittenUpdate l_out;
    // When GetWriteMessage answers 0 the message stays empty, but id and mask are still filled in,
    // so an empty vector is the sign of a failed write.
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_out.message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_out.id = r_object.m_idSelf;
    l_out.mask = a_nMask;
    return l_out;
}

// The returned mask is 0 whatever the add produced. A caller that goes on to write an update
// passes r_pRecord and r_pMask to get the record and mask it needs.
WrittenUpdate WriteAdd(MessageServer& r_server, CQDSPlayer* a_pPlayer, CQDSObject& r_object,
                       CQDSLastSentObject** r_pRecord = nullptr, uint32_t* r_pMask = nullptr)
{
    CQDSMessage& r_message = r_server.Message();
    r_message.CreateWriteMessage(64, kAddPlayer);
    uint32_t l_nMask = 0;
    uint32_t l_nAppearance = 0;
    CQDSLastSentObject* l_pRecord = r_message.WriteObjectAdd(a_pPlayer, &r_object, l_nMask, l_nAppearance);
    if (r_pRecord != nullptr) {
        *r_pRecord = l_pRecord;
    }
    if (r_pMask != nullptr) {
        *r_pMask = l_nMask;
    }
    return Finish(r_message, r_object, 0);
}

CTavLocString Text(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// a_nCount has to match the rows of the array, since the pointer carries no length: 4 for the
// trap, 2 for the transition.
void SetOutline(CQDSTrigger& r_trigger, const float (*a_pPoints)[3], size_t a_nCount)
{
    r_trigger.m_cOutline.m_aCorners.clear();
    for (size_t i = 0; i < a_nCount; ++i) {
        r_trigger.m_cOutline.m_aCorners.push_back({a_pPoints[i][0], a_pPoints[i][1], a_pPoints[i][2]});
    }
}

}  // namespace creatureaddwriter_cpp

FixtureAdds WriteFixtureAdds()
{
    using namespace creatureaddwriter_cpp;
    using V = FixtureAddValues;
    FixtureAdds l_out;
    MessageServer l_server;
    // Comes before the objects because the trap below is put in faction 1.
    l_server.Internal().m_pFactionManager->CreateDefaultFactions();
    l_server.Admit(kAddPlayer, "Ann", true, false, false);
    CQDSPlayer* l_pPlayer = l_server.App().GetClientObject(kAddPlayer, 1)->AsPlayer();
    // Declared after the server and before the creatures, so on return the creatures go first,
    // then the area, then the server.
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("fixtureyard"), 0, QD_OBJECT_INVALID);

    auto l_pViewer = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pViewer->AddToArea(l_pArea.get(), 1.0f, 1.0f, 0.0f, 0);
    l_pPlayer->m_nGameObjectId = l_pViewer->m_idSelf;

    auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pCreature->AddToArea(l_pArea.get(), V::kCreaturePosition[0], V::kCreaturePosition[1], V::kCreaturePosition[2], 0);
    for (int i = 0; i < 3; ++i) {
        l_pCreature->m_vOrientation[i] = V::kCreatureOrientation[i];
    }
    l_pCreature->m_nAnimation = V::kCreatureAnimation;
    l_out.creature = WriteAdd(l_server, l_pPlayer, *l_pCreature);
    l_out.creator = l_pCreature->m_idSelf;

    auto l_pTrap = std::make_unique<CQDSTrigger>();
    l_pTrap->m_sLocName = Text(V::kTrapName);
    l_pTrap->m_bTrapFlag = 1;
    l_pTrap->m_bAreaTransition = 1;
    l_pTrap->m_nFaction = 1;
    l_pTrap->m_fHighlightHeight = V::kTrapWallHeight;
    SetOutline(*l_pTrap, V::kTrapOutline, 4);
    CQDSLastSentObject* l_pRecord = nullptr;
    uint32_t l_nMask = 0;
    l_out.trap = WriteAdd(l_server, l_pPlayer, *l_pTrap, &l_pRecord, &l_nMask);
    CQDSMessage& r_message = l_server.Message();
    // Reuses the message object that held the trap's add; WriteAdd has already copied those bytes
    // into l_out.trap.
    r_message.CreateWriteMessage(64, kAddPlayer);
    r_message.WriteObjectUpdate(l_pPlayer, l_pTrap.get(), l_pRecord, l_nMask, 0);
    l_out.trapUpdate = Finish(r_message, *l_pTrap, l_nMask);

    auto l_pTransition = std::make_unique<CQDSTrigger>();
    l_pTransition->m_sLocName = Text(V::kTransitionName);
    l_pTransition->m_bAreaTransition = 1;
    l_pTransition->m_nCursor = V::kTransitionCursor;
    SetOutline(*l_pTransition, V::kTransitionOutline, 2);
    l_out.transition = WriteAdd(l_server, l_pPlayer, *l_pTransition);

    auto l_pEffect = std::make_unique<CQDSAreaOfEffectObject>();
    l_pEffect->m_nAreaEffectId = V::kAreaEffect;
    // The same id is returned as l_out.creator, so a test can compare it with the one in the
    // effect's add.
    l_pEffect->m_oidLinkedTo = l_pCreature->m_idSelf;
    l_out.areaOfEffect = WriteAdd(l_server, l_pPlayer, *l_pEffect);

    // The viewer is destroyed on return, before the server and its player, so the player must not
    // keep the viewer's id.
    l_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
    return l_out;
}

}  // namespace qdv::test
