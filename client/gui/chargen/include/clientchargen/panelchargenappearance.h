// CPanelCharGenAppearance ("CG_APPEARANCE"): the looks of the character being built, with a
// turning preview. Body build, head, tattoo pattern and (new characters only) starting clothing
// step with arrows; skin, hair and the two tattoo colours are picked from grids of swatches.
// Every change goes to the creature at once; OK (0x8002) only reports, Cancel (2) undoes nothing.
//
// Part order of the 19 clothing and body part numbers (index: part):
//   0 right foot  1 left foot  2 right shin  3 left shin  4 left thigh  5 right thigh  6 pelvis
//   7 torso  8 belt  9 neck  10 right forearm  11 left forearm  12 right bicep  13 left bicep
//   14 right shoulder  15 left shoulder  16 right hand  17 left hand  18 robe
// Body part numbers: 1 plain skin, 2 the tattooed variant, 0 none. Tattoo pattern i (0-15)
// tattoos the torso (bit 0), both biceps (bit 1), both shins (bit 2), both forearms (bit 3).
//
// Picker cells: 16 columns by 11 rows of 16 pixels, row 0 at the top:
//   column = trunc((mouse x - picker x) x 100 + 0.5) / 16
//   row    = rows - trunc((mouse y - picker y) x 100 + 0.5) / 16 - 1
//   colour = row x 16 + column, passed on only for a cell of the grid.
//
// The clothing list comes from the 2DA "ChargenClothes" ("ItemResRef" of item blueprints); rows
// whose blueprint does not load are left out. With none left there is no clothing: its arrows
// do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/panelchargensteps.h"
#include "clientvisuals/qdccreatureappearance.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guiviewport.h"
#include "tavbase/resref.h"

class CPanelCharGenMain;
class CTavInput;

// A grid of colour swatches hung on a colour button while the player picks.
class CCharGenColourGrid : public CGuiObject {
public:
    static constexpr int32_t kColumns = 16;
    static constexpr int32_t kCellPixels = 16;

    // The colour index of the cell under a point (GUI units); -1 outside the grid.
    static int32_t CellAt(float a_fMouseX, float a_fMouseY, float a_fGridX, float a_fGridY, int32_t a_nRows);

    // Takes the capture: the next click anywhere is this grid's.
    void Show(CGuiObject* a_pButton);
    void Hide();
    // A click: the grid goes, and a cell's colour is passed on.
    void OnLeftButtonUp() override;
    int KeepsCapture() override { return 1; }
    // The same with the pointer's place in GUI units.
    void ClickAt(float a_fMouseX, float a_fMouseY);

    template <class T>
    void SetChosenCallback(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_chosen.Set(a_pTarget, a_pFunction);
    }

    int32_t m_nRows = 11;
    int32_t m_bShown = 0;
    CGuiCallback<void(int32_t)> m_chosen;
};

// The preview of the character's model, turned and tilted while the player holds the camera keys.
class CCharGenModelViewer : public CGuiViewport {
public:
    static constexpr float kTurnDegreesPerSecond = 300.0f;
    static constexpr float kTiltDegreesPerSecond = 90.0f;
    // Held-key states of the input that turn (left, right) and tilt (up, down) the preview.
    static constexpr int kTurnLeftState = 4;
    static constexpr int kTurnRightState = 5;
    static constexpr int kTiltUpState = 8;
    static constexpr int kTiltDownState = 9;

    CCharGenModelViewer();

    // Camera at (0, 0, 10), clip distances 8.5 and 100.
    void SetUpCamera();
    // Turns by the input of the frame and places the model.
    int32_t Update(float a_fSeconds) override;
    // Yaw and pitch by the held states for the time that passed.
    void Turn(const int32_t* a_pHeld, float a_fSeconds);
    void SetModel(Gob* a_pModel);
    // The rotation the model takes: yaw about the vertical, then the pitch.
    Quaternion GetOrientation() const;

    float m_fYaw = 180.0f;
    float m_fPitch = -70.0f;
    float m_fFieldOfView = 13.0f;
    Vector m_vOffset{0.0f, 0.0f, -1.0f};
    Gob* m_pModel = nullptr;
    // The input read each frame; null reads the program's own.
    CTavInput* m_pInput = nullptr;
};

class CPanelCharGenAppearance final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultAppearance = 0x8002;
    static constexpr int kParts = CQDCAppearanceData::kBodyParts;
    static constexpr int32_t kPatterns = 16;
    static constexpr uint8_t kHighestHead = 255;
    static constexpr uint16_t kSkinPalette = 0;
    static constexpr uint16_t kHairPalette = 1;
    static constexpr uint16_t kTattooPalette = 6;

    CPanelCharGenAppearance(uint32_t a_oidCharacter, int32_t a_nEditMode);
    // The main screen forgets the screen as it goes.
    ~CPanelCharGenAppearance() override;

    void OnModelLoaded() override;
    void Refresh() override;
    void OnOk();

    struct Clothing {
        CResRef m_cItem;
        uint16_t m_anColours[6] = {};
        uint8_t m_anParts[kParts] = {};
    };
    // Reads "ChargenClothes" and the blueprints it names.
    static std::vector<Clothing> LoadClothingList();
    // The tattoo table's part numbers for a pattern.
    static void PatternParts(int32_t a_nPattern, uint8_t* r_pParts);
    static bool IsTattooCapable(int a_nPart);

    void OnBodyLeft();
    void OnBodyRight();
    void OnHeadLeft();
    void OnHeadRight();
    void OnClothingLeft();
    void OnClothingRight();
    void OnTattooLeft();
    void OnTattooRight();
    void StepClothing(int32_t a_nStep);
    void StepTattoo(int32_t a_nStep);
    void OnSkinButton();
    void OnHairButton();
    void OnTattoo1Button();
    void OnTattoo2Button();
    void OnColourChosen(int32_t a_nColour);
    // Whether the head of the working appearance has a model.
    bool HeadExists(uint8_t a_nHead) const;
    // The working appearance onto the creature and its model into the preview.
    void Apply();
    // The clothing the player ends with; empty without one.
    CResRef GetClothing() const;

    int32_t m_nEditMode;
    // The clothing blueprint chosen for the new character.
    CResRef m_cClothing;
    // The main screen that records the open screen.
    CPanelCharGenMain* m_pMain = nullptr;

    CCharGenButton m_bodyButton;
    CCharGenButton m_headButton;
    CCharGenButton m_tattooButton;
    CCharGenButton m_clothingButton;
    CCharGenButton m_skinButton;
    CCharGenButton m_hairButton;
    CCharGenButton m_tattooColourButton;
    // Left and right arrows of body, clothing, head and tattoo, in that order.
    CGuiButton m_leftArrows[4];
    CGuiButton m_rightArrows[4];
    // Skin, hair, first and second tattoo colour.
    CGuiButton m_colourButtons[4];
    CCharGenColourGrid m_skinGrid;
    CCharGenColourGrid m_hairGrid;
    CCharGenColourGrid m_tattooGrid;
    CGuiObject m_modelFrame;
    CCharGenModelViewer m_viewer;

    CQDCAppearanceData m_working;
    std::vector<Clothing> m_clothes;
    int32_t m_nClothing = 0;
    int32_t m_nPattern = 0;
    uint8_t m_anTattoo[kParts][kPatterns] = {};
    // Which colour the open picker chooses: 0 skin, 1 hair, 2 first and 3 second tattoo.
    int32_t m_nPicking = -1;
    int32_t m_bOpened = 0;

private:
    void PaintColourButtons();
    void PaintColourButton(int32_t a_nButton);
    void OpenPicker(CCharGenColourGrid& r_grid, int32_t a_nButton);
};
