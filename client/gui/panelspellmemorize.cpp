/*
 * Shows one class's memorized spells as a scrolling tree, with a row per spell level that opens to
 * boxes of slots. SetClass picks how many rows appear, a row's check box decides whether its level
 * is open, and RefreshLevel copies the player's current stats into that level's slots.
 * SetSlotCount builds or destroys the slot objects and their boxes, while m_chain keeps rows and
 * boxes in display order. Edits to the chain ask for an Update, which turns its extent into the
 * scroll range. Highlighting is kept per panel, shared in part with the slot class, and swapped
 * out while a slot is dragged.
 */
#include "clientgui/panelspellmemorize.h"

#include <algorithm>
#include <cmath>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelfeatdescription.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guidragtracker.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"

namespace panelspellmemorize_cpp {

constexpr const char* kFont = "fnt_galahad14";

}  // namespace panelspellmemorize_cpp

namespace psm = panelspellmemorize_cpp;

// ---- Rows ----

void CGuiTreeRow::OnModelLoaded()
{
    if (m_pModel == nullptr) {
        return;
    }
    m_text.HangOnNode(m_pModel, "text");
    if (StringGob* l_pString = m_text.GetString()) {
        l_pString->SetHorizontalAlignment(0.5f);
        l_pString->SetVerticalAlignment(0.5f);
    }
    // A negative m_nFeat means there is no feat to describe, so the row gets no help button.
    if (m_nFeat >= 0) {
        m_helpButton.LoadModel("CTL_CG_BTN_HELP");
        m_helpButton.AttachToNode(this, "DescButton");
        m_helpButton.m_pParent = this;
        m_helpButton.SetClickCallback(this, &CGuiTreeRow::OnHelpClicked);
    }
}

void CGuiTreeRow::OnHelpClicked()
{
    if (m_nFeat >= 0) {
        OpenDescriptionOnTop(new CPanelFeatDescription(m_nFeat));
    }
}

// ---- The panel ----

CPanelSpellMemorize::CPanelSpellMemorize()
{
    SetLayoutName("PNL_SPELLMEMORIZ");
    // The hooks are one global set, so the panel constructed last receives the drag events.
    CGuiSpellSlot::DragHooks& r_hooks = CGuiSpellSlot::GlobalDragHooks();
    r_hooks.m_begin.Set(this, &CPanelSpellMemorize::OnSlotDragBegin);
    r_hooks.m_end.Set(this, &CPanelSpellMemorize::OnSlotDragEnd);
}

CPanelSpellMemorize::~CPanelSpellMemorize()
{
    CGuiSpellSlot::DragHooks& r_hooks = CGuiSpellSlot::GlobalDragHooks();
    // A panel constructed later may own the hooks by now, and clearing them then would cut off its
    // drags. Testing the begin hook is enough because the constructor sets both together.
    if (r_hooks.m_begin.GetTarget() == this) {
        r_hooks.m_begin.Clear();
        r_hooks.m_end.Clear();
    }
    // The shared level outlives the panel, so a value matching this panel's own is put back to -1,
    // meaning none.
    if (CGuiSpellSlot::HighlightedLevel() == m_nHighlightLevel) {
        CGuiSpellSlot::HighlightedLevel() = -1;
    }
    // The chain was given plain pointers to the boxes, so it is emptied before they are destroyed.
    // Going from the back keeps the remaining indexes valid.
    for (int32_t i = m_chain.GetCount() - 1; i >= 0; --i) {
        m_chain.RemoveAt(i);
    }
    for (int32_t l_nLevel = 0; l_nLevel < kLevels; ++l_nLevel) {
        // Slots go before boxes, because the first slot of each box hangs on it.
        m_aSlots[l_nLevel].clear();
        m_aBoxes[l_nLevel].clear();
    }
}

const char* CPanelSpellMemorize::LevelIcon(int32_t a_nLevel)
{
    // Levels 7, 8 and 9 share one icon, and a level out of range falls back to the cantrip icon.
    static constexpr const char* kIcons[kLevels] = {"IR_CANTRIPS", "IR_LEVEL1", "IR_LEVEL2",   "IR_LEVEL3",   "IR_LEVEL4",
                                                   "IR_LEVEL5",   "IR_LEVEL6", "IR_LEVEL789", "IR_LEVEL789", "IR_LEVEL789"};
    return a_nLevel >= 0 && a_nLevel < kLevels ? kIcons[a_nLevel] : kIcons[0];
}

CQDCCreatureStatsFull* CPanelSpellMemorize::Stats() const
{
    // The stats are looked up on every call instead of being stored, so no pointer is kept to a
    // creature that may go away. Callers must handle null, which means there is no app or no
    // player yet.
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    return l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
}

int32_t CPanelSpellMemorize::ClassSlotsAt(int32_t a_nLevel) const
{
    // This is the number of slots the stats grant, while GetSlotCount gives the number of slot
    // objects built, which is 0 for a closed level.
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr || a_nLevel < 0 || a_nLevel >= kLevels) {
        return 0;
    }
    return l_pStats->GetNumMemorizedSpells(m_nClassIndex, static_cast<uint8_t>(a_nLevel));
}

int32_t CPanelSpellMemorize::GetSlotCount(int32_t a_nLevel) const
{
    // Returning 0 for a bad level lets HighlightLevel loop over level -1 without a check of its
    // own, and makes GetSlot reject any index there.
    return a_nLevel >= 0 && a_nLevel < kLevels ? static_cast<int32_t>(m_aSlots[a_nLevel].size()) : 0;
}

CGuiSpellSlot* CPanelSpellMemorize::GetSlot(int32_t a_nLevel, int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= GetSlotCount(a_nLevel)) {
        return nullptr;
    }
    return m_aSlots[a_nLevel][a_nIndex].get();
}

int32_t CPanelSpellMemorize::GetBoxCount(int32_t a_nLevel) const
{
    return a_nLevel >= 0 && a_nLevel < kLevels ? static_cast<int32_t>(m_aBoxes[a_nLevel].size()) : 0;
}

void CPanelSpellMemorize::Refresh()
{
    CPanel::Refresh();
    if (m_pModel != nullptr) {
        m_viewport.SetClip(this, "view0", "view1", 0);
    }
}

void CPanelSpellMemorize::OnModelLoaded()
{
    m_treeRoot.LoadModel("GUI_EMPTY");
    m_treeRoot.AttachToNode(this, "treeview");
    // The title is a text alone on the panel's own node (an empty carrier has no "text" node).
    m_title.AttachToParent(this, "Title");
    m_title.m_text.SetFont(GetLanguageFont(psm::kFont).CStr());
    if (StringGob* l_pString = m_title.m_text.GetString()) {
        l_pString->SetHorizontalAlignment(0.0f);
        l_pString->SetVerticalAlignment(0.5f);
    }
    m_title.m_text.SetTextByStrRef(kTitleStrRef);
    m_closeButton.LoadModel("CTL_BTN_X");
    m_closeButton.AttachToNode(this, "xbutton");
    m_closeButton.SetClickCallback(this, &CPanelSpellMemorize::OnCloseClicked);
    m_viewport.SetClip(this, "view0", "view1", 0);
    m_viewport.AddModel(m_treeRoot.GetModel());
    m_scrollBar.LoadModels("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_scrollBar.AttachToNode(this, "scrollmin");
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    m_scrollBar.m_nStep = kArrowStep;
    m_scrollBar.SetPositionCallback(this, &CPanelSpellMemorize::OnScroll);
    m_scrollBar.SetDraggingCallback(this, &CPanelSpellMemorize::OnScroll);
    Vector l_vA{0.0f, 0.0f, 0.0f};
    Vector l_vB{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pModel != nullptr) {
        m_pModel->GetPartWorldTransform("view0", &l_vA, &l_rotation);
        m_pModel->GetPartWorldTransform("view1", &l_vB, &l_rotation);
    }
    // Scroll units are hundredths of a model unit, rounded to nearest. With view0 at y 1.5 and
    // view1 at y -1.2, the distance 2.7 gives 270 visible units. Without a model both points stay
    // at zero and the count is 0.
    m_scrollBar.SetVisibleCount(static_cast<int32_t>(std::fabs(l_vA.y - l_vB.y) * 100.0f + 0.5f));
    m_chain.SetParent(&m_treeRoot, "root", "NextLink");
}

void CPanelSpellMemorize::OnScroll(int32_t a_nPosition)
{
    if (m_pModel != nullptr && m_pModel->FindPart("scrollpane") != nullptr) {
        Vector l_vRest{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        m_pModel->GetPartTransform("scrollpane", &l_vRest, &l_rotation);
        // The height is set outright from the position, not added to the old one, so repeated
        // calls during a drag don't build up. Position 250 puts the pane at y 2.5; x, z and
        // rotation stay as they were.
        m_pModel->SetPartTransform("scrollpane", Vector{l_vRest.x, static_cast<float>(a_nPosition) * 0.01f, l_vRest.z},
                                   l_rotation);
    }
}

int CPanelSpellMemorize::OnMouseWheel(int32_t a_nDelta)
{
    return ScrollByWheel(&m_scrollBar, a_nDelta);
}

int32_t CPanelSpellMemorize::Update(float /*a_fSeconds*/)
{
    // The chain extent is in the same units as the visible count. An extent of 412 becomes 421
    // after the added 9.5 is cut to a whole number, and 270 visible units leave a range of 151. A
    // tree shorter than the view gives a negative number, which becomes 0 below.
    const int32_t l_nExtent =
        m_chain.GetCount() > 0 ? static_cast<int32_t>(m_chain.GetExtent() + 9.5f) - m_scrollBar.m_nVisibleCount : 0;
    m_scrollBar.SetRange(std::max(0, l_nExtent));
    // Updating stops after one pass, which is why code that edits the chain calls StartUpdates.
    return kUpdateStop;
}

void CPanelSpellMemorize::SetLevelRowCount(int32_t a_nCount)
{
    const int32_t l_nCount = std::clamp(a_nCount, 0, kLevels);
    for (int32_t l_nLevel = m_nRowsShown; l_nLevel < l_nCount; ++l_nLevel) {
        CGuiTreeRow& r_row = m_aRows[l_nLevel];
        r_row.m_nLevel = l_nLevel;
        r_row.LoadModel("CTL_TREEBTN_ROOT");
        r_row.OnModelLoaded();
        r_row.m_text.SetFont(GetLanguageFont(psm::kFont).CStr());
        // The level names are consecutive string table entries, so level 3 uses the first entry
        // plus 3.
        r_row.m_text.SetTextByStrRef(kFirstLevelStrRef + static_cast<uint32_t>(l_nLevel));
        r_row.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        // The row's OnModelLoaded centred the text, so this left alignment has to come after it.
        if (StringGob* l_pString = r_row.m_text.GetString()) {
            l_pString->SetHorizontalAlignment(0.0f);
        }
        if (r_row.m_pModel != nullptr) {
            r_row.m_pModel->ReplaceTexture("gui_replace01", LevelIcon(l_nLevel));
        }
        // The handler ignores the passed state, since RefreshLevel reads it from the row itself.
        r_row.m_toggled.SetCall(this, [this, l_pRow = &r_row](int32_t) { OnLevelRowClicked(l_pRow); });
        // The row goes after the rows before it and their boxes.
        m_chain.InsertAt(&r_row, m_chain.GetCount());
    }
    // Rows leave from the last one back. Emptying the level first takes its boxes out of the chain
    // before their row goes, and a count of 0 cannot make SetSlotCount call back into this method.
    for (int32_t l_nLevel = m_nRowsShown - 1; l_nLevel >= l_nCount; --l_nLevel) {
        SetSlotCount(l_nLevel, 0);
        m_chain.RemoveAt(m_chain.IndexOf(&m_aRows[l_nLevel]));
        m_aRows[l_nLevel].DislodgeModel();
        m_aRows[l_nLevel].SetChecked(0);
    }
    m_nRowsShown = l_nCount;
    StartUpdates();
}

void CPanelSpellMemorize::SetSlotCount(int32_t a_nLevel, int32_t a_nCount)
{
    if (a_nLevel < 0 || a_nLevel >= kLevels) {
        return;
    }
    // Rows have no gaps, so filling level 3 while two rows are shown creates the rows for levels 2
    // and 3 first.
    if (a_nCount > 0 && a_nLevel >= m_nRowsShown) {
        SetLevelRowCount(a_nLevel + 1);
    }
    std::vector<std::unique_ptr<CGuiSpellSlot>>& r_slots = m_aSlots[a_nLevel];
    std::vector<std::unique_ptr<CGuiObject>>& r_boxes = m_aBoxes[a_nLevel];
    const int32_t l_nOld = static_cast<int32_t>(r_slots.size());
    for (int32_t i = l_nOld; i < a_nCount; ++i) {
        if (i % kSlotsPerBox == 0) {
            auto l_pBox = std::make_unique<CGuiObject>();
            l_pBox->LoadModel("CTL_SPELLS_TMP");
            // Right after the row and the level's earlier boxes.
            const int32_t l_nRow = m_chain.IndexOf(&m_aRows[a_nLevel]);
            // The box count is read before the new box is stored. For a row at chain index 4 with
            // one box already, the new box goes to 4 + 1 + 1 = 6.
            m_chain.InsertAt(l_pBox.get(), l_nRow + 1 + static_cast<int32_t>(r_boxes.size()));
            r_boxes.push_back(std::move(l_pBox));
            StartUpdates();
        }
        auto l_pSlot = std::make_unique<CGuiSpellSlot>(static_cast<uint8_t>(a_nLevel), m_nClassIndex);
        l_pSlot->m_nSlotIndex = i;
        const bool l_bFirst = i % kSlotsPerBox == 0;
        l_pSlot->LoadModel(l_bFirst ? "CTL_SPELBX_FIRST" : "CTL_SPELBX_NEXT");
        // The first slot of a box hangs on the box and the others hang on the slot before them, so
        // the previous slot must be read before this one is stored.
        CGuiObject* l_pHolder = l_bFirst ? r_boxes.back().get() : static_cast<CGuiObject*>(r_slots.back().get());
        l_pSlot->AttachToNode(l_pHolder, "Next");
        l_pSlot->m_pParent = l_pHolder;
        r_slots.push_back(std::move(l_pSlot));
    }
    // Slots are removed from the end, so nothing is left hanging on a destroyed one: going from 5
    // to 2 removes 4, 3 and 2. When a box loses its first slot it is empty; it leaves the chain
    // before it is destroyed. A negative count acts as 0.
    for (int32_t i = l_nOld - 1; i >= a_nCount && i >= 0; --i) {
        r_slots.pop_back();
        if (i % kSlotsPerBox == 0 && !r_boxes.empty()) {
            CGuiObject* l_pBox = r_boxes.back().get();
            m_chain.RemoveAt(m_chain.IndexOf(l_pBox));
            r_boxes.pop_back();
            StartUpdates();
        }
    }
    m_aRows[a_nLevel].m_nSlotCount = std::max(0, a_nCount);
}

void CPanelSpellMemorize::SetClass(uint8_t a_nClassIndex)
{
    m_nClassIndex = a_nClassIndex;
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr) {
        return;
    }
    int32_t l_nRows = 0;
    const uint8_t l_nClassId = l_pStats->GetClass(a_nClassIndex);
    // With no rules loaded or a class number outside the table this stays null, and the ability
    // test below is then passed.
    const CQDClass* l_pClass = g_pRules != nullptr && g_pRules->m_lstClasses != nullptr && l_nClassId < g_pRules->m_nNumClasses
                                   ? &g_pRules->m_lstClasses[l_nClassId]
                                   : nullptr;
    // The highest level that has slots and whose ability requirement of 10 + level is met sets the
    // row count. With slots at levels 1 to 3 and an ability of 12, level 3 fails because it needs
    // 13, level 2 passes, and three rows appear. Lower levels get a row even when they have no
    // slots.
    for (int32_t l_nLevel = kLevels - 1; l_nLevel >= 0; --l_nLevel) {
        const bool l_bCanCast =
            l_pClass == nullptr || l_pClass->m_nPrimaryAbility >= CQDCCreatureStats::kAbilities ||
            l_pStats->m_anAbilities[l_pClass->m_nPrimaryAbility] >= 10 + l_nLevel;
        if (l_bCanCast && ClassSlotsAt(l_nLevel) > 0) {
            l_nRows = l_nLevel + 1;
            break;
        }
    }
    SetLevelRowCount(l_nRows);
    RefreshAllLevels();
}

void CPanelSpellMemorize::RefreshAllLevels()
{
    for (int32_t l_nLevel = 0; l_nLevel < kLevels; ++l_nLevel) {
        RefreshLevel(l_nLevel);
    }
}

void CPanelSpellMemorize::RefreshLevel(int32_t a_nLevel)
{
    if (a_nLevel < 0 || a_nLevel >= kLevels) {
        return;
    }
    // A closed level keeps no slot objects. Opening it builds them again from the stats.
    if (m_aRows[a_nLevel].IsChecked() == 0) {
        SetSlotCount(a_nLevel, 0);
        return;
    }
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr) {
        return;
    }
    const uint8_t l_nLevel = static_cast<uint8_t>(a_nLevel);
    const int32_t l_nCount = ClassSlotsAt(a_nLevel);
    SetSlotCount(a_nLevel, l_nCount);
    for (int32_t i = 0; i < l_nCount; ++i) {
        CGuiSpellSlot* l_pSlot = GetSlot(a_nLevel, i);
        const uint8_t l_nIndex = static_cast<uint8_t>(i);
        const int32_t l_nSpell = l_pStats->GetMemorizedSpell(m_nClassIndex, l_nLevel, l_nIndex);
        const bool l_bChanged = l_nSpell != l_pSlot->m_nSpell;
        if (l_bChanged) {
            if (l_nSpell < 0) {
                // The 0 here and in SetSpell is the send flag: these values come from the stats,
                // so there is no change to send.
                l_pSlot->Clear(0);
            } else {
                l_pSlot->SetSpell(l_nSpell, 0, l_pStats->GetMemorizedSpellDomainLevel(m_nClassIndex, l_nLevel, l_nIndex) != 0,
                                  l_pStats->GetMemorizedSpellMetaMagic(m_nClassIndex, l_nLevel, l_nIndex), m_nClassIndex);
            }
        }
        const int32_t l_bReady = l_pStats->GetMemorizedSpellReady(m_nClassIndex, l_nLevel, l_nIndex);
        // An empty slot gets no ready state, while a newly placed spell gets its state even if the
        // flag looks unchanged.
        if (l_nSpell >= 0 && (l_bChanged || l_bReady != l_pSlot->m_bReady)) {
            l_pSlot->SetReady(l_bReady);
        }
    }
    if (a_nLevel == m_nHighlightLevel) {
        const int32_t l_bEmptyOnly = m_bHighlightEmptyOnly;
        // HighlightLevel returns early when asked for what is already set. Forgetting the level
        // first makes it run, so slots just created are highlighted too.
        m_nHighlightLevel = -1;
        HighlightLevel(a_nLevel, l_bEmptyOnly);
    }
}

void CPanelSpellMemorize::SetSlot(int32_t a_nSlotIndex, int32_t a_nLevel, int32_t a_nSpell, int32_t a_bReady,
                                  int32_t a_bSend, int32_t a_bDomain, uint8_t a_nMetaMagic)
{
    // A closed level ignores the change, because opening it later reads the stats anyway.
    if (a_nLevel < 0 || a_nLevel >= kLevels || a_nSlotIndex < 0 || a_nSlotIndex >= ClassSlotsAt(a_nLevel) ||
        m_aRows[a_nLevel].IsChecked() == 0) {
        return;
    }
    // Slots are built up to the requested one, so index 4 with three slots present grows the level
    // to five.
    if (a_nSlotIndex >= GetSlotCount(a_nLevel)) {
        SetSlotCount(a_nLevel, a_nSlotIndex + 1);
    }
    CGuiSpellSlot* l_pSlot = GetSlot(a_nLevel, a_nSlotIndex);
    if (l_pSlot == nullptr) {
        return;
    }
    if (a_nSpell != l_pSlot->m_nSpell) {
        if (a_nSpell == -1) {
            l_pSlot->Clear(a_bSend);
        } else {
            l_pSlot->SetSpell(a_nSpell, a_bSend, a_bDomain, a_nMetaMagic, m_nClassIndex);
        }
    }
    l_pSlot->SetReady(a_bReady);
}

int CPanelSpellMemorize::AddToFirstFreeSlot(int32_t a_nLevel, int32_t a_nSpell, int32_t a_bReady, int32_t a_bDomain,
                                            uint8_t a_nMetaMagic)
{
    // The search covers built slots, so a closed level returns 0. The 1 passed to SetSlot asks for
    // the change to be sent.
    for (int32_t i = 0; i < GetSlotCount(a_nLevel); ++i) {
        if (m_aSlots[a_nLevel][i]->m_nSpell < 0) {
            SetSlot(i, a_nLevel, a_nSpell, a_bReady, 1, a_bDomain, a_nMetaMagic);
            return 1;
        }
    }
    return 0;
}

void CPanelSpellMemorize::HighlightLevel(int32_t a_nLevel, int32_t a_bEmptyOnly)
{
    if (a_nLevel == m_nHighlightLevel && a_bEmptyOnly == m_bHighlightEmptyOnly) {
        return;
    }
    // The old level's highlights go before the new level is stored, as that number is needed to
    // find them.
    for (int32_t i = 0; i < GetSlotCount(m_nHighlightLevel); ++i) {
        m_aSlots[m_nHighlightLevel][i]->SetHighlight(0);
    }
    m_nHighlightLevel = a_nLevel;
    m_bHighlightEmptyOnly = a_bEmptyOnly;
    // The slot class learns the level just in empty-only mode; a highlight over filled slots as
    // well leaves it at -1.
    CGuiSpellSlot::HighlightedLevel() = a_bEmptyOnly != 0 ? a_nLevel : -1;
    for (int32_t i = 0; i < GetSlotCount(a_nLevel); ++i) {
        CGuiSpellSlot& r_slot = *m_aSlots[a_nLevel][i];
        if (a_bEmptyOnly == 0 || r_slot.m_nSpell < 0) {
            r_slot.SetHighlight(1);
        }
    }
}

void CPanelSpellMemorize::OnLevelRowClicked(CGuiTreeRow* a_pRow)
{
    // The check box flipped itself already: its state is the new one.
    if (a_pRow != nullptr) {
        RefreshLevel(a_pRow->m_nLevel);
    }
}

void CPanelSpellMemorize::ToggleLevel(CGuiTreeRow* a_pRow)
{
    if (a_pRow == nullptr) {
        return;
    }
    // The state is flipped before the refresh, which reads it to decide between building and
    // removing slots.
    a_pRow->SetChecked(a_pRow->IsChecked() != 0 ? 0 : 1);
    RefreshLevel(a_pRow->m_nLevel);
}

void CPanelSpellMemorize::OnSlotDragBegin(CGuiSpellSlot* a_pSlot)
{
    if (a_pSlot == nullptr) {
        return;
    }
    // Both values are saved first because HighlightLevel overwrites them. During the drag, filled
    // slots of the same level are highlighted along with empty ones.
    m_nSavedHighlightLevel = m_nHighlightLevel;
    m_bSavedHighlightEmptyOnly = m_bHighlightEmptyOnly;
    HighlightLevel(a_pSlot->m_nLevel, 0);
}

void CPanelSpellMemorize::OnSlotDragEnd()
{
    // The value -2 means nothing is saved. It differs from -1, a valid saved value that restores
    // having no highlight, so a drag end without a begin changes nothing.
    if (m_nSavedHighlightLevel == -2) {
        return;
    }
    HighlightLevel(m_nSavedHighlightLevel, m_bSavedHighlightEmptyOnly);
    m_nSavedHighlightLevel = -2;
    m_bSavedHighlightEmptyOnly = 0;
}
