/*
 * Wraps one owned text object that draws lines of text in a scene. The words come as strings, as
 * numbers looked up in the talk table, or from a caption in a layout, which also sets font,
 * colour, alignment and offset. The text can then hang on a node of a model and be tied to an
 * owner for picking. Scroll requests can be redirected through callbacks, so that another object
 * decides on them first.
 */
#include "guitoolkit/guitext.h"

#include "guitoolkit/guifont.h"
#include "guitoolkit/guilayout.h"
#include "guitoolkit/guiobject.h"
#include "lumarin/gob.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"

namespace guitext_cpp {

// The attachment that follows a node with a translation, so that a caption's label offset holds.
constexpr int kAttachTranslate = 1;
constexpr uint32_t kNoStrRef = 0xFFFFFFFFu;

// Gives an empty string for the "no reference" value, for a missing table and for a failed lookup,
// so callers need no error path.
CTavString TextOfStrRef(uint32_t a_nStrRef)
{
    if (a_nStrRef == kNoStrRef || g_pTlkTable == nullptr) {
        return CTavString();
    }
    CTlkFetchResult l_result;
    if (g_pTlkTable->Fetch(a_nStrRef, l_result) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

// The pointer may lead into a_sText and is good only as long as that string lives. A temporary
// passed in the same call expression lives long enough.
const char* TextOrEmpty(const CTavString& a_sText)
{
    return a_sText.CStr() != nullptr ? a_sText.CStr() : "";
}

}  // namespace guitext_cpp

// A negative limit is recorded as kUnlimitedLines. m_pView comes from the string object, so it
// must not be used once the destructor has deleted that object.
CGuiText::CGuiText(int32_t a_nLineLimit)
    : m_pString(new StringGob(a_nLineLimit)), m_pView(m_pString->GetViewStatePointer()),
      m_nLineLimit(a_nLineLimit < 0 ? StringGob::kUnlimitedLines : a_nLineLimit)
{
}

CGuiText::~CGuiText()
{
    delete m_pString;
    m_pString = nullptr;
}

// A set callback replaces the scroll. Such a callback has to scroll with ScrollTextToLine, because
// calling this method from it would lead straight back into the callback.
void CGuiText::ScrollToLine(int32_t a_nLine)
{
    if (m_scrollToLine.IsSet()) {
        m_scrollToLine(a_nLine);
        return;
    }
    ScrollTextToLine(a_nLine);
}

// Redirected in the same way as ScrollToLine, with ScrollTextToPixel as the direct form.
void CGuiText::ScrollToPixel(float a_fPixels)
{
    if (m_scrollToPixel.IsSet()) {
        m_scrollToPixel(a_fPixels);
        return;
    }
    ScrollTextToPixel(a_fPixels);
}

void CGuiText::ScrollTextToLine(int32_t a_nLine)
{
    m_pString->SetFirstLine(a_nLine);
}

void CGuiText::ScrollTextToPixel(float a_fPixels)
{
    m_pString->ScrollToPixel(a_fPixels);
}

void CGuiText::SetText(const CTavString& a_sText)
{
    m_pString->SetText(guitext_cpp::TextOrEmpty(a_sText));
}

// A reference that cannot be resolved empties the text instead of keeping the old one.
void CGuiText::SetTextByStrRef(uint32_t a_nStrRef)
{
    SetText(guitext_cpp::TextOfStrRef(a_nStrRef));
}

void CGuiText::AppendToLastLineByStrRef(uint32_t a_nStrRef)
{
    m_pString->AppendText(guitext_cpp::TextOrEmpty(guitext_cpp::TextOfStrRef(a_nStrRef)));
}

void CGuiText::AppendLineByStrRef(uint32_t a_nStrRef)
{
    m_pString->AddLine(guitext_cpp::TextOrEmpty(guitext_cpp::TextOfStrRef(a_nStrRef)));
}

void CGuiText::SetColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    m_pString->SetColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
}

void CGuiText::SetFont(const char* a_pFont)
{
    // The name goes through GetLanguageFont first, so the font that is set may differ from the one
    // asked for.
    m_pString->SetFont(GetLanguageFont(a_pFont != nullptr ? a_pFont : "").CStr());
}

// ---- party names ----
void CGuiText::SetSize(float a_fSize)
{
    m_fSize = a_fSize;
    if (m_pString != nullptr) {
        // The text object has no model for the scale operation to work on: it draws at its scale.
        m_pString->m_fScale = a_fSize;
    }
}
// ---- end party names ----

void CGuiText::SetCaptionAlignment(float a_fHorizontal, float a_fVertical)
{
    // Kept as well as applied, because ReadCaption falls back on these values when a layout names
    // no alignment.
    m_fCaptionAlignH = a_fHorizontal;
    m_fCaptionAlignV = a_fVertical;
    m_pString->SetHorizontalAlignment(a_fHorizontal);
    m_pString->SetVerticalAlignment(a_fVertical);
}

// Returns whether the layout holds a caption. Without one, the text, font and colour stay as they
// are, but the label offset is still read, since it belongs to the outer structure.
bool CGuiText::ReadCaption(CResGFF* a_pLayout, const CResGFFStructRef& a_struct)
{
    if (a_pLayout == nullptr) {
        return false;
    }
    CResGFFStructRef l_caption{};
    const bool l_bCaption = a_pLayout->GetStructFromStruct(&l_caption, &a_struct, "Obj_Caption") != 0;
    if (l_bCaption) {
        int32_t l_bFound = 0;
        const CResRef l_cFont = a_pLayout->ReadFieldCResRef(&l_caption, "LumString_Font", &l_bFound);
        if (l_bFound != 0) {
            SetFont(l_cFont.GetResRefStr().CStr());
        }
        const uint32_t l_nStrRef =
            a_pLayout->ReadFieldDWORD(&l_caption, "Obj_StrRef", &l_bFound, guitext_cpp::kNoStrRef);
        // The reference wins over the literal text, which is read only if the reference is absent
        // or empty. A reference that fails to resolve gives an empty text, not the literal one.
        if (l_bFound != 0 && l_nStrRef != guitext_cpp::kNoStrRef) {
            SetTextByStrRef(l_nStrRef);
        } else {
            const CTavString l_sText = a_pLayout->ReadFieldCTavString(&l_caption, "LumString_Text", &l_bFound);
            if (l_bFound != 0) {
                SetText(l_sText);
            }
        }
        // A missing colour channel counts as 1.0, so a caption without colours is opaque white.
        SetColor(a_pLayout->ReadFieldFLOAT(&l_caption, "LumString_ColorR", &l_bFound, 1.0f),
                 a_pLayout->ReadFieldFLOAT(&l_caption, "LumString_ColorG", &l_bFound, 1.0f),
                 a_pLayout->ReadFieldFLOAT(&l_caption, "LumString_ColorB", &l_bFound, 1.0f),
                 a_pLayout->ReadFieldFLOAT(&l_caption, "LumString_ColorA", &l_bFound, 1.0f));
        // Goes to the text object directly, so the defaults from SetCaptionAlignment survive for
        // the next caption.
        m_pString->SetHorizontalAlignment(a_pLayout->ReadFieldFLOAT(&l_caption, "LumString_AlignH", &l_bFound, m_fCaptionAlignH));
        m_pString->SetVerticalAlignment(a_pLayout->ReadFieldFLOAT(&l_caption, "LumString_AlignV", &l_bFound, m_fCaptionAlignV));
        m_pString->Relayout();
    }
    int32_t l_bFound = 0;
    // A missing coordinate counts as 0, so this also clears an offset set earlier.
    SetPosition(a_pLayout->ReadFieldFLOAT(&a_struct, "Obj_Label_X", &l_bFound, 0.0f),
                a_pLayout->ReadFieldFLOAT(&a_struct, "Obj_Label_Y", &l_bFound, 0.0f),
                a_pLayout->ReadFieldFLOAT(&a_struct, "Obj_Label_Z", &l_bFound, 0.0f));
    return l_bCaption;
}

// Marks the entry when a caption was found, so that code holding the entry can tell.
void CGuiText::ReadCaption(CResGFF* a_pLayout, CGuiLayoutEntry& r_entry)
{
    if (ReadCaption(a_pLayout, r_entry.m_gffStruct)) {
        r_entry.m_nEntryFlags |= CGuiLayoutEntry::kCaptionRead;
    }
}

bool CGuiText::HangOnNode(Gob* a_pModel, const char* a_pNode)
{
    // The node is looked up first; if it is missing, the text keeps the attachment it had.
    if (a_pModel == nullptr || a_pModel->FindPart(a_pNode != nullptr ? a_pNode : "") == nullptr) {
        return false;
    }
    return m_pString->AttachTo(a_pModel, a_pNode, guitext_cpp::kAttachTranslate) != nullptr;
}

bool CGuiText::FitBetweenNodes(Gob* a_pModel, const char* a_pNodeA, const char* a_pNodeB)
{
    // A failed fit returns before the attachment is touched.
    if (a_pModel == nullptr || m_pString->FitBetweenPoints(a_pModel, a_pNodeA, a_pNodeB) == 0) {
        return false;
    }
    // The box keeps its size; the text follows node A with a translation of its own.
    return m_pString->AttachTo(a_pModel, a_pNodeA, guitext_cpp::kAttachTranslate) != nullptr;
}

// Takes the text out of its scene but keeps the object and its words, so it can be hung again.
void CGuiText::Detach()
{
    m_pString->SetAttachBehavior(nullptr);
    m_pString->SetScene(nullptr);
}

void CGuiText::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    // A result of 0 means the offset was not taken, and the coordinates then become the text's
    // plain position.
    if (m_pString->SetAttachOffset(a_fX, a_fY, a_fZ) == 0) {
        m_pString->SetPosition(a_fX, a_fY, a_fZ);
    }
}

// A null owner clears the tag too, so picking no longer treats the text as part of a GUI object.
void CGuiText::SetOwner(void* a_pOwner)
{
    m_pString->SetUserData(a_pOwner);
    // Tagged as GUI models are: picking maps a press on the text to its owner (a list's row, an
    // edit box's caret place) instead of stopping at a text that belongs to nobody.
    m_pString->SetUserData2(a_pOwner != nullptr ? reinterpret_cast<void*>(CGuiObject::kGuiModelTag) : nullptr);
}

// Joins the lines with nothing added between them: "one" and "two" give "onetwo". A text without
// lines gives an empty string.
CTavString CGuiText::GetAllText() const
{
    CTavString l_sText;
    const int32_t l_nLines = m_pString->GetLineCount();
    for (int32_t i = 0; i < l_nLines; ++i) {
        l_sText = l_sText + CTavString(m_pString->GetLineText(i));
    }
    return l_sText;
}
