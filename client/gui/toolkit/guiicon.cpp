/*
 * Builds the scene models that show an icon in its different sizes. An icon holds a description
 * (textures, cell counts, colours), and each build picks a frame model by name, then swaps its
 * placeholder textures for the icon's own. The derived kinds differ in frame, number of layers and
 * palette colouring, and override the builders and Clone. Models from the Create methods belong to
 * the caller, whereas GetLargeModel builds one on first use and the icon keeps it. The caption is
 * a separate text object, which serves as the store of the icon's text as well.
 */
#include "guitoolkit/guiicon.h"

#include <cctype>

#include "guitoolkit/guifont.h"
#include "guitoolkit/guiobject.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "lumarin/texturegroup.h"
#include "tavbase/tavresman.h"

namespace guiicon_cpp {

// Texture slot i of an icon replaces placeholder i, so the order here must follow m_acTextures.
constexpr const char* kPlaceholders[CGuiIcon::kArmorLayers] = {"gui_replace01", "gui_replace02", "gui_replace03",
                                                                "gui_replace04", "gui_replace05", "gui_replace06"};
constexpr const char* kCaptionNode = "icon";
// A cell is 32 pixels; GUI units are pixels x 0.01, and the caption sits at half of that.
constexpr float kCaptionStep = 32.0f * 0.005f;

// The caption text object: one line of the dialog font, aligned to the right and bottom, white.
StringGob* NewCaption(const char* a_pText)
{
    // The caller owns the result until it is attached or deleted.
    StringGob* l_pText = new StringGob(1);
    l_pText->SetFont(GuiDialogFont());
    l_pText->SetHorizontalAlignment(1.0f);
    l_pText->SetVerticalAlignment(1.0f);
    l_pText->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    l_pText->SetText(a_pText != nullptr ? a_pText : "");
    return l_pText;
}

}  // namespace guiicon_cpp

namespace gic = guiicon_cpp;

// ---------------------------------------------------------------------------------------------
// CGuiIcon

CGuiIcon::CGuiIcon() = default;

CGuiIcon::CGuiIcon(const CResRef& a_cTexture)
{
    m_acTextures[0] = a_cTexture;
}

CGuiIcon::CGuiIcon(const CResRef& a_cTexture, int32_t a_nVariant, int32_t a_nCellsX, int32_t a_nCellsY)
{
    Set(a_cTexture, a_nVariant, a_nCellsX, a_nCellsY);
}

// The description only: the copy builds models of its own, is not ghosted and has no caption
// until its kind's Clone gives it the text.
CGuiIcon::CGuiIcon(const CGuiIcon& a_other)
    : m_nKind(a_other.m_nKind),
      m_acTextures(a_other.m_acTextures),
      m_nVariant(a_other.m_nVariant),
      m_nCellsX(a_other.m_nCellsX),
      m_nCellsY(a_other.m_nCellsY),
      m_nColorCount(a_other.m_nColorCount),
      m_colors(a_other.m_colors)
{
}

CGuiIcon::~CGuiIcon()
{
    // The caption goes first, while the large model it may hang on still exists.
    delete m_pCaption;
    m_pCaption = nullptr;
    ReleaseLargeModel();
    ReleaseSmallModel();
}

// Changes the description only; a model already built keeps its old look until it is released and
// built again.
void CGuiIcon::Set(const CResRef& a_cTexture, int32_t a_nVariant, int32_t a_nCellsX, int32_t a_nCellsY)
{
    m_acTextures[0] = a_cTexture;
    m_nVariant = a_nVariant;
    m_nCellsX = a_nCellsX;
    m_nCellsY = a_nCellsY;
}

CGuiIcon* CGuiIcon::Clone() const
{
    CGuiIcon* l_pCopy = new CGuiIcon(*this);
    // The copy constructor leaves the caption out, so the text is carried over here. An empty text
    // makes no caption.
    l_pCopy->SetText(GetText());
    return l_pCopy;
}

Gob* CGuiIcon::CreateFrame(const char* a_pModelName)
{
    return NewGob(a_pModelName, "", nullptr);
}

void CGuiIcon::PutTexture(Gob* a_pModel, const char* a_pPlaceholder, const CResRef& a_cTexture)
{
    a_pModel->ReplaceTexture(a_pPlaceholder, a_cTexture.GetResRefStr().CStr());
    // The placeholder's name still addresses the slot after the swap, which is why the group is
    // set under it and not under the new texture's name.
    SetTextureGroup(a_pModel, a_pPlaceholder, kTextureGroup);
}

void CGuiIcon::PutPaletteTexture(Gob* a_pModel, const char* a_pPlaceholder, const CResRef& a_cTexture) const
{
    // Held between 0 and the table's size, so that a wrong count cannot make the engine read past
    // m_colors: -1 becomes 0, and anything above kColorEntries becomes kColorEntries.
    const int32_t l_nCount = m_nColorCount < 0 ? 0 : m_nColorCount > kColorEntries ? kColorEntries : m_nColorCount;
    a_pModel->SetPaletteColors(a_pPlaceholder, a_cTexture.GetResRefStr().CStr(), l_nCount, m_colors.data());
    SetTextureGroup(a_pModel, a_pPlaceholder, kTextureGroup);
}

// An icon of 2 by 3 cells with the suffix "L" asks for "GUI_ICON_2X3L", so a frame model must
// exist for each size in use.
CTavString CGuiIcon::CellModelName(const char* a_pSuffix) const
{
    CTavString l_sName;
    l_sName.Format("GUI_ICON_%dX%d%s", m_nCellsX, m_nCellsY, a_pSuffix);
    return l_sName;
}

void CGuiIcon::PlayGhosted(Gob* a_pModel) const
{
    if (m_bGhosted != 0) {
        a_pModel->PlayAnimation("ghosted", 1.0f, 0, 0.0f);
    }
}

// Gives a model a caption of its own, independent of the icon's: the caller may keep the model
// longer than the icon lives, or change the icon's text later.
void CGuiIcon::AddCaptionCopy(Gob* a_pModel) const
{
    if (m_pCaption == nullptr) {
        return;
    }
    StringGob* l_pText = gic::NewCaption(m_pCaption->GetLineText(0));
    // Half the icon's width to the right and half its height down: 2 by 3 cells at 0.16 each give
    // x = 0.32 and y = -0.48.
    const Vector l_vAt{static_cast<float>(m_nCellsX) * gic::kCaptionStep,
                       -static_cast<float>(m_nCellsY) * gic::kCaptionStep, 0.1f};
    if (AttachGuiModel(l_pText, a_pModel, gic::kCaptionNode, &l_vAt) == 0) {
        // Without a parent nobody else would ever free the copy.
        delete l_pText;
        return;
    }
    // The copy belongs to whoever owns the model.
    l_pText->DieWithoutParent();
    l_pText->Relayout();
}

Gob* CGuiIcon::CreateLargeModel()
{
    Gob* l_pModel = CreateFrame(CellModelName("L").CStr());
    if (l_pModel == nullptr) {
        return nullptr;
    }
    PutTexture(l_pModel, gic::kPlaceholders[0], m_acTextures[0]);
    PlayGhosted(l_pModel);
    AddCaptionCopy(l_pModel);
    return l_pModel;
}

// A variant other than 0 selects the "R" frame instead of "S". Small models get neither the
// ghosted animation nor a caption.
Gob* CGuiIcon::CreateSmallModel()
{
    Gob* l_pModel = CreateFrame(CellModelName(m_nVariant != 0 ? "R" : "S").CStr());
    if (l_pModel != nullptr) {
        PutTexture(l_pModel, gic::kPlaceholders[0], m_acTextures[0]);
    }
    return l_pModel;
}

// The frame is one cell whatever m_nCellsX and m_nCellsY say; the range model does the same.
Gob* CGuiIcon::CreateMediumModel()
{
    Gob* l_pModel = CreateFrame("GUI_ICON_1X1M");
    if (l_pModel != nullptr) {
        PutTexture(l_pModel, gic::kPlaceholders[0], m_acTextures[0]);
    }
    return l_pModel;
}

Gob* CGuiIcon::CreateRangeModel()
{
    Gob* l_pModel = CreateFrame("GUI_ICON_1X1MRNG");
    if (l_pModel != nullptr) {
        PutTexture(l_pModel, gic::kPlaceholders[0], m_acTextures[0]);
    }
    return l_pModel;
}

void CGuiIcon::ReleaseLargeModel()
{
    delete m_pLargeModel;
    m_pLargeModel = nullptr;
}

void CGuiIcon::ReleaseSmallModel()
{
    delete m_pSmallModel;
    m_pSmallModel = nullptr;
}

// Takes ownership of the model and deletes the one kept before. Handing in the kept model again
// must change nothing, or it would be deleted and then stored.
void CGuiIcon::KeepSmallModel(Gob* a_pModel)
{
    if (a_pModel != m_pSmallModel) {
        ReleaseSmallModel();
        m_pSmallModel = a_pModel;
    }
}

// The icon owns the result, so callers must not delete it. If the build fails the pointer stays
// null and the next call tries again.
Gob* CGuiIcon::GetLargeModel()
{
    if (m_pLargeModel != nullptr) {
        return m_pLargeModel;
    }
    // Built without the caption, so that no copy of it is made: the icon's own caption goes on it.
    StringGob* l_pCaption = m_pCaption;
    // CreateLargeModel is virtual and may call AddCaptionCopy, which does nothing while this
    // pointer is null. It must be put back right after the build, or the caption is lost.
    m_pCaption = nullptr;
    m_pLargeModel = CreateLargeModel();
    m_pCaption = l_pCaption;
    if (m_pLargeModel != nullptr && m_pCaption != nullptr) {
        const Vector l_vAt{static_cast<float>(m_nCellsX) * gic::kCaptionStep,
                           -static_cast<float>(m_nCellsY) * gic::kCaptionStep, 0.1f};
        AttachGuiModel(m_pCaption, m_pLargeModel, gic::kCaptionNode, &l_vAt);
        m_pCaption->Relayout();
    }
    return m_pLargeModel;
}

// An empty text removes the caption. An existing one is changed in place and stays attached; a new
// one is attached here only if the large model exists, and otherwise by GetLargeModel later.
// Copies on models already handed out keep the old text.
void CGuiIcon::SetText(const CTavString& a_sText)
{
    if (a_sText.IsEmpty()) {
        delete m_pCaption;
        m_pCaption = nullptr;
        return;
    }
    if (m_pCaption != nullptr) {
        m_pCaption->SetText(a_sText.CStr());
        return;
    }
    m_pCaption = gic::NewCaption(a_sText.CStr());
    if (m_pLargeModel != nullptr) {
        const Vector l_vAt{static_cast<float>(m_nCellsX) * gic::kCaptionStep,
                           -static_cast<float>(m_nCellsY) * gic::kCaptionStep, 0.1f};
        AttachGuiModel(m_pCaption, m_pLargeModel, gic::kCaptionNode, &l_vAt);
        m_pCaption->Relayout();
    }
}

// Reads the text back from the caption object, as the icon keeps no string of its own.
CTavString CGuiIcon::GetText() const
{
    if (m_pCaption == nullptr || m_pCaption->GetLineCount() < 1) {
        return CTavString();
    }
    const char* l_pLine = m_pCaption->GetLineText(0);
    return CTavString(l_pLine != nullptr ? l_pLine : "");
}

// ---------------------------------------------------------------------------------------------
// CGuiColoredIcon

CGuiColoredIcon::CGuiColoredIcon(const CResRef& a_cTexture, int32_t a_nColorCount, const ColorTable& a_colors,
                                 int32_t a_nVariant, int32_t a_nCellsX, int32_t a_nCellsY)
    : CGuiIcon(a_cTexture, a_nVariant, a_nCellsX, a_nCellsY)
{
    // Overwrites the kind set by the base class; the copy constructor carries it on to clones.
    m_nKind = KIND_LAYERED;
    m_nColorCount = a_nColorCount;
    m_colors = a_colors;
}

CGuiIcon* CGuiColoredIcon::Clone() const
{
    // No text is handed over, in keeping with a kind whose models are built without a caption.
    return new CGuiColoredIcon(*this);
}

Gob* CGuiColoredIcon::CreateLargeModel()
{
    Gob* l_pModel = CreateFrame(CellModelName("L").CStr());
    if (l_pModel == nullptr) {
        return nullptr;
    }
    // The coloured kind shows no caption.
    PutPaletteTexture(l_pModel, gic::kPlaceholders[0], m_acTextures[0]);
    PlayGhosted(l_pModel);
    return l_pModel;
}

Gob* CGuiColoredIcon::CreateSmallModel()
{
    Gob* l_pModel = CreateFrame(CellModelName(m_nVariant != 0 ? "R" : "S").CStr());
    if (l_pModel != nullptr) {
        PutPaletteTexture(l_pModel, gic::kPlaceholders[0], m_acTextures[0]);
    }
    return l_pModel;
}

// ---------------------------------------------------------------------------------------------
// CGuiCompositeIcon

CGuiCompositeIcon::CGuiCompositeIcon(const CResRef& a_cFirst, const CResRef& a_cSecond, const CResRef& a_cThird,
                                     int32_t a_nVariant, int32_t a_nCellsX, int32_t a_nCellsY)
    : CGuiIcon(a_cFirst, a_nVariant, a_nCellsX, a_nCellsY)
{
    m_nKind = KIND_COMPOSITE;
    m_acTextures[1] = a_cSecond;
    m_acTextures[2] = a_cThird;
}

// A clone made through the base method would be a plain CGuiIcon and lose the three-layer
// builders.
CGuiIcon* CGuiCompositeIcon::Clone() const
{
    CGuiCompositeIcon* l_pCopy = new CGuiCompositeIcon(*this);
    l_pCopy->SetText(GetText());
    return l_pCopy;
}

// The frames with a "C" in their suffix take three textures, so placeholders 0 to 2 are filled in
// the order given to the constructor.
Gob* CGuiCompositeIcon::CreateLargeModel()
{
    Gob* l_pModel = CreateFrame(CellModelName("LC").CStr());
    if (l_pModel == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        PutTexture(l_pModel, gic::kPlaceholders[i], m_acTextures[i]);
    }
    PlayGhosted(l_pModel);
    AddCaptionCopy(l_pModel);
    return l_pModel;
}

Gob* CGuiCompositeIcon::CreateSmallModel()
{
    Gob* l_pModel = CreateFrame(CellModelName(m_nVariant != 0 ? "RC" : "SC").CStr());
    if (l_pModel != nullptr) {
        for (int i = 0; i < 3; ++i) {
            PutTexture(l_pModel, gic::kPlaceholders[i], m_acTextures[i]);
        }
    }
    return l_pModel;
}

// ---------------------------------------------------------------------------------------------
// CGuiArmorIcon

CGuiArmorIcon::CGuiArmorIcon(const std::array<CResRef, kArmorLayers>& a_parts, int32_t a_nColorCount,
                             const ColorTable& a_colors)
    : CGuiIcon(a_parts[0], 0, 2, 3)
{
    // Must match the real class: AsArmorIcon casts on this value alone, without a check by the
    // language.
    m_nKind = KIND_ARMOR;
    m_acTextures = a_parts;
    m_nColorCount = a_nColorCount;
    m_colors = a_colors;
}

CGuiIcon* CGuiArmorIcon::Clone() const
{
    return new CGuiArmorIcon(*this);
}

// Drops parts that are empty or have no resource, closes the gaps and picks the frame by the
// number left. If only parts 0, 2 and 5 exist, the large frame is "GUI_ICON_ARMR3L" and they fill
// placeholders 0, 1 and 2.
Gob* CGuiArmorIcon::CreateArmorModel(const char* a_pSuffix, bool a_bGhosted) const
{
    std::array<CResRef, kArmorLayers> l_used{};
    int32_t l_nUsed = 0;
    for (const CResRef& r_part : m_acTextures) {
        // Without a resource manager every part counts as absent and the fallback below is used.
        if (!r_part.IsEmpty() && g_pTavResMan != nullptr && g_pTavResMan->Exists(r_part, kPaletteResType, nullptr) != 0) {
            l_used[l_nUsed++] = r_part;
        }
    }
    // Keeps the count at 1 or more, so a frame with 0 layers is never asked for.
    if (l_nUsed == 0) {
        l_used[l_nUsed++] = CResRef(kArmorFallback);
    }
    CTavString l_sName;
    l_sName.Format("GUI_ICON_ARMR%d%s", l_nUsed, a_pSuffix);
    Gob* l_pModel = CreateFrame(l_sName.CStr());
    if (l_pModel == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < l_nUsed; ++i) {
        PutPaletteTexture(l_pModel, gic::kPlaceholders[i], l_used[i]);
    }
    // Permission only: PlayGhosted still looks at the icon's own ghosted state.
    if (a_bGhosted) {
        PlayGhosted(l_pModel);
    }
    return l_pModel;
}

Gob* CGuiArmorIcon::CreateLargeModel()
{
    return CreateArmorModel("L", true);
}

Gob* CGuiArmorIcon::CreateSmallModel()
{
    return CreateArmorModel("S", false);
}

CGuiArmorIcon* CGuiIcon::AsArmorIcon()
{
    return m_nKind == KIND_ARMOR ? static_cast<CGuiArmorIcon*>(this) : nullptr;
}

// Swaps the third character of each part name, so "ipm_x" with 'F' becomes "ipf_x". Only the names
// change; a large model already built has to be released before the new parts show.
void CGuiArmorIcon::SetPartLetter(char a_cLetter)
{
    // No letter (an appearance row without a gender text) would cut every part name short.
    if (a_cLetter == '\0') {
        return;
    }
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    const char l_cLower = static_cast<char>(std::tolower(static_cast<unsigned char>(a_cLetter)));
    for (CResRef& r_part : m_acTextures) {
        // A name without a third character, an empty slot included, has nothing to replace;
        // writing there could turn it into another name.
        if (r_part.GetLength() < 3) {
            continue;
        }
        // Zero-filled and one byte longer than the longest name, so a name of full length still
        // ends in a terminator.
        char l_aName[CResRef::kLength + 1] = {};
        r_part.CopyToString(l_aName);
        l_aName[2] = l_cLower;
        r_part = CResRef(l_aName);
    }
}
