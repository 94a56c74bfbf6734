// The feedback table of the client: every feedback id's talk-table text, the custom tokens it fills
// from the message's parameters, its colours and its sounds.
#include <cstdlib>
#include <memory>

#include "client/colortoken.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdcobject.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/guisound.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace qdclientfeedback {

constexpr uint32_t kChatKindCombat = 0x80;
constexpr uint32_t kNoNameStrRef = 8349;
// Sizes the row table and bounds the id in BuildFeedbackText. A new higher id needs this raised
// first, or filling the table would write past its end.
constexpr uint16_t kLastFeedbackId = 260;
// The priority group of the sound a lock makes.
constexpr uint8_t kLockedSoundGroup = 20;
// The one module whose AI-overflow reports stay out of the chat unless the player asks for them.
constexpr const char* kQuietOverflowModule = "Quarrydeep Vigil - Marrowdeep";

// How a row of the table builds its text.
enum EFeedbackForm : uint8_t {
    // Zero, and the default of a row, so an id that no list below names yields an empty text and
    // no chat line.
    kNone = 0,
    // Fetched through PlainText, which leaves any token in the text as it is written.
    kPlain,
    // Fetched through ParsedText. The row puts no token itself, unlike kParsedName0, which first
    // puts the name of object 0 into token 0.
    kParsed,
    kParsedName0,
    // This form and the next one are plain texts that also play an interface sound, even when the
    // text turns out empty.
    kPlainCannotEquip,
    kPlainFailSpell,
    // Shown only as floating text over the creature of object 0.
    kFloatOnly,
    // The chat line's text and a floating text over the player's creature.
    kPlainFloatPlayer,
    // Rows with their own rule in BuildFeedbackText.
    kSpecial,
};

// The second reference is read for kPlainFloatPlayer alone; the other forms leave it 0.
struct CFeedbackRow {
    EFeedbackForm m_eForm = kNone;
    uint32_t m_nStrRef = 0;
    uint32_t m_nFloatStrRef = 0;
};

// A row carries no form of its own: the list it stands in decides that, so moving a row to another
// list changes how its text is built and what else happens.
struct CFeedbackRowSpec {
    uint16_t m_nId;
    uint32_t m_nStrRef;
};

constexpr CFeedbackRowSpec kPlainRows[] = {
    {0, 8288},    {2, 7939},    {3, 7942},    {6, 7940},    {7, 7941},    {14, 7943},   {15, 7944},   {16, 7945},
    {17, 7951},   {18, 7952},   {19, 7953},   {20, 7957},   {21, 7954},   {22, 7956},   {23, 7955},   {26, 7948},
    {27, 7949},   {28, 7950},   {29, 7946},   {30, 7947},   {33, 6466},   {45, 10427},  {52, 10489},  {53, 10490},
    {54, 10492},  {55, 10688},  {56, 10689},  {57, 10690},  {58, 10712},  {59, 6625},   {60, 10719},  {61, 52946},
    {65, 52968},  {73, 53240},  {74, 53292},  {75, 53293},  {77, 57988},  {97, 58327},  {99, 61616},  {100, 61615},
    {101, 61614}, {102, 61617}, {103, 61618}, {106, 61899}, {107, 61904}, {118, 61941}, {121, 62075}, {122, 62076},
    {123, 62079}, {124, 62335}, {147, 62488}, {150, 62503}, {152, 63229}, {153, 63249}, {186, 66234}, {187, 66245},
    {188, 66246}, {189, 66247}, {190, 66248}, {191, 66249}, {192, 66250}, {195, 66728}, {196, 66735}, {197, 66736},
    {198, 66780}, {199, 66797}, {200, 66849}, {210, 67639}, {211, 67640}, {213, 68480}, {223, 68626}, {233, 1768},
    {239, 3777},  {240, 12332}, {243, 3951},  {244, 83308}, {245, 83600}, {246, 83601}, {248, 84381}, {249, 84382},
    {250, 84546}, {251, 84545}, {259, 110664},
};

constexpr CFeedbackRowSpec kParsedRows[] = {
    {170, 63820}, {171, 63821}, {173, 63823}, {174, 63824}, {175, 63825}, {176, 63826},
    {177, 63827}, {178, 63828}, {179, 63829}, {180, 63830}, {181, 63831}, {201, 66858},
    {205, 66770}, {206, 66773}, {214, 68512}, {215, 10397}, {216, 10393}, {217, 10394},
    {225, 68664}, {226, 68665}, {236, 3734},  {255, 85583}, {256, 100928}, {258, 85584},
};

// Ids 125 to 146 have this form too, but the table's constructor adds them in a loop.
constexpr CFeedbackRowSpec kParsedName0Rows[] = {
    {31, 6455},   {32, 6467},   {34, 6456},   {35, 6457},   {36, 6462},   {37, 6460},   {38, 6454},
    {39, 6458},   {40, 6464},   {41, 6469},   {42, 6465},   {44, 6453},   {46, 10423},  {48, 10425},
    {154, 68518}, {155, 63251}, {156, 61908}, {157, 63253}, {158, 63254}, {159, 61909}, {202, 66891},
    {203, 7992},  {254, 85574}, {257, 86683},
};

constexpr CFeedbackRowSpec kCannotEquipRows[] = {
    {76, 57923}, {98, 58381}, {119, 62068}, {120, 62072}, {207, 67636}, {208, 67637}, {209, 67638}, {260, 110724},
};

constexpr CFeedbackRowSpec kFailSpellRows[] = {
    {78, 53309}, {79, 68611}, {80, 68612}, {81, 68613}, {219, 68614}, {220, 53310}, {221, 53308}, {224, 68661},
};

// These references appear over a creature and never in the chat, so with floating texts off the
// ids show nothing.
constexpr CFeedbackRowSpec kFloatOnlyRows[] = {
    {83, 58275},  {84, 58276},  {85, 58277},  {86, 58278},  {87, 58279},  {88, 58280},  {89, 58281},  {90, 58282},
    {91, 58283},  {92, 58284},  {166, 63809}, {167, 63810}, {168, 63811}, {169, 63812}, {227, 1758},  {228, 1759},
    {229, 1760},  {230, 1761},  {231, 1766},  {232, 1767},  {237, 3873},  {238, 3876},  {252, 84556}, {253, 84555},
};

struct CFeedbackFloatSpec {
    uint16_t m_nId;
    uint32_t m_nStrRef;
    uint32_t m_nFloatStrRef;
};

// Id 11 puts text 8302 in the chat and floats 53242; id 193 uses 66718 for both.
constexpr CFeedbackFloatSpec kFloatPlayerRows[] = {
    {11, 8302, 53242},  {25, 8124, 53243},  {96, 58297, 58298}, {193, 66718, 66718},
    {194, 66719, 66719}, {218, 68667, 68667}, {247, 10690, 10690},
};

// The ids whose rows follow their own rules.
constexpr uint16_t kSpecialIds[] = {
    1,   4,   5,   8,   9,   10,  12,  13,  24,  43,  47,  49,  50,  51,  62,  63,  64,  66,  67,  68,  69,  70,
    71,  72,  82,  93,  94,  104, 105, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 148, 149, 151, 160, 161,
    162, 163, 164, 165, 172, 182, 183, 184, 185, 204, 212, 222, 234, 235, 241, 242,
};

// One row for each id from 0 to 260, so the id itself is the index and no search is needed. An id
// given in two lists would keep the row filled in last.
struct CFeedbackTable {
    CFeedbackRow m_aRows[kLastFeedbackId + 1];

    CFeedbackTable()
    {
        auto l_fill = [this](const CFeedbackRowSpec* a_pSpecs, size_t a_nCount, EFeedbackForm a_eForm) {
            for (size_t i = 0; i < a_nCount; ++i) {
                m_aRows[a_pSpecs[i].m_nId] = CFeedbackRow{a_eForm, a_pSpecs[i].m_nStrRef, 0};
            }
        };
        l_fill(kPlainRows, std::size(kPlainRows), kPlain);
        l_fill(kParsedRows, std::size(kParsedRows), kParsed);
        l_fill(kParsedName0Rows, std::size(kParsedName0Rows), kParsedName0);
        for (uint16_t k = 0; k <= 21; ++k) {
            // The references run in step with the ids: 125 takes 62453 and 146, the last, takes
            // 62474.
            m_aRows[125 + k] = CFeedbackRow{kParsedName0, 62453u + k, 0};
        }
        l_fill(kCannotEquipRows, std::size(kCannotEquipRows), kPlainCannotEquip);
        l_fill(kFailSpellRows, std::size(kFailSpellRows), kPlainFailSpell);
        l_fill(kFloatOnlyRows, std::size(kFloatOnlyRows), kFloatOnly);
        for (const CFeedbackFloatSpec& r_spec : kFloatPlayerRows) {
            m_aRows[r_spec.m_nId] = CFeedbackRow{kPlainFloatPlayer, r_spec.m_nStrRef, r_spec.m_nFloatStrRef};
        }
        // The references of these ids stand in the second switch of BuildFeedbackText. An id needs
        // both its entry here and its case there: without the entry the case is not reached,
        // without the case the text is empty.
        for (uint16_t l_nId : kSpecialIds) {
            m_aRows[l_nId] = CFeedbackRow{kSpecial, 0, 0};
        }
    }
};

const CFeedbackTable& FeedbackTable()
{
    // Built on the first call and shared from then on; nothing changes it afterwards.
    static const CFeedbackTable s_table;
    return s_table;
}

// The masculine form with the tokens left in.
CTavString PlainText(uint32_t a_nStrRef)
{
    // A missing table or a failed fetch gives an empty text, which the callers pass on as it is.
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    // The gender is a field of the shared table, not an argument of Fetch, so it is set before
    // each fetch; it is still set to 0 when this returns.
    g_pTlkTable->m_nGender = 0;
    CTlkFetchResult l_result;
    if (g_pTlkTable->Fetch(a_nStrRef, l_result, 0) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

// The masculine form with the custom tokens replaced.
CTavString ParsedText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    g_pTlkTable->m_nGender = 0;
    CTlkFetchResult l_result;
    // The last argument is what differs from PlainText: 1 asks for the tokens to be replaced. The
    // caller must have put them before this call.
    if (g_pTlkTable->Fetch(a_nStrRef, l_result, 1) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

// Tokens live in the one global talk table and not in the message, so a caller puts its own just
// before the ParsedText that reads them.
void PutToken(int32_t a_nNumber, const CTavString& a_sValue)
{
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->PutCustomToken(a_nNumber, a_sValue);
    }
}

void PutToken(int32_t a_nNumber, int32_t a_nValue)
{
    PutToken(a_nNumber, CTavString(a_nValue));
}

// The parameters of one message; a missing record or entry reads as absent.
class CFeedbackParameters {
public:
    // The record is borrowed: it must outlive this object, which AddFeedbackMessage ensures by
    // holding it until the text is built. Null is allowed.
    explicit CFeedbackParameters(const CQDFeedbackMessage* a_pRecord) : m_pRecord(a_pRecord) {}

    // Only the upper end of the index is tested, so a_nIndex must not be negative;
    // BuildFeedbackText passes constants. An absent integer reads as 0 and cannot be told from a
    // sent 0.
    int32_t Integer(int32_t a_nIndex) const
    {
        return m_pRecord != nullptr && a_nIndex < m_pRecord->m_lstIntegers.num ? m_pRecord->m_lstIntegers.element[a_nIndex]
                                                                               : 0;
    }
    // An absent object reads as the invalid id and not as 0, so the lookups that follow get an id
    // set aside for no object.
    uint32_t Object(int32_t a_nIndex) const
    {
        return m_pRecord != nullptr && a_nIndex < m_pRecord->m_lstObjects.num ? m_pRecord->m_lstObjects.element[a_nIndex]
                                                                              : CQDClientAppInternal::kInvalidObjectId;
    }
    CTavString String(int32_t a_nIndex) const
    {
        return m_pRecord != nullptr && a_nIndex < m_pRecord->m_lstStrings.num ? m_pRecord->m_lstStrings.element[a_nIndex]
                                                                              : CTavString();
    }

private:
    const CQDFeedbackMessage* m_pRecord;
};

CTavString Starred(const CTavString& a_sText)
{
    CTavString l_sText;
    l_sText.Format("*%s*", a_sText.CStr());
    return l_sText;
}

// The object must not be null; each caller tests it first.
void FloatText(CQDCObject* a_pObject, const CTavString& a_sText)
{
    static const float s_afWhite[3] = {1.0f, 1.0f, 1.0f};
    a_pObject->AddFloatingText(a_sText, s_afWhite, CResRef(), 0);
}

// The class entry of one of the player's class slots; null for a slot without a class or a class
// the rules do not hold.
const CQDClass* PlayerClass(const CQDCCreatureStats& a_stats, int32_t a_nSlot)
{
    // The slot comes from a message parameter, so it is held against the sign, the number of
    // classes the creature has and the fixed size of the slot array.
    if (a_nSlot < 0 || a_nSlot >= a_stats.m_nNumClasses || a_nSlot >= CQDCCreatureStats::kClassSlots) {
        return nullptr;
    }
    const uint8_t l_nClass = a_stats.m_ClassInfo[a_nSlot].m_nClass;
    // The class number indexes the rules' array, so it must be below the count: with 8 classes, 7
    // is the last one accepted.
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || l_nClass >= g_pRules->m_nNumClasses) {
        return nullptr;
    }
    return &g_pRules->m_lstClasses[l_nClass];
}

// The text of two ability codes ('2' and 'd', 0 for none), as the character sheet names them.
CTavString CodePairText(int32_t a_nFirst, int32_t a_nSecond)
{
    // Turns a code into a column: 'd' is 0, '2' is 1, no code is 2 and anything else -1. The
    // switch below orders the rows the same way, so '2' followed by 0 reads s_refs[1][2], which is
    // 10506.
    auto l_index = [](int32_t a_nCode) { return a_nCode == 'd' ? 0 : (a_nCode == '2' ? 1 : (a_nCode == 0 ? 2 : -1)); };
    const int l_nSecond = l_index(a_nSecond);
    // Tested before the first code is looked at, so an unknown second code gives an empty text
    // whatever the first one is.
    if (l_nSecond < 0) {
        return CTavString();
    }
    static constexpr uint32_t s_refs[3][3] = {{10500, 10502, 10503}, {10504, 10505, 10506}, {10507, 10508, 10509}};
    switch (a_nFirst) {
    case 'd':
        return PlainText(s_refs[0][l_nSecond]);
    case '2':
        return PlainText(s_refs[1][l_nSecond]);
    case 0:
        return PlainText(s_refs[2][l_nSecond]);
    default:
        return CTavString();
    }
}

CTavString SpellNameText(int32_t a_nSpell)
{
    // The id comes from the server: only an id inside the spell table names a spell.
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return CTavString();
    }
    // An id without a spell leaves the name empty; the message is still built, with an empty token
    // in its place.
    const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(a_nSpell);
    return l_pSpell != nullptr ? l_pSpell->GetNameText() : CTavString();
}

// The alignment word of ids 108 and 111.
CTavString AlignmentWord(int32_t a_nValue)
{
    // Code 1 has no word here, although AlignmentPair gives it one; it falls to the empty text.
    switch (a_nValue) {
    case 2:
        return PlainText(268);
    case 3:
        return PlainText(267);
    case 4:
        return PlainText(265);
    case 5:
        return PlainText(266);
    default:
        return CTavString();
    }
}

// Token 0 of id 109: the two words of an alignment change, or the single word of the neutral one.
CTavString AlignmentPair(int32_t a_nFirst, int32_t a_nSecond)
{
    // Taken first, because the two switches below would otherwise give the word of reference 264
    // twice.
    if (a_nFirst == 1 && a_nSecond == 1) {
        return PlainText(116);
    }
    CTavString l_sFirst;
    // The first place knows codes 1, 2 and 3 and the second 1, 4 and 5. The pair 2 and 4 gives
    // text 268, a blank and text 265.
    switch (a_nFirst) {
    case 1:
        l_sFirst = PlainText(264);
        break;
    case 2:
        l_sFirst = PlainText(268);
        break;
    case 3:
        l_sFirst = PlainText(267);
        break;
    default:
        break;
    }
    CTavString l_sSecond;
    switch (a_nSecond) {
    case 1:
        l_sSecond = PlainText(264);
        break;
    case 4:
        l_sSecond = PlainText(265);
        break;
    case 5:
        l_sSecond = PlainText(266);
        break;
    default:
        break;
    }
    // A code outside the listed values leaves its word out; the blank stays between the two places.
    return l_sFirst + CTavString(" ") + l_sSecond;
}

// Token 2 of id 62: the first damage type of the set, coloured as the damage reports colour it.
CTavString DamageTypeText(int32_t a_nTypes)
{
    struct CDamageType {
        int32_t m_nMask;
        uint32_t m_nStrRef;
        uint8_t m_aColor[3];
    };
    // The order matters: the first row whose bit is set wins. A set of 48 holds 16 and 32 and is
    // reported with text 10458 alone.
    static constexpr CDamageType s_types[] = {
        {8, 5593, {204, 119, 255}},    {16, 10458, {1, 255, 1}},    {32, 10459, {153, 255, 255}},
        {64, 10460, {255, 255, 1}},    {128, 10461, {1, 102, 255}}, {256, 10462, {255, 1, 1}},
        {512, 10463, {153, 153, 153}}, {1024, 10464, {255, 255, 255}}, {2048, 10465, {255, 153, 1}},
    };
    // The three lowest bits share one uncoloured text and are tested before the table, so they win
    // over any other type in the set.
    if ((a_nTypes & 7) != 0) {
        return ParsedText(5594);
    }
    for (const CDamageType& r_type : s_types) {
        if ((a_nTypes & r_type.m_nMask) != 0) {
            // The text is parsed here, so token 0 must already hold the amount when this function
            // is called.
            return ColorRun(ColorToken(r_type.m_aColor[0], r_type.m_aColor[1], r_type.m_aColor[2]),
                           ParsedText(r_type.m_nStrRef));
        }
    }
    return CTavString();
}

// Whether the AI-overflow report stays in the debug log: only the one module, played outside the
// official campaign, without the player's key asking for the reports.
bool KeepOverflowReportQuiet(const CQDClientApp* a_pApp)
{
    // Tested before the module's name, so in official play the reports are shown for any module.
    if (g_pAppManager != nullptr && g_pAppManager->m_bOfficialModule != 0) {
        return false;
    }
    const CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr || l_pModule->GetName() != kQuietOverflowModule) {
        return false;
    }
    // From here on the module is the quiet one, and whatever keeps the option from being read
    // leaves it quiet.
    if (g_pTavBase == nullptr || g_pTavBase->m_pIni == nullptr) {
        return true;
    }
    CTavString l_sValue;
    if (!g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdvplayer.ini"), CTavString("Game Options"),
                                          CTavString("Enable AI Overflow Feedback"))) {
        return true;
    }
    // An entry of 0 means the same as no entry; another number lets the reports into the chat.
    return l_sValue.AsINT() == 0;
}

}  // namespace qdclientfeedback

// For messages without parameters or a colour of their own: integers then read as 0, strings as
// empty, objects as invalid, and the line takes the default colour.
void CQDClientAppInternal::AddFeedbackMessage(uint16_t a_nMessage)
{
    AddFeedbackMessage(a_nMessage, nullptr, CTavString());
}

// Notes the id, builds the text and hands it to the chat. It takes ownership of a_pParameters,
// which must come from new and must not be used by the caller afterwards; null is allowed.
void CQDClientAppInternal::AddFeedbackMessage(uint32_t a_nMessage, CQDFeedbackMessage* a_pParameters,
                                              const CTavString& a_sColor)
{
    using namespace qdclientfeedback;
    // Held from the first line so that the record is freed on the early return as well.
    const std::unique_ptr<CQDFeedbackMessage> l_pParameters(a_pParameters);
    // The id is the low 16 bits: 0x1000D is handled as message 13.
    const uint16_t l_nMessage = static_cast<uint16_t>(a_nMessage & 0xFFFF);
    // The oldest entry makes room first, so this method does not let the list grow beyond
    // kRecentFeedback. Ids are noted even when they give no text.
    if (m_aFeedbackShown.size() >= kRecentFeedback) {
        m_aFeedbackShown.erase(m_aFeedbackShown.begin());
    }
    m_aFeedbackShown.push_back(l_nMessage);

    // Built before the in-game interface is tested, because building also plays sounds and floats
    // texts; those happen even when there is no chat to write to.
    const CTavString l_sText = BuildFeedbackText(l_nMessage, l_pParameters.get());
    if (l_sText.IsEmpty() || m_pGuiInGame == nullptr) {
        return;
    }
    // The colour is wrapped around the whole line. Texts that already carry a run of their own,
    // such as ids 62 to 70, keep it inside this one.
    const CTavString l_sColor = a_sColor.IsEmpty() ? ColorToken(255, 255, 1) : a_sColor;
    m_pGuiInGame->AddChatMessage(ColorRun(l_sColor, l_sText), kChatKindCombat, 0, 0, CResRef());
}

// Returns 1 for a door or a placeable even if no sound was found, and 0 for any other object. A
// caller must therefore test r_cSound as well as the result.
int CQDClientAppInternal::GetLockedSound(uint32_t a_oidObject, CResRef& r_cSound, float& r_fHeight) const
{
    // Both results are reset first, so they hold defined values on each way out.
    r_cSound = CResRef();
    r_fHeight = 0.0f;
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = nullptr;
    int32_t l_nRow = 0;
    if (const CQDCDoor* l_pDoor = m_pApp->GetClientDoor(a_oidObject)) {
        // A generic door has no row of its own in the door table: its generic row speaks for it.
        const bool l_bGeneric = l_pDoor->m_nAppearance == 0;
        // Without the rules' tables this stays null, and the test further down then stops before
        // it touches l_pTables.
        l_pTable = l_pTables == nullptr ? nullptr
                   : l_bGeneric        ? l_pTables->m_pGenericDoors.get()
                                       : l_pTables->m_pDoorTypes.get();
        l_nRow = static_cast<int32_t>(l_bGeneric ? l_pDoor->m_nGenericType : l_pDoor->m_nAppearance);
        // Doors alone get a height; a placeable keeps the 0 set above.
        r_fHeight = 1.5f;
    } else if (const CQDCPlaceable* l_pPlaceable = m_pApp->GetClientPlaceable(a_oidObject)) {
        l_pTable = l_pTables != nullptr ? l_pTables->m_pPlaceables.get() : nullptr;
        l_nRow = l_pPlaceable->m_nAppearance;
    } else {
        return 0;
    }
    int32_t l_nSoundKind = 0;
    CTavString l_sSound;
    // Two steps lead to the sound: SoundAppType in the object's own table gives a row number, and
    // that row's Locked entry in the sound table names the resource. Doors and placeables share
    // that second table. A non-null l_pTable implies a non-null l_pTables.
    if (l_pTable != nullptr && l_pTable->GetINTEntry(l_nRow, CTavString("SoundAppType"), l_nSoundKind) != 0 &&
        l_pTables->m_pPlaceableobjsnds != nullptr &&
        l_pTables->m_pPlaceableobjsnds->GetCTavStringEntry(l_nSoundKind, CTavString("Locked"), l_sSound) != 0) {
        r_cSound = CResRef(l_sSound.CStr());
    }
    return 1;
}

// Most forms are finished by the first switch, from the row alone; special ids go on to the
// second. An empty result means no chat line. Calling this is not a mere lookup: it puts tokens,
// plays sounds, floats texts and, for id 43, closes a panel, so it should run once per message.
CTavString CQDClientAppInternal::BuildFeedbackText(uint16_t a_nMessage, const CQDFeedbackMessage* a_pParameters)
{
    using namespace qdclientfeedback;
    // Guards the array access below; the id is 16 bits wide, so values far above 260 can arrive.
    if (a_nMessage > kLastFeedbackId) {
        return CTavString();
    }
    const CFeedbackParameters l_params(a_pParameters);
    const CFeedbackRow& r_row = FeedbackTable().m_aRows[a_nMessage];
    // Null while the client has no such creature, so each case that uses it tests it first.
    CQDCCreature* l_pPlayer = m_pApp->GetClientCreature(m_nPlayerCreatureId);
    const bool l_bFloating = m_pOptions != nullptr && m_pOptions->m_bFloatingTextFeedback == 1;
    auto l_name = [this](uint32_t a_nId) {
        CTavString l_sName = m_pApp->GetObjectName(a_nId);
        if (l_sName.IsEmpty()) {
            l_sName = PlainText(kNoNameStrRef);
        }
        return l_sName;
    };
    // "*text*" over the player's own creature, when floating texts are on; whether it was shown.
    auto l_floatOverPlayer = [&](uint32_t a_nStrRef) {
        // The result tells the caller whether l_pPlayer was there, which id 117 relies on.
        if (!l_bFloating || l_pPlayer == nullptr) {
            return false;
        }
        FloatText(l_pPlayer, Starred(PlainText(a_nStrRef)));
        return true;
    };

    switch (r_row.m_eForm) {
    case kNone:
        return CTavString();
    case kPlain:
        return PlainText(r_row.m_nStrRef);
    case kPlainFloatPlayer: {
        CTavString l_sText = PlainText(r_row.m_nStrRef);
        // The result is ignored: the chat line is returned whether or not the text floats.
        l_floatOverPlayer(r_row.m_nFloatStrRef);
        return l_sText;
    }
    case kParsed:
        return ParsedText(r_row.m_nStrRef);
    case kParsedName0:
        // The token must be in place before ParsedText reads it; the special cases below keep the
        // same order.
        PutToken(0, l_name(l_params.Object(0)));
        return ParsedText(r_row.m_nStrRef);
    case kPlainCannotEquip: {
        CTavString l_sText = PlainText(r_row.m_nStrRef);
        PlayGuiSound(CResRef("gui_cannotequip"), 0);
        return l_sText;
    }
    case kPlainFailSpell: {
        CTavString l_sText = PlainText(r_row.m_nStrRef);
        PlayGuiSound(CResRef("gui_failspell"), 0);
        return l_sText;
    }
    case kFloatOnly:
        // No chat line: the text only floats over the creature of object 0.
        if (l_bFloating) {
            // Without such a creature on the client the message is dropped without a trace.
            if (CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_params.Object(0))) {
                FloatText(l_pCreature, Starred(PlainText(r_row.m_nStrRef)));
            }
        }
        return CTavString();
    case kSpecial:
        break;
    }

    // Ids 62 to 67 use the orange and 68 to 70 the purple, as runs inside the line's own colour.
    const CTavString l_sOrange = ColorToken(255, 102, 1);
    const CTavString l_sPurple = ColorToken(204, 119, 255);
    CTavString l_sText;
    switch (a_nMessage) {
    case 1:
    case 24:
    case 148:
    case 149: {
        static constexpr uint32_t s_refs[] = {8289, 8123, 62489, 62490};
        PutToken(0, l_params.Integer(0));
        // The chain turns the id into a place in s_refs: 1 gives 0, 24 gives 1, 148 gives 2, and
        // what remains, 149, gives 3.
        return ParsedText(s_refs[a_nMessage == 1 ? 0 : (a_nMessage == 24 ? 1 : (a_nMessage == 148 ? 2 : 3))]);
    }
    case 4:
    case 47:
        // The paired ids in this switch fill the same tokens and differ in the reference alone, so
        // a change to the tokens affects both.
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.String(0));
        return ParsedText(a_nMessage == 4 ? 10422 : 10424);
    case 5:
        PutToken(0, l_params.Integer(0));
        PutToken(1, l_name(l_params.Object(0)));
        return ParsedText(10421);
    case 49:
        PutToken(0, l_params.Integer(0));
        // A count below 2 takes the first text: 1 gives 83605 and 2 gives 83606. A missing count
        // reads as 0 and also takes the first.
        PutToken(1, PlainText(l_params.Integer(0) < 2 ? 83605 : 83606));
        return ParsedText(8301);
    case 50:
    case 51:
        PutToken(0, l_params.String(0));
        return ParsedText(a_nMessage == 50 ? 10468 : 10469);
    case 71:
        PutToken(0, l_params.Integer(0));
        PutToken(1, l_params.Integer(1));
        return ParsedText(53122);
    case 151:
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.Integer(0));
        return ParsedText(62504);
    case 43:
        PutToken(0, l_name(l_params.Object(0)));
        l_sText = ParsedText(6468);
        // The invitation this answers is over: its panel closes as if refused.
        if (m_pGuiInGame != nullptr) {
            m_pGuiInGame->ClosePartyInvitation();
        }
        return l_sText;
    case 72: {
        PutToken(0, l_pPlayer != nullptr ? l_name(m_nPlayerCreatureId) : PlainText(kNoNameStrRef));
        l_sText = ParsedText(53235);
        l_floatOverPlayer(53236);
        return l_sText;
    }
    case 234:
    case 235:
        PutToken(0, l_name(l_params.Object(0)));
        l_sText = ParsedText(a_nMessage == 234 ? 1772 : 2384);
        l_floatOverPlayer(a_nMessage == 234 ? 1771 : 2385);
        return l_sText;
    case 242:
        // The message itself chooses the text: its first integer is the reference, and a missing
        // one asks for reference 0.
        return ParsedText(static_cast<uint32_t>(l_params.Integer(0)));
    case 62: {
        // The damage-type texts read their amount from token 0, as the damage reports' parts do:
        // the type text is built before token 0 becomes the name, or it would show the name.
        PutToken(0, l_params.Integer(0));
        const CTavString l_sType = DamageTypeText(l_params.Integer(1));
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.Integer(0));
        // The type text already has its damage colour, so it stays apart from the orange around
        // it.
        PutToken(2, l_sType);
        return ColorRun(l_sOrange, ParsedText(52961));
    }
    case 63:
    case 64:
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.Integer(0));
        return ColorRun(l_sOrange, ParsedText(a_nMessage == 63 ? 52962 : 52963));
    case 66:
    case 67:
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.Integer(0));
        PutToken(2, l_params.Integer(1));
        return ColorRun(l_sOrange, ParsedText(a_nMessage == 66 ? 52969 : 52970));
    case 68:
        PutToken(0, l_name(l_params.Object(0)));
        // Integer 0 is a spell id here, while ids 69 and 70 put their integers into the tokens as
        // numbers.
        PutToken(1, SpellNameText(l_params.Integer(0)));
        return ColorRun(l_sPurple, ParsedText(52971));
    case 69:
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.Integer(0));
        return ColorRun(l_sPurple, ParsedText(52972));
    case 70:
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.Integer(0));
        PutToken(2, l_params.Integer(1));
        return ColorRun(l_sPurple, ParsedText(52973));
    case 108:
        // The parameters are crossed: integer 1 is the number shown first and integer 0 picks the
        // word. Id 111 reads them the same way, one token later, because the name takes token 0.
        PutToken(0, l_params.Integer(1));
        PutToken(1, AlignmentWord(l_params.Integer(0)));
        return ParsedText(61921);
    case 109:
        PutToken(0, AlignmentPair(l_params.Integer(0), l_params.Integer(1)));
        return ParsedText(61922);
    case 111:
        PutToken(0, l_name(l_params.Object(0)));
        PutToken(1, l_params.Integer(1));
        PutToken(2, AlignmentWord(l_params.Integer(0)));
        return ParsedText(61933);
    case 110:
    case 112:
    case 115:
    case 116: {
        // These name one of the player's own classes: nothing without the player's creature or a
        // class entry for the slot's class.
        if (l_pPlayer == nullptr) {
            return CTavString();
        }
        // Integer 0 is a class slot of the player's creature and not a class number; PlayerClass
        // does the translation and the range checks.
        const CQDClass* l_pClass = PlayerClass(*l_pPlayer->m_pStats, l_params.Integer(0));
        if (l_pClass == nullptr) {
            return CTavString();
        }
        // Indexed by the id less 110: 112 reads place 2, 61935, and 116 reads place 6, 61934. The
        // zeros belong to 111, 113 and 114, which have cases of their own.
        static constexpr uint32_t s_refs[] = {61923, 0, 61935, 0, 0, 61936, 61934};
        PutToken(0, PlainText(static_cast<uint32_t>(l_pClass->m_nName)));
        return ParsedText(s_refs[a_nMessage - 110]);
    }
    case 113:
    case 114:
        if (l_pPlayer == nullptr) {
            return CTavString();
        }
        // Id 113 starts with the creature's first name, which moves the code pair to token 1; id
        // 114 has the pair in token 0.
        if (a_nMessage == 113) {
            PutToken(0, l_pPlayer->m_pStats->GetFirstName());
            PutToken(1, CodePairText(l_params.Integer(0), l_params.Integer(1)));
            return ParsedText(61937);
        }
        PutToken(0, CodePairText(l_params.Integer(0), l_params.Integer(1)));
        return ParsedText(61938);
    case 117:
        l_sText = PlainText(61939);
        // The order of the test matters: a true result proves that l_pPlayer is not null, and no
        // random number is drawn unless the text floated. The voice is then heard about one time
        // in three, and not at all with floating texts off.
        if (l_floatOverPlayer(61940) && qdv::CrtRand() % 3 == 0) {
            l_pPlayer->PlaySoundSetEntry(21, 1);
        }
        return l_sText;
    case 8:
    case 9:
    case 10:
        l_sText = PlainText(a_nMessage == 8 ? 6632 : (a_nMessage == 9 ? 6633 : 6634));
        // The voice does not depend on the floating-text option, so the creature is tested here on
        // its own.
        if (l_pPlayer != nullptr) {
            l_pPlayer->PlaySoundSetEntry(32, 1);
        }
        // Id 10 has no floating text; without this test it would show the one of id 9.
        if (a_nMessage != 10) {
            l_floatOverPlayer(a_nMessage == 8 ? 67596 : 67597);
        }
        return l_sText;
    case 12:
        l_sText = PlainText(10426);
        // Id 212 plays the same sound but passes 0 as the second argument, so the two cases cannot
        // simply be merged.
        PlayGuiSound(CResRef("gui_magbag_full"), 107);
        return l_sText;
    case 212:
        l_sText = PlainText(67724);
        PlayGuiSound(CResRef("gui_magbag_full"), 0);
        return l_sText;
    case 82:
        l_sText = PlainText(58273);
        l_floatOverPlayer(58274);
        PlayGuiSound(CResRef("gui_trapsetoff"), 0);
        return l_sText;
    case 172:
        // Parsed without putting a token here, unlike the spell message of id 222 below.
        l_sText = ParsedText(63822);
        PlayGuiSound(CResRef("gui_cannotequip"), 0);
        return l_sText;
    case 222:
        PutToken(0, SpellNameText(l_params.Integer(0)));
        l_sText = ParsedText(53307);
        PlayGuiSound(CResRef("gui_learnspell"), 0);
        return l_sText;
    case 13: {
        CResRef l_cSound;
        float l_fHeight = 0.0f;
        CQDGameObject* l_pObject = m_pApp->GetGameObject(l_params.Object(0));
        // The object may be unknown to the client or not be a client object; both leave this null
        // and skip the sound, not the text.
        CQDCObject* l_pLocked = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
        // GetLockedSound also returns 1 for a door or placeable without a sound, hence the
        // separate test for an empty name.
        if (l_pLocked != nullptr && GetLockedSound(l_params.Object(0), l_cSound, l_fHeight) != 0 &&
            !l_cSound.IsEmpty() && g_pTavSound != nullptr) {
            // The sound is placed in the world at the object, with the height passed beside the
            // position, while the other sounds in this method go through PlayGuiSound.
            const Vector& r_vAt = l_pLocked->GetPosition();
            g_pTavSound->PlaySoundResourceAt(l_cSound, r_vAt.x, r_vAt.y, r_vAt.z, l_fHeight, kLockedSoundGroup, 0, 0);
        }
        l_sText = PlainText(8296);
        l_floatOverPlayer(8307);
        return l_sText;
    }
    case 93:
    case 94:
        // The creature says the line over its head whatever the floating-text option says.
        l_sText = a_nMessage == 93 ? ParsedText(static_cast<uint32_t>(l_params.Integer(0))) : l_params.String(0);
        if (CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_params.Object(0))) {
            // Without the asterisks that the other floating texts get, since this is a spoken
            // line. The same text also goes to the chat, even when the creature is not found.
            FloatText(l_pCreature, l_sText);
        }
        return l_sText;
    case 204:
        // The finished text travels in the message, and no talk-table entry is involved.
        return l_params.String(0);
    case 104:
    case 105:
        return PlainText(a_nMessage == 104 ? 61621 : 61622);
    case 185:
        return PlainText(66221);
    case 182:
    case 183:
        // The temporary strings live until the end of the full expression, so the CStr pointers
        // stay valid while Format runs. Storing such a pointer for a later statement would leave
        // it dangling.
        l_sText.Format("%s %i", PlainText(a_nMessage == 182 ? 8263 : 8264).CStr(), l_params.Integer(0));
        return l_sText;
    case 184:
        l_sText.Format("%s %s", PlainText(6395).CStr(), l_params.String(0).CStr());
        return l_sText;
    case 241: {
        CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_params.Object(0));
        // An unknown creature leaves the bare text; otherwise its full name and a colon go in
        // front of it.
        if (l_pCreature == nullptr) {
            return PlainText(53243);
        }
        l_sText.Format("%s: %s", l_pCreature->m_pStats->GetFullName().CStr(), PlainText(53243).CStr());
        // The text floats over the creature of object 0, which need not be the player's, so
        // l_floatOverPlayer does not fit here.
        if (l_bFloating) {
            FloatText(l_pCreature, Starred(PlainText(53243)));
        }
        return l_sText;
    }
    case 160: {
        CTavString l_sToken;
        // The id is written as eight hex digits: object 42 shows as "OID: 0000002a". Integer 0 is
        // a text reference, resolved before the line is put together.
        l_sToken.Format("OID: %08x, Tag: %s, %s", l_params.Object(0), l_params.String(1).CStr(),
                        PlainText(static_cast<uint32_t>(l_params.Integer(0))).CStr());
        PutToken(0, l_sToken);
        PutToken(1, l_params.String(0));
        return ParsedText(63389);
    }
    case 161:
    case 162:
    case 164:
    case 165: {
        CTavString l_sToken;
        // The whole report goes into token 0 as one string, so the talk-table entry supplies just
        // the words around it.
        l_sToken.Format("(%d > %d) OID: %08x, Tag: %s", l_params.Integer(0), l_params.Integer(1), l_params.Object(0),
                        l_params.String(1).CStr());
        PutToken(0, l_sToken);
        // Indexed by the id less 161: 164 reads place 3, which is 63746. The zero belongs to 163,
        // which has its own case because it reports more.
        static constexpr uint32_t s_refs[] = {63417, 63418, 0, 63746, 63747};
        return ParsedText(s_refs[a_nMessage - 161]);
    }
    case 163: {
        CTavString l_sToken;
        // The flags are cast because %x expects an unsigned value; they take at least two digits,
        // so 10 shows as 0a.
        l_sToken.Format("(%d > %d) Scripts: (%s), Action: %d [Flags: %02x], OID: %08x, Tag: %s", l_params.Integer(0),
                        l_params.Integer(1), l_params.String(2).CStr(), l_params.Integer(2),
                        static_cast<uint32_t>(l_params.Integer(3)), l_params.Object(0), l_params.String(1).CStr());
        PutToken(0, l_sToken);
        // Built before the quiet test because the log line needs the same text as the chat.
        l_sText = ParsedText(63419);
        // When quiet, the report goes to the log, if there is one, and the empty result keeps it
        // out of the chat.
        if (KeepOverflowReportQuiet(m_pApp)) {
            if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
                CTavString l_sLine;
                l_sLine.Format("*** %s\n", l_sText.CStr());
                g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
                // Flushed at once, so the report is handed on even if the program ends soon after.
                g_pTavBase->m_pDebug->FlushLogFile();
            }
            return CTavString();
        }
        return l_sText;
    }
    default:
        // Reached by an id that is listed as special but has no case above.
        return CTavString();
    }
}
