/*
 * Lets the user drag a bar that sets the height of a panel's tree box. Bind attaches the bar to a
 * node of the panel and hooks its callbacks. Each drag step goes through OnMoved to MoveBy, which
 * limits the move, places the node and has FitTree resize the box. The bar's height is stored only
 * in the panel model's node, so GetBarY reads it from there.
 */
#include "clientpanels/dmresizebar.h"

#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"

void CDMResizeBar::Bind(CPanel* a_pPanel, CGuiScrollEdit* a_pTree)
{
    m_pPanel = a_pPanel;
    m_pTree = a_pTree;
    // A panel without the node gets no bar: nothing is loaded, attached or hooked.
    if (m_pPanel == nullptr || m_pPanel->GetModel() == nullptr || m_pPanel->GetModel()->FindPart(kNode) == nullptr) {
        return;
    }
    m_bar.LoadModel(kModel);
    m_bar.AttachToNode(m_pPanel, kNode);
    m_bar.m_pParent = m_pPanel;
    // The bar moves the panel's node itself; the drag's own move is taken away.
    m_bar.SetTarget(&m_bar);
    m_bar.SetMoveFilter(this, &CDMResizeBar::OnMoved);
    m_bar.SetReleaseCallback(this, &CDMResizeBar::OnReleased);
    m_viewport.AttachToPanel(m_pPanel);
    m_viewport.AddModel(m_bar.GetModel());
    FitTree();
}

// The height is relative to the panel's position; 0 also stands for a missing model or node.
float CDMResizeBar::GetBarY() const
{
    Gob* l_pModel = m_pPanel != nullptr ? m_pPanel->GetModel() : nullptr;
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (l_pModel == nullptr || l_pModel->GetPartTransform(kNode, &l_vAt, &l_turn) == 0) {
        return 0.0f;
    }
    return l_vAt.y;
}

void CDMResizeBar::Reposition()
{
    Gob* l_pModel = m_pPanel != nullptr ? m_pPanel->GetModel() : nullptr;
    if (l_pModel == nullptr) {
        return;
    }
    const Vector l_vAt = l_pModel->GetPosition();
    // One model unit is 100 pixels, and adding 0.5 rounds before the cast cuts the fraction: 1.236
    // gives 124.1 and so 124.
    m_viewport.SetScreenPosition(static_cast<int32_t>(l_vAt.x * 100.0f + 0.5f),
                                 static_cast<int32_t>(l_vAt.y * 100.0f + 0.5f));
    m_viewport.AttachToPanel(m_pPanel);
}

void CDMResizeBar::OnMoved(Vector* a_pMove, Vector* /*a_pPosition*/)
{
    if (a_pMove == nullptr) {
        return;
    }
    // Read before the vector is cleared, or the distance would be lost.
    const float l_fMoveY = a_pMove->y;
    *a_pMove = Vector{0.0f, 0.0f, 0.0f};
    MoveBy(l_fMoveY);
}

void CDMResizeBar::MoveBy(float a_fMoveY)
{
    Gob* l_pModel = m_pPanel != nullptr ? m_pPanel->GetModel() : nullptr;
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (l_pModel == nullptr || l_pModel->GetPartTransform(kNode, &l_vAt, &l_turn) == 0) {
        return;
    }
    float l_fBarY = l_vAt.y + a_fMoveY;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (a_fMoveY < 0.0f && l_pGui != nullptr && l_pGui->IsBuilt() != 0) {
        const float l_fLowest = l_pGui->GetPanelLowerBound(m_pPanel) - l_pModel->GetPosition().y;
        // Only a downward move is limited. From -2 with the lowest at -3, a move of -1.5 stops at
        // -3 instead of -3.5. A bar already at -4 stays there, since the inner min keeps the limit
        // from pushing it up.
        l_fBarY = std::max(l_fBarY, std::min(l_fLowest, l_vAt.y));
    }
    // Above the panel's own top the panel would have no height left.
    l_fBarY = std::min(l_fBarY, 0.0f);
    l_pModel->PlacePartAt(kNode, l_vAt.x, l_fBarY, l_vAt.z, l_turn);
    l_pModel->Update(0.0f);
    // Must follow the placing, because FitTree reads the node's new height.
    FitTree();
}

void CDMResizeBar::FitTree()
{
    Gob* l_pModel = m_pPanel != nullptr ? m_pPanel->GetModel() : nullptr;
    Gob* l_pTree = m_pTree != nullptr ? m_pTree->GetModel() : nullptr;
    if (l_pModel == nullptr || l_pTree == nullptr) {
        return;
    }
    // The tree box's nodes are in its own model: the bar's height is taken over from the panel's.
    const float l_fBarInTree = l_pModel->GetPosition().y + GetBarY() - l_pTree->GetPosition().y;
    // With the panel at 5, the bar at -2 and the tree at 4, the bar lies at 5 - 2 - 4 = -1 in the
    // tree's model; text and scroll parts each get their own offset from it.
    m_pTree->Resize(l_fBarInTree + kTextAboveBar, l_fBarInTree + kScrollAboveBar);
}

// The HUD is refreshed once at the end of the drag; the steps in between only resize the tree.
void CDMResizeBar::OnReleased()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
        l_pGui->Refresh(kReleaseRefresh);
    }
}
