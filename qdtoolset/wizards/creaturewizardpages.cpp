// The creature wizard's appearance page (accepted appearances, part-based bodies, the 3D preview
// and the portrait) and its review text with the shared captions.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "lumarin/camera.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/creaturewizard.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/panelhandlers.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/resini.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

CTavString CreatureTableText(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn);
bool CreatureTableInt(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue);
TQDClassModifiers CreatureClassModifiers(const TQDCreature& a_creature);

namespace creaturewizardpages_cpp {

// Resource type that ModelExists passes to the resource manager; every model lookup on this page
// goes through it.
constexpr uint16_t kModelType = 2002;
// Appearances below this are the part-based player bodies, which need a male or female head.
constexpr int32_t kFirstNonPlayerAppearance = 7;

// The conditions run left to right: an empty name or one longer than 16 characters is turned down
// before a CResRef is built from it, and the manager pointer is tested before it is used. Without
// a resource manager every model counts as absent.
bool ModelExists(const CTavString& a_sName)
{
    return !a_sName.IsEmpty() && a_sName.GetLength() <= 16 && g_pTavResMan != nullptr &&
           g_pTavResMan->Exists(CResRef(a_sName), kModelType, nullptr) != 0;
}

// Only the first letter of the shown text counts, and its case matters: "Male" and "F" pass, while
// "None" and empty text do not.
bool IsMaleOrFemale(const QString& a_sGender)
{
    return a_sGender.startsWith(QLatin1Char('M')) || a_sGender.startsWith(QLatin1Char('F'));
}

// The longest value, -2147483648, takes 11 characters plus the terminator, so 16 bytes hold every
// int32_t.
CTavString Number(int32_t a_nValue)
{
    char l_aText[16];
    std::snprintf(l_aText, sizeof(l_aText), "%d", static_cast<int>(a_nValue));
    return CTavString(l_aText);
}

// The cell holds a talk-table reference, not text, so the lookup has two stages: cell to number,
// then number to string. A null table or a cell without a number gives an empty string, which the
// skill list in BuildSummary uses to skip a row.
CTavString TalkText(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nRef = 0;
    if (a_pTable == nullptr || !CreatureTableInt(*a_pTable, a_nRow, a_pColumn, l_nRef)) {
        return CTavString();
    }
    return GetTlkString(l_nRef);
}

// One set of captions shared by all wizard instances. LoadCaptions fills it in the order of
// kCaptionKeys; until then every entry is empty.
CTavString g_aCaptions[TdlgCreatureWizard::kCaptionCount];

}  // namespace creaturewizardpages_cpp

using namespace creaturewizardpages_cpp;

// ---- Appearance page ----

void TdlgCreatureWizard::BuildAppearancePage()
{
    // Labels are children of the page, so Qt deletes them with it and the returned pointer need
    // not be kept.
    const auto l_label = [this](const char* a_pName, const char* a_pText, int a_nTag, int a_nLeft, int a_nTop) {
        auto* l_pLabel = new QLabel(QString::fromLatin1(a_pText), pAppearancePortrait);
        l_pLabel->setObjectName(a_pName);
        l_pLabel->setGeometry(a_nLeft, a_nTop, 220, 20);
        qdv::forms::SetTag(l_pLabel, a_nTag);
        return l_pLabel;
    };
    l_label("lTitleAppearance", "Appearance and Portrait", 22, 16, 12);
    l_label("lDescriptionAppearance1", "Choose how the creature looks.", 23, 16, 32);
    l_label("lDescriptionAppearance2", "", 24, 16, 50);
    l_label("lGender", "Gender", 25, 16, 76);
    cbGender = new QComboBox(pAppearancePortrait);
    cbGender->setObjectName("cbGender");
    cbGender->setGeometry(16, 96, 200, 22);
    qdv::forms::SetTag(cbGender, 28);
    l_label("lAppearance", "Appearance", 26, 16, 124);
    cbAppearance = new QComboBox(pAppearancePortrait);
    cbAppearance->setObjectName("cbAppearance");
    cbAppearance->setGeometry(16, 144, 200, 22);
    qdv::forms::SetTag(cbAppearance, 29);
    l_label("lPortrait", "Portrait", 27, 16, 172);
    // The portrait sits in a panel of its own. The label is a child at 0,0, so ShowPortrait has to
    // resize both or the panel would clip the picture.
    pPortrait = new QWidget(pAppearancePortrait);
    pPortrait->setObjectName("pPortrait");
    pPortrait->setGeometry(16, 192, 64, 100);
    qdv::forms::SetTag(pPortrait, 0);
    imgPortrait = new QLabel(pPortrait);
    imgPortrait->setObjectName("imgPortrait");
    imgPortrait->setGeometry(0, 0, 64, 100);
    qdv::forms::SetTag(imgPortrait, 30);
    // A plain QLabel has no clicked signal, so the wizard watches the label's events through its
    // event filter.
    imgPortrait->installEventFilter(this);
    bPortraitSelect = new QPushButton(QStringLiteral("Select Portrait"), pAppearancePortrait);
    bPortraitSelect->setObjectName("bPortraitSelect");
    bPortraitSelect->setGeometry(96, 232, 120, 24);
    qdv::forms::SetTag(bPortraitSelect, 31);
    apAppearance = new TLumarinPanel(pAppearancePortrait, 240, 300);
    apAppearance->setObjectName("apAppearance");
    apAppearance->setGeometry(236, 72, 240, 300);
    qdv::forms::SetTag(apAppearance, 50);
    apAppearance->DefaultLightRed = apAppearance->DefaultLightGreen = apAppearance->DefaultLightBlue = 0.7f;
    apAppearance->DefaultAmbientRed = apAppearance->DefaultAmbientGreen = apAppearance->DefaultAmbientBlue = 0.7f;
    apAppearance->BGRed = apAppearance->BGGreen = apAppearance->BGBlue = 0.4f;
    // currentIndexChanged also fires when code changes the index, for example when the first item
    // goes into an empty combo box. The handlers dereference m_pBlueprint, so it must be set
    // before anything changes these boxes with signals on, and the handlers block signals when
    // they put a selection back.
    QObject::connect(cbAppearance, &QComboBox::currentIndexChanged, this, [this] { cbAppearanceChange(); });
    QObject::connect(cbGender, &QComboBox::currentIndexChanged, this, [this] { cbGenderChange(); });
    QObject::connect(bPortraitSelect, &QPushButton::clicked, this, [this] { imgPortraitClick(); });
}

// More than a check: for a part-based body it also resets the blueprint's head, body parts and
// colours and copies head and parts into the wizard. It sets m_bWeaponAttach, which BuildPreview
// reads right afterwards. Each failure has shown its message box by the time false is returned.
bool TdlgCreatureWizard::ValidateAppearance()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    // 1.
    m_bHaveBodyCopy = false;
    // Returns false itself, so a failing path can report and leave with one return statement.
    const auto l_fail = [this] {
        MessageBoxHidingForm(this, TavToQString(GetTlkString(kAppearanceErrorRef)),
                             TavToQString(GetTlkString(kErrorCaptionRef)), this, qdv::forms::Icon::kError,
                             qdv::forms::Buttons::kOk);
        return false;
    };
    // 2., 3.
    if (cbAppearance->currentIndex() < 0) {
        return l_fail();
    }
    // The table row comes from the item's data, not from its position, because the box lists
    // accepted appearances only and the two can differ.
    const int32_t l_nAppearance = cbAppearance->currentData().toInt();
    const C2DA& l_appearances = CachedTable(TTwoDimArrays::Appearance);
    CTavString l_sType;
    CTavString l_sRace;
    if (l_appearances.GetCTavStringEntry(l_nAppearance, CTavString("MODELTYPE"), l_sType) == 0 ||
        l_appearances.GetCTavStringEntry(l_nAppearance, CTavString("RACE"), l_sRace) == 0) {
        return l_fail();
    }
    // 4.
    m_bWeaponAttach = false;
    const QString l_sModelType = TavToQString(l_sType);
    // 5.
    if (l_sModelType.startsWith(QLatin1Char('S'))) {
        // For a type starting with S the RACE cell is itself the model name. This test comes
        // before the search for F, so a type with both letters ends here with m_bWeaponAttach
        // still false.
        return ModelExists(l_sRace) ? true : l_fail();
    }
    // 6.
    if (l_sModelType.contains(QLatin1Char('F'))) {
        // Here too RACE names the whole model, but the flag is raised, so BuildPreview builds from
        // the blueprint with its equipment.
        if (!ModelExists(l_sRace)) {
            return l_fail();
        }
        m_bWeaponAttach = true;
        return true;
    }
    // 7.
    if (l_sModelType == QLatin1String("P")) {
        m_bWeaponAttach = true;
        // No single model stands for a part-based body, so the check looks for one named p +
        // gender letter + race letter + phenotype digit. Gender letter M, race H and phenotype 0
        // give "pmh0" after lower-casing. An empty gender or race puts '?' in the name instead of
        // reading past an empty string.
        const CTavString l_sGender = GenderLetter(r_creature.Gender);
        char l_aHead[8];
        std::snprintf(l_aHead, sizeof(l_aHead), "p%c%c%c", l_sGender.IsEmpty() ? '?' : l_sGender.CStr()[0],
                      l_sRace.IsEmpty() ? '?' : l_sRace.CStr()[0], Number(r_creature.Phenotype).CStr()[0]);
        const CTavString l_sHead = CTavString(l_aHead).LowerCase();
        if (!ModelExists(l_sHead)) {
            return l_fail();
        }
        // The loops below index the parts array directly, so a creature without a full-size array
        // goes through SetAppearance first, which is relied on to supply it.
        if (r_creature.m_pBodyParts == nullptr || r_creature.m_nPartCount != kCreatureBodyParts) {
            r_creature.SetAppearance(static_cast<uint16_t>(l_nAppearance));
        }
        // Whatever parts the creature had are overwritten with 1.
        for (int32_t i = 0; i < r_creature.m_nPartCount; ++i) {
            r_creature.m_pBodyParts[i] = 1;
        }
        // Has to follow the loop above, which would otherwise set these four parts back to 1.
        for (int32_t l_nPart : {14, 15, 8, 18}) {
            r_creature.m_pBodyParts[l_nPart] = 0;
        }
        r_creature.AppearanceHead = 1;
        // A new array replaces the creature's own colours with those held by the wizard.
        r_creature.m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
        for (int i = 0; i < kCreatureColors; ++i) {
            r_creature.m_pColors[i] = m_aColors[i];
        }
        // The wizard's copy is taken after the resets, so it holds the default body and not the
        // earlier one. m_bHaveBodyCopy goes up last and stays false on every other path through
        // this method.
        m_nHead = r_creature.AppearanceHead;
        for (int32_t i = 0; i < kCreatureBodyParts; ++i) {
            m_aBodyParts[i] = r_creature.m_pBodyParts[i];
        }
        m_bHaveBodyCopy = true;
        return true;
    }
    // 8.
    return true;
}

// The handler lets go of the model before it is deleted, so it never holds a dangling pointer.
// Clearing the member makes a second call harmless, since deleting null does nothing.
void TdlgCreatureWizard::DeletePreviewModel()
{
    if (m_pPanelHandler != nullptr) {
        m_pPanelHandler->SetModel(nullptr);
    }
    delete m_pPreviewModel;
    m_pPreviewModel = nullptr;
}

// Aims the camera at a fixed point: a closer, lower view for part-based bodies, and one from
// further back for other models. Without a camera nothing happens.
void TdlgCreatureWizard::PlacePreviewCamera(bool a_bPartBased)
{
    Camera* l_pCamera = apAppearance->GetCamera();
    if (l_pCamera == nullptr) {
        return;
    }
    const Vector l_vPosition = a_bPartBased ? Vector{0.0f, 3.0f, 1.8f} : Vector{0.0f, 5.0f, 3.0f};
    const Vector l_vTarget = a_bPartBased ? Vector{0.0f, 0.0f, 1.0f} : Vector{0.0f, 0.0f, 1.5f};
    // The look direction is target minus position, scaled to length 1. For a part-based body it is
    // (0, -3, -0.8) with length about 3.10, giving roughly (0, -0.97, -0.26). Position and target
    // differ in y in both cases, so the length is never zero.
    Vector l_vLook{l_vTarget.x - l_vPosition.x, l_vTarget.y - l_vPosition.y, l_vTarget.z - l_vPosition.z};
    const float l_fLength = std::sqrt(l_vLook.x * l_vLook.x + l_vLook.y * l_vLook.y + l_vLook.z * l_vLook.z);
    l_vLook.x /= l_fLength;
    l_vLook.y /= l_fLength;
    l_vLook.z /= l_fLength;
    // The 90 degrees shift the elevation to the camera's own zero: a level look, elevation 0,
    // becomes a pitch of 90, and a downward look becomes less than 90.
    l_pCamera->SetOrientation(
        EulerToQuaternion(VectorHeadingDegrees(l_vLook), VectorElevationDegrees(l_vLook) + 90.0f, 0.0f));
    l_pCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
}

// Rebuilds the 3D model from the blueprint. The blueprint must already carry the appearance chosen
// in the box, because validation reads the box while the model and the animation choice read the
// blueprint; cbAppearanceChange stores it first for that reason. False means there was no
// selection or it failed validation, and the old model is gone by then.
bool TdlgCreatureWizard::BuildPreview()
{
    // 1.
    DeletePreviewModel();
    // 2.
    if (cbAppearance->currentIndex() < 0 || !ValidateAppearance()) {
        // Leaves before the wait cursor is set, so every setOverrideCursor is matched by the
        // restore at the end.
        return false;
    }
    // 3.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Counts only builds that passed validation, whether or not a model came out.
    ++m_nPreviewBuilds;
    // 4. Without the weapon-attach flag the model is built from the body alone, without equipment.
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    if (m_bWeaponAttach) {
        m_pPreviewModel = r_creature.BuildModel();
    } else {
        // The equipment is cleared on a local copy, because clearing it on r_creature would strip
        // the creature being made. The copy ends with this block while the model lives on, so the
        // model must not depend on it.
        TQDCreatureTemplate l_body;
        static_cast<TQDCreature&>(l_body).CopyFrom(r_creature);
        l_body.ClearEquipment();
        m_pPreviewModel = l_body.BuildModel();
    }
    // 5.
    const bool l_bPartBased =
        CreatureTableText(CachedTable(TTwoDimArrays::Appearance), r_creature.AppearanceType, "MODELTYPE") ==
        CTavString("P");
    // A null model is tolerated: the camera is still placed and the method still returns true,
    // leaving the preview empty.
    if (m_pPreviewModel != nullptr) {
        // The model joins the panel's scene before the handler receives it and before its
        // animation starts.
        m_pPreviewModel->SetScene(apAppearance->GetScene());
        m_pPanelHandler->SetModel(m_pPreviewModel);
        m_pPreviewModel->PlayAnimation(l_bPartBased ? "pause1" : "creadyl", 1.0f, 0, 0.0f);
    }
    // 6., 7.
    PlacePreviewCamera(l_bPartBased);
    // Tells the handler about the new view, so it has to follow PlacePreviewCamera.
    m_pPanelHandler->CameraPlaced();
    QApplication::restoreOverrideCursor();
    update();
    return true;
}

// A quiet counterpart to ValidateAppearance: it changes nothing and shows no message, so it can
// run on every update of the Next button. It looks up a model only for types starting with S.
bool TdlgCreatureWizard::AppearanceCanNext() const
{
    if (cbAppearance->currentIndex() < 0) {
        return false;
    }
    const int32_t l_nAppearance = cbAppearance->currentData().toInt();
    const C2DA& l_appearances = CachedTable(TTwoDimArrays::Appearance);
    const CTavString l_sType = CreatureTableText(l_appearances, l_nAppearance, "MODELTYPE");
    if (TavToQString(l_sType).startsWith(QLatin1Char('S')) &&
        !ModelExists(CreatureTableText(l_appearances, l_nAppearance, "RACE"))) {
        return false;
    }
    // Portrait id 0 counts as no portrait chosen and keeps the page from being left.
    return m_pBlueprint->PortraitId != 0;
}

void TdlgCreatureWizard::cbAppearanceChange()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    // No selection becomes -1, which the test below separates from table row 0, a real appearance.
    const int32_t l_nAppearance = cbAppearance->currentIndex() >= 0 ? cbAppearance->currentData().toInt() : -1;
    if (l_nAppearance < 0) {
        UpdateNextButton();
        return;
    }
    // Rows 0 to 6 need a male or female head. With gender "None" and the blueprint at row 20,
    // picking row 3 puts the box back to 20 and leaves the blueprint alone. The blocker keeps that
    // correction from calling this handler again.
    if (!IsMaleOrFemale(cbGender->currentText()) && l_nAppearance < kFirstNonPlayerAppearance) {
        const QSignalBlocker l_block(cbAppearance);
        cbAppearance->setCurrentIndex(cbAppearance->findData(static_cast<int>(r_creature.AppearanceType)));
    } else {
        // Compared before SetAppearance overwrites the old value; afterwards the two would look
        // equal and the preview would not be rebuilt.
        const bool l_bChanged = l_nAppearance != r_creature.AppearanceType;
        r_creature.SetAppearance(static_cast<uint16_t>(l_nAppearance));
        if (l_bChanged) {
            BuildPreview();
        }
    }
    UpdateNextButton();
}

// The position in the gender box is the gender value stored in the creature, so the box must keep
// the order of the gender codes. The handler first undoes a choice that the current body cannot
// take, then stores what is left selected.
void TdlgCreatureWizard::cbGenderChange()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    if (cbGender->currentIndex() < 0) {
        return;
    }
    // 1.
    if (!IsMaleOrFemale(cbGender->currentText()) && r_creature.AppearanceType < kFirstNonPlayerAppearance) {
        // Goes back to the stored gender when that is 0 or 1. A higher stored value cannot serve a
        // player body either, so the entry for code "M" is taken.
        int l_nIndex = r_creature.Gender;
        if (r_creature.Gender > 1) {
            l_nIndex = m_pRules->m_slGenderCodes.IndexOf(CTavString("M"));
        }
        const QSignalBlocker l_block(cbGender);
        cbGender->setCurrentIndex(l_nIndex);
    }
    // 2.
    const int l_nSelected = cbGender->currentIndex();
    // Decided before the gender is stored, since it compares with the old value. With stored
    // gender 0 and appearance 3, choosing an M or F entry at index 1 rebuilds; with appearance 20
    // it does not. A choice undone above matches the stored value again and causes no rebuild.
    const bool l_bRebuild = IsMaleOrFemale(cbGender->currentText()) &&
                            r_creature.AppearanceType < kFirstNonPlayerAppearance && l_nSelected != r_creature.Gender;
    // The selection can be -1 if the code lookup above found nothing; the stored gender is then
    // kept.
    if (l_nSelected >= 0) {
        r_creature.Gender = static_cast<uint8_t>(l_nSelected);
    }
    // Runs after the gender is stored, because ValidateAppearance forms the head model's name from
    // the blueprint's gender.
    if (l_bRebuild) {
        BuildPreview();
    }
    UpdateNextButton();
}

// The picker starts from the creature's present portrait, gender and race, so these are set before
// it is run. Cancelling leaves the portrait id and the shown picture as they were.
void TdlgCreatureWizard::imgPortraitClick()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    TdlgPortrait l_picker(this);
    l_picker.SetPortraitId(r_creature.PortraitId);
    l_picker.GenderFilter = r_creature.Gender;
    l_picker.RaceFilter = r_creature.Race;
    l_picker.SetCreatureMode(true);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_picker) == QDialog::Accepted) {
        r_creature.PortraitId = l_picker.GetPortraitId();
        const CTavString l_sResRef = l_picker.GetPortraitResRef();
        // Drops the first three characters of the name: "po_guard" becomes "guard", from which
        // MakePortraitResRef forms the image name. A name of three characters or fewer gives an
        // empty base.
        const CTavString l_sBase = l_sResRef.GetLength() > 3 ? l_sResRef.Right(l_sResRef.GetLength() - 3) : CTavString();
        ShowPortrait(MakePortraitResRef(l_sBase, 'm'));
    }
    UpdateNextButton();
}

// An empty name or a picture that does not load clears the label and leaves its size alone.
void TdlgCreatureWizard::ShowPortrait(const CTavString& a_sImage)
{
    const QImage l_picture = a_sImage.IsEmpty() ? QImage() : LoadTgaBitmap(0, 0, a_sImage);
    if (l_picture.isNull()) {
        imgPortrait->clear();
        return;
    }
    // A 128 by 128 picture is shown at 70 by 110, any other at 64 by 100. scaled() ignores the
    // aspect ratio by default, so the picture is stretched to fill the label.
    const bool l_bSquare = l_picture.width() == 128 && l_picture.height() == 128;
    const int l_nWidth = l_bSquare ? 70 : 64;
    const int l_nHeight = l_bSquare ? 110 : 100;
    pPortrait->resize(l_nWidth, l_nHeight);
    imgPortrait->resize(l_nWidth, l_nHeight);
    imgPortrait->setPixmap(QPixmap::fromImage(l_picture).scaled(l_nWidth, l_nHeight));
}

// ---- Review ----

const char* const TdlgCreatureWizard::kCaptionKeys[kCaptionCount] = {
    "SPECIALABILITIES", "FEATS", "SKILLS", "SPELLS", "STR", "DEX", "CON", "INT", "WIS", "CHA", "PORTRAIT", "GENDER",
    "BASEARMORCLASS", "SAVEFORT", "SAVEREF", "SAVEWILL", "Appearance", "Racial Type", "Alignment",
    "AlignmentLawfulGood", "AlignmentNeutralGood", "AlignmentChaoticGood", "AlignmentLawfulNeutral",
    "AlignmentTrueNeutral", "AlignmentChaoticNeutral", "AlignmentLawfulEvil", "AlignmentNeutralEvil",
    "AlignmentChaoticEvil", "Challenge Rating", "Hit Dice", "Hit Points", "RANK", "LEVEL", "Metamagic", "EMPOWER",
    "EXTEND", "MAXIMIZE", "QUICKEN", "SILENT", "STILL", "CASTERLEVEL", "UNLIMITEDUSE", "Scripts", "ONBLOCKED",
    "ONHEARTBEAT", "ONNOTICE", "ONSPELLCASTAT", "ONMELEEATTACKED", "ONDAMAGED", "ONINVENTORYDISTURBED",
    "ONENDCOMBATROUND", "ONDIALOGUE", "ONSPAWN", "ONRESTED", "ONDEATH", "ONUSERDEFINED"};

// A key's position in kCaptionKeys is its caption number, and the code below uses those numbers
// directly: 4 to 9 for abilities, 19 to 27 for alignments, 34 to 39 for metamagic and 43 onwards
// for scripts. Inserting a key shifts every number after it.
void TdlgCreatureWizard::LoadCaptions()
{
    const CResHelperINI l_file(CResRef("mapfile"));
    for (int i = 0; i < kCaptionCount; ++i) {
        // A key missing from the file yields -1, which is passed on as the reference.
        const int32_t l_nRef = l_file.GetIntValue(CTavString("MapFile"), CTavString(kCaptionKeys[i]), -1);
        g_aCaptions[i] = FormatTlkString(l_nRef);
    }
}

// Returns a reference, so an index out of range needs a string that outlives the call; the static
// empty one serves for that.
const CTavString& TdlgCreatureWizard::Caption(int a_nIndex)
{
    static const CTavString s_empty;
    return a_nIndex >= 0 && a_nIndex < kCaptionCount ? g_aCaptions[a_nIndex] : s_empty;
}

// The nine alignment captions from 19 on form a grid of three rows, good to evil, with three
// columns each, lawful to chaotic. On both axes 70 and up is the first band, 31 to 69 the middle
// and 30 or less the last. Lawful 50 with good 80 gives column 1, row 0 and caption 20,
// AlignmentNeutralGood.
CTavString TdlgCreatureWizard::AlignmentText(int32_t a_nLawfulChaotic, int32_t a_nGoodEvil)
{
    const int l_nColumn = a_nLawfulChaotic >= 70 ? 0 : a_nLawfulChaotic > 30 ? 1 : 2;
    const int l_nRow = a_nGoodEvil >= 70 ? 0 : a_nGoodEvil <= 30 ? 2 : 1;
    return Caption(19 + l_nRow * 3 + l_nColumn);
}

CTavString TdlgCreatureWizard::SpellSuffix(uint8_t a_nMetaMagic, uint8_t a_nFlags)
{
    CTavString l_sSuffix;
    static const uint8_t kMetaMagic[6] = {1, 2, 4, 8, 16, 32};
    for (int i = 0; i < 6; ++i) {
        // Compares the whole value, not single bits: 4 matches at i = 2 and takes caption 36,
        // MAXIMIZE, while 0 or a combined value such as 3 adds no metamagic text.
        if (a_nMetaMagic == kMetaMagic[i]) {
            l_sSuffix = CTavString(" (") + Caption(33) + CTavString(": ") + Caption(34 + i) + CTavString(")");
        }
    }
    // Appended after any metamagic text, so an entry can carry both brackets.
    if ((a_nFlags & 4) != 0) {
        l_sSuffix = l_sSuffix + CTavString(" (") + Caption(41) + CTavString(")");
    }
    return l_sSuffix;
}

// Gathers the review line by line from the page's input fields and the blueprint, then joins the
// lines. LoadCaptions has to have run, or the headings come out blank.
CTavString TdlgCreatureWizard::BuildSummary() const
{
    const TQDCreatureTemplate& a_creature = *m_pBlueprint;
    std::vector<CTavString> l_lines;
    const auto l_line = [&l_lines](const CTavString& a_sText) { l_lines.push_back(a_sText); };
    const auto l_field = [&l_line](int a_nCaption, const CTavString& a_sValue) {
        l_line(Caption(a_nCaption) + CTavString(": ") + a_sValue);
    };
    const CTavString l_sBlank;
    // 1.
    CTavString l_sName = QStringToTav(eCreatureName->text());
    // The space is added only together with a last name, so a single name does not end in a blank.
    if (!eLastName->text().isEmpty()) {
        l_sName = l_sName + CTavString(" ") + QStringToTav(eLastName->text());
    }
    l_line(l_sName);
    l_line(l_sBlank);
    // 2. - 5.
    l_field(17, SelectedRaceText());
    l_field(11, QStringToTav(cbGender->currentText()));
    l_field(18, AlignmentText(a_creature.LawfulChaotic, a_creature.GoodEvil));
    l_field(16, QStringToTav(cbAppearance->currentText()));
    l_line(l_sBlank);
    // 6.
    l_field(28, ChallengeRatingText);
    l_line(l_sBlank);
    // 7.
    TQDClassModifiers l_modifiers = CreatureClassModifiers(a_creature);
    // Scores after the class adjustments, in the caption order STR to CHA. The saving throws below
    // reuse them by index, 2 for Con, 1 for Dex and 4 for Wis, so the order must not change.
    const int32_t l_aAbilities[6] = {a_creature.Str + l_modifiers.StrAdjust, a_creature.Dex + l_modifiers.DexAdjust,
                                     a_creature.Con + l_modifiers.ConAdjust, a_creature.Int + l_modifiers.IntAdjust,
                                     a_creature.Wis + l_modifiers.WisAdjust, a_creature.Cha + l_modifiers.ChaAdjust};
    for (int i = 0; i < 6; ++i) {
        l_field(4 + i, Number(l_aAbilities[i]));
    }
    l_line(l_sBlank);
    // 8., 9.
    l_field(30, Number(a_creature.MaxHitPoints));
    l_field(29, Number(a_creature.m_nCharacterLevelCount));
    l_line(l_sBlank);
    l_field(12, Number(a_creature.NaturalAC));
    l_line(l_sBlank);
    // 10.
    l_field(13, Number(l_modifiers.m_nBaseFort + a_creature.FortBonus + GetAbilityModifier(l_aAbilities[2])));
    // Each save adds the class base, the creature's own bonus and the ability modifier: 2, 1 and a
    // modifier of 2 show as 5.
    l_field(14, Number(l_modifiers.m_nBaseReflex + a_creature.RefBonus + GetAbilityModifier(l_aAbilities[1])));
    l_field(15, Number(l_modifiers.m_nBaseWill + a_creature.WillBonus + GetAbilityModifier(l_aAbilities[4])));
    l_line(l_sBlank);
    // 11.
    l_line(Caption(2) + CTavString(":"));
    const C2DA* l_pSkills = m_pRules->m_pSkillTable.get();
    // The position in m_lSkills is also the row in the skill table. Skills without ranks or
    // without a name are left out.
    for (size_t i = 0; i < a_creature.m_lSkills.size(); ++i) {
        const CTavString l_sSkill = TalkText(l_pSkills, static_cast<int32_t>(i), "Name");
        if (a_creature.m_lSkills[i] != 0 && !l_sSkill.IsEmpty()) {
            l_line(CTavString(" ") + l_sSkill + CTavString(": ") + Number(a_creature.m_lSkills[i]));
        }
    }
    l_line(l_sBlank);
    // 12.
    l_line(Caption(1) + CTavString(":"));
    for (const auto& l_pFeat : a_creature.m_lFeats) {
        l_line(CTavString(" ") + TalkText(m_pRules->m_pFeatTable.get(), *l_pFeat, "FEAT"));
    }
    l_line(l_sBlank);
    // 13.
    const C2DA* l_pSpells = m_pRules->m_pSpellTable.get();
    l_line(Caption(0) + CTavString(":"));
    for (const auto& l_pAbility : a_creature.m_lSpecialAbilities) {
        l_line(CTavString("  ") + TalkText(l_pSpells, l_pAbility->m_nSpellId, "Name") + CTavString(": ") +
               Number(l_pAbility->m_nCasterLevel) + SpellSuffix(l_pAbility->m_nMetaMagic, l_pAbility->m_nFlags));
    }
    l_line(l_sBlank);
    // 14.
    for (int i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        const TQDClass& l_class = a_creature.GetClass(i);
        // Id -1 marks the first unused slot and ends the list, so classes must fill the slots from
        // 0 without gaps.
        if (l_class.m_nClassId == -1) {
            break;
        }
        const TQDRowNames& l_names = m_pRules->m_slClassNames;
        CTavString l_sClass;
        // The name list need not be in id order, so the id kept with each name is searched for.
        // Without a match the class name stays empty, but its level is still listed.
        for (int32_t j = 0; j < l_names.Count(); ++j) {
            if (l_names.Object(j) == l_class.m_nClassId) {
                l_sClass = l_names.Text(j);
                break;
            }
        }
        l_line(l_sClass + CTavString(": ") + Caption(32) + CTavString(" ") + Number(l_class.m_nLevel));
        l_line(CTavString(" ") + Caption(3) + CTavString(":"));
        // The list number is printed as the spell level. Empty levels are skipped, though the
        // spell heading above appears for a class without spells too.
        for (int l_nList = 0; l_nList < kSpellLevelLists; ++l_nList) {
            if (l_class.m_aSpells[l_nList].empty()) {
                continue;
            }
            l_line(CTavString("  ") + Number(l_nList) + CTavString(":"));
            for (const auto& l_pSpell : l_class.m_aSpells[l_nList]) {
                l_line(CTavString("   ") + TalkText(l_pSpells, l_pSpell->m_nSpellId, "Name") +
                       SpellSuffix(l_pSpell->m_nMetaMagic, l_pSpell->m_nFlags));
            }
        }
        l_line(l_sBlank);
    }
    // 15.
    l_line(Caption(42) + CTavString(":"));
    for (int i = 0; i < kCreatureScripts; ++i) {
        // The review lists the blocked script first; the creature keeps it last.
        const int l_nScript = (i + kCreatureScripts - 1) % kCreatureScripts;
        // The index is turned back by one: with 13 scripts, i = 0 reads script 12 and i = 1 reads
        // script 0. The captions from 43 on already start with ONBLOCKED, so they use i unchanged.
        l_line(CTavString(" ") + Caption(43 + i) + CTavString(": ") + a_creature.m_aScripts[l_nScript].GetResRefStr());
    }
    CTavString l_sText;
    // Every line, the last included, ends in a carriage return and line feed.
    for (const CTavString& l_sLine : l_lines) {
        l_sText = l_sText + l_sLine + CTavString("\r\n");
    }
    return l_sText;
}
