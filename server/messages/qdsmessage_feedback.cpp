// ClientSideMessage (major 18): feedback records turned into the layout of their minor, the
// polymorph state and plain text lines. The record and the attack are only read.
#include "servermessages/qdsmessage.h"

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverstats/qdscombatitems.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsitem.h"

namespace qdsmessage_feedback {

constexpr uint8_t kMinorDeath = 1;
constexpr uint8_t kMinorDamageOne = 2;
constexpr uint8_t kMinorDamage = 3;
constexpr uint8_t kMinorKilled = 4;
constexpr uint8_t kMinorAttack = 5;
constexpr uint8_t kMinorSpecialAttack = 6;
constexpr uint8_t kMinorSave = 7;
constexpr uint8_t kMinorItemCheck = 8;
constexpr uint8_t kMinorCheck = 9;
constexpr uint8_t kMinorResistance = 10;
constexpr uint8_t kMinorById = 11;
constexpr uint8_t kMinorOpposed = 12;
constexpr uint8_t kMinorTouch = 13;
constexpr uint8_t kMinorInitiative = 14;
constexpr uint8_t kMinorSpellList = 15;
constexpr uint8_t kMinorPolymorph = 17;
constexpr int kDamageKinds = 13;
constexpr uint16_t kAttackTypeSpecialNone = 65002;
constexpr uint8_t kOffHand = 2;

// The record's parameters; a missing index reads as 0, the invalid id or an empty text.
class Params {
public:
    explicit Params(const CQDFeedbackMessage& a_record) : m_record(a_record) {}
    int32_t Int(int32_t i) const { return i >= 0 && i < m_record.m_lstIntegers.num ? m_record.m_lstIntegers[i] : 0; }
    uint32_t Obj(int32_t i) const
    {
        return i >= 0 && i < m_record.m_lstObjects.num ? m_record.m_lstObjects[i] : QD_INVALID_OBJECT_ID;
    }
    CTavString Str(int32_t i) const
    {
        return i >= 0 && i < m_record.m_lstStrings.num ? m_record.m_lstStrings[i] : CTavString();
    }

private:
    const CQDFeedbackMessage& m_record;
};

bool IdIn(int32_t a_nId, std::initializer_list<int32_t> a_ids)
{
    for (int32_t l_nId : a_ids) {
        if (l_nId == a_nId) {
            return true;
        }
    }
    return false;
}

CQDSItem* FeedbackItem(uint32_t a_oidItem)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidItem != QD_INVALID_OBJECT_ID ? l_pApp->GetItemById(a_oidItem) : nullptr;
}

bool AutomaticFailureOnOne()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    return l_pOptions == nullptr || l_pOptions->m_bAutoFailSaveOnOne != 0;
}

uint32_t SizeHint(uint8_t a_nMinor, int32_t a_nListCount)
{
    switch (a_nMinor) {
    case kMinorDamageOne:
        return 6;
    case kMinorDamage:
        return 14;
    case kMinorAttack:
    case kMinorSpecialAttack:
    case kMinorTouch:
        return 12;
    case kMinorSave:
    case kMinorCheck:
        return 32;
    case kMinorItemCheck:
    case kMinorOpposed:
        return 9;
    case kMinorById:
        return 128;
    case kMinorSpellList:
        return static_cast<uint32_t>(2 * a_nListCount + 5);
    default:
        return 8;
    }
}

}  // namespace qdsmessage_feedback

using namespace qdsmessage_feedback;

namespace {

// The name of a feedback item: its display name when it has one, else its localized name.
void WriteFeedbackItemName(CQDSMessage& r_message, CQDSItem& r_item)
{
    if (r_item.m_sDisplayName.IsEmpty()) {
        r_message.WriteBool(1);
        r_message.WriteLocString(r_item.m_sLocalizedName, 0);
    } else {
        r_message.WriteBool(0);
        r_message.WriteString(r_item.m_sDisplayName);
    }
}

// An item named by an id step: identified, then its name or its base item.
void WriteFeedbackItemIdentity(CQDSMessage& r_message, CQDSItem& r_item)
{
    r_message.WriteBool(r_item.m_bIdentified != 0 ? 1 : 0);
    if (r_item.m_bIdentified != 0) {
        WriteFeedbackItemName(r_message, r_item);
    } else {
        r_message.WriteByte(static_cast<uint8_t>(r_item.m_nBaseItem));
    }
}

void WriteDebugText(CQDSMessage& r_message, const Params& a_params)
{
    const bool l_bDebug = GetCombatDebugging();
    r_message.WriteBool(l_bDebug ? 1 : 0);
    if (l_bDebug) {
        r_message.WriteString(a_params.Str(0));
    }
}

void WriteThreatAndConcealment(CQDSMessage& r_message, const CQDSAttackData& a_attack)
{
    if (a_attack.m_bCriticalThreat != 0) {
        r_message.WriteByte(a_attack.m_nThreatRoll, 5);
    }
    if (a_attack.m_nAttackResult == CQDSAttackData::kResultConcealed ||
        a_attack.m_nAttackResult == CQDSAttackData::kResultOwnMissChance) {
        r_message.WriteByte(a_attack.m_nConcealment, 7);
    }
}

void WriteFeedbackById(CQDSMessage& r_message, const Params& a_params)
{
    const int32_t l_nId = a_params.Int(9);
    r_message.WriteWord(static_cast<uint16_t>(l_nId));
    const bool l_bObject = a_params.Obj(0) != QD_INVALID_OBJECT_ID;
    if (l_bObject && !IdIn(l_nId, {50, 51, 160, 161, 162, 163, 164, 165})) {
        r_message.WriteObjectId(a_params.Obj(0));
    }
    if (IdIn(l_nId, {1, 5, 24, 49, 71, 108, 109, 110, 111, 112, 113, 114, 115, 116, 148, 149, 151, 182, 183, 222})) {
        r_message.WriteInt(a_params.Int(0));
    }
    if (IdIn(l_nId, {62, 63, 64, 66, 67, 68, 69, 70, 71, 108, 109, 111, 113, 114})) {
        r_message.WriteInt(a_params.Int(1));
    }
    if (IdIn(l_nId, {62, 66, 67, 70})) {
        r_message.WriteInt(a_params.Int(2));
    }
    if (l_nId == 50 || l_nId == 51) {
        if (CQDSItem* l_pItem = FeedbackItem(a_params.Obj(0))) {
            WriteFeedbackItemIdentity(r_message, *l_pItem);
        }
    }
    if (l_nId == 4 || l_nId == 47) {
        if (CQDSItem* l_pItem = FeedbackItem(a_params.Obj(1))) {
            WriteFeedbackItemIdentity(r_message, *l_pItem);
        }
    }
    if (l_nId == 93 && l_bObject) {
        r_message.WriteInt(a_params.Int(0));
    }
    if (l_nId == 94 && l_bObject) {
        r_message.WriteString(a_params.Str(0));
    }
    if (l_nId == 160) {
        r_message.WriteObjectId(a_params.Obj(1));
        r_message.WriteString(a_params.Str(0));
        r_message.WriteString(a_params.Str(1));
        r_message.WriteInt(a_params.Int(0));
    }
    if (l_nId >= 161 && l_nId <= 165) {
        r_message.WriteObjectId(a_params.Obj(1));
        r_message.WriteString(a_params.Str(1));
        r_message.WriteInt(a_params.Int(0));
        r_message.WriteInt(a_params.Int(1));
        if (l_nId == 163) {
            r_message.WriteString(a_params.Str(2));
            r_message.WriteInt(a_params.Int(2));
            r_message.WriteInt(a_params.Int(3));
        }
    }
    if (l_nId == 204) {
        r_message.WriteString(a_params.Str(0));
    } else if (l_nId == 242) {
        r_message.WriteInt(a_params.Int(0));
    }
}

}  // namespace

int CQDSMessage::SendFeedbackMessage(uint32_t a_nPlayerId, uint32_t a_nType, const CQDFeedbackMessage* a_pRecord,
                                     const CQDSAttackData* a_pAttack)
{
    const uint8_t l_nMinor = static_cast<uint8_t>(a_nType & 0xff);
    if (a_pRecord == nullptr || l_nMinor == 0 || l_nMinor > kMinorSpellList) {
        return 0;
    }
    const bool l_bAttack = l_nMinor == kMinorAttack || l_nMinor == kMinorSpecialAttack;
    if (l_bAttack && a_pAttack == nullptr) {
        return 0;
    }
    const Params l_params(*a_pRecord);
    // The list's count travels in one byte: no more entries than it can announce.
    int32_t l_nListCount = l_params.Int(0);
    l_nListCount = l_nListCount < 0 ? 0 : (l_nListCount > 255 ? 255 : l_nListCount);

    const bool l_bForPlayer = l_nMinor == kMinorItemCheck || l_nMinor == kMinorById;
    CreateWriteMessage(SizeHint(l_nMinor, l_nListCount), l_bForPlayer ? static_cast<int32_t>(a_nPlayerId) : -1);
    switch (l_nMinor) {
    case kMinorDeath:
        WriteObjectId(l_params.Obj(0));
        WriteDword(static_cast<uint32_t>(l_params.Int(0)));
        break;
    case kMinorDamageOne:
    case kMinorDamage:
        WriteObjectId(l_params.Obj(0));
        if (l_nMinor == kMinorDamage) {
            WriteObjectId(l_params.Obj(1));
        }
        for (int i = 0; i < kDamageKinds; ++i) {
            const int32_t l_nDamage = l_params.Int(i);
            WriteBool(l_nDamage >= 0 ? 1 : 0);
            if (l_nDamage >= 0) {
                WriteWord(static_cast<uint16_t>(l_nDamage), 14);
            }
        }
        if (l_nMinor == kMinorDamage) {
            WriteDebugText(*this, l_params);
        }
        break;
    case kMinorKilled:
    case kMinorOpposed:
        WriteObjectId(l_params.Obj(0));
        WriteObjectId(l_params.Obj(1));
        if (l_nMinor == kMinorOpposed) {
            WriteDword(static_cast<uint32_t>(l_params.Int(0)));
            WriteDword(static_cast<uint32_t>(l_params.Int(1)));
            WriteBool(l_params.Int(2));
        }
        break;
    case kMinorAttack:
    case kMinorSpecialAttack: {
        const CQDSAttackData& r_attack = *a_pAttack;
        WriteObjectId(l_params.Obj(0));
        WriteObjectId(l_params.Obj(1));
        WriteChar(static_cast<int8_t>(r_attack.m_nToHitMod));
        WriteByte(r_attack.m_nToHitRoll, 5);
        WriteByte(r_attack.m_nAttackResult, 4);
        if (l_nMinor == kMinorSpecialAttack) {
            WriteWord(r_attack.m_nAttackType);
        }
        WriteByte(r_attack.m_nAttackMode, 4);
        WriteBool(r_attack.m_nWeaponAttackType == kOffHand ? 1 : 0);
        WriteBool(r_attack.m_bSneakAttack != 0 ? 1 : 0);
        if (l_nMinor == kMinorAttack) {
            WriteBool(r_attack.m_bDeathAttack != 0 ? 1 : 0);
            WriteBool(r_attack.m_nAttackType == kAttackTypeSpecialNone ? 1 : 0);
            WriteBool(r_attack.m_bCoupDeGrace != 0 ? 1 : 0);
        }
        WriteBool(r_attack.m_bCriticalThreat != 0 ? 1 : 0);
        WriteThreatAndConcealment(*this, r_attack);
        WriteDebugText(*this, l_params);
        break;
    }
    case kMinorSave:
        WriteObjectId(l_params.Obj(0));
        WriteByte(static_cast<uint8_t>(l_params.Int(0)), 7);
        WriteChar(static_cast<int8_t>(l_params.Int(1)));
        WriteByte(static_cast<uint8_t>(l_params.Int(2)), 5);
        if (l_params.Int(2) == 1) {
            WriteBool(AutomaticFailureOnOne() ? 1 : 0);
        }
        WriteByte(static_cast<uint8_t>(l_params.Int(3)));
        WriteByte(static_cast<uint8_t>(l_params.Int(4)));
        WriteBool(l_params.Int(5) != 0 ? 1 : 0);
        if (l_params.Int(5) != 0) {
            WriteWord(static_cast<uint16_t>(l_params.Int(5)));
        }
        break;
    case kMinorItemCheck:
        WriteObjectId(l_params.Obj(0));
        WriteDword(static_cast<uint32_t>(l_params.Int(0)));
        WriteBool(l_params.Int(1));
        WriteBool(l_params.Int(2));
        WriteBool(l_params.Obj(1) != QD_INVALID_OBJECT_ID ? 1 : 0);
        if (l_params.Obj(1) != QD_INVALID_OBJECT_ID) {
            if (l_params.Int(1) == 1) {
                if (CQDSItem* l_pItem = FeedbackItem(l_params.Obj(1))) {
                    WriteFeedbackItemName(*this, *l_pItem);
                }
            } else {
                WriteByte(static_cast<uint8_t>(l_params.Int(3)));
            }
        }
        break;
    case kMinorCheck:
        WriteObjectId(l_params.Obj(0));
        WriteDword(static_cast<uint32_t>(l_params.Int(0)));
        WriteByte(static_cast<uint8_t>(l_params.Int(1)), 5);
        WriteChar(static_cast<int8_t>(l_params.Int(2)));
        WriteByte(static_cast<uint8_t>(l_params.Int(3)), 7);
        WriteBool(l_params.Int(4));
        WriteByte(static_cast<uint8_t>(l_params.Int(5)));
        break;
    case kMinorResistance:
        WriteObjectId(l_params.Obj(0));
        WriteByte(static_cast<uint8_t>(l_params.Int(0)));
        break;
    case kMinorById:
        WriteFeedbackById(*this, l_params);
        break;
    case kMinorTouch:
        WriteObjectId(l_params.Obj(0));
        WriteObjectId(l_params.Obj(1));
        WriteChar(static_cast<int8_t>(l_params.Int(0)));
        WriteByte(static_cast<uint8_t>(l_params.Int(1)), 5);
        WriteByte(static_cast<uint8_t>(l_params.Int(2)), 4);
        WriteBool(l_params.Int(3));
        WriteBool(l_params.Int(4) > 0 ? 1 : 0);
        if (l_params.Int(4) > 0) {
            WriteByte(static_cast<uint8_t>(l_params.Int(4)), 7);
        }
        break;
    case kMinorInitiative:
        WriteObjectId(l_params.Obj(0));
        WriteByte(static_cast<uint8_t>(l_params.Int(0)), 5);
        WriteChar(static_cast<int8_t>(l_params.Int(1)));
        break;
    case kMinorSpellList:
        WriteObjectId(l_params.Obj(0));
        WriteByte(static_cast<uint8_t>(l_nListCount));
        for (int32_t i = 1; i <= l_nListCount; ++i) {
            WriteWord(static_cast<uint16_t>(l_params.Int(i)), 11);
        }
        break;
    default:
        return 0;
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CLIENT_SIDE_MESSAGE, l_nMinor);
}

int CQDSMessage::SendClientSideText(uint32_t a_nPlayerId, uint8_t a_nMinor, const CTavString& a_sText)
{
    CreateWriteMessage(static_cast<uint32_t>(a_sText.GetLength()), -1);
    WriteString(a_sText);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CLIENT_SIDE_MESSAGE, a_nMinor);
}

void CQDSMessage::SendPolymorphState(uint32_t a_nPlayerId, uint32_t a_oidCreature, int32_t a_nChanged,
                                     int32_t a_nLocked)
{
    CreateWriteMessage(12, -1);
    WriteObjectId(a_oidCreature);
    WriteBool(a_nChanged != 0 ? 1 : 0);
    WriteBool(a_nLocked != 0 ? 1 : 0);
    SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CLIENT_SIDE_MESSAGE, kMinorPolymorph);
}
