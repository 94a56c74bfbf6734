/*
 * Runs the character-creation screen where the player picks and names a familiar or an animal
 * companion, the mode deciding which table is read and which stats fields are written. The table
 * fills the list one entry per row, and selecting an entry loads the matching creature blueprint
 * into a preview beside the screen. Kinds from an expansion that is not installed stay listed with
 * their help but cannot be confirmed. A generated name goes to the stats at once, while the chosen
 * kind and a typed name are stored on OK.
 */
#include "clientchargen/panelchargenfamiliar.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/panelcharactersheet.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/gob.h"
#include "tavbase/qdnamegen.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelchargenfamiliar_cpp {

// The name generator's familiar table serves both kinds.
constexpr int kFamiliarNames = -2;
// These two texts go in front of a kind's description in OnInfo when the expansion it needs is not
// installed.
constexpr uint32_t kFirstExpansionText = 83293;
constexpr uint32_t kSecondExpansionText = 84209;

// A negative id gives empty text, so the -1 that stays in place after a failed table read shows as
// a blank caption or description.
CTavString Text(int32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr || a_nStrRef < 0) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

}  // namespace panelchargenfamiliar_cpp

// A mode other than the familiar one is taken as companion, so the rest of the class has just two
// cases to tell apart.
CPanelCharGenFamiliar::CPanelCharGenFamiliar(uint32_t a_oidCharacter, int32_t a_nMode, int32_t a_bLevelUp)
    : CPanelCharGenClassStep(a_oidCharacter, a_bLevelUp, "CG_FAMILIAR"),
      m_nMode(a_nMode == kModeFamiliar ? kModeFamiliar : kModeCompanion),
      m_nameEditBox(1)
{
}

CPanelCharGenFamiliar::~CPanelCharGenFamiliar()
{
    // The preview goes with its temporary creature.
    m_pPreview.reset();
    m_pKinds.reset();
}

// Tells which expansion a table row needs, with 0 for none. Familiar rows 8 and 9 need the first
// and row 10 the second; companion row 8 needs the first. The answer depends on row numbers alone,
// so moving rows in either table means changing this too.
int32_t CPanelCharGenFamiliar::FamiliarExpansion(int32_t a_nMode, int32_t a_nRow)
{
    if (a_nMode == kModeFamiliar) {
        if (a_nRow == 8 || a_nRow == 9) {
            return 1;
        }
        return a_nRow == 10 ? 2 : 0;
    }
    return a_nRow == 8 ? 1 : 0;
}

// Joins the base name and the level, padded to two digits: base "abc" at level 5 gives "abc05",
// and at level 12 "abc12".
CResRef CPanelCharGenFamiliar::BlueprintName(const CTavString& a_sBase, int32_t a_nLevel)
{
    CTavString l_sName;
    l_sName.Format("%s%02d", a_sBase.CStr(), static_cast<int>(a_nLevel));
    return CResRef(l_sName);
}

// Falls back to the first entry when the stored kind is out of range: kind 12 in a list of 11
// gives 0. An empty list gives 0 as well, so the caller still has to compare the result with the
// count.
int32_t CPanelCharGenFamiliar::PositionForKind(int32_t a_nKind, int32_t a_nCount)
{
    // A kind from a character file is trusted only when it names an entry.
    return a_nKind >= 0 && a_nKind < a_nCount ? a_nKind : 0;
}

CTavString CPanelCharGenFamiliar::StoredName() const
{
    const CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return CTavString();
    }
    return m_nMode == kModeFamiliar ? l_pStats->m_sFamiliarName : l_pStats->m_sCompanionName;
}

// Writes the name to the field of the current mode, the same one StoredName reads. Without a
// creature it does nothing.
void CPanelCharGenFamiliar::StoreName(const CTavString& a_sName)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    if (m_nMode == kModeFamiliar) {
        l_pStats->SetFamiliarName(a_sName);
    } else {
        l_pStats->SetCompanionName(a_sName);
    }
}

void CPanelCharGenFamiliar::EnableOk(bool a_bEnabled)
{
    m_okButton.SetStepEnabled(a_bEnabled ? 1 : 0);
}

void CPanelCharGenFamiliar::OnModelLoaded()
{
    OnLayout();
}

// Binds the controls, fills the list, creates the preview and only then restores the character's
// choice, because OnSelected needs the list, the table and the preview to be there.
void CPanelCharGenFamiliar::OnLayout()
{
    m_title.BindByTag(this, "Title");
    if (m_bLevelUp != 0) {
        m_title.AddCharacterPrefix(m_oidCharacter);
    }
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelCharGenFamiliar::OnOk);
    EnableOk(false);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelCharGenFamiliar::OnCancel);
    m_genNameButton.BindByTag(this, "GenNameButton");
    m_genNameButton.SetClickCallback(this, &CPanelCharGenFamiliar::GenerateName);
    m_nameEditBox.BindByTag(this, "NameEditBox");
    m_nameEditBox.m_text.SetFont(chargen::kFont);
    m_nameEditBox.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_list.BindByTag(this, "FamListBox");
    m_list.m_tabs.SetSelectionCallback(this, &CPanelCharGenFamiliar::OnSelected);

    FillList();

    // Created here so that the first selection can load a creature into it; OnOpened is what
    // brings it onto the screen.
    m_pPreview = std::make_unique<CPanelCharacterPreview>();

    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        // This is a reference into the stats, so a kind of -1, meaning none picked yet, becomes 0
        // on the character right here and not only on OK.
        int32_t& r_nKind = m_nMode == kModeFamiliar ? l_pStats->m_nFamiliarType : l_pStats->m_nCompanionType;
        if (r_nKind == -1) {
            r_nKind = 0;
        }
        if (StoredName().IsEmpty()) {
            GenerateName();
        }
        const int32_t l_nPosition = PositionForKind(r_nKind, m_list.GetItemCount());
        // False only for an empty list, where there is no entry to select.
        if (l_nPosition < m_list.GetItemCount()) {
            m_list.m_tabs.Select(l_nPosition);
        }
        m_nameEditBox.SetText(StoredName());
        // Called directly to load the preview and set the OK button for the starting selection; a
        // position outside the list leaves OK disabled.
        OnSelected(m_list.GetSelection());
    }
    m_nameEditBox.TakeFocus();
}

// Loads the table for the current mode and adds one entry for each row, in row order. The table
// stays loaded because OnSelected and OnInfo read further columns from it.
void CPanelCharGenFamiliar::FillList()
{
    m_pKinds = std::make_unique<C2DA>(CResRef(m_nMode == kModeFamiliar ? "hen_familiar" : "hen_companion"));
    if (m_pKinds->Load2DArray() == 0) {
        // No table: the list stays empty and OK cannot be pressed.
        m_pKinds.reset();
    }
    EnableOk(false);
    if (m_pKinds == nullptr) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    for (int32_t l_nRow = 0; l_nRow < m_pKinds->m_nNumRows; ++l_nRow) {
        int32_t l_nName = -1;
        m_pKinds->GetINTEntry(l_nRow, CTavString("STRREF"), l_nName);
        const int32_t l_nExpansion = FamiliarExpansion(m_nMode, l_nRow);
        // Kinds that need no expansion count as installed without asking the application. If there
        // is no application object, the others count as not installed.
        const bool l_bInstalled =
            l_nExpansion == 0 || (l_pApp != nullptr && l_pApp->HasExpansion(l_nExpansion, 1) != 0);
        auto* l_pEntry = new CCharGenFamiliarEntry();
        l_pEntry->LoadModel("CTL_CG_BTN_FAMIL");
        l_pEntry->m_bExpansionInstalled = l_bInstalled ? 1 : 0;
        l_pEntry->m_nValue = l_nRow;
        l_pEntry->m_pParent = this;
        m_list.AddItem(l_pEntry, l_nRow);
        l_pEntry->AddHelpButton();
        l_pEntry->SetHelpAction(this, &CPanelCharGenFamiliar::OnInfo);
        l_pEntry->m_text.SetText(panelchargenfamiliar_cpp::Text(l_nName));
        // The qualified name calls the check box's own version and bypasses any override in the
        // entry class.
        l_pEntry->CGuiCheckBox::SetEnabled(l_bInstalled ? 1 : 0);
        chargen::ColourCaption(l_pEntry->m_text, l_bInstalled);
    }
}

// Opens the preview and moves it to the spot marked on the screen's model. A second call while the
// preview is open does nothing, and if the model has no such part the preview stays where it
// opened.
void CPanelCharGenFamiliar::OnOpened()
{
    if (m_pPreview == nullptr || m_pPreview->IsOpen()) {
        return;
    }
    // The preview sits where the screen's model marks its place, once the screen is in place.
    m_pPreview->Open();
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation;
    if (m_pModel != nullptr && m_pModel->GetPartWorldTransform("CharacterSheet", &l_vAt, &l_orientation) != 0) {
        m_pPreview->MoveTo(l_vAt.x, l_vAt.y);
    }
    m_pPreview->ShowPage(0);
    m_pPreview->SetHeight(kPreviewHeight);
}

// Loads the preview for the selected row and decides whether OK can be pressed. A position outside
// the list disables OK and leaves the preview unchanged.
int CPanelCharGenFamiliar::OnSelected(int32_t a_nPosition)
{
    if (a_nPosition < 0 || a_nPosition >= m_list.GetItemCount()) {
        EnableOk(false);
        return 1;
    }
    const int32_t l_nRow = m_list.GetValue(a_nPosition);
    CTavString l_sBase;
    if (m_pKinds != nullptr) {
        m_pKinds->GetCTavStringEntry(l_nRow, CTavString("BASERESREF"), l_sBase);
    }
    m_cPreviewBlueprint = BlueprintName(l_sBase, m_nLevel);
    if (m_pPreview != nullptr) {
        m_pPreview->LoadCharacterFile(m_cPreviewBlueprint, kBlueprintType);
    }
    const auto* l_pEntry = static_cast<const CCharGenFamiliarEntry*>(m_list.GetItem(a_nPosition));
    // The preview is loaded for a kind that is not installed too; only confirming it is blocked
    // here.
    EnableOk(l_pEntry != nullptr && l_pEntry->m_bExpansionInstalled != 0);
    return 1;
}

// Stores a random name first and then fills the edit box from the stats, so the box shows what was
// really stored. The focus goes back to the box even when there is no creature.
void CPanelCharGenFamiliar::GenerateName()
{
    if (GetStats() != nullptr) {
        CQDNameGen l_generator;
        const CTavString l_sName = l_generator.GetRandomName(panelchargenfamiliar_cpp::kFamiliarNames, 0);
        l_generator.ReleaseTable();
        StoreName(l_sName);
        m_nameEditBox.SetText(StoredName());
    }
    m_nameEditBox.TakeFocus();
}

// Opens a scrolling message with the description of the selected kind. It works for kinds that are
// not installed too, and then the text about the needed expansion comes first.
void CPanelCharGenFamiliar::OnInfo()
{
    const int32_t l_nPosition = m_list.GetSelection();
    if (m_pKinds == nullptr || l_nPosition < 0 || l_nPosition >= m_list.GetItemCount()) {
        return;
    }
    const int32_t l_nRow = m_list.GetValue(l_nPosition);
    int32_t l_nDescription = -1;
    m_pKinds->GetINTEntry(l_nRow, CTavString("DESCRIPTION"), l_nDescription);
    CTavString l_sText = panelchargenfamiliar_cpp::Text(l_nDescription);
    const auto* l_pEntry = static_cast<const CCharGenFamiliarEntry*>(m_list.GetItem(l_nPosition));
    if (l_pEntry != nullptr && l_pEntry->m_bExpansionInstalled == 0) {
        // Familiar row 10 needs expansion 2 and gets the second text; row 8 needs expansion 1 and
        // gets the first.
        const uint32_t l_nPrefix = FamiliarExpansion(m_nMode, l_nRow) == 2
                                       ? panelchargenfamiliar_cpp::kSecondExpansionText
                                       : panelchargenfamiliar_cpp::kFirstExpansionText;
        l_sText = panelchargenfamiliar_cpp::Text(static_cast<int32_t>(l_nPrefix)) + CTavString("\n\n") + l_sText;
    }
    auto* l_pPanel = new CPanelOkScroll(l_sText);
    l_pPanel->m_pOwner = this;
    l_pPanel->OpenOnTop();
}

void CPanelCharGenFamiliar::OnOk()
{
    const int32_t l_nPosition = m_list.GetSelection();
    const auto* l_pEntry = l_nPosition >= 0 && l_nPosition < m_list.GetItemCount()
                               ? static_cast<const CCharGenFamiliarEntry*>(m_list.GetItem(l_nPosition))
                               : nullptr;
    // Only a kind whose expansion is installed can be confirmed.
    if (l_pEntry == nullptr || l_pEntry->m_bExpansionInstalled == 0) {
        return;
    }
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        const int32_t l_nRow = m_list.GetValue(l_nPosition);
        // An empty name is replaced by a generated one. GenerateName also puts it in the box,
        // which is why the box is read again below.
        if (m_nameEditBox.GetText().IsEmpty()) {
            GenerateName();
        }
        const CTavString l_sName = m_nameEditBox.GetText();
        if (m_nMode == kModeFamiliar) {
            l_pStats->m_nFamiliarType = l_nRow;
        } else {
            l_pStats->m_nCompanionType = l_nRow;
        }
        StoreName(l_sName);
    }
    // Finish comes last, after the kind and the name are stored, because the screen is deleted
    // once it closes.
    Finish(m_bLevelUp != 0 ? kResultLevelUpDone : kResultNew);
}

void CPanelCharGenFamiliar::OnClose(uint32_t /*a_nResult*/)
{
    // Frees the table as soon as the screen closes. OnSelected and OnInfo both test the pointer
    // for null before they read from it.
    m_pKinds.reset();
}
