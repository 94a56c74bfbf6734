// The creature sheet's identity and corpse fields (random names, a unique tag, the tag and resref
// as they are typed, the treasure models), its captions, the skill grid's editing rules, and the
// actions that reach outside the sheet: script sets, the voice picker, the variables, the level-up
// wizard.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>

#include <memory>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/creaturelevelupwizard.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgvartable.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scriptset.h"
#include "qdtoolset/soundsetselect.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/uniquetags.h"
#include "tavbase/qdnamegen.h"
#include "tavbase/twoda.h"

namespace creatureeditidentity_cpp {

// The sheet's caption table, by control Tag.
const qdv::forms::LocalizeRow kLocalizeRows[224] = {
    {0, 0, 0}, {-1, -1, -1}, {7185, 7202, 7203}, {7119, -1, -1}, {7120, -1, -1}, {7094, -1, -1}, {7379, -1, -1},
    {2297, -1, -1}, {143, -1, -1}, {2302, -1, -1}, {2295, -1, -1}, {7380, -1, -1}, {259, -1, -1}, {258, -1, -1},
    {7123, -1, -1}, {148, -1, -1}, {7381, -1, -1}, {150, -1, -1}, {7268, -1, -1}, {7210, -1, -1}, {68652, -1, -1},
    {147, -1, -1}, {7382, -1, -1}, {7304, 7118, 7117}, {-1, 7126, 7126}, {7304, 7113, 7113}, {7304, 7383, 7384},
    {7304, 7385, 7386}, {7183, 7387, 7388}, {7389, 7390, 7390}, {-1, 7391, 7391}, {-1, 7392, 7392},
    {7123, 7124, 7134}, {-1, 7393, 7393}, {-1, 7394, 7394}, {-1, 7395, 7395}, {-1, 7396, 7396}, {-1, 7397, 7397},
    {2296, -1, -1}, {7398, -1, -1}, {7399, -1, -1}, {7400, -1, -1}, {-1, 7401, 7401}, {7402, -1, -1}, {977, -1, -1},
    {978, -1, -1}, {979, -1, -1}, {7403, -1, -1}, {7404, -1, -1}, {7405, -1, -1}, {-1, 7458, 7458}, {7459, -1, -1},
    {7460, -1, -1}, {-1, 7461, 7461}, {7462, -1, -1}, {7463, -1, -1}, {7404, -1, -1}, {135, -1, -1}, {133, -1, -1},
    {132, -1, -1}, {134, -1, -1}, {136, -1, -1}, {131, -1, -1}, {-1, 7464, 7464}, {7099, -1, -1}, {7465, -1, -1},
    {7403, -1, -1}, {7466, -1, -1}, {7467, -1, -1}, {7468, -1, -1}, {-1, 7469, 7469}, {142, -1, -1},
    {-1, 7470, 7470}, {7471, -1, -1}, {-1, 7472, 7472}, {-1, 7473, 7473}, {7143, -1, -1}, {7144, -1, -1},
    {7145, -1, -1}, {7147, -1, -1}, {7148, -1, -1}, {7149, -1, -1}, {7151, -1, -1}, {7152, -1, -1}, {7153, -1, -1},
    {123, -1, -1}, {7474, -1, -1}, {7475, -1, -1}, {7476, -1, -1}, {7477, -1, -1}, {7478, -1, -1}, {7479, -1, -1},
    {-1, 7135, 7136}, {7175, 7137, 7176}, {327, -1, -1}, {326, -1, -1}, {2315, -1, -1}, {269, -1, -1}, {270, -1, -1},
    {271, -1, -1}, {343, -1, -1}, {273, -1, -1}, {274, -1, -1}, {275, -1, -1}, {276, -1, -1}, {277, -1, -1},
    {278, -1, -1}, {279, -1, -1}, {280, -1, -1}, {281, -1, -1}, {282, -1, -1}, {284, -1, -1}, {285, -1, -1},
    {286, -1, -1}, {287, -1, -1}, {342, -1, -1}, {288, -1, -1}, {-1, 7480, 7480}, {7481, -1, -1}, {7482, -1, -1},
    {5581, 7483, 7483}, {7240, 7484, 7484}, {7485, -1, -1}, {7486, -1, -1}, {5581, 7487, 7487}, {7240, 7488, 7488},
    {2301, -1, -1}, {-1, 7489, 7490}, {7232, -1, -1}, {7501, -1, -1}, {2305, -1, -1}, {2306, -1, -1}, {2307, -1, -1},
    {7505, -1, -1}, {2309, -1, -1}, {2310, -1, -1}, {2311, -1, -1}, {2312, -1, -1}, {2313, -1, -1}, {5605, -1, -1},
    {2314, -1, -1}, {-1, 7276, 7276}, {7304, 7276, 7276}, {7183, 7513, 7513}, {7514, -1, -1}, {7128, -1, -1},
    {-1, 7129, 7129}, {7224, -1, -1}, {-1, 7358, 7358}, {7516, 7517, 7517}, {6687, -1, -1}, {67699, 7519, 7519},
    {7520, 7522, 7522}, {7523, -1, -1}, {152, -1, -1}, {-1, 7524, 7524}, {7304, 7525, 7525}, {-1, 7526, 7526},
    {7304, 7527, 7527}, {7528, 7529, 7529}, {5160, -1, -1}, {7530, -1, -1}, {7531, -1, -1}, {5160, -1, -1},
    {-1, 7532, 7532}, {-1, 7533, 7533}, {-1, 7534, 7534}, {7498, -1, -1}, {-1, 7535, 7535}, {7536, -1, -1},
    {-1, 7537, 7537}, {7188, 7201, 7201}, {-1, 7541, 7541}, {7544, -1, -1}, {7545, -1, -1}, {-1, 7547, 7547},
    {-1, 7548, 7548}, {144, -1, -1}, {7560, 7563, 7563}, {7561, 7563, 7563}, {7562, 7563, 7563}, {7565, -1, -1},
    {-1, 7564, 7564}, {5197, 7205, 7206}, {67, 7207, 7208}, {-1, 7566, 7566}, {7867, -1, -1}, {6800, -1, -1},
    {10414, -1, -1}, {10415, -1, -1}, {-1, 10584, 10584}, {7929, -1, -1}, {-1, 53303, 53303}, {53304, -1, -1},
    {-1, 53305, 53305}, {57933, -1, -1}, {-1, 57934, 57934}, {57989, 57990, 57990}, {61905, 83689, 83689},
    {-1, -1, -1}, {7304, -1, -1}, {-1, -1, -1}, {7528, -1, -1}, {67, -1, -1}, {63749, -1, -1}, {-1, 7385, 7385},
    {6274, -1, -1}, {3747, -1, -1}, {3748, -1, -1}, {3745, -1, -1}, {3746, -1, -1}, {3907, 12319, 12319},
    {-1, 12319, 12319}, {4006, 11951, 11951}, {40548, -1, -1}, {7922, 83315, 83314}, {2409, -1, -1}, {2410, -1, -1},
    {83328, -1, -1}, {83643, 83688, 83688}, {83644, 83690, 83690}, {-1, 83690, 83690}, {-1, 83690, 83690},
    {-1, 83689, 83689}
};

// The Tags of the sheet's controls that the table names.
constexpr int kTagFirstName = 30;
constexpr int kTagLastName = 31;
constexpr int kTagRandomName = 190;
// Both name buttons carry this one Tag, so they always get the same caption row.
constexpr int kSheetTagTag = 32;
constexpr int kSheetTagUniqueTag = 24;
constexpr int kSheetTagResRef = 146;
constexpr int kTagPaletteLabel = 19;
constexpr int kTagPaletteEdit = 1;
constexpr int kTagPaletteButton = 25;
constexpr int kTagTreasureLabel = 198;
// This is the last row of the 224-row caption table (indexes 0 to 223); a Tag above it needs a new
// row there first.
constexpr int kTagTreasure = 223;
constexpr int kTagLootable = 219;
constexpr int kTagDecayLabel = 220;
// The decay edit and its spin box share this Tag and so the same row.
constexpr int kTagDecay = 221;
constexpr int kTagSoundSet = 167;
constexpr int kTagSoundSetButton = 200;
constexpr int kSheetTagUpdateInstances = 171;
constexpr int kTagSaveScriptSet = 207;
constexpr int kTagLoadScriptSet = 208;
constexpr int kTagLevelupWizard = 214;
constexpr int kSheetTagVariables = 215;

// eDecayTimeExit passes these two as the bounds for the decay time: with them a typed 2 becomes 5
// and 40000 becomes 32767.
constexpr int32_t kDecayMinimum = 5;
constexpr int32_t kDecayMaximum = 32767;
// The grid's cellChanged handler in ConnectHandlers tests the same column as a plain 1, so moving
// the rank column means changing both places.
constexpr int32_t kSkillRankColumn = 1;

}  // namespace creatureeditidentity_cpp

using namespace creatureeditidentity_cpp;

// Each row holds the key in the script set file, the string reference passed along as its
// fallback, and the index of the matching combo in cbScript. The rows follow the order of the
// keys, not of the combos: row 0, OnBlocked, belongs to cbScript[12], and row 6, OnHeartbeat, to
// cbScript[0]. The slots must stay a permutation of 0 to 12, or two keys would share one combo and
// another combo would be left out of loading and saving.
const std::array<TdlgCreatureEdit::ScriptSetRow, kCreatureScripts> TdlgCreatureEdit::kScriptSetRows = {{
    {"OnBlocked", 5605, 12},
    {"OnDamaged", 2307, 4},
    {"OnDeath", 2313, 10},
    {"OnConversation", 2310, 7},
    {"OnDisturbed", 7505, 5},
    {"OnCombatRoundEnd", 2309, 6},
    {"OnHeartbeat", 7232, 0},
    {"OnPhysicalAttacked", 2306, 3},
    {"OnPerception", 7501, 1},
    {"OnRested", 2312, 9},
    {"OnSpawn", 2311, 8},
    {"OnSpellCast", 2305, 2},
    {"OnUserDefined", 2314, 11},
}};

// ---- Captions ----

void TdlgCreatureEdit::LocalizeForm()
{
    // Controls are paired with their rows here, so a new control gets its caption by adding a
    // pair. Several controls may share a Tag.
    const std::pair<QObject*, int> l_tags[] = {
        {eFirstName, kTagFirstName},
        {eLastName, kTagLastName},
        {bRandomName, kTagRandomName},
        {bRandomLastName, kTagRandomName},
        {eTag, kSheetTagTag},
        {bUniqueTag, kSheetTagUniqueTag},
        {eResRef, kSheetTagResRef},
        {lPaletteCategory, kTagPaletteLabel},
        {ePaletteCategory, kTagPaletteEdit},
        {bPaletteCategory, kTagPaletteButton},
        {lTreasurePile, kTagTreasureLabel},
        {cbTreasurePile, kTagTreasure},
        {xbLootable, kTagLootable},
        {lDecayTime, kTagDecayLabel},
        {eDecayTime, kTagDecay},
        {udDecayTime, kTagDecay},
        {gbSound, kTagSoundSet},
        {bEditSoundSet, kTagSoundSetButton},
        {bUpdateInstancesInArea, kSheetTagUpdateInstances},
        {bSaveScriptSet, kTagSaveScriptSet},
        {bLoadScriptSet, kTagLoadScriptSet},
        {bCreatureLevelupWizard, kTagLevelupWizard},
        {bVariables, kSheetTagVariables},
    };
    // A control that was not created is passed over, so the list can name it all the same.
    for (const auto& [l_pControl, l_nTag] : l_tags) {
        if (l_pControl != nullptr) {
            qdv::forms::SetTag(l_pControl, l_nTag);
        }
    }
    // The Tags must be set before this call, because it finds a control's row in the table by its
    // Tag.
    LocalizeControls(this, creatureeditidentity_cpp::kLocalizeRows,
                     static_cast<int>(std::size(creatureeditidentity_cpp::kLocalizeRows)));
    // The table gives these buttons no caption: they show a picture.
    for (QPushButton* l_pButton : {bRandomName, bRandomLastName, bUniqueTag}) {
        // This test has to come after the captions are applied: a button that did receive a text
        // keeps it and gets no icon.
        if (l_pButton != nullptr && l_pButton->text().isEmpty()) {
            l_pButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        }
    }
}

// ---- Names and tag ----

namespace creatureeditidentity_cpp {

// Puts a_sName in place of the editor's text for the current text language and leaves the strings
// of other languages as they were. It changes a local string and hands it back through
// SetLocString, so the editor shows the result in one step.
void ReplaceCurrentLanguage(TQDTLocEdit& r_editor, const CTavString& a_sName)
{
    CTavLocString l_sName = r_editor.LocString();
    const int32_t l_nLanguage = GetTextLanguage();
    // The old string is taken out first, so that the language ends up with the new name alone.
    l_sName.RemoveString(l_nLanguage);
    l_sName.AddString(l_nLanguage, a_sName, 0);
    r_editor.SetLocString(l_sName);
}

}  // namespace creatureeditidentity_cpp

void TdlgCreatureEdit::bRandomNameClick()
{
    CQDNameGen l_names;
    // The second argument is 1 for Gender 1 and 0 for any other value, so a Gender of 2 or more
    // draws from the same names as 0. The last name handler passes 2 instead, so that argument
    // selects the kind of name and not just a gender.
    ReplaceCurrentLanguage(*m_pFirstNameEditor, l_names.GetRandomName(Race, Gender == 1 ? 1 : 0));
}

void TdlgCreatureEdit::bRandomLastNameClick()
{
    CQDNameGen l_names;
    // Last names depend on Race but not on Gender; the fixed 2 asks for a last name.
    ReplaceCurrentLanguage(*m_pLastNameEditor, l_names.GetRandomName(Race, 2));
}

void TdlgCreatureEdit::bUniqueTagClick()
{
    // Setting the text from code does not emit textEdited, so eTagChange does not run on the
    // generated tag; it goes into the edit just as MakeUniqueCreatureTag returns it.
    eTag->setText(TavToQString(MakeUniqueCreatureTag()));
}

void TdlgCreatureEdit::eTagChange()
{
    ValidateTagEdit(eTag);
}

void TdlgCreatureEdit::eResRefChange()
{
    // Validation comes first because it works on the edit itself, and the length below must be
    // that of the text it leaves there.
    ValidateResRefEdit(eResRef);
    // The name decides about OK only when the sheet will write a blueprint, which is the case for
    // a blueprint or for an instance that is also saved as one. A plain instance keeps its OK
    // button whatever is typed here.
    if (!IsInstance || SaveAsBlueprint) {
        const int l_nLength = static_cast<int>(eResRef->text().size());
        // A resource name has 1 to 16 characters, so an empty edit or a 17th character disables OK
        // until the text is changed again.
        bOK->setEnabled(l_nLength >= 1 && l_nLength <= 16);
    }
}

void TdlgCreatureEdit::eDecayTimeExit()
{
    // The spin box still holds the last accepted number and is passed as the remembered value next
    // to the typed text. The clamped result goes back into the spin box, which thereby becomes the
    // remembered value of the next exit.
    RememberedEditValue l_value{udDecayTime->value(), 0.0f};
    udDecayTime->setValue(ClampNumericEdit(l_value, eDecayTime, kDecayMinimum, kDecayMaximum));
}

// ---- Skills ----

bool TdlgCreatureEdit::sgSkillsSelectCell(int a_nRow, int a_nColumn)
{
    // Only the rank column of a row that stands for a skill can be selected. The row may be -1,
    // which the table reports when no cell is current. On refusal SkillHelpContext and
    // SkillGridRow keep their earlier values.
    if (a_nColumn != kSkillRankColumn || a_nRow < 0 || static_cast<size_t>(a_nRow) >= SkillRankRefs.size()) {
        return false;
    }
    // The help follows the skill the row shows (rows skip the skills this module cannot use).
    int32_t l_nHelp = 0;
    const C2DA& l_skills = CachedTable(TTwoDimArrays::Skills);
    // The grid row is not the skill's number in the table: SkillRankRefs translates it. A lookup
    // that returns 0 has failed, and the help then falls back to 0.
    if (l_skills.GetINTEntry(SkillRankRefs[static_cast<size_t>(a_nRow)], CTavString("Description"), l_nHelp) == 0) {
        l_nHelp = 0;
    }
    SkillHelpContext = static_cast<uint32_t>(l_nHelp);
    // SkillGridRow counts from 1, so grid row 0 is stored as 1. The cellChanged handler stores it
    // the same way before it calls CommitSkillRank.
    SkillGridRow = a_nRow + 1;
    return true;
}

// ---- Script sets ----

namespace creatureeditidentity_cpp {

// The keys keep the order of kScriptSetRows. Loading and saving rely on that: the row index handed
// to their callbacks is used directly as an index into kScriptSetRows.
std::vector<ScriptSetKey> CreatureScriptKeys()
{
    std::vector<ScriptSetKey> l_keys;
    for (const TdlgCreatureEdit::ScriptSetRow& l_row : TdlgCreatureEdit::kScriptSetRows) {
        l_keys.push_back({l_row.Key, l_row.FallbackStrRef});
    }
    return l_keys;
}

}  // namespace creatureeditidentity_cpp

void TdlgCreatureEdit::bLoadScriptSetClick()
{
    const QString l_sPath = AskScriptSetToLoad(this);
    // An empty path means that no file was chosen, and the combos stay as they are.
    if (l_sPath.isEmpty()) {
        return;
    }
    const TPropertySet l_set(QStringToTav(l_sPath));
    ReadScriptSet(l_set, CreatureScriptKeys(), [this](size_t a_nRow, const CTavString& a_sValue) {
        // The row is turned into a combo through Slot, so a value read for row 1, OnDamaged, lands
        // in cbScript[4]. Changing the text this way emits editTextChanged, so the loaded name
        // passes through ValidateResRefCombo like a typed one.
        cbScript[static_cast<size_t>(kScriptSetRows[a_nRow].Slot)]->setEditText(TavToQString(a_sValue));
    });
}

void TdlgCreatureEdit::bSaveScriptSetClick()
{
    const QString l_sPath = AskScriptSetToSave(this);
    if (l_sPath.isEmpty()) {
        return;
    }
    TPropertySet l_set(QStringToTav(l_sPath));
    WriteScriptSet(l_set, CreatureScriptKeys(), [this](size_t a_nRow) {
        // The texts come from the combos themselves, so names typed a moment ago are saved even
        // though the sheet has not been confirmed.
        return QStringToTav(cbScript[static_cast<size_t>(kScriptSetRows[a_nRow].Slot)]->currentText());
    });
    SaveScriptSetReporting(this, l_set);
}

// ---- Voice, variables, level-up ----

void TdlgCreatureEdit::bEditSoundSetClick()
{
    TdlgSoundSetSelect l_picker(this);
    // The sound set edit changes only when the picker is accepted; a cancelled picker leaves the
    // old name.
    if (qdv::forms::CPrompter::Current().RunDialog(&l_picker) == QDialog::Accepted) {
        eSoundSet->setText(l_picker.GetSelectedName());
    }
}

void TdlgCreatureEdit::bVariablesClick()
{
    // The dialog gets a plain pointer to the sheet's own variables, not ownership, and its result
    // is not looked at: nothing is copied back here afterwards.
    TdlgVarTable l_dialog(this, Variables.get());
    qdv::forms::CPrompter::Current().RunDialog(&l_dialog);
}

void TdlgCreatureEdit::bCreatureLevelupWizardClick()
{
    // The wizard works on a copy of what the sheet shows; the copy dies however the wizard ends.
    std::unique_ptr<TQDCreatureInstance> l_pInstance;
    // Exactly one of the two pointers is filled, according to IsInstance, and the other stays
    // null. RunLevelUpWizard receives both and can tell the kind of creature from that, while
    // l_pCopy gives the shared code below one base pointer for either.
    std::unique_ptr<TQDCreatureTemplate> l_pBlueprint;
    TQDCreature* l_pCopy = nullptr;
    if (IsInstance) {
        l_pInstance = std::make_unique<TQDCreatureInstance>(nullptr, nullptr);
        StoreToInstance(*l_pInstance);
        l_pCopy = l_pInstance.get();
    } else {
        l_pBlueprint = std::make_unique<TQDCreatureTemplate>();
        StoreToBlueprint(*l_pBlueprint);
        l_pCopy = l_pBlueprint.get();
    }
    // Set after the store, so that the copy carries the name held in ResRefText, which eResRefExit
    // updates when the edit is left.
    l_pCopy->TemplateResRef = CResRef(ResRefText);
    if (RunLevelUpWizard(this, l_pBlueprint.get(), l_pInstance.get())) {
        // Only a wizard that reports success reaches the sheet. The values are loaded before the
        // model is rebuilt, so that the preview shows the new creature.
        LoadFromCreature(*l_pCopy);
        CreateModel(false);
    }
}
