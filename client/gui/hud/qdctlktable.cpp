/*
 * Replaces the tokens inside talk-table texts with live game data. A token's table row becomes a
 * definition with a kind, a fallback text and four parameters, and ResolveToken switches on the
 * kind: fixed and gendered texts, calendar values, colour tags and an object's name are handled
 * there, while kinds about a creature go on to ResolveSubjectKind. Many kinds fetch a further text
 * that may hold tokens itself, so the table calls back into its own fetch. The nesting count, the
 * gender and the suppress flag are shared by these calls and have to be restored after each.
 */
#include "clienthud/qdctlktable.h"

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"

namespace qdctlktable_cpp {

// The language that writes the last name first.
constexpr int32_t kLastNameFirstLanguage = 128;
// The alignment names: good, neutral and evil rows; lawful, neutral and chaotic columns.
constexpr uint32_t kAlignmentStrRefs[3][3] = {{112, 115, 118}, {113, 116, 119}, {114, 117, 120}};
// The second set of alignment names lies this far behind the first.
constexpr uint32_t kAlignmentSecondSet = 4833;

// Each opening tag carries three raw bytes for red, green and blue. The low value is 1 and not 0
// because a zero byte would end the C string.
const char* const kGreenOpen = "<c\x01\xFE\x01>";
const char* const kRedOpen = "<c\xFE\x01\x01>";
const char* const kBlueOpen = "<c\x01\x01\xFE>";

// 0 high (70 or more), 2 low (30 or less), 1 between.
int AxisBand(uint8_t a_nValue)
{
    // The limits 70 and 30 belong to the outer bands. The result is used directly as an array
    // index, so it must stay within 0 to 2.
    if (a_nValue >= 70) {
        return 0;
    }
    return a_nValue <= 30 ? 2 : 1;
}

CQDCModule* Module()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

const CQDRace* Race(uint16_t a_nRace)
{
    // The number is checked against the count before the array is touched. The pointer leads into
    // the rules' own array, so the caller does not own it.
    return g_pRules != nullptr && a_nRace < g_pRules->m_nNumRaces ? &g_pRules->m_lstRaces[a_nRace] : nullptr;
}

const CQDClass* Class(uint8_t a_nClass)
{
    return g_pRules != nullptr && a_nClass < g_pRules->m_nNumClasses ? &g_pRules->m_lstClasses[a_nClass] : nullptr;
}

CTavString Decimal(int64_t a_nValue)
{
    CTavString l_sText;
    // The cast makes the argument match %lld on platforms where int64_t is not long long.
    l_sText.Format("%lld", static_cast<long long>(a_nValue));
    return l_sText;
}

// The first of two names, or the second when the first is empty.
const CTavString& FirstNonEmpty(const CTavString& a_sFirst, const CTavString& a_sSecond)
{
    // The result refers to one of the two arguments, so both must outlive its use. It is empty
    // when both are empty.
    return a_sFirst.IsEmpty() ? a_sSecond : a_sFirst;
}

}  // namespace qdctlktable_cpp

CQDCTlkTable::CDefinition CQDCTlkTable::DefinitionOf(const CTlkTableToken& a_token)
{
    // Column 1 is the kind, column 2 the fallback reference and columns 3 to 6 the parameters,
    // whose meaning depends on the kind.
    CDefinition l_definition;
    l_definition.m_nKind = a_token.m_nColumn1;
    l_definition.m_nFallback = static_cast<uint32_t>(a_token.m_nColumn2);
    l_definition.m_anParams[0] = static_cast<uint32_t>(a_token.m_nColumn3);
    l_definition.m_anParams[1] = static_cast<uint32_t>(a_token.m_nColumn4);
    l_definition.m_anParams[2] = static_cast<uint32_t>(a_token.m_nColumn5);
    l_definition.m_anParams[3] = static_cast<uint32_t>(a_token.m_nColumn6);
    return l_definition;
}

void CQDCTlkTable::HandleToken(const CTlkTableToken& a_token, CTavString& r_sReplacement)
{
    ResolveToken(DefinitionOf(a_token), r_sReplacement);
}

CTavString CQDCTlkTable::FetchNested(uint32_t a_nStrRef)
{
    // The fetch runs a token pass of its own: the outer pass's suppress flag and the gender the
    // token chose survive it.
    const int32_t l_bSuppressText = m_bSuppressText;
    const uint8_t l_nGender = m_nGender;
    // The count goes up before the fetch and down after it. Past kMaxNesting the text is still
    // fetched but its tokens are left unresolved, which ends a text that refers to itself.
    ++m_nNesting;
    CTlkFetchResult l_result;
    const int l_bFound = Fetch(a_nStrRef, l_result, m_nNesting <= kMaxNesting ? 1 : 0);
    --m_nNesting;
    m_bSuppressText = l_bSuppressText;
    m_nGender = l_nGender;
    // A reference that is not found gives an empty text.
    return l_bFound != 0 ? l_result.m_sText : CTavString();
}

void CQDCTlkTable::ResolveToken(const CDefinition& a_definition, CTavString& r_sText)
{
    using namespace qdctlktable_cpp;
    // The gender is taken once on entry and put back at the end, so resolving one token does not
    // change it for the next.
    const uint8_t l_nGender = m_nGender;
    const uint32_t* l_pParams = a_definition.m_anParams;
    CQDCModule* l_pModule = Module();
    switch (a_definition.m_nKind) {
    case 0:
        r_sText = FetchNested(l_pParams[0]);
        break;
    case 1:
        // Gender 1 takes the second parameter, every other value the first.
        r_sText = FetchNested(l_pParams[l_nGender == 1 ? 1 : 0]);
        break;
    case 15:
        r_sText = l_pModule != nullptr ? Decimal(l_pModule->m_nYear) : CTavString();
        break;
    case 16:
        // The hour on a twelve-hour clock: 0 and 12 both give 12, and 13 gives 1.
        r_sText = l_pModule != nullptr ? Decimal((l_pModule->m_nHour + 11) % 12 + 1) : CTavString();
        break;
    case 17:
        r_sText = l_pModule != nullptr ? Decimal(l_pModule->m_nMonth) : CTavString();
        break;
    case 18: {
        // Parameter 0 is the text for the night, also used without a module; 1 to 3 are the thirds
        // of the day.
        int32_t l_nIndex = 0;
        if (l_pModule != nullptr) {
            const int32_t l_nHour = l_pModule->m_nHour;
            const int32_t l_nDawn = l_pModule->m_nDawnHour;
            const int32_t l_nDusk = l_pModule->m_nDuskHour;
            // Inside dawn..dusk the divisor is at least 1.
            if (l_nHour >= l_nDawn && l_nHour <= l_nDusk) {
                // With dawn at 6 and dusk at 18 the divisor is 13: hours 6 to 10 give 1, 11 to 14
                // give 2 and 15 to 18 give 3, so the index stays inside the four parameters.
                l_nIndex = (l_nHour - l_nDawn) * 3 / (l_nDusk - l_nDawn + 1) + 1;
            }
        }
        r_sText = FetchNested(l_pParams[l_nIndex]);
        break;
    }
    case 19:
    case 20:
        // In spite of its name the flag records that an opening tag was suppressed, so that the
        // closing token, kind 22, leaves its tag out as well and no lone "</c>" appears.
        m_bColorOpen = m_bSuppressColor;
        r_sText = m_bSuppressColor != 0 || m_bNoColor != 0 ? ""
                                                          : (a_definition.m_nKind == 19 ? kGreenOpen : kRedOpen);
        break;
    case 21:
        // Blue ignores the suppress flag and is left out only when colours are off altogether.
        r_sText = m_bNoColor != 0 ? "" : kBlueOpen;
        break;
    case 22:
        // The flag is cleared after one use, so a suppressed opening swallows a single closing
        // tag.
        r_sText = m_bColorOpen != 0 || m_bNoColor != 0 ? "" : "</c>";
        m_bColorOpen = 0;
        break;
    case 23: {
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidServerObject) : nullptr;
        // The object must exist and be a client object to be named; otherwise the token's fallback
        // text is used.
        r_sText = l_pObject != nullptr && l_pObject->AsClientObject() != nullptr ? l_pApp->GetObjectName(m_oidServerObject)
                                                                                 : FetchNested(a_definition.m_nFallback);
        break;
    }
    default:
        // These kinds describe the token's subject. Any other unknown number leaves the
        // replacement as the caller passed it.
        if ((a_definition.m_nKind >= 2 && a_definition.m_nKind <= 14) || a_definition.m_nKind == 24) {
            ResolveSubjectKind(a_definition, r_sText);
        }
        break;
    }
    m_nGender = l_nGender;
}

// Answers 0 when there is no subject, when it is not a creature or when it has no statistics.
uint8_t CQDCTlkTable::GetSubjectGender() const
{
    CQDCCreature* l_pCreature = m_pTokenSubject != nullptr ? m_pTokenSubject->AsClientCreature() : nullptr;
    const CQDCCreatureStatsFull* l_pStats = l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
    return l_pStats != nullptr ? l_pStats->m_nGender : 0;
}

void CQDCTlkTable::ResolveSubjectKind(const CDefinition& a_definition, CTavString& r_sText)
{
    using namespace qdctlktable_cpp;
    // No subject, or a subject that is not a creature, gives the token's fallback text. The two
    // fixed texts below mark a subject that is no client object and a creature without statistics.
    if (m_pTokenSubject == nullptr) {
        r_sText = FetchNested(a_definition.m_nFallback);
        return;
    }
    if (m_pTokenSubject->AsClientObject() == nullptr) {
        r_sText = "NO OBJECT";
        return;
    }
    CQDCCreature* l_pCreature = m_pTokenSubject->AsClientCreature();
    if (l_pCreature == nullptr) {
        r_sText = FetchNested(a_definition.m_nFallback);
        return;
    }
    const CQDCCreatureStatsFull* l_pStats = l_pCreature->GetStats();
    if (l_pStats == nullptr) {
        r_sText = "NO STATS";
        return;
    }
    const bool l_bLastNameFirst = GetLanguage() == kLastNameFirstLanguage;
    const CTavString& r_sFirst = l_pStats->m_sFirstName;
    const CTavString& r_sLast = l_pStats->m_sLastName;
    const CQDRace* l_pRace = Race(l_pStats->m_nRace);
    // Just the first class is looked at, so for a character with several classes kinds 8 to 10
    // give the name and level of that one and not the total.
    const CQDClass* l_pClass = Class(l_pStats->GetClass(0));
    const int l_nGoodEvil = AxisBand(l_pStats->m_nGoodEvil);
    const int l_nLawChaos = AxisBand(l_pStats->m_nLawfulChaotic);
    switch (a_definition.m_nKind) {
    case 2:
        r_sText = l_pStats->GetFullName();
        break;
    case 3:
        // Kind 3 is the name that the language writes first and kind 4 the other one. Each falls
        // back to the other, so a character with a single name has it in both.
        r_sText = l_bLastNameFirst ? FirstNonEmpty(r_sLast, r_sFirst) : FirstNonEmpty(r_sFirst, r_sLast);
        break;
    case 4:
        r_sText = l_bLastNameFirst ? FirstNonEmpty(r_sFirst, r_sLast) : FirstNonEmpty(r_sLast, r_sFirst);
        break;
    case 5:
        r_sText = l_pRace != nullptr ? FetchNested(static_cast<uint32_t>(l_pRace->m_nNameStrref)) : CTavString();
        break;
    case 6:
        r_sText = l_pRace != nullptr ? FetchNested(static_cast<uint32_t>(l_pRace->m_nConverNameStrref)) : CTavString();
        break;
    case 7:
        r_sText = l_pStats->m_sSubRace;
        // The sub-race text stored with the character wins; when it is empty, the race's
        // lower-case name is used.
        if (r_sText.IsEmpty() && l_pRace != nullptr) {
            r_sText = FetchNested(static_cast<uint32_t>(l_pRace->m_nConverNameLowerStrref));
        }
        break;
    case 8:
        r_sText = l_pClass != nullptr ? FetchNested(static_cast<uint32_t>(l_pClass->m_nName)) : CTavString();
        break;
    case 9:
        r_sText = l_pClass != nullptr ? FetchNested(static_cast<uint32_t>(l_pClass->m_nLower)) : CTavString();
        break;
    case 10:
        r_sText = Decimal(l_pStats->GetClassLevel(0));
        break;
    case 11:
    case 12: {
        // Good-evil picks the row and law-chaos the column. Values of 80 and 20 give row 0 and
        // column 2, so kind 11 fetches 118 and kind 12 fetches 4951.
        const uint32_t l_nStrRef = kAlignmentStrRefs[l_nGoodEvil][l_nLawChaos] +
                                   (a_definition.m_nKind == 12 ? kAlignmentSecondSet : 0);
        r_sText = FetchNested(l_nStrRef);
        break;
    }
    case 13:
        // The token supplies its own texts here: parameter 0 for lawful, 1 for neutral and 2 for
        // chaotic. Kind 14 does the same with good, neutral and evil.
        r_sText = FetchNested(a_definition.m_anParams[l_nLawChaos]);
        break;
    case 14:
        r_sText = FetchNested(a_definition.m_anParams[l_nGoodEvil]);
        break;
    case 24:
        r_sText = l_pStats->m_sDeity;
        break;
    default:
        break;
    }
}
