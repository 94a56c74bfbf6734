// Composed text: the client's handling of the input method's events for players of double-byte
// languages. The composition and the candidate show in the GUI's IME composition object and
// candidate panel; the input method's open state and conversion mode follow the text fields. All
// of it acts only while keyboard input comes from window messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The input method's state for the render window: what a Windows input-method context held, kept
// here over the window layer's text input.
class CQDImeContext {
public:
    // Conversion mode bits.
    static constexpr uint32_t kNative = 0x1;
    static constexpr uint32_t kKatakana = 0x2;

    struct CandidateList {
        uint32_t m_nSelection = 0;
        // Each candidate in the talk table's code page.
        std::vector<std::string> m_aCandidates;
    };

    int32_t m_bOpen = 1;
    uint32_t m_nConversion = kNative;
    // The text being composed, in the talk table's code page, as the last composition event gave it.
    std::string m_sComposition;
    std::vector<CandidateList> m_aCandidateLists;
    // Whether the keyboard layout types through the input method.
    int32_t m_bImeLayout = 0;
};

// The render window's input-method context; null while there is none.
CQDImeContext* GetImeContext();
void SetImeContext(std::unique_ptr<CQDImeContext> a_pContext);

// Composition flags of a composition event.
constexpr uint32_t kImeCompositionString = 0x8;
constexpr uint32_t kImeResultString = 0x800;
// Notification codes.
constexpr uint32_t kImeNotifyChangeCandidate = 3;
constexpr uint32_t kImeNotifyCloseCandidate = 4;
constexpr uint32_t kImeNotifyOpenCandidate = 5;
constexpr uint32_t kImeNotifySetConversionMode = 6;

// A composition event: the character of the latest change and the flags; 0 when keyboard input does
// not come from window messages, else 1.
int32_t OnImeComposition(uint32_t a_nCharacter, uint32_t a_nFlags);
// A notification of the input method; 0 when the context or the candidate is missing for a
// candidate notification, else 1.
int32_t OnImeNotify(uint32_t a_nCode, uint32_t a_nArgument);
// The keyboard layout changed: a_nKeyboardLayout is nonzero for a layout that types through the
// input method; shows the IME composition object for it, hides it otherwise.
void OnInputLanguageChange(uint32_t a_nKeyboardLayout);
int32_t IsImeKeyboardLayout();
// 1 when the input method is not in native mode or has no context.
int32_t IsImeAlphanumeric();
// On: leaves native mode; off: enters it. For language 131 the katakana bit goes with alphanumeric
// mode. 1 when the input method took it.
int32_t SetImeNativeMode(int32_t a_bOn);
// Opens or closes the input method when its state differs; 0 without a context.
int32_t SetImeOpen(int32_t a_bOpen);
// Drops the text being composed; 0 without a context.
int32_t CancelComposition();
// Shows an empty composition when the input method ends one.
void EndComposition();
// 1 when the system's country is Korea, Taiwan or Japan.
int32_t IsAsianSystemCountry();
// The same test on a locale name ("ko_KR.UTF-8"): its territory's English country name.
int32_t IsAsianCountryLocale(const char* a_pLocale);
// Shows the context's composition string in the IME composition object.
void UpdateComposition();
// A character the input method typed, as the GUI takes typed characters: "?" for a double-byte
// character that the candidate object's font lacks (language 129), and the lead byte moved into
// the low byte, where the GUI's texts keep the first byte of a character.
uint32_t ImeCharacterForGui(uint32_t a_nCharacter);
