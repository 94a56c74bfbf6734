// Composed text through the input method: composition and candidates shown in the GUI, the
// country test, and the input method's open state and conversion mode.
#include "clientapp/clientime.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/guiime.h"
#include "lumarin/leadbytes.h"
#include "platform/windowpump.h"
#include "tavinput/tavinput.h"

namespace client_ime {

// The languages whose composition is read from the input method's context: 131 Japanese, and 129,
// the one whose candidates and characters are tested against the GUI's font.
constexpr int32_t kLanguageCandidates = 129;
constexpr int32_t kLanguageJapanese = 131;

// Holds the one context of the process. It is empty until SetImeContext fills it, so callers of
// GetImeContext test for null.
std::unique_ptr<CQDImeContext>& Context()
{
    static std::unique_ptr<CQDImeContext> s_pContext;
    return s_pContext;
}

int32_t Language()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // 0 stands for no language yet, while the application or its internal part is missing. It
    // equals neither 129 nor 131, so the branches for those languages are not taken.
    return l_pApp != nullptr && l_pApp->GetInternal() != nullptr ? l_pApp->GetInternal()->m_nLanguage : 0;
}

bool IsKeyboardFromMessages()
{
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    // SetDisplayMode drops m_pInput while it makes the window again, so a missing input object is
    // a normal state here and counts as false.
    return l_pInput != nullptr && l_pInput->IsKeyboardFromMessages() != 0;
}

bool IsLeadByte(uint8_t a_nByte)
{
    // The answer depends on the current language: the same byte can be a lead byte under one code
    // page and a plain character under another.
    return IsCodePageLeadByte(CodePageOfLanguage(Language()), a_nByte);
}

// The two bytes of a double-byte character (lead byte high) as text, lead byte first.
std::string DoubleByteText(uint32_t a_nCharacter)
{
    std::string l_sText;
    l_sText += static_cast<char>((a_nCharacter >> 8) & 0xFF);
    l_sText += static_cast<char>(a_nCharacter & 0xFF);
    return l_sText;
}

// The English name Windows gives the country of a territory code, for the countries asked about.
const char* CountryName(const char* a_pTerritory)
{
    // Only two letters are compared, so whatever follows the territory does not matter: "KR.UTF-8"
    // gives "Korea".
    if (strncasecmp(a_pTerritory, "KR", 2) == 0) {
        return "Korea";
    }
    if (strncasecmp(a_pTerritory, "TW", 2) == 0) {
        return "Taiwan";
    }
    if (strncasecmp(a_pTerritory, "JP", 2) == 0) {
        return "Japan";
    }
    // An empty name, not null, because IsAsianCountryLocale copies the result without a test.
    return "";
}

}  // namespace client_ime

CQDImeContext* GetImeContext()
{
    return client_ime::Context().get();
}

void SetImeContext(std::unique_ptr<CQDImeContext> a_pContext)
{
    // The context held before is destroyed here, so a pointer obtained earlier from GetImeContext
    // must not be used after this call. An empty argument leaves no context.
    client_ime::Context() = std::move(a_pContext);
}

int32_t OnImeComposition(uint32_t a_nCharacter, uint32_t a_nFlags)
{
    if (!client_ime::IsKeyboardFromMessages()) {
        return 0;
    }
    const int32_t l_nLanguage = client_ime::Language();
    // These two languages show the text stored in the context and ignore a_nCharacter. They return
    // before the result branch, so a result string is neither typed nor clears the composition
    // here.
    if (l_nLanguage == client_ime::kLanguageCandidates || l_nLanguage == client_ime::kLanguageJapanese) {
        if ((a_nFlags & kImeCompositionString) != 0) {
            UpdateComposition();
        }
        return 1;
    }
    if ((a_nFlags & kImeResultString) != 0) {
        // In Korea, Taiwan and Japan the input method's characters arrive as characters of their
        // own, which the window procedure types.
        CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
        if (IsAsianSystemCountry() == 0 && l_pGui != nullptr) {
            l_pGui->OnChar(ImeCharacterForGui(a_nCharacter));
        }
        // The finished text leaves the composition display before the composition flag is looked
        // at. A message with both flags therefore ends with the new composition shown, not an
        // empty one.
        if (g_pGuiImeComposition != nullptr) {
            g_pGuiImeComposition->SetText("");
        }
    }
    if ((a_nFlags & kImeCompositionString) == 0) {
        return 1;
    }
    // The window layer hands every double-byte character with its lead byte high, whatever the
    // system's country, so the text is its two bytes in that order.
    std::string l_sText;
    // Both tests must hold for two bytes to be shown. Otherwise only the low byte is kept.
    if (a_nCharacter > 0xFF && client_ime::IsLeadByte(static_cast<uint8_t>(a_nCharacter >> 8))) {
        l_sText = client_ime::DoubleByteText(a_nCharacter);
    } else {
        l_sText += static_cast<char>(a_nCharacter & 0xFF);
    }
    if (g_pGuiImeComposition != nullptr) {
        g_pGuiImeComposition->SetText(l_sText);
    }
    return 1;
}

int32_t OnImeNotify(uint32_t a_nCode, uint32_t a_nArgument)
{
    CQDImeContext* l_pContext = GetImeContext();
    if (client_ime::Language() == client_ime::kLanguageCandidates && g_pGuiImeCandidate != nullptr) {
        if (a_nCode == kImeNotifyOpenCandidate || a_nCode == kImeNotifyChangeCandidate) {
            // Zero has no bit set, yet the search below would give it index 0, the same as for 1,
            // so it is refused first.
            if (l_pContext == nullptr || a_nArgument == 0) {
                return 0;
            }
            uint32_t l_nIndex = 0;
            // The argument is a bit mask of lists, and the highest set bit picks the list: 1 gives
            // index 0, 4 gives index 2, and 6 also gives 2.
            while ((a_nArgument >> (l_nIndex + 1)) != 0) {
                ++l_nIndex;
            }
            if (l_nIndex >= l_pContext->m_aCandidateLists.size()) {
                return 0;
            }
            const CQDImeContext::CandidateList& l_list = l_pContext->m_aCandidateLists[l_nIndex];
            // This also refuses an empty list, since no selection is below a size of 0.
            if (l_list.m_nSelection >= l_list.m_aCandidates.size()) {
                return 0;
            }
            const std::string& l_sCandidate = l_list.m_aCandidates[l_list.m_nSelection];
            uint32_t l_nCharacter = 0;
            // Only the first two bytes of the candidate are used, lead byte high. A shorter
            // candidate leaves the character at 0.
            if (l_sCandidate.size() >= 2) {
                l_nCharacter = static_cast<uint32_t>(static_cast<uint8_t>(l_sCandidate[0])) << 8 |
                               static_cast<uint8_t>(l_sCandidate[1]);
            }
            g_pGuiImeCandidate->SetText(g_pGuiImeCandidate->CanShowCharacter(l_nCharacter)
                                            ? client_ime::DoubleByteText(l_nCharacter)
                                            : std::string("?"));
        } else if (a_nCode == kImeNotifyCloseCandidate) {
            UpdateComposition();
            g_pGuiImeCandidate->Clear();
        }
    }
    // Unlike the candidate handling above, this applies to every language.
    if (a_nCode == kImeNotifySetConversionMode && g_pGuiImeComposition != nullptr) {
        g_pGuiImeComposition->SetAlphanumeric(IsImeAlphanumeric());
    }
    return 1;
}

void OnInputLanguageChange(uint32_t a_nKeyboardLayout)
{
    // The layout flag is stored first because IsImeKeyboardLayout below reads it back from the
    // context. Without a context that call gives 0 and the composition display is hidden.
    if (CQDImeContext* l_pContext = GetImeContext()) {
        l_pContext->m_bImeLayout = a_nKeyboardLayout != 0 ? 1 : 0;
    }
    if (g_pGuiImeComposition == nullptr) {
        return;
    }
    if (IsImeKeyboardLayout() != 0) {
        g_pGuiImeComposition->Show();
    } else {
        g_pGuiImeComposition->Hide();
    }
}

int32_t IsImeKeyboardLayout()
{
    const CQDImeContext* l_pContext = GetImeContext();
    return l_pContext != nullptr && l_pContext->m_bImeLayout != 0 ? 1 : 0;
}

int32_t IsImeAlphanumeric()
{
    const CQDImeContext* l_pContext = GetImeContext();
    // No context counts as alphanumeric, the same answer as a context with kNative clear.
    return l_pContext == nullptr || (l_pContext->m_nConversion & CQDImeContext::kNative) == 0 ? 1 : 0;
}

int32_t SetImeNativeMode(int32_t a_bOn)
{
    CQDImeContext* l_pContext = GetImeContext();
    if (l_pContext == nullptr) {
        return 0;
    }
    const bool l_bJapanese = client_ime::Language() == client_ime::kLanguageJapanese;
    // A nonzero argument clears kNative, after which IsImeAlphanumeric returns 1; zero sets it.
    // For Japanese, kKatakana is moved the opposite way in the same call.
    if (a_bOn != 0) {
        l_pContext->m_nConversion &= ~CQDImeContext::kNative;
        if (l_bJapanese) {
            l_pContext->m_nConversion |= CQDImeContext::kKatakana;
        }
    } else {
        l_pContext->m_nConversion |= CQDImeContext::kNative;
        if (l_bJapanese) {
            l_pContext->m_nConversion &= ~CQDImeContext::kKatakana;
        }
    }
    return 1;
}

int32_t SetImeOpen(int32_t a_bOpen)
{
    CQDImeContext* l_pContext = GetImeContext();
    if (l_pContext == nullptr) {
        return 0;
    }
    // Reduced to 0 or 1 so that the comparison below sees a real change only: 2 on an open context
    // equals 1, and the window layer is not called again.
    const int32_t l_bOpen = a_bOpen != 0 ? 1 : 0;
    if (l_pContext->m_bOpen != l_bOpen) {
        l_pContext->m_bOpen = l_bOpen;
        qdv::window::SetTextInputOpen(l_bOpen != 0);
    }
    return 1;
}

// Drops the stored text and the window layer's composition, but leaves the GUI's display as it is.
// Without a context it does nothing and returns 0.
int32_t CancelComposition()
{
    CQDImeContext* l_pContext = GetImeContext();
    if (l_pContext == nullptr) {
        return 0;
    }
    l_pContext->m_sComposition.clear();
    qdv::window::ClearComposition();
    return 1;
}

// The counterpart of CancelComposition: it empties the stored text and the GUI's display and does
// not call the window layer. Either part may be missing.
void EndComposition()
{
    if (CQDImeContext* l_pContext = GetImeContext()) {
        l_pContext->m_sComposition.clear();
    }
    if (g_pGuiImeComposition != nullptr) {
        g_pGuiImeComposition->SetText("");
    }
}

int32_t IsAsianCountryLocale(const char* a_pLocale)
{
    if (a_pLocale == nullptr) {
        return 0;
    }
    // language[_territory][.codeset][@modifier]
    const char* l_pTerritory = std::strchr(a_pLocale, '_');
    // A locale without a territory, such as "C" or "ko", is not counted as one of the countries.
    if (l_pTerritory == nullptr) {
        return 0;
    }
    char l_aCountry[8] = {};
    // At most 7 characters go into the 8 zeroed bytes, so the text stays terminated; the longest
    // name, "Taiwan", has 6.
    std::strncpy(l_aCountry, client_ime::CountryName(l_pTerritory + 1), 7);
    return strcasecmp(l_aCountry, "Korea") == 0 || strcasecmp(l_aCountry, "Taiwan") == 0 ||
                   strcasecmp(l_aCountry, "Japan") == 0
               ? 1
               : 0;
}

int32_t IsAsianSystemCountry()
{
    // The process's locale as the environment sets it, in the order the C library reads it.
    for (const char* l_pName : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* l_pValue = std::getenv(l_pName);
        // The first variable that is set and not empty decides alone. With LC_ALL as "en_US.UTF-8"
        // and LANG as "ko_KR.UTF-8" the answer is 0, and LANG is never read.
        if (l_pValue != nullptr && l_pValue[0] != '\0') {
            return IsAsianCountryLocale(l_pValue);
        }
    }
    return 0;
}

void UpdateComposition()
{
    const CQDImeContext* l_pContext = GetImeContext();
    if (l_pContext == nullptr || g_pGuiImeComposition == nullptr) {
        return;
    }
    const std::string& l_sRead = l_pContext->m_sComposition;
    std::string l_sShown;
    // The walk has to start at the first byte, since a second byte may itself have the value of a
    // lead byte. If B0 is a lead byte, the bytes 41 B0 A1 are taken at positions 0 and 1, and i
    // ends at 3.
    for (size_t i = 0; i < l_sRead.size();) {
        const auto l_nLead = static_cast<uint8_t>(l_sRead[i]);
        if (client_ime::IsLeadByte(l_nLead) && i + 1 < l_sRead.size()) {
            const uint32_t l_nCharacter = static_cast<uint32_t>(l_nLead) << 8 | static_cast<uint8_t>(l_sRead[i + 1]);
            if (g_pGuiImeComposition->CanShowCharacter(l_nCharacter)) {
                l_sShown.append(l_sRead, i, 2);
            } else {
                // One question mark replaces both bytes, so the shown text can be shorter than the
                // stored one, which stays unchanged.
                l_sShown += '?';
            }
            i += 2;
        } else {
            // A single byte, or a lead byte cut off at the end of what was read.
            l_sShown += static_cast<char>(l_nLead);
            ++i;
        }
    }
    g_pGuiImeComposition->SetText(l_sShown);
}

uint32_t ImeCharacterForGui(uint32_t a_nCharacter)
{
    uint32_t l_nCharacter = a_nCharacter & 0xFFFF;
    if (client_ime::Language() == client_ime::kLanguageCandidates && l_nCharacter > 0xFF &&
        g_pGuiImeCandidate != nullptr && !g_pGuiImeCandidate->CanShowCharacter(l_nCharacter)) {
        // Replaced before the byte swap: '?' has a high byte of 0, so neither half of the refused
        // character remains.
        l_nCharacter = '?';
    }
    if (client_ime::IsLeadByte(static_cast<uint8_t>(l_nCharacter >> 8))) {
        // The GUI gets the lead byte in the low half, the reverse of the order it arrives in: B0A1
        // becomes A1B0 when B0 is a lead byte.
        l_nCharacter = (l_nCharacter >> 8) | ((l_nCharacter & 0xFF) << 8);
    }
    return l_nCharacter;
}
