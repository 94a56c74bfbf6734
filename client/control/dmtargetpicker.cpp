// The game master's console picks: the starts (target kinds, cursors, icon) and the completions,
// which read the stored argument text word by word with checked, locale-free parsing.
#include "clientcontrol/dmtargetpicker.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiicon.h"

namespace dmtargetpicker_cpp {

// Each kind list ends in -1, because Start reads entries until it meets a negative one. A list
// without that end mark would send the loop past the array. The order inside a list is the order
// in which the kinds are added.
constexpr int32_t kKindsCreature[] = {5, -1};
constexpr int32_t kKindsLocals[] = {5, 9, 10, 15, 6, -1};
constexpr int32_t kKindsVariable[] = {2, 5, 10, 9, 6, -1};
constexpr int32_t kKindsEffect[] = {2, 5, 9, 10, -1};
// The three names tell apart what a start was missing, but they all hold the same answer, so the
// caller sees one kind of refusal.
constexpr const char* kNeedsNumber = CGuiDMTargetPicker::kAnswerRefused;
constexpr const char* kNeedsName = CGuiDMTargetPicker::kAnswerRefused;
constexpr const char* kNeedsNameAndValue = CGuiDMTargetPicker::kAnswerRefused;

// Splits on blanks and tabs. Runs of them give no empty words, so "  hp \t 12 " becomes "hp" and
// "12", and null or blank text gives an empty list. Callers can therefore test empty() or size()
// before they index.
std::vector<std::string> Words(const CTavString& a_sText)
{
    std::vector<std::string> l_words;
    std::string l_sWord;
    for (const char* l_pChar = a_sText.CStr() != nullptr ? a_sText.CStr() : ""; *l_pChar != 0; ++l_pChar) {
        if (*l_pChar == ' ' || *l_pChar == '\t') {
            if (!l_sWord.empty()) {
                l_words.push_back(l_sWord);
                l_sWord.clear();
            }
        } else {
            l_sWord += *l_pChar;
        }
    }
    // The loop stores a word when it meets the blank after it, so a word that ends the text has to
    // be stored here.
    if (!l_sWord.empty()) {
        l_words.push_back(l_sWord);
    }
    return l_words;
}

// The whole word as a number; a word with anything else in it is no number.
bool ParseInt(std::string_view a_word, int32_t& r_nValue)
{
    // std::from_chars takes a leading minus but no plus, so a typed "+5" has its sign removed
    // first.
    if (!a_word.empty() && a_word.front() == '+') {
        a_word.remove_prefix(1);
    }
    // Success needs both no error and a stop at the word's end. "12x" stops at the x and fails,
    // though r_nValue already holds 12 by then; "3000000000" fails as out of range and leaves
    // r_nValue alone. Callers must go by the return value, not by the number.
    const auto l_result = std::from_chars(a_word.data(), a_word.data() + a_word.size(), r_nValue);
    return !a_word.empty() && l_result.ec == std::errc() && l_result.ptr == a_word.data() + a_word.size();
}

// Same rules as ParseInt for the plus sign and the full match. std::from_chars ignores the locale,
// so the decimal mark is a point on every system and "2,5" is refused.
bool ParseFloat(std::string_view a_word, float& r_fValue)
{
    if (!a_word.empty() && a_word.front() == '+') {
        a_word.remove_prefix(1);
    }
    const auto l_result = std::from_chars(a_word.data(), a_word.data() + a_word.size(), r_fValue);
    return !a_word.empty() && l_result.ec == std::errc() && l_result.ptr == a_word.data() + a_word.size();
}

// Words after the first are ignored: "500 gold" gives 500, while "500gold" is one word and fails.
bool FirstInt(const CTavString& a_sText, int32_t& r_nValue)
{
    const std::vector<std::string> l_words = Words(a_sText);
    return !l_words.empty() && ParseInt(l_words[0], r_nValue);
}

// Cuts the name to kVariableNameLimit characters; a shorter name passes whole.
CTavString VariableName(const std::string& a_sWord)
{
    return CTavString(a_sWord.substr(0, CGuiDMTargetPicker::kVariableNameLimit).c_str());
}

// Whether the text holds what a set-variable command of the type needs.
bool SetVariableTextValid(int32_t a_nType, const std::vector<std::string>& a_words)
{
    int32_t l_nInt = 0;
    float l_fFloat = 0.0f;
    // The type decides how many words must follow the name and how they must read. The values
    // parsed here are thrown away, since OnSetVariableChosen parses them again when it sends.
    switch (a_nType) {
    case 0:
    case 3:
        return a_words.size() >= 2 && ParseInt(a_words[1], l_nInt);
    case 1:
        return a_words.size() >= 2 && ParseFloat(a_words[1], l_fFloat);
    case 2:
        return a_words.size() >= 2;
    // A name and three numbers, as in "spot 1 2.5 -3", which makes four words.
    case 4:
        return a_words.size() >= 4 && ParseFloat(a_words[1], l_fFloat) && ParseFloat(a_words[2], l_fFloat) &&
               ParseFloat(a_words[3], l_fFloat);
    // Refusing other types here is what lets the default branch in OnSetVariableChosen stand for
    // type 4.
    default:
        return false;
    }
}

// The effect number before the first blank and the duration after it (0 without a blank).
bool ParseVisualEffect(const CTavString& a_sText, int32_t& r_nEffect, float& r_fDuration)
{
    // A string_view must not be built from a null pointer, so null text becomes empty text, which
    // then fails as a number. The view points into a_sText and copies nothing.
    std::string_view l_text(a_sText.CStr() != nullptr ? a_sText.CStr() : "");
    const size_t l_nBlank = l_text.find(' ');
    r_fDuration = 0.0f;
    // With no blank, l_nBlank is npos and substr takes the whole text. "12 3.5" has its blank at
    // index 2, so the effect is 12 and the rest is "3.5". Text that begins with a blank leaves an
    // empty first word and is refused.
    if (!ParseInt(l_text.substr(0, l_nBlank), r_nEffect)) {
        return false;
    }
    if (l_nBlank == std::string_view::npos) {
        return true;
    }
    std::string_view l_rest = l_text.substr(l_nBlank + 1);
    while (!l_rest.empty() && l_rest.front() == ' ') {
        l_rest.remove_prefix(1);
    }
    // The duration ends at the next blank or at the end of the text; anything behind it is not
    // read.
    const size_t l_nEnd = l_rest.find(' ');
    return ParseFloat(l_rest.substr(0, l_nEnd), r_fDuration);
}

// Gives null while there is no client application, so each completion tests the result before it
// sends.
CQDCMessage* Message()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

}  // namespace dmtargetpicker_cpp

namespace dtp = dmtargetpicker_cpp;

CGuiDMTargetPicker::CGuiDMTargetPicker() = default;

CGuiDMTargetPicker& GetDMTargetPicker()
{
    // One picker serves all callers and is built on the first call. Its fields carry a command
    // from its start to its completion, so a new start replaces the argument and target of the one
    // before.
    static CGuiDMTargetPicker s_picker;
    return s_picker;
}

void CGuiDMTargetPicker::StoreTargetSpot(float a_fX, float a_fY, float a_fZ)
{
    m_afSpot[0] = a_fX;
    m_afSpot[1] = a_fY;
    m_afSpot[2] = a_fZ;
}

void CGuiDMTargetPicker::StoreTargetObject(uint32_t a_oidObject)
{
    m_oidTarget = a_oidObject;
}

// Common path of all starts: clear the last pick's results, bind the callbacks, keep the text for
// the completion, then begin. It leaves m_nSelector and m_bSetFlag alone, so a command that uses
// them needs them set beforehand.
void CGuiDMTargetPicker::Start(const CTavString& a_sText, Completion a_pCompletion, int32_t a_nDefaultCursor,
                               const char* a_pIcon, const int32_t* a_pKinds)
{
    ClearTargetKinds();
    StoreTargetSpot(0.0f, 0.0f, 0.0f);
    // Without this reset a pick that stores no object would act on the previous target. The
    // invalid id is also what makes TargetOrArea fall back to the area.
    m_oidTarget = kInvalidObjectId;
    m_onSpot.Set(this, &CGuiDMTargetPicker::StoreTargetSpot);
    m_onObject.Set(this, &CGuiDMTargetPicker::StoreTargetObject);
    m_sArgument = a_sText;
    m_onComplete.Set(this, a_pCompletion);
    m_nDefaultCursor = a_nDefaultCursor;
    m_bDefaultCentred = 0;
    // Every listed kind gets the same cursor; a_nDefaultCursor is the one that differs between
    // commands. For kKindsCreature the loop adds kind 5 and stops at -1.
    for (const int32_t* l_pKind = a_pKinds; *l_pKind >= 0; ++l_pKind) {
        AddTargetKind(*l_pKind, kCursorCast);
    }
    CGuiIcon l_icon{CResRef(a_pIcon)};
    SetAttachedIcon(&l_icon);
    m_nUserValue = 0;
    // Comes last, so the kinds, callbacks, argument and icon are all in place when the pick
    // begins.
    Begin();
}

// The number is checked before Start, so bad text is refused at once and leaves the picker's state
// untouched. The parsed value is dropped: the text itself is stored and OnGiveXPChosen parses it
// again.
const char* CGuiDMTargetPicker::StartGiveXP(const CTavString& a_sText)
{
    int32_t l_nValue = 0;
    if (!dtp::FirstInt(a_sText, l_nValue)) {
        return dtp::kNeedsNumber;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnGiveXPChosen, kCursorUseNotPossible, "DM_GiveXP", dtp::kKindsCreature);
    return kAnswerStarted;
}

const char* CGuiDMTargetPicker::StartGiveGold(const CTavString& a_sText)
{
    int32_t l_nValue = 0;
    if (!dtp::FirstInt(a_sText, l_nValue)) {
        return dtp::kNeedsNumber;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnGiveGoldChosen, kCursorUseNotPossible, "DM_GiveGP", dtp::kKindsCreature);
    return kAnswerStarted;
}

const char* CGuiDMTargetPicker::StartGiveLevel(const CTavString& a_sText)
{
    int32_t l_nValue = 0;
    if (!dtp::FirstInt(a_sText, l_nValue)) {
        return dtp::kNeedsNumber;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnGiveLevelChosen, kCursorUseNotPossible, "DM_GiveXP", dtp::kKindsCreature);
    return kAnswerStarted;
}

// Takes any text, even none, because OnDumpLocalsChosen does not read the argument.
const char* CGuiDMTargetPicker::StartDumpLocals(const CTavString& a_sText)
{
    Start(a_sText, &CGuiDMTargetPicker::OnDumpLocalsChosen, kCursorUseNotPossible, "DM_limbo", dtp::kKindsLocals);
    return kAnswerStarted;
}

// The text supplies just the value. Which statistic is meant comes from m_nSelector, and
// m_bSetFlag is sent along with it.
const char* CGuiDMTargetPicker::StartSetStatistic(const CTavString& a_sText)
{
    const std::vector<std::string> l_words = dtp::Words(a_sText);
    float l_fValue = 0.0f;
    if (l_words.empty() || !dtp::ParseFloat(l_words[0], l_fValue)) {
        return dtp::kNeedsNumber;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnSetStatisticChosen, kCursorUseNotPossible, "IR_WAVE", dtp::kKindsCreature);
    return kAnswerStarted;
}

const char* CGuiDMTargetPicker::StartGetVariable(const CTavString& a_sText)
{
    if (dtp::Words(a_sText).empty()) {
        return dtp::kNeedsName;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnGetVariableChosen, kCursorUseNotPossible, "IR_WAVE", dtp::kKindsVariable);
    return kAnswerStarted;
}

// The check depends on m_nSelector, so the type must be set before this call. It must also stay
// the same until the completion, which checks the text against it again.
const char* CGuiDMTargetPicker::StartSetVariable(const CTavString& a_sText)
{
    if (!dtp::SetVariableTextValid(m_nSelector, dtp::Words(a_sText))) {
        return dtp::kNeedsNameAndValue;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnSetVariableChosen, kCursorUseNotPossible, "IR_WAVE", dtp::kKindsVariable);
    return kAnswerStarted;
}

// The two faction-number starts keep their fixed number, whatever was typed.
const char* CGuiDMTargetPicker::StartSetFactionEnemy(const CTavString& /*a_sText*/)
{
    // The number goes in as text so that OnSetFactionIndexChosen can parse it like a typed
    // argument.
    Start(CTavString("1"), &CGuiDMTargetPicker::OnSetFactionIndexChosen, kCursorUseNotPossible, "IR_WAVE",
          dtp::kKindsCreature);
    return kAnswerStarted;
}

const char* CGuiDMTargetPicker::StartSetFactionDefender(const CTavString& /*a_sText*/)
{
    Start(CTavString("4"), &CGuiDMTargetPicker::OnSetFactionIndexChosen, kCursorUseNotPossible, "IR_WAVE",
          dtp::kKindsCreature);
    return kAnswerStarted;
}

const char* CGuiDMTargetPicker::StartSetFaction(const CTavString& a_sText)
{
    if (dtp::Words(a_sText).empty()) {
        return dtp::kNeedsName;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnSetFactionChosen, kCursorUseNotPossible, "IR_WAVE", dtp::kKindsCreature);
    return kAnswerStarted;
}

const char* CGuiDMTargetPicker::StartVisualEffect(const CTavString& a_sText)
{
    int32_t l_nEffect = 0;
    float l_fDuration = 0.0f;
    if (!dtp::ParseVisualEffect(a_sText, l_nEffect, l_fDuration)) {
        return dtp::kNeedsNumber;
    }
    Start(a_sText, &CGuiDMTargetPicker::OnVisualEffectChosen, kCursorCastNotPossible, "IR_WAVE", dtp::kKindsEffect);
    return kAnswerStarted;
}

// Runs a variable command without a pick by filling the fields a pick would have filled and
// calling the completion directly. Reading needs a name, while setting also needs a value that
// fits the type: "count" is enough to read, and "count 3" sets type 0.
const char* CGuiDMTargetPicker::RunModuleVariable(int32_t a_nType, int32_t a_bSet, const CTavString& a_sText)
{
    const std::vector<std::string> l_words = dtp::Words(a_sText);
    if (l_words.empty() || (a_bSet != 0 && !dtp::SetVariableTextValid(a_nType, l_words))) {
        return kAnswerRefused;
    }
    m_nSelector = a_nType;
    // The module is the target whatever the last pick chose.
    m_oidTarget = kModuleObject;
    m_sArgument = a_sText;
    if (a_bSet != 0) {
        OnSetVariableChosen(0);
    } else {
        OnGetVariableChosen(0);
    }
    return "";
}

// Resolves the target when the command is sent, so the fallback is the area current at that
// moment. With no application, module or area the result stays kInvalidObjectId.
uint32_t CGuiDMTargetPicker::TargetOrArea() const
{
    if (m_oidTarget != kInvalidObjectId) {
        return m_oidTarget;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->m_idSelf : kInvalidObjectId;
}

// ---------------------------------------------------------------------------------------------
// Completions

void CGuiDMTargetPicker::OnGiveXPChosen(int32_t /*a_nValue*/)
{
    int32_t l_nAmount = 0;
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage != nullptr && dtp::FirstInt(m_sArgument, l_nAmount)) {
        l_pMessage->SendDMObjectValue(96, l_nAmount, m_oidTarget);
    }
}

// The XP, gold and level completions differ in the code they send: 96, 98 and 97. All three send
// to the picked object itself, with no fallback to the area.
void CGuiDMTargetPicker::OnGiveGoldChosen(int32_t /*a_nValue*/)
{
    int32_t l_nAmount = 0;
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage != nullptr && dtp::FirstInt(m_sArgument, l_nAmount)) {
        l_pMessage->SendDMObjectValue(98, l_nAmount, m_oidTarget);
    }
}

void CGuiDMTargetPicker::OnGiveLevelChosen(int32_t /*a_nValue*/)
{
    int32_t l_nCount = 0;
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage != nullptr && dtp::FirstInt(m_sArgument, l_nCount)) {
        l_pMessage->SendDMObjectValue(97, l_nCount, m_oidTarget);
    }
}

void CGuiDMTargetPicker::OnDumpLocalsChosen(int32_t /*a_nValue*/)
{
    if (CQDCMessage* l_pMessage = dtp::Message()) {
        l_pMessage->SendDMObjectValue(139, 0, m_oidTarget);
    }
}

void CGuiDMTargetPicker::OnSetFactionIndexChosen(int32_t /*a_nValue*/)
{
    int32_t l_nFaction = 0;
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage != nullptr && dtp::FirstInt(m_sArgument, l_nFaction)) {
        l_pMessage->SendDMObjectValue(99, l_nFaction, TargetOrArea());
    }
}

void CGuiDMTargetPicker::OnSetFactionChosen(int32_t /*a_nValue*/)
{
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage != nullptr && !dtp::Words(m_sArgument).empty()) {
        // The whole argument is sent, not its first word, so a faction name may contain blanks.
        // The split above serves to reject blank text.
        l_pMessage->SendDMSetFactionByName(TargetOrArea(), m_sArgument);
    }
}

void CGuiDMTargetPicker::OnSetStatisticChosen(int32_t /*a_nValue*/)
{
    const std::vector<std::string> l_words = dtp::Words(m_sArgument);
    float l_fValue = 0.0f;
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage != nullptr && !l_words.empty() && dtp::ParseFloat(l_words[0], l_fValue)) {
        l_pMessage->SendDMSetStatistic(m_nSelector, l_fValue, m_bSetFlag, m_oidTarget);
    }
}

void CGuiDMTargetPicker::OnGetVariableChosen(int32_t /*a_nValue*/)
{
    const std::vector<std::string> l_words = dtp::Words(m_sArgument);
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage != nullptr && !l_words.empty()) {
        // The type travels as one byte, and the name is cut to the limit before it is sent.
        l_pMessage->SendDMGetVariable(static_cast<uint8_t>(m_nSelector), TargetOrArea(),
                                      dtp::VariableName(l_words[0]));
    }
}

void CGuiDMTargetPicker::OnSetVariableChosen(int32_t /*a_nValue*/)
{
    const std::vector<std::string> l_words = dtp::Words(m_sArgument);
    CQDCMessage* l_pMessage = dtp::Message();
    // This check guards everything below: it proves that the indexed words exist and that they
    // parse, which is why the later parse results are not tested.
    if (l_pMessage == nullptr || !dtp::SetVariableTextValid(m_nSelector, l_words)) {
        return;
    }
    const uint32_t l_oidTarget = TargetOrArea();
    const CTavString l_sName = dtp::VariableName(l_words[0]);
    int32_t l_nInt = 0;
    Vector l_vValue{0.0f, 0.0f, 0.0f};
    switch (m_nSelector) {
    case 0:
        dtp::ParseInt(l_words[1], l_nInt);
        l_pMessage->SendDMSetVariableInt(l_oidTarget, l_sName, l_nInt);
        break;
    case 1:
        dtp::ParseFloat(l_words[1], l_vValue.x);
        l_pMessage->SendDMSetVariableFloat(l_oidTarget, l_sName, l_vValue.x);
        break;
    case 2:
        l_pMessage->SendDMSetVariableString(l_oidTarget, l_sName, CTavString(l_words[1].c_str()));
        break;
    case 3:
        dtp::ParseInt(l_words[1], l_nInt);
        // The id is parsed as a signed number and then reinterpreted, so "-1" is sent as
        // 0xFFFFFFFF.
        l_pMessage->SendDMSetVariableObject(l_oidTarget, l_sName, static_cast<uint32_t>(l_nInt));
        break;
    default:
        dtp::ParseFloat(l_words[1], l_vValue.x);
        dtp::ParseFloat(l_words[2], l_vValue.y);
        dtp::ParseFloat(l_words[3], l_vValue.z);
        l_pMessage->SendDMSetVariableVector(l_oidTarget, l_sName, l_vValue);
        break;
    }
}

void CGuiDMTargetPicker::OnVisualEffectChosen(int32_t /*a_nValue*/)
{
    int32_t l_nEffect = 0;
    float l_fDuration = 0.0f;
    CQDCMessage* l_pMessage = dtp::Message();
    if (l_pMessage == nullptr || !dtp::ParseVisualEffect(m_sArgument, l_nEffect, l_fDuration)) {
        return;
    }
    // The effect is sent as its low 16 bits, so 65537 would go out as 1. Object and spot are both
    // sent: if no object was stored the id is the invalid one, and if no spot was stored the
    // position is the origin set by Start.
    l_pMessage->SendCheatVisualEffect(m_oidTarget, static_cast<uint16_t>(l_nEffect & 0xFFFF), l_fDuration,
                                      Vector{m_afSpot[0], m_afSpot[1], m_afSpot[2]});
}
