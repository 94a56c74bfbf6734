/*
 * Lets the player choose body, head, tattoo pattern, clothing and colours while a turnable preview
 * shows the character. Choices gather in m_working, and Apply pushes that whole record onto the
 * creature and gives the resulting model to the viewer, so the creature changes with each click
 * and not at OK. Colours take a detour: a colour button opens a grid, which captures the mouse,
 * hides itself on release and reports the cell to the panel. Refresh sets up the working record
 * once, after OnModelLoaded has bound the controls.
 */
#include "clientchargen/panelchargenappearance.h"

#include <algorithm>
#include <cmath>

#include "clientapp/clientprogram.h"
#include "clientchargen/panelchargenmain.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"
#include "tavinput/tavinput.h"

namespace panelchargenappearance_cpp {

using Data = CQDCAppearanceData;
constexpr uint16_t kItemType = 2025;
constexpr uint32_t kApplyAll = 15;
constexpr uint8_t kWholeModel = 255;
// Blueprint field names by body part number: LoadClothingList stores the value of name p at part
// p, so the order must follow Data's numbering. The left thigh comes before the right here, unlike
// the other pairs.
constexpr const char* kPartFields[Data::kBodyParts] = {
    "ArmorPart_RFoot",  "ArmorPart_LFoot",  "ArmorPart_RShin", "ArmorPart_LShin",  "ArmorPart_LThigh",
    "ArmorPart_RThigh", "ArmorPart_Pelvis", "ArmorPart_Torso", "ArmorPart_Belt",   "ArmorPart_Neck",
    "ArmorPart_RFArm",  "ArmorPart_LFArm",  "ArmorPart_RBicep", "ArmorPart_LBicep", "ArmorPart_RShoul",
    "ArmorPart_LShoul", "ArmorPart_RHand",  "ArmorPart_LHand", "ArmorPart_Robe"};
// Same order as the assignments in SetColours, which takes the six values by position.
constexpr const char* kColourFields[6] = {"Leather1Color", "Leather2Color", "Cloth1Color",
                                          "Cloth2Color",   "Metal1Color",   "Metal2Color"};
// Arrows: body, clothing, head, tattoo.
constexpr int kBody = 0;
// These index the arrow arrays, so they must match the order of the owners and handlers in
// OnModelLoaded; Refresh uses this one to switch off the clothing arrows.
constexpr int kClothing = 1;
constexpr int kHead = 2;
constexpr int kTattoo = 3;

void SetColours(Data& r_data, const uint16_t* a_pColours)
{
    r_data.m_nLeatherColor1 = a_pColours[0];
    r_data.m_nLeatherColor2 = a_pColours[1];
    r_data.m_nClothColor1 = a_pColours[2];
    r_data.m_nClothColor2 = a_pColours[3];
    r_data.m_nMetalColor1 = a_pColours[4];
    r_data.m_nMetalColor2 = a_pColours[5];
}

// The GUI's front plane: the overlay camera's depth less the pointer's distance.
float FrontDepth()
{
    CGuiMan* l_pGui = GetGuiMan();
    GuiLayer* l_pOverlay = l_pGui != nullptr ? l_pGui->GetOverlay() : nullptr;
    // Without an overlay camera the depth is worked out as if the camera stood at z = 0.
    if (l_pOverlay == nullptr || l_pOverlay->m_pCamera == nullptr) {
        return -CGuiMan::kPointerDistance;
    }
    return l_pOverlay->m_pCamera->GetPosition().z - CGuiMan::kPointerDistance;
}

}  // namespace panelchargenappearance_cpp

// ---- CCharGenColourGrid ----

int32_t CCharGenColourGrid::CellAt(float a_fMouseX, float a_fMouseY, float a_fGridX, float a_fGridY, int32_t a_nRows)
{
    // One GUI unit counts as 100 pixels, and adding 0.5 before truncating rounds to the nearest
    // pixel for points inside the grid.
    const int32_t l_nColumn = static_cast<int32_t>(std::trunc((a_fMouseX - a_fGridX) * 100.0f + 0.5f)) / kCellPixels;
    // GUI y grows upwards from the grid's lower edge, while rows are numbered from the top. With
    // 11 rows, a point in the lowest band gives 11 - 0 - 1 = 10 and one in the highest gives 0.
    const int32_t l_nRow =
        a_nRows - static_cast<int32_t>(std::trunc((a_fMouseY - a_fGridY) * 100.0f + 0.5f)) / kCellPixels - 1;
    // Both tests: a point left of or below the grid truncates towards zero into the first cells.
    if (a_fMouseX < a_fGridX || a_fMouseY < a_fGridY || l_nColumn < 0 || l_nColumn >= kColumns || l_nRow < 0 ||
        l_nRow >= a_nRows) {
        return -1;
    }
    // Cells are numbered along each row from the top left, and that number is the colour handed to
    // the panel.
    return l_nRow * kColumns + l_nColumn;
}

void CCharGenColourGrid::Show(CGuiObject* a_pButton)
{
    if (a_pButton != nullptr && m_pModel != nullptr) {
        AttachToNode(a_pButton, "root");
        Vector l_vPlane{0.0f, 0.0f, 0.0f};
        Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
        // Only the depth of the part is replaced; its x, y and orientation are written back as
        // read. Lying 0.1 behind the front plane, it stays just short of the pointer's depth.
        if (m_pModel->GetPartTransform("plane", &l_vPlane, &l_orientation) != 0) {
            l_vPlane.z = panelchargenappearance_cpp::FrontDepth() - 0.1f;
            m_pModel->SetPartTransform("plane", l_vPlane, l_orientation);
        }
        m_pModel->Show();
    }
    m_bShown = 1;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        // With the mouse captured, the next release reaches the grid wherever the pointer is, so a
        // click outside can close it.
        l_pGui->SetCapture(this, 0);
    }
}

void CCharGenColourGrid::Hide()
{
    // Makes repeated calls harmless: the capture is released once for each time the grid was
    // shown.
    if (m_bShown == 0) {
        return;
    }
    m_bShown = 0;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ReleaseCapture(this);
    }
    if (m_pModel != nullptr) {
        m_pModel->Hide();
    }
}

void CCharGenColourGrid::ClickAt(float a_fMouseX, float a_fMouseY)
{
    Vector l_vGrid{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pModel != nullptr) {
        // The origin is read while the grid is still shown, before Hide. Without a model it stays
        // at 0, 0.
        m_pModel->GetPartWorldTransform(m_pModel->GetName(), &l_vGrid, &l_orientation);
    }
    // The grid closes whether or not a cell was hit; a miss gives -1 and leaves the colour
    // unchanged.
    Hide();
    const int32_t l_nColour = CellAt(a_fMouseX, a_fMouseY, l_vGrid.x, l_vGrid.y, m_nRows);
    if (l_nColour >= 0) {
        // The callback may repaint and rebuild: nothing of the grid is touched after it.
        m_chosen(l_nColour);
    }
}

void CCharGenColourGrid::OnLeftButtonUp()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        Hide();
        return;
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    l_pGui->GetMousePosition(l_nX, l_nY);
    // Screen pixels have to be converted first, because ClickAt compares the point with the grid's
    // position in GUI units.
    const Vector l_vMouse = l_pGui->ScreenToGui(l_nX, l_nY, 0.0f);
    ClickAt(l_vMouse.x, l_vMouse.y);
}

// ---- CCharGenModelViewer ----

CCharGenModelViewer::CCharGenModelViewer() : CGuiViewport("guiViewport") {}

void CCharGenModelViewer::SetUpCamera()
{
    if (Camera* l_pCamera = GetCamera()) {
        // SetModel puts the model at the origin, 10 units from the camera and so between the near
        // distance of 8.5 and the far one of 100. Parts that come nearer than 8.5 are cut off.
        l_pCamera->SetPosition(0.0f, 0.0f, 10.0f);
        l_pCamera->SetNearFar(8.5f, 100.0f);
    }
}

// Angles change by held time, not by call count, so the speed does not depend on the frame rate.
// Holding both turn keys cancels out.
void CCharGenModelViewer::Turn(const int32_t* a_pHeld, float a_fSeconds)
{
    if (a_pHeld == nullptr || a_fSeconds <= 0.0f) {
        return;
    }
    if (a_pHeld[kTurnLeftState] != 0) {
        m_fYaw -= kTurnDegreesPerSecond * a_fSeconds;
    }
    if (a_pHeld[kTurnRightState] != 0) {
        m_fYaw += kTurnDegreesPerSecond * a_fSeconds;
    }
    if (a_pHeld[kTiltUpState] != 0) {
        // The tilt stays between -90 and 0 degrees: upwards stops at level, downwards at a quarter
        // turn.
        m_fPitch = std::min(m_fPitch + kTiltDegreesPerSecond * a_fSeconds, 0.0f);
    }
    if (a_pHeld[kTiltDownState] != 0) {
        m_fPitch = std::max(m_fPitch - kTiltDegreesPerSecond * a_fSeconds, -90.0f);
    }
    // A long turn keeps the angle small, so that it never loses precision.
    m_fYaw = std::fmod(m_fYaw, 360.0f);
}

// Quaternion products depend on order, so swapping tilt and yaw would make a tilted model spin
// about a different axis.
Quaternion CCharGenModelViewer::GetOrientation() const
{
    return EulerToQuaternion(0.0f, m_fPitch, 0.0f) * EulerToQuaternion(m_fYaw, 0.0f, 0.0f);
}

// The viewer only borrows the model. Null is allowed and leaves Update without a model to move.
void CCharGenModelViewer::SetModel(Gob* a_pModel)
{
    m_pModel = a_pModel;
    if (a_pModel != nullptr) {
        AddModel(a_pModel);
        a_pModel->SetPosition(0.0f, 0.0f, 0.0f);
    }
    StartUpdates();
}

int32_t CCharGenModelViewer::Update(float a_fSeconds)
{
    // An input object set on the viewer takes precedence over the program's own; with neither,
    // Turn gets null and the angles stay.
    CTavInput* l_pInput = m_pInput != nullptr ? m_pInput : GetClientProgram().m_pInput.get();
    Turn(l_pInput != nullptr ? l_pInput->GetKeyState() : nullptr, a_fSeconds);
    if (Camera* l_pCamera = GetCamera()) {
        l_pCamera->SetFieldOfView(m_fFieldOfView);
    }
    if (m_pModel != nullptr) {
        m_pModel->SetOrientation(GetOrientation());
        // The offset follows the tilt but not the yaw, so turning the model does not carry it
        // round in a circle.
        const Vector l_vAt = RotateVectorByQuaternion(EulerToQuaternion(0.0f, m_fPitch, 0.0f), m_vOffset);
        m_pModel->SetPosition(l_vAt.x, l_vAt.y, l_vAt.z);
    }
    return 0;
}

// ---- CPanelCharGenAppearance ----

CPanelCharGenAppearance::CPanelCharGenAppearance(uint32_t a_oidCharacter, int32_t a_nEditMode)
    : CPanelCharGenStep(a_oidCharacter, "CG_APPEARANCE"), m_nEditMode(a_nEditMode)
{
}

CPanelCharGenAppearance::~CPanelCharGenAppearance()
{
    // The creature's model belongs to the creature, not to the preview's scene.
    m_viewer.m_pModel = nullptr;
    // Cleared only if it still points here, so that a newer panel registered with the main screen
    // is not forgotten.
    if (m_pMain != nullptr && m_pMain->m_pAppearance == this) {
        m_pMain->m_pAppearance = nullptr;
    }
}

// The same parts to which PatternParts can give the value 2. StepClothing and StepTattoo use this
// to decide where skin and clothing values may replace each other.
bool CPanelCharGenAppearance::IsTattooCapable(int a_nPart)
{
    using D = CQDCAppearanceData;
    switch (a_nPart) {
    case D::kPartRightShin:
    case D::kPartLeftShin:
    case D::kPartTorso:
    case D::kPartRightForearm:
    case D::kPartLeftForearm:
    case D::kPartRightBicep:
    case D::kPartLeftBicep:
        return true;
    default:
        return false;
    }
}

// Each pattern bit marks a group of parts with 2: bit 1 the torso, 2 the biceps, 4 the shins, 8
// the forearms. Pattern 5 therefore marks torso and shins. Other parts get 1, except the belt,
// shoulders and robe, which get 0. r_pParts needs room for kParts values.
void CPanelCharGenAppearance::PatternParts(int32_t a_nPattern, uint8_t* r_pParts)
{
    using D = CQDCAppearanceData;
    for (int p = 0; p < kParts; ++p) {
        r_pParts[p] = 1;
    }
    for (int p : {D::kPartBelt, D::kPartRightShoulder, D::kPartLeftShoulder, D::kPartRobe}) {
        r_pParts[p] = 0;
    }
    if ((a_nPattern & 1) != 0) {
        r_pParts[D::kPartTorso] = 2;
    }
    if ((a_nPattern & 2) != 0) {
        r_pParts[D::kPartRightBicep] = 2;
        r_pParts[D::kPartLeftBicep] = 2;
    }
    if ((a_nPattern & 4) != 0) {
        r_pParts[D::kPartRightShin] = 2;
        r_pParts[D::kPartLeftShin] = 2;
    }
    if ((a_nPattern & 8) != 0) {
        r_pParts[D::kPartRightForearm] = 2;
        r_pParts[D::kPartLeftForearm] = 2;
    }
}

// Builds the list from a table of item names, reading each item's blueprint. Rows without a name
// or a loadable blueprint are dropped, so a position in the result need not equal the table row. A
// table that fails to load gives an empty list, which Refresh handles.
std::vector<CPanelCharGenAppearance::Clothing> CPanelCharGenAppearance::LoadClothingList()
{
    using namespace panelchargenappearance_cpp;
    std::vector<Clothing> l_clothes;
    C2DA l_table{CResRef("ChargenClothes")};
    if (l_table.Load2DArray() == 0) {
        return l_clothes;
    }
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        CTavString l_sItem;
        if (l_table.GetCTavStringEntry(l_nRow, CTavString("ItemResRef"), l_sItem) == 0) {
            continue;
        }
        const CResRef l_cItem(l_sItem);
        CResGFF l_blueprint(kItemType, "UTI ", l_cItem);
        CResGFFStructRef l_top;
        if (l_blueprint.m_bLoaded == 0 || l_blueprint.GetTopLevelStruct(&l_top) == 0) {
            continue;
        }
        Clothing l_clothing;
        l_clothing.m_cItem = l_cItem;
        int32_t l_bFound = 0;
        for (int i = 0; i < 6; ++i) {
            // The 0 is the default for an absent field; l_bFound is not looked at, so a blueprint
            // lacking some colours or parts is still accepted.
            l_clothing.m_anColours[i] = l_blueprint.ReadFieldBYTE(&l_top, kColourFields[i], &l_bFound, 0);
        }
        for (int p = 0; p < kParts; ++p) {
            l_clothing.m_anParts[p] = l_blueprint.ReadFieldBYTE(&l_top, kPartFields[p], &l_bFound, 0);
        }
        l_clothes.push_back(l_clothing);
    }
    return l_clothes;
}

void CPanelCharGenAppearance::OnModelLoaded()
{
    using namespace panelchargenappearance_cpp;
    BindCommon(this, &CPanelCharGenAppearance::OnOk);
    struct Row {
        CCharGenButton* m_pButton;
        const char* m_pTag;
    };
    const Row l_rows[] = {{&m_bodyButton, "BodyButton"},       {&m_headButton, "HeadButton"},
                          {&m_tattooButton, "TattooButton"},   {&m_clothingButton, "ClothingButton"},
                          {&m_skinButton, "SkinButton"},       {&m_hairButton, "HairButton"},
                          {&m_tattooColourButton, "TattooColButton"}};
    // The big buttons must be bound first, because the arrows and colour buttons below are
    // attached to nodes of their models.
    for (const Row& r_row : l_rows) {
        r_row.m_pButton->BindByTag(this, r_row.m_pTag);
    }
    using Handler = void (CPanelCharGenAppearance::*)();
    CCharGenButton* const l_apArrowOwners[4] = {&m_bodyButton, &m_clothingButton, &m_headButton, &m_tattooButton};
    const Handler l_aLeft[4] = {&CPanelCharGenAppearance::OnBodyLeft, &CPanelCharGenAppearance::OnClothingLeft,
                                &CPanelCharGenAppearance::OnHeadLeft, &CPanelCharGenAppearance::OnTattooLeft};
    const Handler l_aRight[4] = {&CPanelCharGenAppearance::OnBodyRight, &CPanelCharGenAppearance::OnClothingRight,
                                 &CPanelCharGenAppearance::OnHeadRight, &CPanelCharGenAppearance::OnTattooRight};
    for (int i = 0; i < 4; ++i) {
        m_leftArrows[i].LoadModel("CTL_CG_BTN_LEFT");
        m_leftArrows[i].AttachToNode(l_apArrowOwners[i], "button1");
        // The arrow sits on the big button's model but has the panel as its parent.
        m_leftArrows[i].m_pParent = this;
        m_leftArrows[i].SetClickCallback(this, l_aLeft[i]);
        m_rightArrows[i].LoadModel("CTL_CG_BTN_RIGHT");
        m_rightArrows[i].AttachToNode(l_apArrowOwners[i], "button2");
        m_rightArrows[i].m_pParent = this;
        m_rightArrows[i].SetClickCallback(this, l_aRight[i]);
    }
    const Handler l_aColour[4] = {&CPanelCharGenAppearance::OnSkinButton, &CPanelCharGenAppearance::OnHairButton,
                                  &CPanelCharGenAppearance::OnTattoo1Button,
                                  &CPanelCharGenAppearance::OnTattoo2Button};
    // The tattoo button appears twice because it carries two colour swatches; the second goes on
    // its "button2" node.
    CCharGenButton* const l_apColourOwners[4] = {&m_skinButton, &m_hairButton, &m_tattooColourButton,
                                                 &m_tattooColourButton};
    for (int i = 0; i < 4; ++i) {
        m_colourButtons[i].LoadModel(i < 2 ? "CTL_CG_BTN_COLW" : "CTL_CG_BTN_COL");
        m_colourButtons[i].AttachToNode(l_apColourOwners[i], i == 3 ? "button2" : "button1");
        m_colourButtons[i].m_pParent = this;
        m_colourButtons[i].SetClickCallback(this, l_aColour[i]);
    }
    const char* const l_apGrids[3] = {"CTL_CG_COLR_SKIN", "CTL_CG_COLR_HAIR", "CTL_CG_COLR_TATT"};
    CCharGenColourGrid* const l_apGrid[3] = {&m_skinGrid, &m_hairGrid, &m_tattooGrid};
    for (int i = 0; i < 3; ++i) {
        l_apGrid[i]->LoadModel(l_apGrids[i]);
        l_apGrid[i]->m_nRows = 11;
        l_apGrid[i]->m_pParent = this;
        // All three grids report to the same handler, so m_nPicking has to say which colour is
        // meant.
        l_apGrid[i]->SetChosenCallback(this, &CPanelCharGenAppearance::OnColourChosen);
        if (l_apGrid[i]->GetModel() != nullptr) {
            // A grid stays out of sight until OpenPicker shows it.
            l_apGrid[i]->GetModel()->Hide();
        }
    }
    m_modelFrame.BindByTag(this, "ModelViewer");
    m_viewer.SetClip(&m_modelFrame, "CharModel", "CharModelTop", 0);
    m_viewer.SetUpCamera();
}

bool CPanelCharGenAppearance::HeadExists(uint8_t a_nHead) const
{
    CQDCCreature* l_pCreature = GetCharacter();
    const CQDCCreatureAppearance* l_pBuilder = l_pCreature != nullptr ? l_pCreature->GetAppearanceRecord() : nullptr;
    if (l_pBuilder == nullptr) {
        return false;
    }
    // Tries the head on a copy, so the test takes the current body, gender and appearance into
    // account without changing them. With no creature to ask, the answer is false.
    CQDCAppearanceData l_data = m_working;
    l_data.m_nHead = a_nHead;
    return l_pBuilder->HeadModelExists(l_data) != 0;
}

void CPanelCharGenAppearance::Refresh()
{
    using D = CQDCAppearanceData;
    // A second call must not run the setup again, as it would throw away the player's choices.
    if (m_bOpened != 0) {
        return;
    }
    m_bOpened = 1;
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    const CQDCCreatureStatsFull& r_stats = *l_pCreature->GetStats();
    m_working = l_pCreature->m_appearance;
    // The statistics' appearance when they name one; else the creature's own (a character file's),
    // else the race's.
    if (r_stats.m_nAppearanceType != D::kNoAppearance) {
        m_working.m_nAppearanceType = r_stats.m_nAppearanceType;
    }
    // The table is consulted only when both earlier sources named no appearance and the race
    // number lies within it.
    if (m_working.m_nAppearanceType == D::kNoAppearance && g_pRules != nullptr &&
        r_stats.m_nRace < g_pRules->m_nNumRaces && g_pRules->m_lstRaces != nullptr) {
        m_working.m_nAppearanceType = g_pRules->m_lstRaces[r_stats.m_nRace].m_nDefaultAppearance;
    }
    m_working.m_nGender = r_stats.m_nGender;
    // 255 marks an unset phenotype or head. The appearance type and gender are already settled
    // here, as HeadExists below tests the head against them.
    if (m_working.m_nPhenotype == 255) {
        m_working.m_nPhenotype = 0;
    }
    if (m_working.m_nHead == 255) {
        m_working.m_nHead = 1;
    }
    if (!HeadExists(m_working.m_nHead)) {
        m_working.m_nHead = 1;
    }
    m_nPattern = 0;
    m_nClothing = 0;
    // A new character starts from plain parts; in edit mode the parts it already has are kept.
    if (m_nEditMode == 0) {
        for (int p = 0; p < kParts; ++p) {
            m_working.m_anArmorParts[p] = 1;
            m_working.m_anBodyParts[p] = 1;
        }
        for (int p : {D::kPartBelt, D::kPartRightShoulder, D::kPartLeftShoulder, D::kPartRobe}) {
            m_working.m_anBodyParts[p] = 0;
        }
    }
    for (int32_t i = 0; i < kPatterns; ++i) {
        uint8_t l_anParts[kParts];
        PatternParts(i, l_anParts);
        for (int p = 0; p < kParts; ++p) {
            // Stored by part first and then pattern, so StepTattoo can look up every part of a
            // pattern without working it out again.
            m_anTattoo[p][i] = l_anParts[p];
        }
    }
    if (m_nEditMode != 0) {
        Apply();
        m_clothingButton.SetStepEnabled(0);
        if (m_clothingButton.GetModel() != nullptr) {
            m_clothingButton.GetModel()->Hide();
        }
        m_leftArrows[panelchargenappearance_cpp::kClothing].SetEnabled(0);
        m_rightArrows[panelchargenappearance_cpp::kClothing].SetEnabled(0);
    } else {
        m_clothes = LoadClothingList();
        // Starting one before the first entry lets StepClothing(1) land on 0 and do the dressing
        // and the Apply itself.
        m_nClothing = -1;
        if (m_clothes.empty()) {
            // Nothing to wear: the character shows in its skin.
            m_nClothing = 0;
            m_leftArrows[panelchargenappearance_cpp::kClothing].SetEnabled(0);
            m_rightArrows[panelchargenappearance_cpp::kClothing].SetEnabled(0);
            Apply();
        } else {
            StepClothing(1);
        }
    }
    PaintColourButtons();
}

// Gives an empty reference when the index is outside the list, as it is in edit mode, where no
// clothes are loaded.
CResRef CPanelCharGenAppearance::GetClothing() const
{
    if (m_nClothing < 0 || m_nClothing >= static_cast<int32_t>(m_clothes.size())) {
        return CResRef();
    }
    return m_clothes[static_cast<size_t>(m_nClothing)].m_cItem;
}

// Every change ends here. The creature's record is overwritten as a whole, so a choice made only
// on the creature would be lost; it has to go into m_working first.
void CPanelCharGenAppearance::Apply()
{
    using namespace panelchargenappearance_cpp;
    m_cClothing = GetClothing();
    CQDCCreature* l_pCreature = GetCharacter();
    if (l_pCreature == nullptr) {
        return;
    }
    l_pCreature->m_appearance = m_working;
    l_pCreature->ApplyAppearance(m_working, kApplyAll);
    // Fetched after the appearance is applied, so the viewer holds the model the creature has now.
    m_viewer.SetModel(l_pCreature->GetPartObject(kWholeModel));
}

void CPanelCharGenAppearance::OnBodyLeft()
{
    // Only 0 and 2 are offered. From any other phenotype, left leads to 0 and right to 2.
    m_working.m_nPhenotype = m_working.m_nPhenotype == 0 ? 2 : 0;
    Apply();
}

void CPanelCharGenAppearance::OnBodyRight()
{
    m_working.m_nPhenotype = m_working.m_nPhenotype == 2 ? 0 : 2;
    Apply();
}

void CPanelCharGenAppearance::OnHeadRight()
{
    // Worked out as an int, so that 255 + 1 is seen as too high and does not wrap to 0. The first
    // gap ends the range: if head 6 is missing, 5 is followed by 1.
    const int32_t l_nNext = m_working.m_nHead + 1;
    m_working.m_nHead = l_nNext <= kHighestHead && HeadExists(static_cast<uint8_t>(l_nNext)) ? static_cast<uint8_t>(l_nNext) : 1;
    Apply();
}

void CPanelCharGenAppearance::OnHeadLeft()
{
    int32_t l_nHead = m_working.m_nHead - 1;
    if (l_nHead < 0 || !HeadExists(static_cast<uint8_t>(l_nHead))) {
        // Wrap to the highest head there is: count up while the next one exists, never past 255.
        int32_t l_nLast = std::max(l_nHead, 0);
        while (l_nLast < kHighestHead && HeadExists(static_cast<uint8_t>(l_nLast + 1))) {
            ++l_nLast;
        }
        // If not even the last candidate exists, the current head is kept.
        l_nHead = HeadExists(static_cast<uint8_t>(l_nLast)) ? l_nLast : m_working.m_nHead;
    }
    m_working.m_nHead = static_cast<uint8_t>(l_nHead);
    Apply();
}

void CPanelCharGenAppearance::OnClothingLeft()
{
    StepClothing(-1);
}

void CPanelCharGenAppearance::OnClothingRight()
{
    StepClothing(1);
}

void CPanelCharGenAppearance::StepClothing(int32_t a_nStep)
{
    const int32_t l_nCount = static_cast<int32_t>(m_clothes.size());
    if (l_nCount == 0) {
        return;
    }
    // Leaving either end wraps round: with 4 outfits, stepping right from 3 gives 0 and left from
    // 0 gives 3.
    m_nClothing += a_nStep;
    if (m_nClothing >= l_nCount) {
        m_nClothing = 0;
    } else if (m_nClothing < 0) {
        m_nClothing = l_nCount - 1;
    }
    const Clothing& r_clothing = m_clothes[static_cast<size_t>(m_nClothing)];
    for (int p = 0; p < kParts; ++p) {
        const uint8_t l_nPart = r_clothing.m_anParts[p];
        // Bare skin shows the tattoo of the body part.
        m_working.m_anArmorParts[p] = IsTattooCapable(p) && l_nPart == 1 ? m_working.m_anBodyParts[p] : l_nPart;
    }
    panelchargenappearance_cpp::SetColours(m_working, r_clothing.m_anColours);
    m_working.m_bArmor = 1;
    Apply();
}

void CPanelCharGenAppearance::OnTattooLeft()
{
    StepTattoo(-1);
}

void CPanelCharGenAppearance::OnTattooRight()
{
    StepTattoo(1);
}

void CPanelCharGenAppearance::StepTattoo(int32_t a_nStep)
{
    // Adding kPatterns keeps the left operand from going negative, so a step left from 0 reaches
    // the last pattern.
    m_nPattern = (m_nPattern + a_nStep + kPatterns) % kPatterns;
    for (int p = 0; p < kParts; ++p) {
        const uint8_t l_nValue = m_anTattoo[p][m_nPattern];
        m_working.m_anBodyParts[p] = l_nValue;
        // Values up to 2 are taken as skin and follow the new pattern. A torso of 5 is real
        // clothing and stays; the tattoo is kept in the body parts and shows once an outfit leaves
        // the torso bare.
        if (IsTattooCapable(p) && m_working.m_anArmorParts[p] <= 2) {
            m_working.m_anArmorParts[p] = l_nValue;
        }
    }
    Apply();
}

void CPanelCharGenAppearance::PaintColourButton(int32_t a_nButton)
{
    Gob* l_pModel = m_colourButtons[a_nButton].GetModel();
    if (l_pModel == nullptr) {
        return;
    }
    uint16_t l_nSwatch = 0;
    switch (a_nButton) {
    case 0:
        // The palette number fills the high byte and the colour the low one: palette 2 with colour
        // 37 would give 2 * 256 + 37 = 549.
        l_nSwatch = static_cast<uint16_t>(kSkinPalette << 8 | m_working.m_nSkinColor);
        break;
    case 1:
        l_nSwatch = static_cast<uint16_t>(kHairPalette << 8 | m_working.m_nHairColor);
        break;
    case 2:
        l_nSwatch = static_cast<uint16_t>(kTattooPalette << 8 | m_working.m_nTattooColor1);
        break;
    default:
        l_nSwatch = static_cast<uint16_t>(kTattooPalette << 8 | m_working.m_nTattooColor2);
        break;
    }
    l_pModel->SetPaletteColors("gui_replace01", "GUI_CG_COLOR_TMP", 1, &l_nSwatch);
}

void CPanelCharGenAppearance::PaintColourButtons()
{
    for (int32_t i = 0; i < 4; ++i) {
        PaintColourButton(i);
    }
}

void CPanelCharGenAppearance::OpenPicker(CCharGenColourGrid& r_grid, int32_t a_nButton)
{
    // Remembers whose colour is being picked; the two tattoo buttons share one grid, so the grid
    // alone could not tell.
    m_nPicking = a_nButton;
    r_grid.Show(&m_colourButtons[a_nButton]);
}

void CPanelCharGenAppearance::OnSkinButton()
{
    OpenPicker(m_skinGrid, 0);
}

void CPanelCharGenAppearance::OnHairButton()
{
    OpenPicker(m_hairGrid, 1);
}

void CPanelCharGenAppearance::OnTattoo1Button()
{
    OpenPicker(m_tattooGrid, 2);
}

void CPanelCharGenAppearance::OnTattoo2Button()
{
    OpenPicker(m_tattooGrid, 3);
}

void CPanelCharGenAppearance::OnColourChosen(int32_t a_nColour)
{
    // The range check comes before the narrowing, which would otherwise turn 256 into 0.
    if (a_nColour < 0 || a_nColour > 255) {
        return;
    }
    const uint8_t l_nColour = static_cast<uint8_t>(a_nColour);
    switch (m_nPicking) {
    case 0:
        m_working.m_nSkinColor = l_nColour;
        break;
    case 1:
        m_working.m_nHairColor = l_nColour;
        break;
    case 2:
        m_working.m_nTattooColor1 = l_nColour;
        break;
    case 3:
        m_working.m_nTattooColor2 = l_nColour;
        break;
    default:
        return;
    }
    // The button is painted from m_working, so the colour has to be stored there first.
    PaintColourButton(m_nPicking);
    Apply();
}

void CPanelCharGenAppearance::OnOk()
{
    // The creature already wears the choices; only the clothing reference is brought up to date
    // before the step ends.
    m_cClothing = GetClothing();
    Finish(kResultAppearance);
}
