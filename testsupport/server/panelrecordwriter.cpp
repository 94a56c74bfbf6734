/*
 * Produces single records of an object update stream for tests: a creature's body part changes,
 * and a combat information block. Both functions start a message on a temporary MessageServer,
 * write the record with the server's own code, and pass the result through StreamMessage, which
 * stamps the header bytes a stream reader expects.
 */
#include "testsupport/panelrecordwriter.h"

#include <memory>

#include "gamerules/qdcombatinformation.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/messageserver.h"

// The sheet's writer of the block, which the server keeps to its update blocks.
namespace qdsupdateblocks {
// Declared by hand, so it must match the definition exactly; a changed signature there shows up
// only when linking.
void WriteCombatInformation(CQDSMessage& r_message, const CQDCombatInformation& a_info);
}

namespace qdv::test {
namespace {

// The message as an object update stream: 'P', major 5, minor 1 in front.
std::vector<uint8_t> StreamMessage(CQDSMessage& r_message)
{
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    std::vector<uint8_t> l_out;
    // The three bytes are overwritten, not inserted, so the length stays as written: a 20-byte
    // message is still 20 bytes. Anything shorter than the header gives an empty result.
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0 && l_nSize >= 3) {
        l_out.assign(l_pBytes, l_pBytes + l_nSize);
        l_out[0] = 'P';
        l_out[1] = 5;
        l_out[2] = 1;
    }
    return l_out;
}

}  // namespace

// Makes the first a_nChanged of the 19 body parts differ between the creature and the last-sent
// record. Zero or less changes none, and 19 or more changes them all.
WrittenAppearance WriteBodyPartsAppearance(int a_nChanged)
{
    WrittenAppearance l_out;
    MessageServer l_server;
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("fixturearea"), 0, QD_OBJECT_INVALID);
    auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pCreature->AddToArea(l_pArea.get(), 1.0f, 1.0f, 0.0f, 0);
    CQDSLastSentObject l_record;
    for (int i = 0; i < 19; ++i) {
        l_out.now[i] = static_cast<uint8_t>(10 + i);
        // Current values run from 10 to 28 and changed ones from 40 to 58, so the ranges never
        // meet and a changed part always differs. With a_nChanged 2, parts 0 and 1 were sent as 40
        // and 41 but are now 10 and 11, while part 2 is 12 in both.
        l_out.sent[i] = i < a_nChanged ? static_cast<uint8_t>(40 + i) : l_out.now[i];
        l_pCreature->m_pStats->m_aBodyParts[i] = l_out.now[i];
        l_record.m_cAppearance.m_aBodyParts[i] = l_out.sent[i];
    }
    l_out.creature = l_pCreature->m_idSelf;
    CQDSMessage& r_message = l_server.Message();
    r_message.CreateWriteMessage(64, -1);
    r_message.WriteCreatureAppearance(nullptr, l_pCreature.get(), &l_record, 0x100);
    l_out.message = StreamMessage(r_message);
    return l_out;
}

std::vector<uint8_t> WriteCombatInformationRecord(uint32_t a_oidCreature, const CQDCombatInformation& a_info)
{
    MessageServer l_server;
    CQDSMessage& r_message = l_server.Message();
    r_message.CreateWriteMessage(64, -1);
    // The record's lead-in is written by hand: two letters, the creature's id and a mask with the
    // single bit 0x0040. The order matters, since the block that follows carries on directly from
    // it.
    r_message.WriteChar('G');
    r_message.WriteChar('S');
    r_message.WriteObjectId(a_oidCreature);
    r_message.WriteDword(0x0040);
    qdsupdateblocks::WriteCombatInformation(r_message, a_info);
    return StreamMessage(r_message);
}

}  // namespace qdv::test
