// Feeds arbitrary bytes to the edit boxes as what a player types and pastes: keys, characters
// (double-byte ones with their lead and trail bytes), pastes of any bytes and caret moves, into a
// plain, a number or a save-name box of one or several lines, with double-byte text on or off.
// No crash, no read or write outside a text; the box never holds more lines than its limit, a
// number box never more than its maximum length, and a save name never a separator or a dot.
//
// With bit 5 of byte 0 set the rest is instead a font's texture information: its "dbmapping"
// table is read as the input-method panel reads it, and every index up to past its end is asked
// whether it is allowed.
//
// Input: byte 0 holds the switches (bit 0 double-byte text, bits 1-2 the box kind: plain,
// number, save name; bit 3 one line or four; bit 4 full editing off; bit 5 the table instead);
// then operations, each a byte whose low three bits choose it: 0 a key of the edit table (next
// byte picks it), 1 a character (next two bytes, low first), 2 a paste (next byte a length, then
// that many bytes), 3 a caret move (next two bytes as signed line and column), 4 a composition
// and 5 a candidate (a length and bytes, as the input layer hands them to the panel), 6 Tab focus
// taken again, 7 focus released and taken.
//
// Seeds are in fuzz/corpus/guitext:
//   mkdir -p build-fuzz/corpus-guitext
//   build-fuzz/fuzz/guitext_fuzz -max_total_time=180 build-fuzz/corpus-guitext fuzz/corpus/guitext
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelinputmethod.h"
#include "lumarin/engineswitches.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"
#include "testsupport/glrecorder.h"
#include "testsupport/guienvironment.h"
#include "fuzzsupport.h"

namespace {

constexpr int32_t kKeys[] = {8, 9, 10, 13, 22, 27, 291, 292, 293, 294, 295, 296, 302, 0x141, 0x200, 0xFFFF, -1};

struct Environment {
    qdv::test::FakeClipboard m_clipboard;
    CTlkTable m_talkTable;
    std::unique_ptr<CGuiMan> m_pGui;

    Environment()
    {
        SetLumErrorLogPath("/dev/null");
        qdv::window::SetClipboard(&m_clipboard);
        m_pGui = std::make_unique<CGuiMan>();
        g_pTlkTable = &m_talkTable;
    }
};

using qdv::fuzz::Check;

std::string TextOf(const CGuiEditBox& a_box)
{
    const CTavString l_sText = a_box.GetText();
    return l_sText.CStr() != nullptr ? l_sText.CStr() : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Environment& r_environment = qdv::fuzz::Kept<Environment>();
    if (a_nSize < 1 || a_nSize > 4096) {
        return 0;
    }
    qdv::test::GLRecorder l_recorder;
    const uint8_t l_nSwitches = a_pData[0];
    if ((l_nSwitches & 32) != 0) {
        CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
        l_pPanel->m_charTable =
            CPanelInputMethod::ReadCharacterTable(reinterpret_cast<const char*>(a_pData + 1), static_cast<uint32_t>(a_nSize - 1));
        Check(l_pPanel->m_charTable.empty() || l_pPanel->m_charTable.size() == a_nSize);
        for (int32_t l_nIndex = -1; l_nIndex <= static_cast<int32_t>(l_pPanel->m_charTable.size()) + 1; ++l_nIndex) {
            l_pPanel->IsCharacterAllowed(l_nIndex);
        }
        DestroyInputMethodPanel();
        MaxTree::DeleteAll();
        ReleaseEmptyTexture();
        return 0;
    }
    if ((l_nSwitches & 1) != 0) {
        SetDoubleByteText();
    } else {
        ResetDoubleByteText();
    }
    const int32_t l_nKind = (l_nSwitches >> 1) & 3;
    const int32_t l_nLines = (l_nSwitches & 8) != 0 ? 4 : 1;
    std::unique_ptr<CGuiEditBox> l_pBox;
    CGuiNumberEditBox* l_pNumber = nullptr;
    if (l_nKind == 1) {
        auto l_pNumberBox = std::make_unique<CGuiNumberEditBox>(l_nLines);
        l_pNumberBox->m_nMaxLength = 5;
        l_pNumber = l_pNumberBox.get();
        l_pBox = std::move(l_pNumberBox);
    } else if (l_nKind == 2) {
        l_pBox = std::make_unique<CGuiSaveNameEditBox>(l_nLines);
    } else {
        l_pBox = std::make_unique<CGuiEditBox>(l_nLines);
    }
    if ((l_nSwitches & 16) != 0) {
        l_pBox->m_bFullEditing = 0;
    }
    l_pBox->TakeFocus();
    size_t i = 1;
    auto Next = [&]() -> uint8_t { return i < a_nSize ? a_pData[i++] : 0; };
    auto Bytes = [&]() {
        const size_t l_nLength = Next();
        std::string l_sBytes;
        while (l_sBytes.size() < l_nLength && i < a_nSize) {
            l_sBytes += static_cast<char>(Next());
        }
        return l_sBytes;
    };
    while (i < a_nSize) {
        const uint8_t l_nOp = Next();
        switch (l_nOp & 7) {
            case 0:
                l_pBox->OnChar(kKeys[Next() % (sizeof(kKeys) / sizeof(kKeys[0]))]);
                break;
            case 1: {
                const int32_t l_nLow = Next();
                const int32_t l_nHigh = Next();
                l_pBox->OnChar(l_nLow | l_nHigh << 8);
                break;
            }
            case 2:
                r_environment.m_clipboard.m_sText = Bytes();
                l_pBox->OnChar(22);
                break;
            case 4: {
                const std::string l_sText = Bytes();
                if (g_pGuiImeComposition != nullptr) {
                    g_pGuiImeComposition->SetText(l_sText);
                }
                break;
            }
            case 5: {
                const std::string l_sText = Bytes();
                if (g_pGuiImeCandidate != nullptr) {
                    g_pGuiImeCandidate->SetText(l_sText);
                }
                break;
            }
            case 6:
                l_pBox->TakeFocus();
                break;
            case 7:
                l_pBox->ReleaseFocus();
                l_pBox->TakeFocus();
                break;
            default: {
                const auto l_nLine = static_cast<int8_t>(Next());
                const auto l_nColumn = static_cast<int8_t>(Next());
                l_pBox->SetCaret(l_nLine, l_nColumn);
                break;
            }
        }
        Check(l_pBox->m_text.GetString()->GetLineCount() <= l_nLines);
        const std::string l_sText = TextOf(*l_pBox);
        if (l_pNumber != nullptr) {
            Check(static_cast<int32_t>(l_sText.size()) <= l_pNumber->m_nMaxLength);
        }
        if (l_nKind == 2) {
            Check(l_sText.find_first_of("/\\.:") == std::string::npos);
        }
    }
    l_pBox->ReleaseFocus();
    l_pBox.reset();
    ResetDoubleByteText();
    DestroyInputMethodPanel();
    MaxTree::DeleteAll();
    ReleaseEmptyTexture();
    return 0;
}
