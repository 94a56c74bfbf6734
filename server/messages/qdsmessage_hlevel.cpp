// The level-up choices of a player and its quick-bar buttons. A level-up record is read whole and
// handed to the rules' validation and nothing else; a quick-bar button is read by its type and
// stored through the creature's setters, which ignore buttons beyond the bar.
#include <memory>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tlktable.h"

namespace qdsmessage_hlevel {

constexpr uint8_t kLevelUpRecord = 0;
constexpr uint8_t kLevelUpPanel = 4;
constexpr uint8_t kQuickbarButton = 2;
// These two class numbers decide how a level-up record ends: two domain bytes for the first, one
// school byte for the second and neither for other classes.
constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassWizard = 10;
constexpr uint16_t kFeedbackCanLevelUp = 11;

CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Without loaded rules or a spell array no spell exists, so the spell buttons are refused then.
bool SpellExists(uint32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr &&
           g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell)) != nullptr;
}

// Each value names a layout of fields, not a button type; many types can share one. None marks the
// types that are refused.
enum class ButtonFields { TypeOnly, Item, Spell, Value, ResRefAndText, TwoTexts, ResRef, Associate, Type44, None };

ButtonFields FieldsOfType(uint8_t a_nType)
{
    switch (a_nType) {
        case 0: case 6: case 7: case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 35: case 36:
        case 38: case 40: case 41:
            return ButtonFields::TypeOnly;
        case 1:
            return ButtonFields::Item;
        case 2:
            return ButtonFields::Spell;
        case 11: case 12: case 13: case 14: case 15: case 16: case 17:
            return ButtonFields::ResRefAndText;
        case 18:
            return ButtonFields::TwoTexts;
        case 29: case 30:
            return ButtonFields::ResRef;
        case 39:
            return ButtonFields::Associate;
        case 44:
            return ButtonFields::Type44;
        // These three must be listed: they lie below 49, so the default would otherwise give them
        // the one-integer layout and they would be stored.
        case 5: case 9: case 26:
            return ButtonFields::None;
        default:
            // Types not named above carry one integer up to 48: type 3 and type 48 give Value,
            // type 49 gives None.
            return a_nType < 49 ? ButtonFields::Value : ButtonFields::None;
    }
}

}  // namespace qdsmessage_hlevel

int CQDSMessage::HandleLevelUpMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlevel;
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    const uint32_t l_nPlayerId = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    // The panel request has no fields. The creature gets its class list or a refusal, and the
    // handler returns 0 either way.
    if (a_nMinor == kLevelUpPanel) {
        if (l_pCreature != nullptr) {
            if (l_pCreature->m_pStats->CanLevelUp() != 0) {
                SendLevelUpClasses(l_nPlayerId, l_pCreature->m_idSelf);
            } else {
                SendLevelUpResult(l_nPlayerId, 0);
            }
        }
        return 0;
    }
    if (a_nMinor != kLevelUpRecord || l_pCreature == nullptr) {
        return 0;
    }
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // The pointer frees the record on the early return and after a refusal. Only an accepted
    // record is let go, further down.
    auto l_pRecord = std::make_unique<CQDSLevelStats>();
    // The class comes first in the record, and it is needed again at the end to know which bytes
    // follow the names.
    l_pRecord->m_nClass = ReadByte();
    // The ability byte is sent only when the new level is a multiple of four.
    if (r_stats.GetLevel(0) % 4 == 3) {
        // At level 3 the remainder is 3, the new level is 4 and the byte is there; at level 4 the
        // remainder is 0 and it is not. A wrong guess would shift every field after it.
        l_pRecord->m_nAbilityGain = ReadByte();
    }
    l_pRecord->m_nHitDie = ReadByte();
    const uint32_t l_nSkillMask = ReadDword();
    // One rank byte follows for each bit set in the mask: a mask of 5 has bits 0 and 2, so ranks
    // for skills 0 and 2 are read. The limit of 32 keeps the shift within the mask's width, beyond
    // which it is undefined in C++.
    for (uint16_t i = 0; i < l_pRecord->m_nNumSkills && i < 32; ++i) {
        if ((l_nSkillMask & (1u << i)) != 0) {
            l_pRecord->SetSkillRank(i, static_cast<uint8_t>(ReadChar()));
        }
    }
    l_pRecord->m_nSkillPoints = ReadWord();
    const uint8_t l_nFeats = ReadByte();
    // The overflow test stops a short message from filling the list up to the count it claims. The
    // one value that the failing read may add is dropped with the record at the check below.
    for (uint8_t i = 0; i < l_nFeats && !IsReadOverflow(); ++i) {
        l_pRecord->m_lstFeats.Add(ReadWord());
    }
    // Every spell level sends both counts, even when nothing changes: a level without new or
    // removed spells is two zero bytes.
    for (int l_nLevel = 0; l_nLevel < CQDSLevelStats::kSpellLevels && !IsReadOverflow(); ++l_nLevel) {
        const uint8_t l_nAdded = ReadByte();
        for (uint8_t i = 0; i < l_nAdded && !IsReadOverflow(); ++i) {
            l_pRecord->m_lstKnownList[l_nLevel].Add(ReadDword());
        }
        const uint8_t l_nRemoved = ReadByte();
        for (uint8_t i = 0; i < l_nRemoved && !IsReadOverflow(); ++i) {
            l_pRecord->m_lstKnownRemoveList[l_nLevel].Add(ReadDword());
        }
    }
    // The familiar and companion fields wait in locals, so a message that turns out bad leaves the
    // creature's stats as they were.
    const int32_t l_nFamiliarType = ReadInt();
    const CTavString l_sFamiliarName = ReadString();
    const int32_t l_nCompanionType = ReadInt();
    const CTavString l_sCompanionName = ReadString();
    uint8_t l_nDomain1 = 0;
    uint8_t l_nDomain2 = 0;
    uint8_t l_nSchool = 0;
    // The choices that do not belong to the class stay 0 and are handed to the validation like
    // that.
    if (l_pRecord->m_nClass == kClassCleric) {
        l_nDomain1 = ReadByte();
        l_nDomain2 = ReadByte();
    } else if (l_pRecord->m_nClass == kClassWizard) {
        l_nSchool = ReadByte();
    }
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // The message has been read and checked, and only now is the creature changed. These four
    // values are not arguments of ValidateLevelUp, so they are set on the stats before it runs.
    r_stats.m_nFamiliarType = l_nFamiliarType;
    r_stats.m_sFamiliarName = l_sFamiliarName;
    r_stats.m_nCompanionType = l_nCompanionType;
    r_stats.m_sAnimalCompanionName = l_sCompanionName;

    // The result is 0 for an accepted level, otherwise the number of the text that tells why it
    // was refused. The record is only lent here, since who frees it depends on that answer.
    const uint32_t l_nRefusal = r_stats.ValidateLevelUp(l_pRecord.get(), l_nDomain1, l_nDomain2, l_nSchool);
    int l_nResult = 0;
    if (l_nRefusal == 0) {
        // Accepted: the creature's level history owns the record now.
        l_pRecord.release();
        // The result tells whether the reply was sent, not whether the level was accepted; the
        // refusal below does the same.
        l_nResult = SendLevelUpResult(l_nPlayerId, 1) ? 1 : 0;
    } else {
        // The reason goes out as a server chat line before the refusal itself. Without a text
        // table the line is still sent, but without the reason.
        const CTavString l_sText = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(l_nRefusal) : CTavString();
        SendChatMessage(QD_CHAT_MODE_SERVER, QD_OBJECT_INVALID, l_sText, l_nPlayerId, CTavString());
        l_nResult = SendLevelUpResult(l_nPlayerId, 0) ? 1 : 0;
    }
    // The test is made after the level was taken or refused, so a creature that still has a level
    // due is told so.
    if (r_stats.CanLevelUp() != 0) {
        l_pCreature->SendFeedbackMessage(kFeedbackCanLevelUp, nullptr, nullptr);
    }
    // ---- level-up class resend ----
    // The client was told of a level: the next update must send the class lists again, whatever
    // the rules decided. Raising the copy by one is not enough: when the level went to the first
    // class, the raised copy equals the new level and the client never hears of it. The copy is
    // made to differ from what the creature has now.
    if (CQDSLastSentObject* l_pSent = FindLastSentRecord(a_pPlayer, l_pCreature->m_idSelf)) {
        // The class count is tested first, so a creature without classes is not asked for its
        // first one and counts as level 0.
        const uint8_t l_nLevel = r_stats.GetNumClasses() > 0 ? r_stats.GetClassLevel(0, 0) : 0;
        // A first class at level 5 leaves 6 in the copy. At 255 the sum wraps to 0 in the byte,
        // which still differs from the real level.
        l_pSent->m_aClassLevels[0] = static_cast<uint8_t>(l_nLevel + 1);
    }
    // ---- end level-up class resend ----
    return l_nResult;
}

int CQDSMessage::HandleGuiQuickbarMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hlevel;
    if (a_nMinor != kQuickbarButton) {
        return 0;
    }
    // The button and its type lead the record for every type; what follows depends on the type
    // alone.
    const uint8_t l_nButton = ReadByte();
    const uint8_t l_nType = ReadByte();
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    // This check comes before the type is used, because after a failed read it would choose a
    // layout at random.
    if (IsReadOverflow() || l_pCreature == nullptr) {
        return 0;
    }
    switch (FieldsOfType(l_nType)) {
        case ButtonFields::TypeOnly:
            l_pCreature->SetQuickBarType(l_nButton, l_nType);
            return 1;
        case ButtonFields::Item: {
            const uint32_t l_oidItem = ReadObjectId();
            const int32_t l_nValue = ReadInt();
            // The bool tells whether a second id follows. Only the chosen side of the conditional
            // is evaluated, so without the flag no id is read and the message does not run over.
            const uint32_t l_oidSecond = ReadBool() != 0 ? ReadObjectId() : QD_OBJECT_INVALID;
            if (IsReadOverflow()) {
                return 0;
            }
            l_pCreature->SetQuickBarItem(l_nButton, l_oidItem, l_nValue, l_oidSecond);
            return 1;
        }
        case ButtonFields::Spell: {
            const uint8_t l_nClass = ReadByte();
            const uint32_t l_nSpell = ReadDword();
            const uint8_t l_nMeta = ReadByte();
            const uint8_t l_nDomain = ReadByte();
            // The overflow is tested first, so a spell number from a failed read is never looked
            // up. An unknown spell leaves the button as it was.
            if (IsReadOverflow() || !SpellExists(l_nSpell)) {
                return 0;
            }
            l_pCreature->SetQuickBarSpell(l_nButton, l_nClass, static_cast<int32_t>(l_nSpell), l_nMeta, l_nDomain);
            return 1;
        }
        case ButtonFields::Value: {
            const int32_t l_nValue = ReadInt();
            if (IsReadOverflow()) {
                return 0;
            }
            // Many types share this layout, so the type has to be stored with the value.
            l_pCreature->SetQuickBarTypeAndParam(l_nButton, l_nType, l_nValue);
            return 1;
        }
        case ButtonFields::ResRefAndText: {
            const CResRef l_cResRef = ReadResRef(16);
            const CTavString l_sText = ReadString();
            if (IsReadOverflow()) {
                return 0;
            }
            l_pCreature->SetQuickBarResRefButton(l_nButton, l_nType, l_cResRef, l_sText);
            return 1;
        }
        case ButtonFields::TwoTexts: {
            const CTavString l_sLabel = ReadString();
            const CTavString l_sCommand = ReadString();
            if (IsReadOverflow()) {
                return 0;
            }
            // Only type 18 has this layout, so the setter is not given the type.
            l_pCreature->SetQuickBarCommand(l_nButton, l_sLabel, l_sCommand);
            return 1;
        }
        case ButtonFields::ResRef: {
            const CResRef l_cResRef = ReadResRef(16);
            if (IsReadOverflow()) {
                return 0;
            }
            l_pCreature->SetQuickBarTypeAndResRef(l_nButton, l_nType, l_cResRef);
            return 1;
        }
        case ButtonFields::Associate: {
            const int32_t l_nValue = ReadInt();
            const uint16_t l_nAssociateType = ReadWord();
            const uint32_t l_oidAssociate = ReadObjectId();
            if (IsReadOverflow()) {
                return 0;
            }
            l_pCreature->SetQuickBarAssociate(l_nButton, l_nValue, l_nAssociateType, l_oidAssociate);
            return 1;
        }
        case ButtonFields::Type44: {
            const uint32_t l_nSpell = ReadDword();
            const uint8_t l_nDomain = ReadByte();
            if (IsReadOverflow() || !SpellExists(l_nSpell)) {
                return 0;
            }
            // The spell passes the same test as on an ordinary spell button, but this type carries
            // no class or meta byte.
            l_pCreature->SetQuickBarType44(l_nButton, static_cast<int32_t>(l_nSpell), l_nDomain);
            return 1;
        }
        // A refused type has only its two leading bytes read, and the button keeps what it held.
        case ButtonFields::None:
        default:
            return 0;
    }
}
