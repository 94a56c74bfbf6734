// The creature sheet's look: appearance, race, gender, phenotype, body parts, colours and
// portrait, and the 3D preview assembled from them with its camera and mouse.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gamerules/qdbaseitem.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/prompter.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace creatureeditpreview_cpp {

// The three type numbers are what CreatureResourceExists hands to the resource manager: models are
// looked up before NewGob or AddModelAt, palette textures before tinting, and portrait images in
// ShowPortrait.
constexpr uint16_t kCreatureModelType = 2002;
constexpr uint16_t kCreaturePaletteType = 6;
constexpr uint16_t kPortraitImageType = 3;
constexpr int32_t kCsMissingModelStrRef = 67075;
// Slot numbers index Inventory->m_lEquipped directly through SlotItem, so they have to match the
// order of that list.
constexpr int32_t kCsHelmetSlot = 0;
constexpr int32_t kCsArmourSlot = 1;
constexpr int32_t kCsRightHandSlot = 4;
constexpr int32_t kCsLeftHandSlot = 5;
constexpr int32_t kCsCloakSlot = 6;
// The same index finds the robe in BodyParts, in an armour's m_pParts and in the hidden-part
// flags.
constexpr int32_t kCsRobePart = 18;
constexpr int32_t kCsShieldWield = 7;
constexpr uint8_t kCsLayeredModelType = 1;
// Both steps are radians per mouse move event, because apCreatureMouseMove takes the cosine and
// sine of half the angle. The tilt is about 2.8 degrees and the spin about 5.6; the minus sign
// makes the spin run against the sign of the sideways movement.
const float kCsTurnStep = 0.049087387f;
const float kCsSpinStep = -0.09817477f;

// A name made from table cells; empty when it would not fit a resource name (a missing resource).
template <class... Args>
CTavString CreaturePartName(const char* a_pFormat, Args... a_args)
{
    char l_aName[64];
    // snprintf returns the length the whole text would have had, so the test against 16 still
    // holds when the text was cut to fit the buffer. "pmh0_HEAD001" has 12 characters and passes;
    // 17 characters give an empty string.
    const int l_nLength = std::snprintf(l_aName, sizeof(l_aName), a_pFormat, a_args...);
    if (l_nLength <= 0 || l_nLength > 16) {
        return CTavString();
    }
    return CTavString(l_aName);
}

bool CreatureResourceExists(const CTavString& a_sName, uint16_t a_nType)
{
    // The length is tested before a CResRef is made, so an over-long name counts as missing
    // instead of being looked up in some shortened form. Empty names from CreaturePartName end
    // here as missing too, which lets callers chain the two without a check of their own.
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() && a_sName.GetLength() <= 16 &&
           g_pTavResMan->Exists(CResRef(a_sName), a_nType, nullptr) != 0;
}

CTavString PreviewCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    // A zero return means the cell could not be read. The caller gets an empty string then, the
    // same as for an empty cell.
    if (a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

float PreviewFloatCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, float a_fDefault)
{
    float l_fValue = 0.0f;
    // The default stands in for a cell that cannot be read; a cell that holds 0 stays 0.
    return a_table.GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue) != 0 ? l_fValue : a_fDefault;
}

bool TypeHas(const CTavString& a_sText, char a_cLetter)
{
    // Case counts and the position does not: 'F' is found in "FW" but not in "fw". An empty text
    // has none of the letters asked for here.
    return std::strchr(a_sText.CStr(), a_cLetter) != nullptr;
}

CTavString CreatureEnvironmentMap()
{
    // With no options object, mapping counts as switched on. An empty result means off, and
    // CreateModel also uses it as a plain on/off switch.
    return g_pQDTOptions == nullptr || g_pQDTOptions->UseEnvironmentMapping ? CTavString("Chrome1") : CTavString();
}

// The text with one character replaced; unchanged when it is too short.
CTavString ReplacedCharacter(const CTavString& a_sText, int a_nPosition, char a_cLetter)
{
    // Position 3 needs at least four characters. An empty name therefore stays empty and is still
    // treated as a missing resource later.
    if (a_sText.GetLength() <= a_nPosition) {
        return a_sText;
    }
    std::string l_sText(a_sText.CStr());
    l_sText[static_cast<size_t>(a_nPosition)] = a_cLetter;
    return CTavString(l_sText.c_str());
}

// The local z axis of an orientation (w, x, y, z).
Vector OrientationLocalZ(const Quaternion& a_q)
{
    // This is the third column of the rotation matrix, so the quaternion has to be of unit length.
    // The identity (1, 0, 0, 0) gives (0, 0, 1).
    return Vector{2.0f * (a_q.x * a_q.z + a_q.w * a_q.y), 2.0f * (a_q.y * a_q.z - a_q.w * a_q.x),
                  1.0f - 2.0f * (a_q.x * a_q.x + a_q.y * a_q.y)};
}

void AttachDying(CLumObject* a_pChild, CLumObject* a_pParent, const char* a_pNode)
{
    // The flag is set when the attachment succeeded, and makes the child go when its parent is
    // deleted. ClearPreviewObjects relies on this: it deletes the creature model and merely nulls
    // the pointers to the children. The cast requires the child to be a Gob.
    if (a_pChild->AttachTo(a_pParent, a_pNode, 0) != nullptr) {
        static_cast<Gob*>(a_pChild)->DieWithoutParent();
    }
}

}  // namespace creatureeditpreview_cpp

using namespace creatureeditpreview_cpp;

// ---- Items worn ----

TQDItem* TdlgCreatureEdit::SlotItem(int32_t a_nSlot, std::unique_ptr<TQDItemTemplate>& r_pLoaded) const
{
    // The result belongs either to the inventory or to r_pLoaded, so the caller must keep
    // r_pLoaded alive while it uses the pointer and must not delete the result. Null stands for a
    // bad slot, an empty slot or an item that failed to load.
    r_pLoaded.reset();
    if (Inventory == nullptr || Inventory->m_lEquipped == nullptr || a_nSlot < 0 ||
        a_nSlot >= static_cast<int32_t>(Inventory->m_lEquipped->size())) {
        return nullptr;
    }
    const QDInventoryObjectRef* l_pEntry = (*Inventory->m_lEquipped)[static_cast<size_t>(a_nSlot)].get();
    if (l_pEntry == nullptr) {
        return nullptr;
    }
    // An item instance wins over a resource name. The name is the slower way: the template is
    // loaded anew on each call that gets this far.
    if (l_pEntry->m_pInstance != nullptr) {
        return l_pEntry->m_pInstance.get();
    }
    if (l_pEntry->m_pResRef == nullptr) {
        return nullptr;
    }
    r_pLoaded = std::make_unique<TQDItemTemplate>();
    if (r_pLoaded->Load(l_pEntry->m_pResRef->GetResRefStr(), -1) == 0) {
        r_pLoaded.reset();
        return nullptr;
    }
    return r_pLoaded.get();
}

// ---- Colours ----

void TdlgCreatureEdit::BuildColorTable(uint16_t r_table[10]) const
{
    // Entries 0, 1, 8 and 9 come from the creature and 2 to 7 from the armour worn. The offsets
    // put each kind of colour in a range of its own: creature colour 1 with value 5 becomes 261.
    // Colours are bytes, so the largest entry is 255 + 1536 = 1791 and fits.
    r_table[0] = Colors[0];
    r_table[1] = static_cast<uint16_t>(Colors[1] + 256);
    // These stay 0, without any offset, when no armour is worn or the armour has no colours.
    for (int i = 2; i < 8; ++i) {
        r_table[i] = 0;
    }
    r_table[8] = static_cast<uint16_t>(Colors[2] + 1536);
    r_table[9] = static_cast<uint16_t>(Colors[3] + 1536);
    // Declared at this level so that a template loaded for the armour outlives the colour pointer
    // read below.
    std::unique_ptr<TQDItemTemplate> l_pLoaded;
    const TQDItem* l_pArmour = SlotItem(kCsArmourSlot, l_pLoaded);
    if (l_pArmour != nullptr && l_pArmour->m_pColors != nullptr) {
        const uint8_t* l_pColors = l_pArmour->m_pColors.get();
        r_table[2] = static_cast<uint16_t>(l_pColors[kMetal1] + 512);
        r_table[3] = static_cast<uint16_t>(l_pColors[kMetal2] + 512);
        r_table[4] = static_cast<uint16_t>(l_pColors[kCloth1] + 1024);
        r_table[5] = static_cast<uint16_t>(l_pColors[kCloth2] + 1024);
        r_table[6] = static_cast<uint16_t>(l_pColors[kLeather1] + 1280);
        r_table[7] = static_cast<uint16_t>(l_pColors[kLeather2] + 1280);
    }
}

namespace creatureeditpreview_cpp {

// Entries 2-7 of the table from another item's colours.
void TakeWornItemColors(const TQDItem* a_pItem, uint16_t r_table[10])
{
    // Leaving the table alone means the armour's entries stay in force for an item without
    // colours. Callers pass a copy of the body's table, so that a helmet's or cloak's colours do
    // not reach the parts tinted afterwards.
    if (a_pItem == nullptr || a_pItem->m_pColors == nullptr) {
        return;
    }
    const uint8_t* l_pColors = a_pItem->m_pColors.get();
    r_table[2] = static_cast<uint16_t>(l_pColors[kMetal1] + 512);
    r_table[3] = static_cast<uint16_t>(l_pColors[kMetal2] + 512);
    r_table[4] = static_cast<uint16_t>(l_pColors[kCloth1] + 1024);
    r_table[5] = static_cast<uint16_t>(l_pColors[kCloth2] + 1024);
    r_table[6] = static_cast<uint16_t>(l_pColors[kLeather1] + 1280);
    r_table[7] = static_cast<uint16_t>(l_pColors[kLeather2] + 1280);
}

}  // namespace creatureeditpreview_cpp

void TdlgCreatureEdit::ApplyColorTable()
{
    // Retints the models already standing, which is much less work than CreateModel. The robe
    // needs a call of its own because it is a separate object and not a part added to
    // CreatureModel.
    uint16_t l_aTable[10];
    BuildColorTable(l_aTable);
    if (CreatureModel != nullptr) {
        CreatureModel->SetPaletteColors(nullptr, nullptr, 10, l_aTable);
    }
    if (RobeModel != nullptr) {
        RobeModel->SetPaletteColors(nullptr, nullptr, 10, l_aTable);
    }
}

void TdlgCreatureEdit::SetColor(int32_t a_nIndex, int32_t a_nValue)
{
    if (a_nIndex < 0 || a_nIndex >= kCreatureColors) {
        return;
    }
    // Cut to a byte before the comparison, so 256 counts as 0 and causes no redraw when the colour
    // is 0 already.
    const uint8_t l_nValue = static_cast<uint8_t>(a_nValue);
    if (Colors[static_cast<size_t>(a_nIndex)] == l_nValue) {
        return;
    }
    Colors[static_cast<size_t>(a_nIndex)] = l_nValue;
    ApplyColorTable();
    update();
    // The restore button is switched on for an instance, and not while AlreadyShown is set.
    if (!AlreadyShown && IsInstance) {
        bRestoreDefaults->setEnabled(true);
    }
}

void TdlgCreatureEdit::bColorClick()
{
    // Both the colours and the button state are saved before the picker is given the sheet's own
    // array. SetColor can change either one, so any result but Accepted has to put both back and
    // retint the model.
    const bool l_bRestore = bRestoreDefaults->isEnabled();
    const std::array<uint8_t, kCreatureColors> l_saved = Colors;
    TColorPicker l_picker(this, TColorPicker::kOwnerCreature);
    l_picker.SetUp(Colors.data(), kCreatureColors);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_picker) != QDialog::Accepted) {
        Colors = l_saved;
        ApplyColorTable();
        update();
        bRestoreDefaults->setEnabled(l_bRestore);
    }
}

// ---- Body ----

void TdlgCreatureEdit::ResetBodyForAppearance(uint16_t a_nAppearance)
{
    // Stored before AppearanceCell is called, since that takes a column alone and has to find the
    // row in Appearance.
    Appearance = a_nAppearance;
    BodyParts.fill(0);
    Colors.fill(0);
    // Without a 'P' in the type there are no parts to choose: parts and colours stay zero and the
    // controls go off. Head keeps its old value.
    if (!TypeHas(AppearanceCell("MODELTYPE"), 'P')) {
        HasPartBody = 0;
        EnablePartControls(false);
        return;
    }
    // HasPartBody holds a part count here, not just 1; other code tests it against zero.
    HasPartBody = kCreatureBodyParts;
    BodyParts.fill(1);
    // CreateModel skips a part whose number is 0, so these four start with nothing shown while the
    // others start with model 1. Index 18 is the robe.
    for (size_t l_nUnbound : {8, 14, 15, 18}) {
        BodyParts[l_nUnbound] = 0;
    }
    Head = 1;
    Colors.fill(1);
    EnablePartControls(true);
}

void TdlgCreatureEdit::TakeBodyFromCreature(const TQDCreature& a_creature)
{
    // Cleared first, so a creature without colour or part arrays leaves zeros and not the values
    // of the one shown before.
    BodyParts.fill(0);
    Colors.fill(0);
    if (a_creature.m_pColors != nullptr) {
        std::copy(a_creature.m_pColors.get(), a_creature.m_pColors.get() + kCreatureColors, Colors.begin());
    }
    if (a_creature.m_nPartCount > 0 && a_creature.m_pBodyParts != nullptr) {
        HasPartBody = a_creature.m_nPartCount;
        // The copy takes kCreatureBodyParts entries whatever m_nPartCount says, so the creature's
        // array must hold at least that many.
        std::copy(a_creature.m_pBodyParts.get(), a_creature.m_pBodyParts.get() + kCreatureBodyParts, BodyParts.begin());
        Head = a_creature.AppearanceHead;
        EnablePartControls(true);
        FillPartLists();
        return;
    }
    HasPartBody = 0;
    // With no part body the preview moves to x 4 and becomes 388 by 521, keeping its y. The branch
    // above leaves the geometry as it is.
    apCreature->setGeometry(4, apCreature->y(), 388, 521);
    EnablePartControls(false);
}

void TdlgCreatureEdit::FillGenders()
{
    cbGenders->clear();
    const C2DA& l_table = CachedTable(TTwoDimArrays::Gender);
    for (int32_t i = 0; i < l_table.m_nNumRows; ++i) {
        // Starts at 0 and an item is added even if the name cannot be read. List index and table
        // row must stay equal, because cbGendersChange stores the index as the gender.
        int32_t l_nName = 0;
        l_table.GetINTEntry(i, CTavString("NAME"), l_nName);
        cbGenders->addItem(TavToQString(GetTlkString(l_nName)));
    }
    cbGenders->setCurrentIndex(cbGenders->count() > 0 ? 0 : -1);
}

void TdlgCreatureEdit::ShowPortrait(uint16_t a_nRow)
{
    const CTavString l_sBase = GetPortraitBaseResRef(a_nRow, 0);
    CTavString l_sImage = l_sBase + "m";
    // The "m" image is preferred and "l" is the second choice. The second name is not checked
    // here; if it does not load, the null image clears the picture.
    if (!CreatureResourceExists(l_sImage, kPortraitImageType)) {
        l_sImage = l_sBase + "l";
    }
    // The test is on the base name, because with its letter added an empty base would already have
    // become "m" or "l" and would no longer look empty.
    const QImage l_image = l_sBase.IsEmpty() ? QImage() : LoadTgaBitmap(0, 0, l_sImage);
    imgPortrait->setPixmap(l_image.isNull() ? QPixmap() : QPixmap::fromImage(l_image));
    // Records the name of the image really shown, or an empty string when none could be loaded.
    imgPortrait->setProperty("portrait", TavToQString(l_image.isNull() ? CTavString() : l_sImage));
}

void TdlgCreatureEdit::bPortraitClick()
{
    TdlgPortrait l_dialog(this);
    l_dialog.SetCreatureMode(true);
    l_dialog.SetPortraitId(PortraitId);
    // Both filters are set before the dialog runs. Any result other than 1 leaves the portrait,
    // its text and its picture as they were.
    l_dialog.GenderFilter = Gender;
    l_dialog.RaceFilter = Race;
    if (l_dialog.ShowModal() == 1) {
        PortraitId = l_dialog.GetPortraitId();
        ePortrait->setText(TavToQString(l_dialog.GetPortraitResRef()));
        ShowPortrait(PortraitId);
    }
}

// ---- Handlers of the Basic page ----

void TdlgCreatureEdit::cbAppearanceChange()
{
    // Remembered before anything changes, so that CreateModel can go back to this row when the new
    // creature's model is missing.
    PreviousAppearance = Appearance;
    const int32_t l_nNew = SelectedObject(cbAppearance);
    if (l_nNew < 0 || l_nNew == Appearance) {
        return;
    }
    const C2DA& l_table = CachedTable(TTwoDimArrays::Appearance);
    // Read from the new row directly, because Appearance still holds the old one at this point.
    const bool l_bParts = PreviewCell(l_table, l_nNew, "MODELTYPE") == "P";
    cbPhenotype->setEnabled(l_bParts);
    // Part model names contain the phenotype number, so a creature made of parts needs one
    // selected. The first entry is taken when the list has none.
    if (l_bParts && cbPhenotype->currentIndex() < 0 && cbPhenotype->count() > 0) {
        cbPhenotype->setCurrentIndex(0);
    }
    // The order matters: this call sets Appearance and the default body, and CreateModel reads
    // both. The camera is placed anew because the new creature can differ in size.
    ResetBodyForAppearance(static_cast<uint16_t>(l_nNew));
    ApplyAppearanceDefaults();
    FillPartLists();
    CreateModel(true);
    RefreshChallengeRating();
}

void TdlgCreatureEdit::cbRaceChange()
{
    if (cbRace->currentIndex() < 0) {
        return;
    }
    Race = static_cast<uint8_t>(SelectedObject(cbRace));
    RecalcAbilities();
    RecalcSaves();
    RefreshChallengeRating();
    // Stays 0 when the cell cannot be read, which switches both random name buttons off.
    int32_t l_nPlayerRace = 0;
    CachedTable(TTwoDimArrays::RacialTypes).GetINTEntry(Race, CTavString("PlayerRace"), l_nPlayerRace);
    bRandomName->setEnabled(l_nPlayerRace != 0);
    bRandomLastName->setEnabled(l_nPlayerRace != 0);
}

void TdlgCreatureEdit::cbGendersChange()
{
    const uint8_t l_nOld = Gender;
    // With nothing selected the index is -1, which would turn into 255 as a byte; the lower bound
    // makes it 0.
    Gender = static_cast<uint8_t>(std::max(cbGenders->currentIndex(), 0));
    // A rebuild is needed when the change goes to or from gender 1. A change from 2 to 3, say,
    // stores the gender and leaves the model alone. The head goes back to 1 because head models
    // are named after the gender letter, so the old number may not exist on the other side.
    if (AppearanceCell("MODELTYPE") == "P" && l_nOld != Gender && (l_nOld == 1 || Gender == 1)) {
        Head = 1;
        CreateModel(false);
        FillPartLists();
    }
}

void TdlgCreatureEdit::cbPhenotypeChange()
{
    const int32_t l_nObject = SelectedObject(cbPhenotype);
    // An unchanged or missing selection causes no rebuild. Otherwise the model is built again with
    // its position, orientation and camera kept.
    if (l_nObject >= 0 && l_nObject != Phenotype) {
        Phenotype = static_cast<uint8_t>(l_nObject);
        CreateModel(false);
    }
}

// ---- The model ----

CTavString TdlgCreatureEdit::PartPrefix(uint8_t a_nPhenotype) const
{
    const CTavString l_sRace = AppearanceCell("RACE");
    const CTavString l_sGender = GenderLetter();
    // Checked before the first characters are taken: a zero character in the format would end the
    // name early.
    if (l_sRace.IsEmpty() || l_sGender.IsEmpty()) {
        return CTavString();
    }
    // Gender letter "m", a race cell starting with "H" and phenotype 0 give "pmh0". Just the first
    // letter of the race cell counts, in lower case.
    return CreaturePartName("p%c%c%d", l_sGender.CStr()[0], l_sRace.LowerCase().CStr()[0], static_cast<int>(a_nPhenotype));
}

CTavString TdlgCreatureEdit::PartTexture(const CTavString& a_sModel, const CTavString& a_sPartSuffix,
                                         bool a_bFullBuild) const
{
    // The race letter is the third character, the phenotype starts at the fourth.
    CTavString l_sTexture = a_sModel;
    // For rows up to 568 the race letter becomes 'h' at once, so "pmd0_neck001" looks for
    // "pmh0_neck001". Above 568 a full build first tries the texture with the creature's own race
    // letter.
    if (!a_bFullBuild || Appearance <= 568) {
        l_sTexture = ReplacedCharacter(l_sTexture, 2, 'h');
    }
    if (CreatureResourceExists(l_sTexture, kCreaturePaletteType)) {
        return l_sTexture;
    }
    // From 10 on the phenotype takes two characters, so the name is put together directly: gender
    // "m" and suffix "_neck001" give "pmh0_neck001". This name is returned without a lookup.
    if (a_bFullBuild && Phenotype >= 10) {
        return CreaturePartName("p%sh0%s", GenderLetter().CStr(), a_sPartSuffix.CStr());
    }
    l_sTexture = ReplacedCharacter(l_sTexture, 2, 'h');
    if (CreatureResourceExists(l_sTexture, kCreaturePaletteType)) {
        return l_sTexture;
    }
    // Phenotype 0 of the same race letter: the number after the prefix's three letters.
    const int l_nSuffix = a_sPartSuffix.GetLength();
    // The suffix is cut from the right by its length, so nothing depends on the digits in between:
    // "pmh2_neck001" with an 8-character suffix becomes "pmh" + "0" + "_neck001". This last choice
    // is not looked up either.
    return CreaturePartName("%s0%s", l_sTexture.Left(3).CStr(), l_sTexture.Right(l_nSuffix).CStr());
}

void TdlgCreatureEdit::TintPart(CLumObject* a_pModel, const CTavString& a_sModel, const CTavString& a_sTexture,
                                const uint16_t a_aTable[10]) const
{
    // The call wants a plain pointer. The tables passed in are ordinary local arrays of the
    // callers, so the cast does not expose a constant object.
    a_pModel->SetPartPaletteColors(a_sModel.CStr(), a_sTexture.CStr(), 10, const_cast<uint16_t*>(a_aTable));
}

void TdlgCreatureEdit::ClearPreviewObjects()
{
    // Everything else hangs below the creature model and dies with it.
    delete CreatureModel;
    // The pointers to the children must be nulled along with their parent: AttachHeldItems,
    // AttachTail and AttachWings delete what they find in them and would otherwise delete an
    // object twice. The list is cleared because PlayPreviewAnimations walks it.
    CreatureModel = nullptr;
    HelmetModel = nullptr;
    RobeModel = nullptr;
    RightHandModel = nullptr;
    LeftHandModel = nullptr;
    WingsModel = nullptr;
    TailModel = nullptr;
    CloakModel = nullptr;
    PreviewObjects.clear();
}

void TdlgCreatureEdit::CreateModel(bool a_bResetCamera)
{
    // The function runs through to the restore call at its end without a return in between. An
    // early return added here would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++ModelBuilds;
    // 1.
    const bool l_bHad = CreatureModel != nullptr;
    // Position and orientation are read before the old model is deleted just below, and given to
    // the new one when the camera is not reset.
    const Vector l_vPosition = l_bHad ? CreatureModel->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
    const Quaternion l_qOrientation = l_bHad ? CreatureModel->GetOrientation() : Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    ClearPreviewObjects();
    // 2.
    const C2DA& l_appearance = CachedTable(TTwoDimArrays::Appearance);
    const CTavString l_sRace = AppearanceCell("RACE");
    const CTavString l_sType = AppearanceCell("MODELTYPE");
    const CTavString l_sEnvironment = CreatureEnvironmentMap();
    // Without a race or a type cell no model is made, and the steps at the end cope with a null
    // CreatureModel.
    if (!l_sRace.IsEmpty() && !l_sType.IsEmpty()) {
        // Any type other than exactly "P" is a single model named by the whole race cell; "P" is
        // put together from numbered parts.
        if (l_sType != "P") {
            // 3.
            if (!CreatureResourceExists(l_sRace, kCreatureModelType)) {
                const uint16_t l_nBack = PreviousAppearance;
                // The old row is put back before the list is moved. If the selection runs
                // cbAppearanceChange, it finds the row equal to Appearance and returns without
                // starting another build.
                ResetBodyForAppearance(l_nBack);
                ++m_nFilling;
                SelectObject(cbAppearance, l_nBack);
                --m_nFilling;
                MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsMissingModelStrRef)),
                                        TavToQString(GetTlkString(itemsheet::kCaptionStrRef)), qdv::forms::Icon::kNone,
                                        qdv::forms::Buttons::kOk);
            }
            // A name longer than a resource name can be is a missing model.
            CreatureModel = l_sRace.GetLength() <= 16 ? NewGob(l_sRace.CStr(), nullptr, nullptr) : nullptr;
            if (CreatureModel != nullptr) {
                CTavString l_sMap = PreviewCell(l_appearance, Appearance, "ENVMAP");
                // An empty cell and "default" both mean "Chrome1". The cell counts only while
                // mapping is switched on; otherwise an empty name is set.
                if (l_sMap.IsEmpty() || l_sMap == "default") {
                    l_sMap = "Chrome1";
                }
                CreatureModel->SetEnvironmentMap(l_sEnvironment.IsEmpty() ? "" : l_sMap.CStr());
                HelmetModel = nullptr;
                PreviewObjects.push_back(CreatureModel);
                // The letters of the type are independent of one another: "FW" gets held items and
                // wings but no tail.
                if (TypeHas(l_sType, 'F') || TypeHas(l_sType, 'L')) {
                    AttachHeldItems();
                }
                if (TypeHas(l_sType, 'W')) {
                    AttachWings();
                }
                if (TypeHas(l_sType, 'T')) {
                    AttachTail();
                }
            }
        } else {
            // 4.
            uint16_t l_aTable[10];
            BuildColorTable(l_aTable);
            const CTavString l_sPrefix = PartPrefix(Phenotype);
            CreatureModel = NewGob(l_sPrefix.CStr(), nullptr, nullptr);
            // Falls back to phenotype 0 for the base model: "pmh2" becomes "pmh0", and "pmh12" is
            // first cut to "pmh1" and then becomes "pmh0". l_sPrefix stays as it was, so the parts
            // are still looked for under the chosen phenotype first.
            if (CreatureModel == nullptr && Phenotype != 0) {
                CreatureModel = NewGob(ReplacedCharacter(l_sPrefix.Left(4), 3, '0').CStr(), nullptr, nullptr);
            }
            if (CreatureModel != nullptr) {
                PreviewObjects.push_back(CreatureModel);
                // 3. The default phenotype's prefix.
                CTavString l_sDefaultPrefix;
                // Gives a second prefix for parts that the chosen phenotype lacks. It stays empty
                // when the row names itself or cannot be read.
                std::unique_ptr<C2DA> l_pPhenotypes = LoadToolset2DA("PHENOTYPE");
                if (l_pPhenotypes != nullptr) {
                    int32_t l_nDefault = 0;
                    if (l_pPhenotypes->GetINTEntry(Phenotype, CTavString("DefaultPhenoType"), l_nDefault) != 0 &&
                        l_nDefault != Phenotype) {
                        l_sDefaultPrefix = PartPrefix(static_cast<uint8_t>(l_nDefault));
                    }
                }
                // 4. Parts a robe hides.
                std::unique_ptr<TQDItemTemplate> l_pLoadedArmour;
                const TQDItem* l_pArmour = SlotItem(kCsArmourSlot, l_pLoadedArmour);
                uint8_t l_aHidden[kCreatureBodyParts] = {};
                const C2DA& l_parts = CachedTable(TTwoDimArrays::CAPart);
                // The part count must be above 18 before entry 18 may be read. With no robe part
                // the flags stay zero and nothing is hidden.
                if (IsRobeAvailable() && l_pArmour != nullptr && l_pArmour->m_pParts != nullptr &&
                    l_pArmour->m_nPartCount > kCsRobePart &&
                    l_pArmour->m_pParts[kCsRobePart] != 0) {
                    std::unique_ptr<C2DA> l_pRobes = LoadToolset2DA("parts_robe");
                    GetRobeHiddenParts(l_pArmour->m_pParts[kCsRobePart], l_aHidden, &l_parts, l_pRobes.get());
                }
                // 5.
                for (int32_t i = 0; i < kCreatureBodyParts; ++i) {
                    if (l_aHidden[i] != 0) {
                        continue;
                    }
                    int32_t l_nNumber = BodyParts[static_cast<size_t>(i)];
                    // An armour part replaces the body's when its number is above 2. Armour 5 over
                    // body 1 shows 5; armour 2 over body 1 still shows 1.
                    if (l_pArmour != nullptr && l_pArmour->m_pParts != nullptr && i < l_pArmour->m_nPartCount &&
                        l_pArmour->m_pParts[i] > 2) {
                        l_nNumber = l_pArmour->m_pParts[i];
                    }
                    if (l_nNumber == 0) {
                        continue;
                    }
                    CTavString l_sPart;
                    CTavString l_sNode;
                    // Column 1 gives the name used in the model's file name, column 2 the node it
                    // is attached to.
                    l_parts.GetCTavStringEntry(i, 1, l_sPart);
                    l_parts.GetCTavStringEntry(i, 2, l_sNode);
                    // Part "neck" with number 5 gives "_neck005", and with prefix "pmh0" the model
                    // "pmh0_neck005".
                    const CTavString l_sSuffix = CreaturePartName("_%s%03d", l_sPart.CStr(), l_nNumber);
                    CTavString l_sModel = CreaturePartName("%s%s", l_sPrefix.CStr(), l_sSuffix.CStr());
                    // An empty suffix means that the name did not fit. Going on would use the
                    // prefix alone as the name of a part.
                    if (l_sSuffix.IsEmpty()) {
                        continue;
                    }
                    // Worked out before l_sModel may change to the default phenotype, so the
                    // texture search starts from the chosen phenotype even when the shape comes
                    // from the other one.
                    const CTavString l_sTexture = PartTexture(l_sModel, l_sSuffix, true);
                    if (!CreatureResourceExists(l_sModel, kCreatureModelType)) {
                        l_sModel = CreaturePartName("%s%s", l_sDefaultPrefix.CStr(), l_sSuffix.CStr());
                    }
                    // The robe becomes an object of its own, so it joins PreviewObjects to play
                    // the same animations as the body. The other parts are merged into
                    // CreatureModel and move with it.
                    if (i == kCsRobePart) {
                        RobeModel = CreatureResourceExists(l_sModel, kCreatureModelType) ? NewGob(l_sModel.CStr(), "", nullptr) : nullptr;
                        if (RobeModel != nullptr) {
                            AttachDying(RobeModel, CreatureModel, l_sNode.CStr());
                            PreviewObjects.push_back(RobeModel);
                            RobeModel->SetEnvironmentMap(l_sEnvironment.CStr());
                            TintPart(RobeModel, l_sModel, l_sTexture, l_aTable);
                        }
                    } else if (CreatureResourceExists(l_sModel, kCreatureModelType)) {
                        CreatureModel->AddModelAt(l_sModel.CStr(), l_sNode.CStr());
                        TintPart(CreatureModel, l_sModel, l_sTexture, l_aTable);
                    }
                }
                // 6. Helmet or head.
                std::unique_ptr<TQDItemTemplate> l_pLoadedHelmet;
                const TQDItem* l_pHelmet = SlotItem(kCsHelmetSlot, l_pLoadedHelmet);
                const CQDBaseItem* l_pHelmetRow = l_pHelmet != nullptr ? FindToolsetBaseItem(l_pHelmet->BaseItem) : nullptr;
                if (l_pHelmet != nullptr) {
                    // A copy, because l_aTable is still needed unchanged for the head and the
                    // cloak.
                    uint16_t l_aHelmetTable[10];
                    std::copy(l_aTable, l_aTable + 10, l_aHelmetTable);
                    TakeWornItemColors(l_pHelmet, l_aHelmetTable);
                    const int32_t l_nModel = l_pHelmet->m_pParts != nullptr && l_pHelmet->m_nPartCount > 0
                                                 ? l_pHelmet->m_pParts[0]
                                                 : 0;
                    // Item class "helm" with model 3 gives "helm_003"; there is no gender, race or
                    // phenotype in the name. An unknown base item gives an empty name and so no
                    // helmet model.
                    const CTavString l_sHelmet =
                        l_pHelmetRow != nullptr ? CreaturePartName("%s_%03d", l_pHelmetRow->m_ItemClass, l_nModel) : CTavString();
                    HelmetModel = CreatureResourceExists(l_sHelmet, kCreatureModelType) ? NewGob(l_sHelmet.CStr(), "", nullptr) : nullptr;
                    if (HelmetModel != nullptr) {
                        // A helmet without a scale cell keeps its own size.
                        HelmetModel->SetScale(PreviewFloatCell(l_appearance, Appearance,
                                                        Gender == 1 ? "HELMET_SCALE_F" : "HELMET_SCALE_M", 1.0f),
                                              1);
                        AttachDying(HelmetModel, CreatureModel, "head_g");
                        TintPart(HelmetModel, l_sHelmet, l_sHelmet, l_aHelmetTable);
                        HelmetModel->SetEnvironmentMap(l_sEnvironment.CStr());
                    }
                    // A worn helmet takes the place of the head even when no model was found for
                    // it: the head is not added and its list is locked.
                    cbHead->setEnabled(false);
                } else {
                    if (Head != 0) {
                        const CTavString l_sSuffix = CreaturePartName("_HEAD%03d", static_cast<int>(Head));
                        CTavString l_sHead = CreaturePartName("%s%s", l_sPrefix.CStr(), l_sSuffix.CStr());
                        // Same fallback to the default phenotype as for the body parts. Head 0
                        // adds nothing.
                        if (!CreatureResourceExists(l_sHead, kCreatureModelType)) {
                            l_sHead = CreaturePartName("%s%s", l_sDefaultPrefix.CStr(), l_sSuffix.CStr());
                        }
                        if (CreatureResourceExists(l_sHead, kCreatureModelType)) {
                            CreatureModel->AddModelAt(l_sHead.CStr(), "head_g");
                            // Unlike the other parts, a head keeps its race letter. If it has no
                            // texture of its own, the phenotype digit becomes 0: "pmd2_HEAD003"
                            // uses "pmd0_HEAD003".
                            const CTavString l_sTexture =
                                CreatureResourceExists(l_sHead, kCreaturePaletteType) ? l_sHead : ReplacedCharacter(l_sHead, 3, '0');
                            TintPart(CreatureModel, l_sHead, l_sTexture, l_aTable);
                        }
                    }
                    HelmetModel = nullptr;
                    cbHead->setEnabled(HasPartBody != 0);
                }
                // 7.
                CreatureModel->SetEnvironmentMap(l_sEnvironment.CStr());
                // 8. Held items, then the cloak with what it hides.
                AttachHeldItems();
                std::unique_ptr<TQDItemTemplate> l_pLoadedCloak;
                const TQDItem* l_pCloak = SlotItem(kCsCloakSlot, l_pLoadedCloak);
                bool l_bCloak = false;
                if (l_pCloak != nullptr && l_pCloak->m_nModelType == kCsLayeredModelType && l_pCloak->m_pParts != nullptr) {
                    std::unique_ptr<C2DA> l_pCloaks = LoadToolset2DA("CLOAKMODEL");
                    // The cloak's first part number is a row of the cloak table, not a model
                    // number; the model and the texture are read from that row.
                    const int32_t l_nRow = l_pCloak->m_pParts[0];
                    int32_t l_nModel = 0;
                    if (l_pCloaks != nullptr && l_pCloaks->GetINTEntry(l_nRow, CTavString("MODEL"), l_nModel) != 0) {
                        // Set as soon as the row gives a model number, even if that model does not
                        // exist. From here on the row's flags decide about wings and tail, and the
                        // default at the end is skipped.
                        l_bCloak = true;
                        const CQDBaseItem* l_pRow = FindToolsetBaseItem(l_pCloak->BaseItem);
                        int32_t l_nTexture = 0;
                        l_pCloaks->GetINTEntry(l_nRow, CTavString("TEXTURE"), l_nTexture);
                        const char* l_pClass = l_pRow != nullptr ? l_pRow->m_ItemClass : "";
                        // Class "cloak" and model 1 give "pmh0_cloak_001". There is no fallback to
                        // another phenotype: a missing model means that no cloak is drawn.
                        const CTavString l_sModel = CreaturePartName("p%c%c%d_%s_%03d", GenderLetter().CStr()[0],
                                                                l_sRace.LowerCase().CStr()[0], static_cast<int>(Phenotype),
                                                                l_pClass, l_nModel);
                        const CTavString l_sTexture = CreaturePartName("%s_%03d", l_pClass, l_nTexture);
                        CloakModel = CreatureResourceExists(l_sModel, kCreatureModelType) ? NewGob(l_sModel.CStr(), "", nullptr) : nullptr;
                        if (CloakModel != nullptr) {
                            PreviewObjects.push_back(CloakModel);
                            AttachDying(CloakModel, CreatureModel, "root");
                            uint16_t l_aCloakTable[10];
                            std::copy(l_aTable, l_aTable + 10, l_aCloakTable);
                            TakeWornItemColors(l_pCloak, l_aCloakTable);
                            TintPart(CloakModel, l_sModel, l_sTexture, l_aCloakTable);
                            if (!l_sEnvironment.IsEmpty()) {
                                CloakModel->SetEnvironmentMap(l_sEnvironment.CStr());
                            }
                        }
                        int32_t l_nFlag = 0;
                        // Wings and tail need a readable 0 to appear, so an unreadable cell hides
                        // them. The shoulders below work the other way round: they go only on a
                        // readable 1.
                        if (l_pCloaks->GetINTEntry(l_nRow, CTavString("HIDEWING"), l_nFlag) != 0 && l_nFlag == 0) {
                            AttachWings();
                        }
                        if (l_pCloaks->GetINTEntry(l_nRow, CTavString("HIDETAIL"), l_nFlag) != 0 && l_nFlag == 0) {
                            AttachTail();
                        }
                        if (l_pCloaks->GetINTEntry(l_nRow, CTavString("HIDESHOL"), l_nFlag) != 0 && l_nFlag == 1) {
                            // The shoulders were added with the body parts above, so they are
                            // taken off again here; this has to stay after that loop.
                            CreatureModel->RemovePartTree("lshoulder_g");
                        }
                        if (l_pCloaks->GetINTEntry(l_nRow, CTavString("HIDESHOR"), l_nFlag) != 0 && l_nFlag == 1) {
                            CreatureModel->RemovePartTree("rshoulder_g");
                        }
                    }
                }
                // Without a usable cloak row nothing can hide the wings and the tail.
                if (!l_bCloak) {
                    AttachWings();
                    AttachTail();
                }
            }
        }
    }
    // 5.
    if (CreatureModel != nullptr) {
        CreatureModel->SetScene(apCreature->GetScene());
        // The old pose comes back for rebuilds that keep the camera; with a new camera the model
        // starts in its default place.
        if (!a_bResetCamera && l_bHad) {
            CreatureModel->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
            CreatureModel->SetOrientation(l_qOrientation);
        }
        // The ready stance needs both letters in the type, so a plain "P" gets the pause
        // animations.
        PlayPreviewAnimations(TypeHas(l_sType, 'P') && TypeHas(l_sType, 'F'));
        // One step is run before the measurement, so the sphere is taken from the animated pose.
        // It has to be known before PlaceCamera uses it.
        apCreature->LumarinAnimate(0.1f);
        CreatureModel->UpdateAndGetSphere(m_vSphereCentre, m_fSphereRadius);
    }
    // 6.
    if (a_bResetCamera) {
        // Without a model the camera is placed with radius 1 and the centre last measured.
        PlaceCamera(m_vSphereCentre, CreatureModel != nullptr ? m_fSphereRadius : 1.0f);
    }
    // 7.
    update();
    QApplication::restoreOverrideCursor();
}

void TdlgCreatureEdit::PlayPreviewAnimations(bool a_bReady)
{
    // This covers the objects entered in PreviewObjects: body, robe, cloak, wings and tail.
    // CreateModel and AttachHeldItems do not enter the helmet and the held items, so these get no
    // animation here.
    for (CLumObject* l_pObject : PreviewObjects) {
        if (a_bReady) {
            l_pObject->PlayAnimation("creadyl", 1.0f, 0, 0.0f);
        } else {
            // Both names are played on each object, with no check of which of them its model has.
            l_pObject->PlayAnimation("pause1", 1.0f, 0, 0.0f);
            l_pObject->PlayAnimation("cpause1", 1.0f, 0, 0.0f);
        }
    }
}

namespace creatureeditpreview_cpp {

// The wings or the tail of a row: made, given its environment map, scaled and attached.
CLumObject* MakeAppendageModel(const char* a_pTable, uint32_t a_nRow, float a_fScale, CLumObject* a_pParent,
                          const char* a_pNode)
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(a_pTable);
    // Null is the answer for a missing table, parent, cell or model, and callers take it as
    // nothing to show.
    if (l_pTable == nullptr || a_pParent == nullptr) {
        return nullptr;
    }
    const CTavString l_sModel = PreviewCell(*l_pTable, static_cast<int32_t>(a_nRow), "MODEL");
    if (l_sModel.IsEmpty() || !CreatureResourceExists(l_sModel, kCreatureModelType)) {
        return nullptr;
    }
    CLumObject* l_pModel = NewGob(l_sModel.CStr(), "", nullptr);
    if (l_pModel == nullptr) {
        return nullptr;
    }
    // The environment map comes from the row of the wing or tail table, not from the creature's
    // appearance.
    l_pModel->SetEnvironmentMap(PreviewCell(*l_pTable, static_cast<int32_t>(a_nRow), "ENVMAP").CStr());
    l_pModel->SetScale(a_fScale, 1);
    AttachDying(l_pModel, a_pParent, a_pNode);
    for (const char* l_pAnimation : {"pause1", "cpause1", "creadyl"}) {
        l_pModel->PlayAnimation(l_pAnimation, 1.0f, 0, 0.0f);
    }
    return l_pModel;
}

}  // namespace creatureeditpreview_cpp

void TdlgCreatureEdit::AttachTail()
{
    // Wings and tail share this one scale of the appearance row; it is 1 when the cell cannot be
    // read.
    const float l_fScale = PreviewFloatCell(CachedTable(TTwoDimArrays::Appearance), Appearance, "WING_TAIL_SCALE", 1.0f);
    delete TailModel;
    TailModel = MakeAppendageModel("TAILMODEL", Tail, l_fScale, CreatureModel, "tail");
    if (TailModel != nullptr) {
        PreviewObjects.push_back(TailModel);
    }
}

void TdlgCreatureEdit::AttachWings()
{
    const float l_fScale = PreviewFloatCell(CachedTable(TTwoDimArrays::Appearance), Appearance, "WING_TAIL_SCALE", 1.0f);
    delete WingsModel;
    WingsModel = MakeAppendageModel("WINGMODEL", Wings, l_fScale, CreatureModel, "wings");
    if (WingsModel != nullptr) {
        PreviewObjects.push_back(WingsModel);
    }
}

void TdlgCreatureEdit::SetTail(uint32_t a_nRow)
{
    // The same row again costs nothing. A new row replaces just the tail and leaves the rest of
    // the model standing.
    const bool l_bChanged = Tail != a_nRow;
    Tail = a_nRow;
    if (!l_bChanged) {
        return;
    }
    delete TailModel;
    TailModel = nullptr;
    // Row 0 means no tail here: the old one is gone by now and the pointer stays null.
    if (a_nRow != 0) {
        TailModel = MakeAppendageModel("TAILMODEL", a_nRow,
                                  PreviewFloatCell(CachedTable(TTwoDimArrays::Appearance), Appearance, "WING_TAIL_SCALE", 1.0f),
                                  CreatureModel, "tail");
    }
}

void TdlgCreatureEdit::SetWings(uint32_t a_nRow)
{
    // Works as SetTail does, with the wing table and the "wings" node; row 0 takes the wings off.
    const bool l_bChanged = Wings != a_nRow;
    Wings = a_nRow;
    if (!l_bChanged) {
        return;
    }
    delete WingsModel;
    WingsModel = nullptr;
    if (a_nRow != 0) {
        WingsModel = MakeAppendageModel("WINGMODEL", a_nRow,
                                   PreviewFloatCell(CachedTable(TTwoDimArrays::Appearance), Appearance, "WING_TAIL_SCALE", 1.0f),
                                   CreatureModel, "wings");
    }
}

CLumObject* TdlgCreatureEdit::HeldItemModel(int32_t a_nSlot)
{
    // Keeps a template loaded for the slot alive until the end of the function, since l_pItem may
    // point into it.
    std::unique_ptr<TQDItemTemplate> l_pLoaded;
    TQDItem* l_pItem = SlotItem(a_nSlot, l_pLoaded);
    if (l_pItem == nullptr) {
        return nullptr;
    }
    // The preview's own copy of the item's model, whatever kind of item holds it.
    TQDItemTemplate l_model;
    // Copied through the base class, so an instance and a template are handled alike. The copy
    // ends with this function, while the model it built is returned and belongs to the caller.
    static_cast<TQDItem&>(l_model).CopyFrom(*l_pItem);
    CLumObject* l_pModel = l_model.BuildModel();
    const CQDBaseItem* l_pRow = FindToolsetBaseItem(l_pItem->BaseItem);
    // Effects go on items with a weapon type that are not ranged. In the right hand, property
    // columns 13 and 14 are left out as well; in the left hand the column does not matter, so a
    // column 13 item shows effects there and not in the right.
    if (l_pModel != nullptr && l_pRow != nullptr && l_pRow->m_nWeaponType != 0 && l_pRow->m_nWeaponRanged == 0 &&
        (a_nSlot == kCsLeftHandSlot || (l_pRow->m_nPropColumn != 13 && l_pRow->m_nPropColumn != 14))) {
        l_pItem->AttachVfx(l_pModel);
    }
    return l_pModel;
}

void TdlgCreatureEdit::AttachHeldItems()
{
    if (CreatureModel == nullptr) {
        return;
    }
    const float l_fScale = PreviewFloatCell(CachedTable(TTwoDimArrays::Appearance), Appearance, "WEAPONSCALE", 1.0f);
    // Both pointers are assigned again below before they are read. After ClearPreviewObjects they
    // are null and the deletes do nothing.
    delete RightHandModel;
    delete LeftHandModel;
    // Emptied first, so the node name stays empty when the left hand holds nothing.
    LeftHandNode = CTavString();
    RightHandModel = HeldItemModel(kCsRightHandSlot);
    if (RightHandModel != nullptr) {
        RightHandModel->SetScale(l_fScale, 1);
        AttachDying(RightHandModel, CreatureModel, "rhand");
    }
    LeftHandModel = HeldItemModel(kCsLeftHandSlot);
    if (LeftHandModel != nullptr) {
        std::unique_ptr<TQDItemTemplate> l_pLoaded;
        // The item is looked up a second time because HeldItemModel returns just the model, and
        // the base item row is needed to choose the node.
        const TQDItem* l_pItem = SlotItem(kCsLeftHandSlot, l_pLoaded);
        const CQDBaseItem* l_pRow = l_pItem != nullptr ? FindToolsetBaseItem(l_pItem->BaseItem) : nullptr;
        LeftHandModel->SetScale(l_fScale, 1);
        // Wield type 7 is fixed to the forearm; anything else, an item without a base row
        // included, goes into the hand.
        LeftHandNode = l_pRow != nullptr && l_pRow->m_nWeaponWield == kCsShieldWield ? "lforearm" : "lhand";
        AttachDying(LeftHandModel, CreatureModel, LeftHandNode.CStr());
    }
}

void TdlgCreatureEdit::SetBodyPart(int32_t a_nIndex, uint8_t a_nValue)
{
    if (a_nIndex < 0 || a_nIndex >= kCreatureBodyParts || BodyParts[static_cast<size_t>(a_nIndex)] == a_nValue) {
        return;
    }
    // The old number is kept because ReplaceBodyPart builds the name of the model to remove from
    // it, while it reads the new one from BodyParts.
    const uint8_t l_nOld = BodyParts[static_cast<size_t>(a_nIndex)];
    BodyParts[static_cast<size_t>(a_nIndex)] = a_nValue;
    ReplaceBodyPart(a_nIndex, l_nOld);
}

void TdlgCreatureEdit::ReplaceBodyPart(int32_t a_nIndex, uint8_t a_nOldValue)
{
    // The same names as the full build: the whole phenotype number and the same texture rules.
    const CTavString l_sPrefix = PartPrefix(Phenotype);
    // With no prefix or no model there is nothing to swap. The new number is already in BodyParts,
    // and the next CreateModel picks it up.
    if (l_sPrefix.IsEmpty() || CreatureModel == nullptr) {
        return;
    }
    const C2DA& l_parts = CachedTable(TTwoDimArrays::CAPart);
    CTavString l_sPart;
    CTavString l_sNode;
    l_parts.GetCTavStringEntry(a_nIndex, 1, l_sPart);
    l_parts.GetCTavStringEntry(a_nIndex, 2, l_sNode);
    CTavString l_sDefaultPrefix;
    std::unique_ptr<C2DA> l_pPhenotypes = LoadToolset2DA("PHENOTYPE");
    int32_t l_nDefault = 0;
    if (l_pPhenotypes != nullptr && l_pPhenotypes->GetINTEntry(Phenotype, CTavString("DefaultPhenoType"), l_nDefault) != 0 &&
        l_nDefault != Phenotype) {
        l_sDefaultPrefix = PartPrefix(static_cast<uint8_t>(l_nDefault));
    }
    std::unique_ptr<TQDItemTemplate> l_pLoaded;
    const TQDItem* l_pArmour = SlotItem(kCsArmourSlot, l_pLoaded);
    // The same limit of 2 as in CreateModel, so both agree on who owns the part. The body's number
    // is stored but not seen until the armour is gone.
    if (l_pArmour != nullptr && l_pArmour->m_pParts != nullptr && a_nIndex < l_pArmour->m_nPartCount &&
        l_pArmour->m_pParts[a_nIndex] > 2) {
        // The armour shows its own part.
        return;
    }
    const CTavString l_sOld = CreaturePartName("%s_%s%03d", l_sPrefix.CStr(), l_sPart.CStr(), static_cast<int>(a_nOldValue));
    // Removed before the test for 0, so that choosing 0 leaves the place empty.
    CreatureModel->RemovePartTree(l_sOld.CStr());
    const uint8_t l_nNew = BodyParts[static_cast<size_t>(a_nIndex)];
    if (l_nNew == 0) {
        return;
    }
    const CTavString l_sSuffix = CreaturePartName("_%s%03d", l_sPart.CStr(), static_cast<int>(l_nNew));
    CTavString l_sModel = CreaturePartName("%s%s", l_sPrefix.CStr(), l_sSuffix.CStr());
    // As in the full build, the texture is found from the chosen phenotype's name before the model
    // may change to the default one.
    const CTavString l_sTexture = PartTexture(l_sModel, l_sSuffix, true);
    if (!CreatureResourceExists(l_sModel, kCreatureModelType)) {
        l_sModel = CreaturePartName("%s%s", l_sDefaultPrefix.CStr(), l_sSuffix.CStr());
    }
    if (CreatureResourceExists(l_sModel, kCreatureModelType)) {
        uint16_t l_aTable[10];
        BuildColorTable(l_aTable);
        CreatureModel->AddModelAt(l_sModel.CStr(), l_sNode.CStr());
        TintPart(CreatureModel, l_sModel, l_sTexture, l_aTable);
    }
}

void TdlgCreatureEdit::SetHead(uint8_t a_nHead)
{
    // While a helmet model is standing, the call is dropped as a whole: Head keeps its old number
    // too.
    if (HelmetModel != nullptr) {
        return;
    }
    const CTavString l_sPrefix = PartPrefix(Phenotype);
    const uint8_t l_nOld = Head;
    // Stored before the checks, so the choice is kept without a model as well. The old number is
    // needed for the name of the head to remove.
    Head = a_nHead;
    if (l_sPrefix.IsEmpty() || CreatureModel == nullptr) {
        return;
    }
    CreatureModel->RemovePartTree(CreaturePartName("%s_HEAD%03d", l_sPrefix.CStr(), static_cast<int>(l_nOld)).CStr());
    const CTavString l_sHead = CreaturePartName("%s_HEAD%03d", l_sPrefix.CStr(), static_cast<int>(a_nHead));
    // Head 0 leaves the creature without a head. The texture follows the same rule as in
    // CreateModel.
    if (a_nHead != 0 && CreatureResourceExists(l_sHead, kCreatureModelType)) {
        uint16_t l_aTable[10];
        BuildColorTable(l_aTable);
        CreatureModel->AddModelAt(l_sHead.CStr(), "head_g");
        TintPart(CreatureModel, l_sHead, CreatureResourceExists(l_sHead, kCreaturePaletteType) ? l_sHead : ReplacedCharacter(l_sHead, 3, '0'),
                 l_aTable);
    }
}

// ---- Camera and mouse ----

void TdlgCreatureEdit::PlaceCamera(const Vector& a_vCentre, float a_fRadius)
{
    Camera* l_pCamera = apCreature->GetCamera();
    if (l_pCamera == nullptr) {
        return;
    }
    const Vector l_vDown{0.0f, 0.0f, -1.0f};
    const Quaternion l_qLook = EulerToQuaternion(VectorHeadingDegrees(l_vDown), VectorElevationDegrees(l_vDown), 0.0f);
    const float l_fHalf = 1.5707963705062866f;
    // The constant is half of a half turn, so this quaternion is very nearly (0, 0, 1, 0): a turn
    // of 180 degrees about the y axis, applied after the downward look.
    const Quaternion l_qTurn{std::cos(l_fHalf), 0.0f, std::sin(l_fHalf), 0.0f};
    l_pCamera->SetOrientation(l_qTurn * l_qLook);
    // Read back after the orientation is set, because the camera is moved along its own z axis to
    // stand off from the model.
    const Vector l_vAxis = OrientationLocalZ(l_pCamera->GetOrientation());
    const float l_fDistance = 2.2f * a_fRadius;
    // The distance grows with the creature: radius 1 gives 2.2 and radius 3 gives 6.6. Of the
    // centre just the height is used, so the camera stays lined up with the origin in x and y.
    l_pCamera->SetPosition(l_fDistance * l_vAxis.x, l_fDistance * l_vAxis.y, l_fDistance * l_vAxis.z + a_vCentre.z);
}

void TdlgCreatureEdit::apCreatureMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    apCreature->setFocus();
    // Capturing the mouse keeps the drag going when the pointer leaves the panel;
    // apCreatureMouseUp gives it back.
    apCreature->CaptureMouse();
    // Both flags are set from the one button pressed, so a second button pressed during a drag
    // takes over from the first.
    LeftButtonDown = a_button == Qt::LeftButton;
    RightButtonDown = a_button == Qt::RightButton;
    float l_fX = GrabPoint[0];
    float l_fZ = GrabPoint[1];
    // GrabPoint changes only when a point on the plane was found; otherwise the last one stays.
    if (PreviewPlanePoint(*apCreature, a_nX, a_nY, l_fX, l_fZ)) {
        GrabPoint[0] = l_fX;
        GrabPoint[1] = l_fZ;
    }
}

void TdlgCreatureEdit::apCreatureMouseMove(int a_nX, int a_nY)
{
    // Starting from the grab point makes both differences 0 if PreviewPlanePoint writes nothing,
    // and the model then stays put.
    float l_fX = GrabPoint[0];
    float l_fZ = GrabPoint[1];
    PreviewPlanePoint(*apCreature, a_nX, a_nY, l_fX, l_fZ);
    const float l_fDx = l_fX - GrabPoint[0];
    const float l_fDz = l_fZ - GrabPoint[1];
    // Gives -1, 0 or 1. A turn uses the direction alone, so its speed depends on the number of
    // move events and not on their length.
    const float l_fSx = static_cast<float>((l_fDx > 0.0f) - (l_fDx < 0.0f));
    const float l_fSz = static_cast<float>((l_fDz > 0.0f) - (l_fDz < 0.0f));
    if (RightButtonDown && CreatureModel != nullptr) {
        const Quaternion l_q = CreatureModel->GetOrientation();
        float l_fAngle = 0.0f;
        Vector l_vAxis{1.0f, 0.0f, 0.0f};
        bool l_bTurn = false;
        // The larger movement decides, and a tie goes to the sideways one. With dx 0.2 and dz -0.5
        // the model tilts by -0.049 about the fixed x axis; with dx 0.5 and dz 0.2 it spins by
        // -0.098 about its own z axis.
        if (l_fSz != 0.0f && std::fabs(l_fDz) > std::fabs(l_fDx)) {
            l_fAngle = l_fSz * kCsTurnStep;
            l_bTurn = true;
        } else if (l_fSx != 0.0f) {
            l_fAngle = l_fSx * kCsSpinStep;
            // The axis must have length 1, or the turn below would not be a unit quaternion and
            // would distort the orientation.
            l_vAxis = NormalizeVector(OrientationLocalZ(l_q));
            l_bTurn = true;
        }
        if (l_bTurn) {
            const float l_fSin = std::sin(l_fAngle / 2.0f);
            const Quaternion l_qTurn{std::cos(l_fAngle / 2.0f), l_fSin * l_vAxis.x, l_fSin * l_vAxis.y, l_fSin * l_vAxis.z};
            // The turn stands on the left, so it is applied after the present orientation and its
            // axis is read in scene directions. That is why the model's own z axis was converted
            // first.
            CreatureModel->SetOrientation(l_qTurn * l_q);
        }
        update();
    } else if (LeftButtonDown && CreatureModel != nullptr) {
        const Vector l_vPosition = CreatureModel->GetPosition();
        // The model follows the pointer in x and z; its depth y is left to the wheel, which moves
        // the camera.
        CreatureModel->SetPosition(l_vPosition.x + l_fDx, l_vPosition.y, l_vPosition.z + l_fDz);
        update();
    }
    // Stored after each move, with or without a button down, so the differences are steps since
    // the last event and do not add up.
    GrabPoint[0] = l_fX;
    GrabPoint[1] = l_fZ;
}

void TdlgCreatureEdit::apCreatureMouseUp()
{
    apCreature->UncaptureMouse();
    // Releasing any button ends the drag, whichever one began it.
    LeftButtonDown = false;
    RightButtonDown = false;
}

void TdlgCreatureEdit::apCreatureMouseWheelDown()
{
    Camera* l_pCamera = apCreature->GetCamera();
    if (l_pCamera != nullptr) {
        const Vector l_v = l_pCamera->GetPosition();
        // Moves the camera 0.1 away along y, with no upper limit.
        l_pCamera->SetPosition(l_v.x, l_v.y + 0.1f, l_v.z);
    }
    update();
}

void TdlgCreatureEdit::apCreatureMouseWheelUp()
{
    Camera* l_pCamera = apCreature->GetCamera();
    if (l_pCamera != nullptr) {
        const Vector l_v = l_pCamera->GetPosition();
        // Moves 0.1 closer but stops at y 0.5: from 0.55 the camera goes to 0.5 and stays there.
        l_pCamera->SetPosition(l_v.x, std::max(l_v.y - 0.1f, 0.5f), l_v.z);
    }
    update();
}
