// ClientSideMessage (major 18): the server's raw facts of combat rolls, damage, saving throws,
// skill checks and notices, turned into the lines of the chat window, and the carrier of the
// numbered feedback messages.
#include <cstdlib>

#include "client/colortoken.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcobject.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/guisound.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "tavbase/tlktable.h"

namespace qdcmessage_clientside {

// Passed by ChatLine as the kind of each line it adds, whatever the line is about.
constexpr uint32_t kChatKindCombat = 0x80;
// Both name helpers show this text when an object's name comes back empty.
constexpr uint32_t kNoNameStrRef = 8349;
// The damage message carries one presence bit per type, so this count is part of the wire layout.
// The four types summed as a group and the nine listed one by one add up to these 13.
constexpr int kDamageTypes = 13;

// The colour tokens are function-local statics, built on the first call and not at program start,
// and shared by reference afterwards.
const CTavString& Orange()
{
    static const CTavString s_color = ColorToken(255, 102, 1);
    return s_color;
}

const CTavString& Violet()
{
    static const CTavString s_color = ColorToken(204, 119, 255);
    return s_color;
}

const CTavString& Yellow()
{
    static const CTavString s_color = ColorToken(255, 255, 1);
    return s_color;
}

// Looks a string up in the shared talk table. A missing table or a failed fetch gives an empty
// string, so callers can format the result without testing it. The gender is reset on the table
// itself, so it stays 0 after the call. a_bTokens is the sole difference between Text and
// TokenText.
CTavString FetchFor(uint32_t a_nStrRef, int a_bTokens)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    g_pTlkTable->m_nGender = 0;
    CTlkFetchResult l_result;
    if (g_pTlkTable->Fetch(a_nStrRef, l_result, a_bTokens) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

CTavString Text(uint32_t a_nStrRef)
{
    return FetchFor(a_nStrRef, 0);
}

// Fetches a template whose numbered slots were filled through Token beforehand. The slots live in
// the one shared table, so every slot the template uses must be set before this call, and an inner
// text that needs slot 0 must be finished before the outer template's slot 0 is filled.
CTavString TokenText(uint32_t a_nStrRef)
{
    return FetchFor(a_nStrRef, 1);
}

// A value stays in its slot until something overwrites it, so it can outlive the message that set
// it. Without a talk table the call does nothing.
void Token(int32_t a_nNumber, const CTavString& a_sValue)
{
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->PutCustomToken(a_nNumber, a_sValue);
    }
}

void Token(int32_t a_nNumber, int32_t a_nValue)
{
    Token(a_nNumber, CTavString(a_nValue));
}

// Zero counts as positive. Callers print this sign and then the absolute value, so a modifier of
// -3 becomes "-" followed by 3, and 0 becomes "+" followed by 0.
CTavString SignText(int32_t a_nModifier)
{
    return CTavString(a_nModifier >= 0 ? "+" : "-");
}

CTavString PlainName(const CQDClientApp* a_pApp, uint32_t a_nId)
{
    const CTavString l_sName = a_pApp->GetObjectName(a_nId);
    return l_sName.IsEmpty() ? Text(kNoNameStrRef) : l_sName;
}

CTavString ColoredName(const CQDClientApp* a_pApp, uint32_t a_nId)
{
    const CTavString l_sName = a_pApp->GetObjectName(a_nId);
    if (l_sName.IsEmpty()) {
        return Text(kNoNameStrRef);
    }
    const uint32_t l_nPlayer = a_pApp->GetPlayerCreatureId();
    if (a_pApp->GetClientCreature(l_nPlayer) == nullptr) {
        return l_sName;
    }
    return ColorRun(a_nId == l_nPlayer ? ColorToken(153, 255, 255) : ColorToken(204, 153, 204), l_sName);
}

// Without the in-game GUI the line is silently dropped. The handlers do not learn of it and still
// report success.
void ChatLine(const CQDClientApp* a_pApp, const CTavString& a_sLine)
{
    if (CQDGuiInGame* l_pGui = a_pApp->GetGuiInGame()) {
        l_pGui->AddChatMessage(a_sLine, kChatKindCombat, 0, 0, CResRef());
    }
}

// Missing options count as off, and the option must equal exactly 1 to count as on.
bool FloatingTextOn(const CQDClientApp* a_pApp)
{
    const CQDClientOptions* l_pOptions = a_pApp->GetOptions();
    return l_pOptions != nullptr && l_pOptions->m_bFloatingTextFeedback == 1;
}

// Dereferences the object at once, so callers look it up and test it for null first. The default
// CResRef that FloatWhite passes names no particular font.
void Float(CQDCObject* a_pObject, const CTavString& a_sText, float a_fRed, float a_fGreen, float a_fBlue,
           const CResRef& a_cFont)
{
    const float l_afColor[3] = {a_fRed, a_fGreen, a_fBlue};
    a_pObject->AddFloatingText(a_sText, l_afColor, a_cFont, 0);
}

void FloatWhite(CQDCObject* a_pObject, const CTavString& a_sText)
{
    Float(a_pObject, a_sText, 1.0f, 1.0f, 1.0f, CResRef());
}

CTavString Starred(const CTavString& a_sText)
{
    CTavString l_sText;
    l_sText.Format("*%s*", a_sText.CStr());
    return l_sText;
}

CTavString Pair(const CTavString& a_sFirst, const CTavString& a_sSecond)
{
    CTavString l_sText;
    l_sText.Format("%s: *%s*", a_sFirst.CStr(), a_sSecond.CStr());
    return l_sText;
}

// Either step can yield null: the id may be unknown, or the object may have no client-side form.
// Callers test the result before floating text over it.
CQDCObject* FindClientObject(const CQDClientApp* a_pApp, uint32_t a_nId)
{
    CQDGameObject* l_pObject = a_pApp->GetGameObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

// The ids come from the server: only an id inside its table names an entry.
CTavString SpellName(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return CTavString();
    }
    const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(a_nSpell);
    return l_pSpell != nullptr ? l_pSpell->GetNameText() : CTavString();
}

// Ids above 0xFFFF are refused before the cast, because narrowing would turn 0x10001 into feat 1
// and show the wrong name.
const CQDFeat* FindFeat(uint32_t a_nFeat)
{
    if (g_pRules == nullptr || a_nFeat > 0xFFFF) {
        return nullptr;
    }
    return g_pRules->GetFeat(static_cast<uint16_t>(a_nFeat));
}

// The name stays empty when the rules, the item array or the entry is missing, so an unknown id
// prints as nothing.
CTavString BaseItemName(int32_t a_nBaseItem)
{
    CTavString l_sName;
    if (g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr) {
        if (const CQDBaseItem* l_pItem = g_pRules->m_pBaseItemArray->GetBaseItem(a_nBaseItem)) {
            l_pItem->GetNameText(l_sName);
        }
    }
    return l_sName;
}

// The result of an attack roll; minor 6 names two results of its own and none for result 7.
CTavString AttackResultText(uint8_t a_nResult, uint8_t a_nConcealment, bool a_bSpecial)
{
    // Results 8 and 9 put the concealment value into token slot 0. Callers must therefore build
    // this text before they fill their own slots, or the attacker's name in slot 0 would be
    // replaced by a number. Results without a text give an empty string.
    switch (a_nResult) {
    case 1:
        return Text(511);
    case 2:
        return Text(1463);
    case 3:
        return Text(5224);
    case 4:
        return Text(514);
    case 5:
        return a_bSpecial ? Text(53241) : CTavString();
    case 6:
        return a_bSpecial ? Text(53300) : CTavString();
    case 7:
        return a_bSpecial ? CTavString() : Text(61628);
    case 8:
        Token(0, a_nConcealment);
        return TokenText(62337);
    case 9:
        Token(0, a_nConcealment);
        return TokenText(62336);
    case 10:
        return Text(1769);
    default:
        return CTavString();
    }
}

// Builds the text for the threat roll, using the same modifier as the attack itself. A roll of 15
// with modifier -2 gives the text of 61953 followed by "- 2 = 13". It overwrites token slot 0, so
// it too has to run before the caller fills its slots.
CTavString ThreatText(uint8_t a_nThreatRoll, int32_t a_nModifier)
{
    Token(0, static_cast<int32_t>(a_nThreatRoll));
    const int32_t l_nAbsolute = std::abs(a_nModifier);
    const int32_t l_nTotal = a_nModifier >= 0 ? a_nThreatRoll + l_nAbsolute : a_nThreatRoll - l_nAbsolute;
    CTavString l_sThreat;
    l_sThreat.Format("%s %s %d = %d", TokenText(61953).CStr(), SignText(a_nModifier).CStr(), l_nAbsolute, l_nTotal);
    return l_sThreat;
}

// The prefix goes in front of what is already there, so when several are applied, the one added
// last is read first.
CTavString Prefixed(const CTavString& a_sPrefix, const CTavString& a_sLine)
{
    return a_sPrefix + CTavString(" : ") + a_sLine;
}

// The attack-mode prefix of an attack roll; minor 6 knows fewer modes.
uint32_t AttackModeStrRef(uint8_t a_nMode, bool a_bSpecial)
{
    // Zero means that no prefix applies, and callers use it directly as the condition. Modes 4 and
    // 10 have a prefix in the plain attack roll but not in the special one.
    switch (a_nMode) {
    case 2:
        return 417;
    case 3:
        return 403;
    case 4:
        return a_bSpecial ? 0 : 53239;
    case 5:
        return 1060;
    case 6:
        return 419;
    case 7:
        return 2773;
    case 8:
        return 2777;
    case 10:
        return a_bSpecial ? 0 : 2803;
    case 11:
        return 76423;
    default:
        return 0;
    }
}

}  // namespace qdcmessage_clientside

// Dispatches on the minor number. Handlers read their fields in wire order and check for overflow
// before showing what they read. The result is 1 when the message was handled and 0 when it was
// cut short or its minor is not listed here; minor 17 also gives 0 when its creature is not found.
int CQDCMessage::HandleClientSideMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_clientside;
    switch (a_nMinor) {
    case 1:
        return HandleClientSideObjectNotice();
    case 2:
    case 3:
        return HandleClientSideDamage(a_nMinor == 3);
    case 4: {
        const uint32_t l_oidFirst = ReadObjectId();
        const uint32_t l_oidSecond = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        Token(0, ColoredName(m_pApp, l_oidFirst));
        Token(1, PlainName(m_pApp, l_oidSecond));
        ChatLine(m_pApp, ColorRun(Orange(), TokenText(10474)));
        return 1;
    }
    case 5:
        return HandleClientSideAttackRoll();
    case 6:
        return HandleClientSideSpecialAttackRoll();
    case 7:
        return HandleClientSideSavingThrow();
    case 8:
        return HandleClientSideSpellCast();
    case 9:
        return HandleClientSideSkillCheck();
    case 10: {
        const uint32_t l_oidObject = ReadObjectId();
        const uint8_t l_nState = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        // Four states have a text. A larger value from the server leaves slot 1 empty and does not
        // index past the table.
        static constexpr uint32_t s_states[] = {5353, 8343, 8344, 8345};
        Token(0, ColoredName(m_pApp, l_oidObject));
        Token(1, l_nState < 4 ? Text(s_states[l_nState]) : CTavString());
        ChatLine(m_pApp, ColorRun(Violet(), TokenText(8342)));
        return 1;
    }
    case 11:
        return HandleClientSideFeedback();
    case 12:
        return HandleClientSideTwoObjectText();
    case 13:
        return HandleClientSideSecondObjectRoll();
    case 14: {
        const uint32_t l_oidObject = ReadObjectId();
        const uint8_t l_nRoll = ReadByte(5);
        const int8_t l_nModifier = ReadChar(8);
        if (IsReadOverflow()) {
            return 0;
        }
        // The sum is done in int, so a negative modifier is fine: a roll of 12 with -3 gives 9.
        // The slots then hold 9, 12, "-", 3 and 9 again, since the total goes into both slot 1 and
        // slot 5.
        const int32_t l_nTotal = l_nRoll + l_nModifier;
        Token(0, ColoredName(m_pApp, l_oidObject));
        Token(1, l_nTotal);
        Token(2, static_cast<int32_t>(l_nRoll));
        Token(3, SignText(l_nModifier));
        Token(4, std::abs(static_cast<int32_t>(l_nModifier)));
        Token(5, l_nTotal);
        ChatLine(m_pApp, ColorRun(Orange(), TokenText(53174)));
        return 1;
    }
    case 15:
        return HandleClientSideSpellList();
    case 17: {
        const uint32_t l_oidObject = ReadObjectId();
        // The locked bit comes first on the wire and the exempt bit second, although they are
        // applied below in the opposite order. Swapping the reads would swap their meaning.
        const int l_bLocked = ReadBool();
        const int l_bExempt = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidObject);
        // There is no line to print here, only state to set on the creature, so an id the client
        // does not hold makes the message fail.
        if (l_pCreature == nullptr) {
            return 0;
        }
        l_pCreature->SetQuickBarExempt(l_bExempt);
        l_pCreature->SetEquipmentLocked(l_bLocked);
        return 1;
    }
    case 18: {
        const CTavString l_sText = ReadString(32);
        if (IsReadOverflow()) {
            return 0;
        }
        ChatLine(m_pApp, ColorRun(Yellow(), l_sText));
        return 1;
    }
    default:
        return 0;
    }
}

int CQDCMessage::HandleClientSideObjectNotice()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidObject = ReadObjectId();
    const uint32_t l_nStrRef = ReadDword(32);
    if (IsReadOverflow()) {
        return 0;
    }
    Token(0, ColoredName(m_pApp, l_oidObject));
    Token(1, Text(l_nStrRef));
    ChatLine(m_pApp, ColorRun(Yellow(), TokenText(10436)));
    return 1;
}

// Serves two minors. Without a source there is one object id; with one there are two, and an
// optional text follows the amounts. After the ids come 13 presence bits, and each set bit is
// directly followed by its 14-bit amount.
int CQDCMessage::HandleClientSideDamage(bool a_bWithSource)
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidFirst = ReadObjectId();
    const uint32_t l_oidSecond = a_bWithSource ? ReadObjectId() : 0;
    int32_t l_aAmounts[kDamageTypes];
    int32_t l_nTotal = 0;
    for (int i = 0; i < kDamageTypes; ++i) {
        // -1 marks a type that was not sent. A sent amount lies between 0 and 16383, so a type
        // sent as 0 still gets its own part in the line.
        l_aAmounts[i] = -1;
        const int l_bPresent = ReadBool();
        if (IsReadOverflow()) {
            return 0;
        }
        if (l_bPresent != 0) {
            l_aAmounts[i] = ReadWord(14);
            // With a source, a cut-off amount is caught by the check after the next presence bit
            // or by the one after the loop, so nothing is shown from it in either form.
            if (!a_bWithSource && IsReadOverflow()) {
                return 0;
            }
            // The total cannot overflow: 13 amounts of at most 16383 add up to 212979.
            l_nTotal += l_aAmounts[i];
        }
    }
    if (IsReadOverflow()) {
        return 0;
    }

    // The two templates number their slots differently: the total sits in slot 2 when a second
    // name is present and in slot 1 otherwise.
    if (a_bWithSource) {
        Token(0, ColoredName(m_pApp, l_oidFirst));
        Token(1, PlainName(m_pApp, l_oidSecond));
        Token(2, l_nTotal);
    } else {
        Token(0, ColoredName(m_pApp, l_oidFirst));
        Token(1, l_nTotal);
    }
    // The main template is expanded now, because slot 0 is reused below for the amount of each
    // part.
    CTavString l_sLine = TokenText(a_bWithSource ? 10466 : 10437) + CTavString(" (");
    bool l_bFirstPart = true;
    // These four types are shown as one summed part. If type 0 is 4 and type 12 is 3, the part
    // shows 7. The flag, not the sum, decides whether it appears, so a group sent as zero is still
    // listed.
    static constexpr int s_groupTypes[] = {0, 1, 2, 12};
    int32_t l_nGroup = 0;
    bool l_bGroup = false;
    for (int l_nType : s_groupTypes) {
        if (l_aAmounts[l_nType] >= 0) {
            l_nGroup += l_aAmounts[l_nType];
            l_bGroup = true;
        }
    }
    if (l_bGroup) {
        Token(0, l_nGroup);
        l_sLine = l_sLine + TokenText(5594);
        l_bFirstPart = false;
    }
    struct CTypePart {
        uint32_t m_nStrRef;
        uint8_t m_aColor[3];
    };
    // Text and colour for types 3 to 11, in that order: entry 0 belongs to type 3 and entry 8 to
    // type 11. The loop bounds below must change together with this table.
    static constexpr CTypePart s_parts[] = {
        {5593, {204, 119, 255}},  {10458, {1, 255, 1}},   {10459, {153, 255, 255}},
        {10460, {255, 255, 1}},   {10461, {1, 102, 255}}, {10462, {255, 1, 1}},
        {10463, {153, 153, 153}}, {10464, {255, 255, 255}}, {10465, {255, 153, 1}},
    };
    for (int l_nType = 3; l_nType <= 11; ++l_nType) {
        if (l_aAmounts[l_nType] < 0) {
            continue;
        }
        const CTypePart& r_part = s_parts[l_nType - 3];
        Token(0, l_aAmounts[l_nType]);
        // The space goes between parts only, so the first part directly follows the opening
        // bracket, whether it is the group or a single type.
        if (!l_bFirstPart) {
            l_sLine = l_sLine + CTavString(" ");
        }
        l_sLine = l_sLine + ColorRun(ColorToken(r_part.m_aColor[0], r_part.m_aColor[1], r_part.m_aColor[2]),
                                 TokenText(r_part.m_nStrRef));
        l_bFirstPart = false;
    }
    ChatLine(m_pApp, ColorRun(Orange(), l_sLine + CTavString(")")));
    if (FloatingTextOn(m_pApp)) {
        // With a source the number floats over the second object, otherwise over the only one
        // there is.
        if (CQDCObject* l_pObject = FindClientObject(m_pApp, a_bWithSource ? l_oidSecond : l_oidFirst)) {
            CTavString l_sTotal;
            l_sTotal.Format("%u", static_cast<uint32_t>(l_nTotal));
            // A total of zero floats in orange (1, 0.6, 0), any other total in white.
            Float(l_pObject, l_sTotal, 1.0f, l_nTotal == 0 ? 0.6f : 1.0f, l_nTotal == 0 ? 0.0f : 1.0f,
                  CResRef("fnt_floaty_smal"));
        }
    }
    // The optional text stands last on the wire, so it is read after everything else. If it is cut
    // short the message fails, but the damage line has been shown by then.
    return a_bWithSource ? HandleClientSideDebugText() : 1;
}

// Reads the tail shared by the damage message with a source and both attack rolls: one bit, then a
// string if the bit is set. The string is printed without colour as a line of its own. A clear bit
// counts as success.
int CQDCMessage::HandleClientSideDebugText()
{
    using namespace qdcmessage_clientside;
    const int l_bText = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    if (l_bText != 0) {
        const CTavString l_sText = ReadString(32);
        if (IsReadOverflow()) {
            return 0;
        }
        ChatLine(m_pApp, l_sText);
    }
    return 1;
}

int CQDCMessage::HandleClientSideAttackRoll()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidAttacker = ReadObjectId();
    const uint32_t l_oidTarget = ReadObjectId();
    if (IsReadOverflow()) {
        return 0;
    }
    const int8_t l_nModifier = ReadChar(8);
    const uint8_t l_nRoll = ReadByte(5);
    const uint8_t l_nResult = ReadByte(4);
    const uint8_t l_nMode = ReadByte(4);
    const int l_bRanged = ReadBool();
    const int l_bSneak = ReadBool();
    const int l_bFurther = ReadBool();
    const int l_bAttackType = ReadBool();
    const int l_bCoupDeGrace = ReadBool();
    const int l_bThreat = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    // Both fields are present only under their condition: the threat roll when its bit was set,
    // the concealment when the result is 8 or 9. Reading either one otherwise would consume bits
    // of the text that follows. The overflow check above makes sure the conditions themselves were
    // really received.
    const uint8_t l_nThreatRoll = l_bThreat != 0 ? ReadByte(5) : 0;
    const uint8_t l_nConcealment = (l_nResult == 8 || l_nResult == 9) ? ReadByte(7) : 0;
    if (IsReadOverflow()) {
        return 0;
    }

    // Both texts use slot 0 while they are built, so they are completed before the names and
    // numbers below are stored.
    const CTavString l_sThreat = l_bThreat != 0 ? ThreatText(l_nThreatRoll, l_nModifier) : CTavString();
    const CTavString l_sResult = AttackResultText(l_nResult, l_nConcealment, false);
    Token(0, ColoredName(m_pApp, l_oidAttacker));
    Token(1, PlainName(m_pApp, l_oidTarget));
    Token(2, l_sResult);
    // Sign and absolute value go into separate slots, while slot 6 gets the signed sum: a roll of
    // 14 with modifier -2 fills slots 3 to 6 with 14, "-", 2 and 12.
    Token(3, static_cast<int32_t>(l_nRoll));
    Token(4, SignText(l_nModifier));
    Token(5, std::abs(static_cast<int32_t>(l_nModifier)));
    Token(6, l_nRoll + l_nModifier);
    Token(7, l_sThreat);
    CTavString l_sLine = TokenText(10470);
    // Prefixes are added from the inside out, so the ranged prefix, added last, opens the line.
    // With the ranged and coup de grace bits set, the line reads: text 1559, " : ", text 61629, "
    // : ", then the roll.
    if (l_bCoupDeGrace != 0) {
        l_sLine = Prefixed(Text(61629), l_sLine);
    }
    if (l_bSneak != 0) {
        CTavString l_sSneak = Text(5225);
        // Together the two bits share one prefix joined by " + "; the second bit alone gets a
        // prefix of its own below.
        if (l_bFurther != 0) {
            l_sSneak = l_sSneak + CTavString(" + ") + Text(3952);
        }
        l_sLine = Prefixed(l_sSneak, l_sLine);
    } else if (l_bFurther != 0) {
        l_sLine = Prefixed(Text(3952), l_sLine);
    }
    if (const uint32_t l_nModeRef = AttackModeStrRef(l_nMode, false)) {
        l_sLine = Prefixed(Text(l_nModeRef), l_sLine);
    }
    if (l_bAttackType != 0) {
        l_sLine = Prefixed(Text(6626), l_sLine);
    }
    if (l_bRanged != 0) {
        l_sLine = Prefixed(Text(1559), l_sLine);
    }
    ChatLine(m_pApp, ColorRun(Orange(), l_sLine));
    // This must run whether or not floating text is on, since it reads the rest of the message.
    // When it fails, the chat line is already out but nothing floats.
    if (HandleClientSideDebugText() == 0) {
        return 0;
    }
    CQDCCreature* l_pAttacker = m_pApp->GetClientCreature(l_oidAttacker);
    if (FloatingTextOn(m_pApp) && l_pAttacker != nullptr) {
        // Only one of these two floats, with the sneak text taking precedence, whereas the chat
        // line names both.
        if (l_bSneak != 0) {
            FloatWhite(l_pAttacker, Starred(Text(53237)));
        } else if (l_bFurther != 0) {
            FloatWhite(l_pAttacker, Starred(Text(3952)));
        }
        if (l_bCoupDeGrace != 0) {
            FloatWhite(l_pAttacker, Starred(Text(61630)));
        }
        if (l_bAttackType != 0) {
            FloatWhite(l_pAttacker, Starred(Text(67595)));
        }
        if (l_nResult == 3) {
            FloatWhite(l_pAttacker, Starred(Text(67510)));
        } else if (l_nResult == 10) {
            FloatWhite(l_pAttacker, Starred(Text(1770)));
        }
    }
    return 1;
}

// A variant of the plain attack roll with its own layout: a 16-bit attack type stands between
// result and mode, and the bits for the further, attack-type and coup de grace prefixes are
// absent. The threat and concealment fields follow the same conditions as there.
int CQDCMessage::HandleClientSideSpecialAttackRoll()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidAttacker = ReadObjectId();
    const uint32_t l_oidTarget = ReadObjectId();
    const int8_t l_nModifier = ReadChar(8);
    const uint8_t l_nRoll = ReadByte(5);
    const uint8_t l_nResult = ReadByte(4);
    const uint16_t l_nAttackType = ReadWord(16);
    const uint8_t l_nMode = ReadByte(4);
    const int l_bRanged = ReadBool();
    const int l_bSneak = ReadBool();
    const int l_bThreat = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    const uint8_t l_nThreatRoll = l_bThreat != 0 ? ReadByte(5) : 0;
    const uint8_t l_nConcealment = (l_nResult == 8 || l_nResult == 9) ? ReadByte(7) : 0;
    if (IsReadOverflow()) {
        return 0;
    }

    CTavString l_sAttack;
    // Zero means no name, three high values have fixed texts, and the rest are looked up as feat
    // ids. An id without a feat leaves the name empty and the line is still shown.
    switch (l_nAttackType) {
    case 0:
        break;
    case 65001:
        l_sAttack = Text(517);
        break;
    case 65000:
        l_sAttack = Text(518);
        break;
    case 65003:
        l_sAttack = Text(5606);
        break;
    default:
        if (const CQDFeat* l_pFeat = FindFeat(l_nAttackType)) {
            l_sAttack = Text(static_cast<uint32_t>(l_pFeat->m_nNameStrref));
        }
        break;
    }
    // Result and threat text come first here too, because both write slot 0.
    const CTavString l_sResult = AttackResultText(l_nResult, l_nConcealment, true);
    const CTavString l_sThreat = l_bThreat != 0 ? ThreatText(l_nThreatRoll, l_nModifier) : CTavString();
    Token(0, ColoredName(m_pApp, l_oidAttacker));
    Token(1, l_sAttack);
    Token(2, PlainName(m_pApp, l_oidTarget));
    Token(3, l_sResult);
    Token(4, static_cast<int32_t>(l_nRoll));
    Token(5, SignText(l_nModifier));
    Token(6, std::abs(static_cast<int32_t>(l_nModifier)));
    Token(7, l_nRoll + l_nModifier);
    Token(8, l_sThreat);
    CTavString l_sLine = TokenText(10471);
    if (l_bSneak != 0) {
        l_sLine = Prefixed(Text(5225), l_sLine);
    }
    if (const uint32_t l_nModeRef = AttackModeStrRef(l_nMode, true)) {
        l_sLine = Prefixed(Text(l_nModeRef), l_sLine);
    }
    if (l_bRanged != 0) {
        l_sLine = Prefixed(Text(1559), l_sLine);
    }
    ChatLine(m_pApp, ColorRun(Orange(), l_sLine));
    if (HandleClientSideDebugText() == 0) {
        return 0;
    }
    CQDCCreature* l_pAttacker = m_pApp->GetClientCreature(l_oidAttacker);
    // Attack types 867 and 868 appear in the chat but do not float. For the others the floating
    // text has the form "attack: *result*".
    if (FloatingTextOn(m_pApp) && l_pAttacker != nullptr && l_nAttackType != 867 && l_nAttackType != 868) {
        FloatWhite(l_pAttacker, Pair(l_sAttack, l_sResult));
    }
    return 1;
}

// A roll of 1 fails when the flag is set, even with a total of 30 against 10; without the flag it
// is compared like other rolls. A roll of 20 succeeds whatever the total. Otherwise meeting the
// difficulty is enough: 10 + 5 against 15 succeeds, 14 against 15 fails.
int CQDCMessage::IsSavingThrowFailure(uint8_t a_nRoll, int32_t a_nTotal, uint8_t a_nDifficulty, int a_bAutoFail)
{
    if (a_nRoll == 1 && a_bAutoFail != 0) {
        return 1;
    }
    return a_nTotal < a_nDifficulty && a_nRoll != 20 ? 1 : 0;
}

int CQDCMessage::HandleClientSideSavingThrow()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidObject = ReadObjectId();
    const uint8_t l_nDifficulty = ReadByte(7);
    const int8_t l_nModifier = ReadChar(8);
    const uint8_t l_nRoll = ReadByte(5);
    // The auto-fail bit is on the wire only when the roll is 1. Reading it for another roll would
    // shift the fields after it by one bit.
    const int l_bAutoFail = l_nRoll == 1 ? ReadBool() : 0;
    const uint8_t l_nSave = ReadByte(8);
    const uint8_t l_nVersus = ReadByte(8);
    const int l_bFeat = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    const uint16_t l_nFeat = l_bFeat != 0 ? ReadWord(16) : 0;
    if (IsReadOverflow()) {
        return 0;
    }

    const int32_t l_nTotal = l_nRoll + l_nModifier;
    // The server sends no outcome; it is worked out here from the roll, total, difficulty and
    // flag.
    const CTavString l_sOutcome =
        Text(IsSavingThrowFailure(l_nRoll, l_nTotal, l_nDifficulty, l_bAutoFail) != 0 ? 5353 : 5352);
    // Entry 0 is a filler, so that the save number can be used as the index directly. Numbers
    // outside 1 to 3 give an empty text.
    static constexpr uint32_t s_saves[] = {0, 520, 519, 745};
    const CTavString l_sSave = l_nSave >= 1 && l_nSave <= 3 ? Text(s_saves[l_nSave]) : CTavString();
    CTavString l_sVersus;
    // Zero means there is nothing to name, and the slot stays empty. The table covers 1 to 20,
    // with entry 0 as filler; a larger value adds the lead-in text 7603 and no name after it.
    if (l_nVersus != 0) {
        static constexpr uint32_t s_versus[] = {0,    8107, 879,  1006, 804,  2202, 1027, 1028, 8114, 5159, 5158,
                                                4722, 1029, 5155, 5563, 2295, 265,  266,  4943, 4944, 5161};
        l_sVersus = CTavString(" ") + Text(7603) + CTavString(" ");
        if (l_nVersus <= 20) {
            l_sVersus = l_sVersus + Text(s_versus[l_nVersus]);
        }
    }
    CTavString l_sFeat;
    if (l_bFeat != 0) {
        // The separator belongs to the slot's value, so a throw without a feat shows no stray
        // colon.
        l_sFeat = CTavString(" : ");
        if (const CQDFeat* l_pFeat = FindFeat(l_nFeat)) {
            l_sFeat = l_sFeat + Text(static_cast<uint32_t>(l_pFeat->m_nNameStrref));
        }
    }
    Token(0, ColoredName(m_pApp, l_oidObject));
    Token(1, l_sFeat);
    Token(2, l_sSave);
    Token(3, l_sVersus);
    Token(4, l_sOutcome);
    Token(5, static_cast<int32_t>(l_nRoll));
    Token(6, SignText(l_nModifier));
    Token(7, std::abs(static_cast<int32_t>(l_nModifier)));
    Token(8, l_nTotal);
    Token(9, static_cast<int32_t>(l_nDifficulty));
    const CTavString l_sLine = ColorRun(ColorToken(102, 204, 255), TokenText(10473));

    // Saving throws are shown only to a player who has a creature, about an object with a name, and
    // not while the player's statistics ask to hide them.
    const CQDCCreature* l_pPlayer = m_pApp->GetClientCreature(m_pApp->GetPlayerCreatureId());
    // The name is asked for directly, because ColoredName puts a fallback text in place of an
    // empty name. The player pointer is tested before its statistics are read. A throw that is not
    // shown still counts as handled.
    if (!m_pApp->GetObjectName(l_oidObject).IsEmpty() && l_pPlayer != nullptr &&
        l_pPlayer->m_pStats->m_bHideSavingThrows == 0) {
        ChatLine(m_pApp, l_sLine);
    }
    return 1;
}

int CQDCMessage::HandleClientSideSkillCheck()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidObject = ReadObjectId();
    // The skill arrives as the string reference of its name, not as an index, which is why the
    // sound choice further down compares string references.
    const uint32_t l_nSkillRef = ReadDword(32);
    const uint8_t l_nRoll = ReadByte(5);
    const int8_t l_nModifier = ReadChar(8);
    const uint8_t l_nDifficulty = ReadByte(7);
    const int l_bPrefix = ReadBool();
    const uint8_t l_nResult = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }

    const CTavString l_sSkill = Text(l_nSkillRef);
    static constexpr uint32_t s_results[] = {5353, 5352, 8100, 8101, 53306, 40091};
    // The table has six entries, for results 0 to 5; a higher result shows as an empty text.
    const CTavString l_sResult = l_nResult <= 5 ? Text(s_results[l_nResult]) : CTavString();
    const CTavString l_sName = ColoredName(m_pApp, l_oidObject);
    CTavString l_sLine;
    // Result 5 leaves out the numbers: the line is just "name : skill : *result*", and the prefix
    // bit has no effect on it.
    if (l_nResult == 5) {
        l_sLine.Format("%s : %s : *%s*", l_sName.CStr(), l_sSkill.CStr(), l_sResult.CStr());
    } else {
        Token(0, l_sName);
        Token(1, l_sSkill);
        Token(2, l_sResult);
        Token(3, static_cast<int32_t>(l_nRoll));
        Token(4, SignText(l_nModifier));
        Token(5, std::abs(static_cast<int32_t>(l_nModifier)));
        Token(6, l_nRoll + l_nModifier);
        Token(7, static_cast<int32_t>(l_nDifficulty));
        l_sLine = TokenText(10484);
        if (l_bPrefix != 0) {
            l_sLine = Prefixed(Text(10485), l_sLine);
        }
    }
    ChatLine(m_pApp, ColorRun(ColorToken(1, 102, 255), l_sLine));
    if (FloatingTextOn(m_pApp)) {
        if (CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidObject)) {
            FloatWhite(l_pCreature, Pair(l_sSkill, l_sResult));
        }
    }

    // Results 1 and 4 count as success for the sounds.
    const bool l_bSuccess = l_nResult == 1 || l_nResult == 4;
    const char* l_pSound = nullptr;
    // This skill has a sound for failure as well as success, though results 5 and above stay
    // silent. The other skills below make a sound on success only.
    if (l_nSkillRef == 278) {
        if (l_bSuccess) {
            l_pSound = "gui_picklockopen";
        } else if (l_nResult == 0 || l_nResult == 2 || l_nResult == 3) {
            l_pSound = "gui_picklockfail";
        }
    } else if (l_nSkillRef == 285 && l_bSuccess) {
        l_pSound = "gui_traparm";
    } else if ((l_nSkillRef == 271 || l_nSkillRef == 1473) && l_bSuccess) {
        l_pSound = "gui_trapdisarm";
    }
    if (l_pSound != nullptr) {
        PlayGuiSound(CResRef(l_pSound), 0);
    }
    return 1;
}

// Shows a roll between two objects through the same template as the special attack roll, so its
// slots have to be laid out the same way. The detail value is on the wire only when its own bit is
// set.
int CQDCMessage::HandleClientSideSecondObjectRoll()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidFirst = ReadObjectId();
    const uint32_t l_oidSecond = ReadObjectId();
    const int8_t l_nModifier = ReadChar(8);
    const uint8_t l_nRoll = ReadByte(5);
    const uint8_t l_nResult = ReadByte(4);
    const int l_bFlag = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    const int l_bDetail = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    const uint8_t l_nDetail = l_bDetail != 0 ? ReadByte(7) : 0;
    if (IsReadOverflow()) {
        return 0;
    }

    CTavString l_sResult;
    // Uses the attack-roll texts for results 1, 3, 4, 8 and 9 and leaves the others empty. Results
    // 8 and 9 write slot 0, so this stands before the name is stored there.
    switch (l_nResult) {
    case 1:
        l_sResult = Text(511);
        break;
    case 3:
        l_sResult = Text(5224);
        break;
    case 4:
        l_sResult = Text(514);
        break;
    case 8:
    case 9:
        Token(0, static_cast<int32_t>(l_nDetail));
        l_sResult = TokenText(l_nResult == 8 ? 62337 : 62336);
        break;
    default:
        break;
    }
    Token(0, ColoredName(m_pApp, l_oidFirst));
    Token(1, Text(l_bFlag != 0 ? 53038 : 53040));
    Token(2, PlainName(m_pApp, l_oidSecond));
    Token(3, l_sResult);
    Token(4, static_cast<int32_t>(l_nRoll));
    Token(5, SignText(l_nModifier));
    Token(6, std::abs(static_cast<int32_t>(l_nModifier)));
    Token(7, l_nRoll + l_nModifier);
    // The special attack roll keeps its threat text in slot 8 of this template. Slots hold their
    // value between messages, so without this an earlier threat text could appear in this line.
    Token(8, CTavString());
    ChatLine(m_pApp, ColorRun(Violet(), TokenText(10471)));
    return 1;
}

int CQDCMessage::HandleClientSideSpellCast()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidObject = ReadObjectId();
    const uint32_t l_nSpell = ReadDword(32);
    const int l_bA = ReadBool();
    const int l_bB = ReadBool();
    const int l_bC = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    CTavString l_sSent;
    int32_t l_nBaseItem = -1;
    // The extra fields exist only when the third bit is set. The first bit then chooses between a
    // sent name, which has a further bit for its form, and a single base item byte. All of it is
    // read before the spell lookup, so an unknown spell does not cut the reading short.
    if (l_bC != 0) {
        if (l_bA != 0) {
            if (ReadBool() != 0) {
                CResRef l_cSound;
                ReadStrRefOrString(l_sSent, l_cSound);
            } else {
                l_sSent = ReadString(32);
            }
        } else {
            l_nBaseItem = ReadByte(8);
        }
        if (IsReadOverflow()) {
            return 0;
        }
    }

    const CQDSpell* l_pSpell = nullptr;
    // The id is sent unsigned but looked up signed, so values above 0x7FFFFFFF are refused before
    // the cast would make them negative.
    if (g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr && l_nSpell <= 0x7FFFFFFF) {
        l_pSpell = g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(l_nSpell));
    }
    // An unknown spell yields an empty chat line and still counts as handled.
    if (l_pSpell == nullptr) {
        ChatLine(m_pApp, CTavString());
        return 1;
    }
    CTavString l_sLine;
    // A spell with its own message replaces the whole sentence, and only the name is filled in, in
    // slot 0.
    if (l_pSpell->m_nAltMessage != 0) {
        Token(0, ColoredName(m_pApp, l_oidObject));
        l_sLine = TokenText(static_cast<uint32_t>(l_pSpell->m_nAltMessage));
    } else {
        // The third bit takes precedence over the second in choosing this text.
        const CTavString l_sFirst = Text(l_bC != 0 ? 63264 : (l_bB != 0 ? 8127 : 1501));
        CTavString l_sSecond;
        if (l_bA != 0) {
            l_sSecond = l_bC != 0 ? l_sSent : l_pSpell->GetNameText();
        } else if (l_bC != 0) {
            // The item name passes through slot 0 to build the second text, so this must be
            // finished before the object's name goes into that slot below.
            Token(0, BaseItemName(l_nBaseItem));
            l_sSecond = TokenText(63265);
        } else {
            l_sSecond = Text(1502);
        }
        Token(0, ColoredName(m_pApp, l_oidObject));
        Token(1, l_sFirst);
        Token(2, l_sSecond);
        l_sLine = TokenText(10482);
    }
    ChatLine(m_pApp, ColorRun(Violet(), l_sLine));
    return 1;
}

int CQDCMessage::HandleClientSideTwoObjectText()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidFirst = ReadObjectId();
    const uint32_t l_oidSecond = ReadObjectId();
    const uint32_t l_nFirstRef = ReadDword(32);
    const uint32_t l_nSecondRef = ReadDword(32);
    const int l_bTexts = ReadBool();
    if (IsReadOverflow()) {
        return 0;
    }
    Token(0, PlainName(m_pApp, l_oidFirst));
    // Both references are always on the wire. The bit only decides whether they are shown or both
    // replaced by text 1502.
    Token(1, Text(l_bTexts != 0 ? l_nFirstRef : 1502));
    Token(2, ColoredName(m_pApp, l_oidSecond));
    Token(3, Text(l_bTexts != 0 ? l_nSecondRef : 1502));
    ChatLine(m_pApp, ColorRun(Violet(), TokenText(10483)));
    if (FloatingTextOn(m_pApp)) {
        // Each object is looked up separately, so one can get its floating text even if the client
        // does not hold the other.
        if (CQDCObject* l_pSecond = FindClientObject(m_pApp, l_oidSecond)) {
            FloatWhite(l_pSecond, Starred(Text(53239)));
        }
        if (CQDCObject* l_pFirst = FindClientObject(m_pApp, l_oidFirst)) {
            FloatWhite(l_pFirst, Starred(Text(53238)));
        }
    }
    return 1;
}

int CQDCMessage::HandleClientSideSpellList()
{
    using namespace qdcmessage_clientside;
    const uint32_t l_oidObject = ReadObjectId();
    const uint8_t l_nCount = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    CTavString l_sSpells;
    for (uint8_t i = 0; i < l_nCount; ++i) {
        // Ids are 11 bits wide, so they lie between 0 and 2047. A list cut short anywhere drops
        // the whole message, because the line is printed only after the loop.
        const uint16_t l_nSpell = ReadWord(11);
        if (IsReadOverflow()) {
            return 0;
        }
        // A spell the table does not hold adds an empty name, so the list keeps its entry count.
        if (i != 0) {
            l_sSpells = l_sSpells + CTavString(", ");
        }
        l_sSpells = l_sSpells + SpellName(l_nSpell);
    }
    // Tested separately because ColoredName would supply its fallback text; an unnamed object
    // leaves the middle part of the line blank.
    const bool l_bNamed = !m_pApp->GetObjectName(l_oidObject).IsEmpty();
    Token(0, ColoredName(m_pApp, l_oidObject));
    // The line has the form "title : name : spell, spell". The list is coloured by hand, with the
    // opening token before it and the closing tag after it, while the title is wrapped by
    // ColorRun.
    CTavString l_sLine = ColorRun(Violet(), TokenText(791)) + CTavString(" : ") +
                         (l_bNamed ? ColoredName(m_pApp, l_oidObject) : CTavString()) + CTavString(" : ") + Violet() +
                         l_sSpells + CTavString("</c>");
    ChatLine(m_pApp, l_sLine);
    return 1;
}

int CQDCMessage::HandleClientSideFeedback()
{
    using namespace qdcmessage_clientside;
    const uint16_t l_nId = ReadWord(16);
    if (IsReadOverflow()) {
        return 0;
    }
    // The wire layout of each id's parameters: which lists its fields fill, in wire order.
    enum EField : uint8_t { kEnd, kInt0, kInt1, kInt2, kInt3, kObj0, kStr0, kStr1, kStr2, kItemName };
    // Stays null for an id that carries no parameters.
    const EField* l_pFields = nullptr;
    CTavString l_sColor;
    static constexpr EField s_int[] = {kInt0, kEnd};
    static constexpr EField s_intInt[] = {kInt0, kInt1, kEnd};
    static constexpr EField s_objInt[] = {kObj0, kInt0, kEnd};
    static constexpr EField s_objIntInt[] = {kObj0, kInt0, kInt1, kEnd};
    static constexpr EField s_objStr[] = {kObj0, kStr0, kEnd};
    static constexpr EField s_str[] = {kStr0, kEnd};
    static constexpr EField s_item[] = {kItemName, kEnd};
    static constexpr EField s_objItem[] = {kObj0, kItemName, kEnd};
    static constexpr EField s_debug[] = {kObj0, kStr0, kStr1, kInt0, kEnd};
    // These messages fill string slot 1 and leave slot 0 unset; the longer layout below adds
    // string 2 and two more integers in the same manner.
    static constexpr EField s_overflow[] = {kObj0, kStr1, kInt0, kInt1, kEnd};
    static constexpr EField s_aiOverflow[] = {kObj0, kStr1, kInt0, kInt1, kStr2, kInt2, kInt3, kEnd};
    static constexpr EField s_obj[] = {kObj0, kEnd};
    // Picks the layout and, for some ids, a colour; for the others the colour stays empty. An id's
    // layout must match what the server writes, since a wrong one makes the fields be read from
    // the wrong bits. A new id with parameters needs an entry here.
    switch (l_nId) {
    case 1:
    case 24:
    case 49:
    case 110:
    case 112:
    case 115:
    case 116:
    case 148:
    case 149:
    case 182:
    case 183:
    case 222:
    case 242:
        l_pFields = s_int;
        break;
    case 71:
    case 108:
    case 109:
    case 113:
    case 114:
        l_pFields = s_intInt;
        break;
    case 5:
    case 93:
    case 151:
        l_pFields = s_objInt;
        break;
    case 63:
    case 64:
        l_pFields = s_objInt;
        l_sColor = Orange();
        break;
    case 68:
    case 69:
        l_pFields = s_objInt;
        l_sColor = Violet();
        break;
    case 62:
    case 66:
    case 67:
        l_pFields = s_objIntInt;
        l_sColor = Orange();
        break;
    case 70:
        l_pFields = s_objIntInt;
        l_sColor = Violet();
        break;
    case 111:
        l_pFields = s_objIntInt;
        break;
    case 94:
        l_pFields = s_objStr;
        break;
    case 204:
        l_pFields = s_str;
        break;
    case 50:
    case 51:
        l_pFields = s_item;
        break;
    case 4:
    case 47:
        l_pFields = s_objItem;
        break;
    case 160:
        l_pFields = s_debug;
        break;
    case 161:
    case 162:
    case 164:
    case 165:
        l_pFields = s_overflow;
        break;
    case 163:
        l_pFields = s_aiOverflow;
        break;
    case 13:
    case 31:
    case 32:
    case 46:
    case 48:
    case 202:
    case 203:
    case 234:
    case 235:
    case 241:
    case 254:
    case 257:
        l_pFields = s_obj;
        break;
    default:
        // Runs of ids that carry a single object, in addition to those listed above.
        if ((l_nId >= 34 && l_nId <= 44) || (l_nId >= 125 && l_nId <= 146) || (l_nId >= 154 && l_nId <= 159)) {
            l_pFields = s_obj;
        }
        break;
    }

    // Nothing further is read for these ids; the message is passed on with a null record and no
    // colour.
    if (l_pFields == nullptr) {
        m_pApp->AddFeedbackMessage(l_nId, nullptr, CTavString());
        return 1;
    }
    // On overflow the record is deleted here. Once it has been passed to AddFeedbackMessage, this
    // method no longer touches it.
    auto* l_pRecord = new CQDFeedbackMessage;
    for (const EField* l_pField = l_pFields; *l_pField != kEnd; ++l_pField) {
        switch (*l_pField) {
        case kInt0:
        case kInt1:
        case kInt2:
        case kInt3:
            // The slot number is the distance from the first enumerator of its kind, so kInt2
            // gives slot 2. This needs the integer enumerators, and likewise the string ones, to
            // stay consecutive.
            l_pRecord->SetInteger(*l_pField - kInt0, ReadInt(32));
            break;
        case kObj0:
            l_pRecord->SetObjectID(0, ReadObjectId());
            break;
        case kStr0:
        case kStr1:
        case kStr2:
            l_pRecord->SetString(*l_pField - kStr0, ReadString(32));
            break;
        case kItemName:
            // The item name always goes into string slot 0, the same slot that kStr0 fills.
            l_pRecord->SetString(0, ReadItemName());
            break;
        case kEnd:
            break;
        }
        // Checked after each field, so a message cut short stops at once and no half-filled record
        // is passed on.
        if (IsReadOverflow()) {
            delete l_pRecord;
            return 0;
        }
    }
    m_pApp->AddFeedbackMessage(l_nId, l_pRecord, l_sColor);
    return 1;
}

// The first bit says whether a name was sent. If so, a second bit tells a string reference or
// string from a plain string; if not, a byte gives the base item whose name is used. An empty
// result does not reveal an overflow, so the caller checks for it.
CTavString CQDCMessage::ReadItemName()
{
    using namespace qdcmessage_clientside;
    CTavString l_sName;
    if (ReadBool() != 0) {
        if (ReadBool() != 0) {
            // Needed only as an argument; the sound that comes with the string is not used.
            CResRef l_cSound;
            ReadStrRefOrString(l_sName, l_cSound);
        } else {
            l_sName = ReadString(32);
        }
    } else {
        const uint8_t l_nBaseItem = ReadByte(8);
        // After a failed read the byte means nothing, so no item is looked up with it and the name
        // stays empty.
        if (!IsReadOverflow()) {
            l_sName = BaseItemName(l_nBaseItem);
        }
    }
    return l_sName;
}
