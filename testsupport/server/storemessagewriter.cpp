/*
 * Captures the bytes of the store, container and item messages by running the real senders against
 * a MessageServer whose message object stores its output instead of sending it.
 * WriteFixtureStoreMessages first builds a store and records its opening, a sale and its closing,
 * then the container panel, and lastly an item with its properties, uses and name. After each send
 * the stored bytes are moved into the result field for that message, so sends and copies must stay
 * paired.
 */
#include "testsupport/storemessagewriter.h"

#include <memory>

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsstore.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace storemessagewriter {

constexpr int32_t kStorePlayer = 1;

// Keeps the last message a sender handed over instead of sending it.
class KeptStoreMessage : public CQDSMessage {
public:
    std::vector<uint8_t> m_aLast;

protected:
    // Runs inside the send call, so the bytes are ready as soon as the sender returns. Returning
    // true reports the message as sent.
    bool SendBytesToPlayer(uint32_t /*a_nPlayerId*/, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        m_aLast.assign(a_pBytes, a_pBytes + a_nLength);
        return true;
    }
};

}  // namespace storemessagewriter

FixtureStoreMessages WriteFixtureStoreMessages()
{
    using storemessagewriter::KeptStoreMessage;
    using storemessagewriter::kStorePlayer;
    using V = StoreMessageValues;
    KeptStoreMessage l_message;
    FixtureStoreMessages l_out;
    {
        MessageServer l_server(&l_message);
        l_server.Admit(kStorePlayer, "Ann", true, false, false);
        // The kept bytes are cleared after each copy, so a send that produces nothing leaves its
        // result field empty instead of repeating the message before it.
        auto l_keep = [&](std::vector<uint8_t>& r_bytes) {
            r_bytes = l_message.m_aLast;
            l_message.m_aLast.clear();
        };

        // The messages name the store by id, so it has to stay alive until both openings are
        // written.
        auto l_pStore = std::make_unique<CQDSStore>(QD_OBJECT_INVALID);
        l_pStore->m_nMarkUp = V::kMarkUp;
        l_pStore->m_nMarkDown = V::kMarkDown;
        l_pStore->m_nBlackMarketMarkDown = V::kBlackMarketMarkDown;
        l_pStore->m_bBlackMarket = 1;
        l_pStore->m_nIdentifyPrice = V::kIdentifyPrice;
        l_pStore->m_nMaxBuyPrice = V::kMaxBuyPrice;
        l_pStore->m_nStoreGold = V::kStoreGold;
        for (int32_t l_nBaseItem : V::kOnlyBuy) {
            l_pStore->m_lstWillOnlyBuy.Add(l_nBaseItem);
        }
        l_message.SendStoreOpen(kStorePlayer, l_pStore->m_idSelf, V::kFirstPage);
        l_keep(l_out.openOnlyBuy);
        // The only-buy list stays filled, so this second opening is written from a store that has
        // entries in both lists.
        l_pStore->m_lstWillNotBuy.Add(V::kNotBuy);
        l_message.SendStoreOpen(kStorePlayer, l_pStore->m_idSelf, V::kFirstPage);
        l_keep(l_out.openNotBuy);
        l_message.SendStoreTransaction(kStorePlayer, 1, V::kItem, V::kSaleGold);
        l_keep(l_out.saleCompleted);
        l_message.SendStoreClose(kStorePlayer);
        l_keep(l_out.close);
        l_message.SendContainerPanel(kStorePlayer, V::kContainer, 1);
        l_keep(l_out.containerOpen);
        l_message.SendContainerPanel(kStorePlayer, QD_OBJECT_INVALID, 0);
        l_keep(l_out.containerClose);
        l_pStore.reset();

        // Carries the same id as the sale above and the uses change below, so those messages all
        // speak of one item.
        CQDSItem l_item(V::kItem);
        for (const auto& r_values : V::kProperties) {
            CQDItemProperty l_property;
            l_property.m_nPropertyName = r_values[0];
            l_property.m_nSubType = r_values[1];
            l_property.m_nCostValue = r_values[2];
            l_item.AddActiveProperty(l_property);
        }
        l_item.m_nUsableMask = V::kUsableMask;
        for (int i = 0; i < CQDSItem::kUses; ++i) {
            l_item.m_aUses[i] = V::kUses[i];
        }
        l_message.SendItemUses(kStorePlayer, &l_item);
        l_keep(l_out.propertyList);
        uint8_t l_aChanged[CQDSItem::kUses] = {};
        // The bits in kChangedMask are taken out of the usable mask and also passed as the changed
        // ones. With a usable mask of 0b111 and a changed mask of 0b010, the call gets 0b101 and
        // 0b010. The use counts passed along are all zero.
        l_message.SendItemUsesChanged(kStorePlayer, V::kItem, V::kUsableMask & ~V::kChangedMask, V::kChangedMask,
                                      l_aChanged);
        l_keep(l_out.usesChanged);

        // The name goes to the player of the creature holding the item.
        CQDSCreature l_holder(QD_OBJECT_INVALID, 1);
        // Two links lead from the item to the player: the item names its holder, and the player
        // names the same creature as its own. Both are set before SendItemName is called.
        l_server.App().GetClientObject(kStorePlayer, 1)->AsPlayer()->m_nGameObjectId = l_holder.m_idSelf;
        l_item.m_oidPossessor = l_holder.m_idSelf;
        l_item.m_sDisplayName = CTavString(V::kName);
        l_message.SendItemName(&l_item);
        l_keep(l_out.nameText);
        // The display name is emptied so that the localized name, which holds a string reference
        // and no text of its own, is the one left to send.
        l_item.m_sDisplayName = CTavString();
        CTavLocString l_sLocalized;
        l_sLocalized.m_nStringRef = static_cast<int32_t>(V::kNameStrRef);
        l_item.m_sLocalizedName = l_sLocalized;
        l_message.SendItemName(&l_item);
        l_keep(l_out.nameStrRef);
        // The holder is declared after the item and so is destroyed first; clearing the id keeps
        // the item from naming a creature that is gone.
        l_item.m_oidPossessor = QD_OBJECT_INVALID;
    }
    return l_out;
}

}  // namespace qdv::test
