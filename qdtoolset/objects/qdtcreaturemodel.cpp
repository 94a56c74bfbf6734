// The placed creature and the model a creature is shown with, in the area view and in the
// palette's preview.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/resgff.h"
#include "tavbase/resmdl.h"
#include "tavbase/resplt.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdtcreaturemodel_cpp {

// The root carries this group together with the placed creature as owner, so a hit on the root
// leads straight to the creature. In a preview the owner stays null.
constexpr uintptr_t kCreaturePickGroup = 1;
// Helmet, cloak, robe, weapons, wings and tail: picking them picks the creature through the root.
constexpr uintptr_t kAttachedPickGroup = 11;
constexpr int kAttachFollow = 0;
// The same index is used twice: as a position in the body part loop and as an entry of the armor's
// part list, where a value other than 0 means a robe that may hide other parts.
constexpr int32_t kRobePosition = 18;
// The slot numbers index both the creature's equipment list and the arrays of the build, so they
// have to follow the order of that list.
constexpr int32_t kHelmetSlot = 0;
constexpr int32_t kArmorSlot = 1;
constexpr int32_t kRightHandSlot = 4;
constexpr int32_t kLeftHandSlot = 5;
constexpr int32_t kCloakSlot = 6;
// Appearances up to this row have their body textures under the "h" race letter.
constexpr int32_t kLastSharedTextureAppearance = 568;
// Length of m_aRows and the count handed over with it. Entries 0, 1, 8 and 9 come from the
// creature's own colors, 2 to 7 from the item being colored.
constexpr int32_t kColorValues = 10;

// Names that are empty or longer than 16 characters are answered with false before a CResRef is
// made of them, so a composed name that grew too long counts as absent and sends the caller to its
// fallback.
bool Exists(const std::string& a_sName, uint16_t a_nType)
{
    return g_pTavResMan != nullptr && !a_sName.empty() && a_sName.size() <= 16 &&
           g_pTavResMan->Exists(CResRef(CTavString(a_sName.c_str())), a_nType, nullptr) != 0;
}

// On failure r_sValue keeps what it held. Build relies on this: a missing RACE or MODELTYPE cell
// leaves the string empty.
bool Text(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, std::string& r_sValue)
{
    CTavString l_sValue;
    if (a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return false;
    }
    r_sValue = l_sValue.CStr();
    return true;
}

// The result tells whether the cell could be read; callers test it before they use the value, so a
// missing cell is not mistaken for a number.
bool Int(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// The default replaces a cell that cannot be read, not a cell that holds 0.
float Float(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, float a_fDefault)
{
    float l_fValue = 0.0f;
    return a_table.GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue) != 0 ? l_fValue : a_fDefault;
}

// Works on its own copy and changes A to Z alone, so the result does not depend on the locale.
std::string Lower(std::string a_sText)
{
    for (char& r_c : a_sText) {
        if (r_c >= 'A' && r_c <= 'Z') {
            r_c = static_cast<char>(r_c - 'A' + 'a');
        }
    }
    return a_sText;
}

// Pads to at least three digits as the model names need: 7 gives "007" and 42 gives "042", while a
// larger number such as 1234 keeps its four digits.
std::string Number3(int32_t a_nValue)
{
    char l_aText[16];
    std::snprintf(l_aText, sizeof(l_aText), "%03d", a_nValue);
    return l_aText;
}

// Replaces one character of a name; a name too short for it stays as it is.
void SetCharacter(std::string& r_sName, size_t a_nIndex, char a_c)
{
    if (a_nIndex < r_sName.size()) {
        r_sName[a_nIndex] = a_c;
    }
}

// Without an options object environment mapping counts as switched off.
bool UseEnvironmentMapping()
{
    return g_pQDTOptions != nullptr && g_pQDTOptions->UseEnvironmentMapping != 0;
}

// The group is a number stored in a pointer field. It must be compared as a number and never be
// dereferenced.
void SetPick(CLumObject* a_pObject, uintptr_t a_nGroup, void* a_pOwner)
{
    a_pObject->SetUserData2(reinterpret_cast<void*>(a_nGroup));
    a_pObject->SetUserData(a_pOwner);
}

// Gives 0 for a missing item, a missing list or an index past the list, and callers read 0 as "no
// part". The index itself must not be negative.
uint8_t ItemPart(const TQDItem* a_pItem, int32_t a_nPart)
{
    return a_pItem != nullptr && a_pItem->m_pParts != nullptr && a_nPart < a_pItem->m_nPartCount ? a_pItem->m_pParts[a_nPart]
                                                                                                 : 0;
}

// The number of colors is asked of the item, not stored beside the list. Both counts start at 0,
// so without an item no index passes the test and the answer is color 0.
uint8_t ItemColor(const TQDItem* a_pItem, int32_t a_nChannel)
{
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    if (a_pItem != nullptr) {
        a_pItem->GetPartAndColorCounts(l_nParts, l_nColors);
    }
    return a_pItem != nullptr && a_pItem->m_pColors != nullptr && a_nChannel < l_nColors ? a_pItem->m_pColors[a_nChannel]
                                                                                         : 0;
}

// One build of a creature's model. The equipment comes either as the placed creature's item
// instances or as item blueprints loaded for the preview, which the build owns.
class CreatureModelBuild {
public:
    // The creature is held by reference and has to outlive the build. The flag selects the preview
    // path in Build, Finish and the texture search.
    CreatureModelBuild(TQDCreature& r_creature, bool a_bPreview) : m_creature(r_creature), m_bPreview(a_bPreview) {}

    // Filling both arrays lets the rest of the build read m_apItems alone, while AttachWeapon can
    // still tell an instance from a blueprint. The item stays with the creature's equipment, and
    // the slot is not range checked here.
    void SetInstanceItem(int32_t a_nSlot, TQDItemInstance* a_pItem)
    {
        m_apInstances[a_nSlot] = a_pItem;
        m_apItems[a_nSlot] = a_pItem;
    }
    // The raw pointer has to be taken first: after the move a_pItem is null and m_apItems would
    // lose the item.
    void SetTemplateItem(int32_t a_nSlot, std::unique_ptr<TQDItemTemplate> a_pItem)
    {
        m_apItems[a_nSlot] = a_pItem.get();
        m_apTemplates[a_nSlot] = std::move(a_pItem);
    }

    Gob* Build(TQDNameList* r_pNames, TQDNameList* r_pInstanceNames);

    // What step 12 needs: where the root goes and who owns it.
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    // The identity rotation with w first, the same order in which SetOrientation is given w, x, y,
    // z.
    Quaternion m_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    Scene* m_pScene = nullptr;
    void* m_pOwner = nullptr;

private:
    // Does nothing without a list, so the build steps can report names whether or not the caller
    // asked for them.
    void Name(const std::string& a_sName)
    {
        if (m_pNames != nullptr && !a_sName.empty()) {
            m_pNames->push_back(CTavString(a_sName.c_str()));
        }
    }
    void Chrome(CLumObject* a_pObject)
    {
        if (UseEnvironmentMapping()) {
            a_pObject->SetEnvironmentMap("Chrome1");
        }
    }
    // Hangs the object at the root's node; attached it dies with the root, otherwise it is deleted
    // here so that no object is left without an owner. False when it was deleted.
    bool Hang(Gob* a_pObject, const char* a_pNode)
    {
        SetPick(a_pObject, kAttachedPickGroup, m_pRoot);
        if (a_pObject->AttachTo(m_pRoot, a_pNode, kAttachFollow) == nullptr) {
            // The pointer is dead for the caller from here on, which is why callers touch the
            // object again only after a true result.
            delete a_pObject;
            return false;
        }
        a_pObject->DieWithoutParent();
        return true;
    }
    // Fills the six item entries and leaves the creature's four alone. The upper byte selects a
    // group and the lower byte is the color: a first metal color of 12 gives 0x20C. As a color is
    // one byte, the largest sum is 0x2FF and cannot run into the next group. A null item gives
    // color 0 in all six.
    void SetItemColors(const TQDItem* a_pItem)
    {
        m_aRows[2] = static_cast<uint16_t>(0x200 + ItemColor(a_pItem, kMetal1));
        m_aRows[3] = static_cast<uint16_t>(0x200 + ItemColor(a_pItem, kMetal2));
        m_aRows[4] = static_cast<uint16_t>(0x400 + ItemColor(a_pItem, kCloth1));
        m_aRows[5] = static_cast<uint16_t>(0x400 + ItemColor(a_pItem, kCloth2));
        m_aRows[6] = static_cast<uint16_t>(0x500 + ItemColor(a_pItem, kLeather1));
        m_aRows[7] = static_cast<uint16_t>(0x500 + ItemColor(a_pItem, kLeather2));
    }
    // The list has no length check here, so the index must be below the number of creature colors;
    // BuildBody uses 0 to 3.
    uint8_t CreatureColor(int32_t a_nIndex) const
    {
        return m_creature.m_pColors != nullptr ? m_creature.m_pColors[a_nIndex] : 0;
    }
    // With gender letter "m", race letter "e" and phenotype 2 this gives "pme2". Later steps
    // replace the characters at index 2 (race) and 3 (phenotype), which holds only while both
    // letters are present.
    std::string RaceModelPrefix(int32_t a_nPhenotype) const
    {
        return "p" + m_sGenderLetter + m_sRaceLetter + std::to_string(a_nPhenotype);
    }

    void BuildBody();
    void BuildBodyPart(int32_t a_nPosition, const TQDItem* a_pArmor, const uint8_t* a_pHidden);
    void BuildHead();
    void AttachCloak(bool& r_bWings, bool& r_bTail);
    void AttachWeapons();
    void AttachWeapon(int32_t a_nSlot, float a_fScale);
    void AttachWingsOrTail(bool a_bWings);
    void Finish();

    TQDCreature& m_creature;
    bool m_bPreview;
    // Non-owning view of the equipment for both sources. An entry that is set always has its
    // counterpart in m_apInstances or in m_apTemplates.
    const TQDItem* m_apItems[TQDContainer::kEquipmentEntries] = {};
    TQDItemInstance* m_apInstances[TQDContainer::kEquipmentEntries] = {};
    // Owns the preview's items, which therefore live exactly as long as the build.
    std::unique_ptr<TQDItemTemplate> m_apTemplates[TQDContainer::kEquipmentEntries];

    TQDNameList* m_pNames = nullptr;
    TQDNameList* m_pInstanceNames = nullptr;
    // Not owned by the build: Build hands it to the caller, and the hung objects die with it.
    Gob* m_pRoot = nullptr;
    // The objects Finish animates together. Robe, cloak, wings and tail are added as they are
    // hung, and the root is put in front at the end.
    std::vector<CLumObject*> m_models;
    // Loaded for the duration of BuildBody and released on both of its ways out.
    std::unique_ptr<C2DA> m_pCAPart;
    std::string m_sModelType;
    std::string m_sRaceLetter;
    std::string m_sGenderLetter;
    std::string m_sPrefix;
    // Stays empty when the phenotype has no other default, and empty means that there is no second
    // model name to try.
    std::string m_sDefaultPrefix;
    uint16_t m_aRows[kColorValues] = {};
};

// Makes the root first, either as one race model or as a body of parts, then hangs weapons, cloak,
// wings and tail on it according to the letters in MODELTYPE, and lets Finish place and animate
// the result. The caller owns the returned object; null means no root could be made. Either name
// list may be null.
Gob* CreatureModelBuild::Build(TQDNameList* r_pNames, TQDNameList* r_pInstanceNames)
{
    m_pNames = r_pNames;
    m_pInstanceNames = r_pInstanceNames;
    const C2DA& l_appearance = CachedTable(TTwoDimArrays::Appearance);
    const int32_t l_nRow = m_creature.AppearanceType;
    std::string l_sRace;
    const bool l_bRace = Text(l_appearance, l_nRow, "RACE", l_sRace);
    const bool l_bModelType = Text(l_appearance, l_nRow, "MODELTYPE", m_sModelType);
    // The comparison is exact, while the tests further down look for a letter anywhere in the
    // cell. A type that merely contains "P" still gets a race model here.
    const bool l_bExactlyP = l_bModelType && m_sModelType == "P";
    if (l_bRace && l_bModelType && !l_bExactlyP) {
        // For these types the RACE cell is a complete model name. For type "P" the cell supplies
        // no more than the race letter taken from it below.
        m_pRoot = NewGob(l_sRace.c_str(), nullptr, nullptr);
        if (m_pRoot != nullptr) {
            Name(l_sRace);
            std::string l_sEnvironment;
            // A placed creature gets this map in Finish instead, after its body has been built.
            if (m_bPreview && UseEnvironmentMapping() && Text(l_appearance, l_nRow, "ENVMAP", l_sEnvironment)) {
                m_pRoot->SetEnvironmentMap(Lower(l_sEnvironment) == "default" ? "Chrome1" : l_sEnvironment.c_str());
            }
        }
    }
    m_sRaceLetter = l_sRace.empty() ? std::string() : Lower(l_sRace.substr(0, 1));
    // A preview decides by the table, a placed creature by whether it has body parts. So a placed
    // creature of type "P" without parts ends with no root and a null result.
    const bool l_bPartBased = m_bPreview ? l_bExactlyP : m_creature.m_nPartCount > 0;
    if (l_bPartBased) {
        BuildBody();
    }
    if (m_pRoot == nullptr) {
        return nullptr;
    }
    bool l_bWings = false;
    bool l_bTail = false;
    // A type with "P" gets weapons at once. Otherwise the letters decide one by one: "F" or "L"
    // for weapons, "W" for wings, "T" for tail, so "FT" shows weapons and a tail but no wings.
    if (m_sModelType.find('P') != std::string::npos) {
        AttachWeapons();
        if (l_bPartBased && !m_bPreview) {
            // The cloak decides whether wings and tail stay visible, so it has to be handled
            // before they are attached.
            AttachCloak(l_bWings, l_bTail);
        } else {
            l_bWings = true;
            l_bTail = true;
        }
    } else {
        if (m_sModelType.find('F') != std::string::npos || m_sModelType.find('L') != std::string::npos) {
            AttachWeapons();
        }
        l_bWings = m_sModelType.find('W') != std::string::npos;
        l_bTail = m_sModelType.find('T') != std::string::npos;
    }
    if (l_bWings) {
        AttachWingsOrTail(true);
    }
    if (l_bTail) {
        AttachWingsOrTail(false);
    }
    // Must come last, because it animates the objects that the steps above collected in m_models.
    Finish();
    return m_pRoot;
}

// Builds the root from the skeleton named by gender, race and phenotype, then adds the parts
// position by position and the head after them. The colors and both name prefixes must be ready
// before the first part, since BuildBodyPart reads them from the members.
void CreatureModelBuild::BuildBody()
{
    m_pCAPart = LoadToolset2DA("CAPART");
    std::string l_sGender;
    // Every gender value other than 1 uses row 0, so an unusual value still gets a letter.
    Text(CachedTable(TTwoDimArrays::Gender), m_creature.Gender == 1 ? 1 : 0, "GENDER", l_sGender);
    m_sGenderLetter = l_sGender.empty() ? std::string() : Lower(l_sGender.substr(0, 1));
    const int32_t l_nPhenotype = m_creature.Phenotype;
    m_sPrefix = RaceModelPrefix(l_nPhenotype);

    m_aRows[0] = static_cast<uint16_t>(0x000 + CreatureColor(0));
    m_aRows[1] = static_cast<uint16_t>(0x100 + CreatureColor(1));
    const TQDItem* l_pArmor = m_apItems[kArmorSlot];
    // Body parts and robe are drawn with the armor's colors. BuildHead and AttachCloak overwrite
    // these entries later, so parts that need them have to be built before those steps.
    SetItemColors(l_pArmor);
    m_aRows[8] = static_cast<uint16_t>(0x600 + CreatureColor(2));
    m_aRows[9] = static_cast<uint16_t>(0x600 + CreatureColor(3));

    // A body replaces a race model made before it.
    delete m_pRoot;
    m_pRoot = NewGob(m_sPrefix.c_str(), nullptr, nullptr);
    // Falls back to phenotype 0 of the same gender and race: "pme2" becomes "pme0". The length
    // test makes sure that the three leading characters are there.
    if (m_pRoot == nullptr && l_nPhenotype != 0 && m_sPrefix.size() >= 3) {
        m_pRoot = NewGob((m_sPrefix.substr(0, 3) + "0").c_str(), nullptr, nullptr);
    }
    std::unique_ptr<C2DA> l_pPhenotypes = LoadToolset2DA("PHENOTYPE");
    int32_t l_nDefault = 0;
    // A default equal to the phenotype itself is skipped, as it would only lead to the same model
    // name again.
    if (l_pPhenotypes->m_bLoaded != 0 && Int(*l_pPhenotypes, l_nPhenotype, "DefaultPhenoType", l_nDefault) &&
        l_nDefault != l_nPhenotype) {
        m_sDefaultPrefix = RaceModelPrefix(l_nDefault);
    }
    if (m_pRoot == nullptr) {
        m_pCAPart.reset();
        return;
    }
    uint8_t l_aHidden[kCreatureBodyParts] = {};
    if (ItemPart(l_pArmor, kRobePosition) != 0) {
        // Fills the flags of the positions the robe covers. Without a robe all of them stay 0 and
        // nothing is hidden.
        GetRobeHiddenParts(ItemPart(l_pArmor, kRobePosition), l_aHidden, m_pCAPart.get(), nullptr);
    }
    for (int32_t l_nPosition = 0; l_nPosition < kCreatureBodyParts; ++l_nPosition) {
        BuildBodyPart(l_nPosition, l_pArmor, l_aHidden);
    }
    // Comes after the loop because a helmet replaces the armor's colors in m_aRows.
    BuildHead();
    Chrome(m_pRoot);
    m_pCAPart.reset();
}

// Adds the model for one position: takes the number from armor or body, composes the model name
// from prefix, part name and number, and falls back to the default phenotype when that model is
// absent. Hidden or unused positions are left out.
void CreatureModelBuild::BuildBodyPart(int32_t a_nPosition, const TQDItem* a_pArmor, const uint8_t* a_pHidden)
{
    const uint8_t l_nOwn = m_creature.m_pBodyParts != nullptr ? m_creature.m_pBodyParts[a_nPosition] : 0;
    const uint8_t l_nArmor = ItemPart(a_pArmor, a_nPosition);
    if (a_pHidden[a_nPosition] != 0 || (l_nOwn == 0 && l_nArmor == 0)) {
        return;
    }
    CTavString l_sPartCell;
    CTavString l_sNodeCell;
    // A position the part table lacks cannot be named.
    if (m_pCAPart->GetCTavStringEntry(a_nPosition, 1, l_sPartCell) == 0 ||
        m_pCAPart->GetCTavStringEntry(a_nPosition, 2, l_sNodeCell) == 0) {
        return;
    }
    const std::string l_sPart = Lower(l_sPartCell.CStr());
    const std::string l_sNode = l_sNodeCell.CStr();
    // Armor values 1 and 2 do not replace the body's own part. With own part 5, an armor value of
    // 2 keeps 5 and an armor value of 7 gives 7.
    const int32_t l_nNumber = a_pArmor != nullptr && l_nArmor > 2 ? l_nArmor : l_nOwn;
    // Reached when the body has no part here and the armor value is 1 or 2.
    if (l_nNumber == 0) {
        return;
    }
    // Part name "chest" with number 4 gives "_chest004", and with prefix "pme2" the model is
    // "pme2_chest004".
    const std::string l_sSuffix = "_" + l_sPart + Number3(l_nNumber);
    std::string l_sModel = m_sPrefix + l_sSuffix;
    // The texture is derived from the first model name, before the fallback below may change it,
    // so the texture search runs through its own substitutes.
    const std::string l_sTexture = GetCreaturePartTexture(CTavString(l_sModel.c_str()), CTavString(l_sSuffix.c_str()),
                                                          CTavString(m_sGenderLetter.c_str()), m_creature.AppearanceType,
                                                          m_creature.Phenotype, m_bPreview)
                                       .CStr();
    if (!Exists(l_sModel, TAV_RESTYPE_MDL) && !m_sDefaultPrefix.empty()) {
        l_sModel = m_sDefaultPrefix + l_sSuffix;
    }
    if (a_nPosition == kRobePosition) {
        // The robe is an object of its own hung on the body, unlike the other positions, which
        // become parts of the root. It therefore needs its own colors, map and animation.
        Gob* l_pRobe = NewGob(l_sModel.c_str(), nullptr, nullptr);
        if (l_pRobe != nullptr && Hang(l_pRobe, l_sNode.c_str())) {
            m_models.push_back(l_pRobe);
            l_pRobe->SetPartPaletteColors(l_sModel.c_str(), l_sTexture.c_str(), kColorValues, m_aRows);
            Chrome(l_pRobe);
        }
    } else {
        m_pRoot->AddModelAt(l_sModel.c_str(), l_sNode.c_str());
        m_pRoot->SetPartPaletteColors(l_sModel.c_str(), l_sTexture.c_str(), kColorValues, m_aRows);
    }
    Name(l_sModel);
}

// Shows either the helmet or the head, not both. The head is added when there is no helmet or when
// the helmet could not be made or hung.
void CreatureModelBuild::BuildHead()
{
    const TQDItem* l_pHelmet = m_apItems[kHelmetSlot];
    bool l_bHelmet = false;
    if (l_pHelmet != nullptr) {
        SetItemColors(l_pHelmet);
        const CQDBaseItem* l_pBase = FindToolsetBaseItem(l_pHelmet->BaseItem);
        // The helmet's model is its item class and its first part: class "helm" with part 3 gives
        // "helm_003". Without a base item the name is empty and no object is made.
        const std::string l_sModel =
            l_pBase != nullptr ? Lower(l_pBase->m_ItemClass) + "_" + Number3(ItemPart(l_pHelmet, 0)) : std::string();
        Gob* l_pObject = l_sModel.empty() ? nullptr : NewGob(l_sModel.c_str(), nullptr, nullptr);
        if (l_pObject != nullptr) {
            l_pObject->SetScale(Float(CachedTable(TTwoDimArrays::Appearance), m_creature.AppearanceType,
                                      m_creature.Gender == 1 ? "HELMET_SCALE_F" : "HELMET_SCALE_M", 1.0f),
                                1);
            if (Hang(l_pObject, "head_g")) {
                // The helmet uses one name for both model and texture.
                l_pObject->SetPartPaletteColors(l_sModel.c_str(), l_sModel.c_str(), kColorValues, m_aRows);
                Chrome(l_pObject);
                Name(l_sModel);
                l_bHelmet = true;
            }
        }
    }
    // Head number 0 stands for no head, so nothing is added.
    if (l_bHelmet || m_creature.AppearanceHead == 0) {
        return;
    }
    const std::string l_sSuffix = "_head" + Number3(m_creature.AppearanceHead);
    std::string l_sModel = m_sPrefix + l_sSuffix;
    if (!Exists(l_sModel, TAV_RESTYPE_MDL) && !m_sDefaultPrefix.empty()) {
        l_sModel = m_sDefaultPrefix + l_sSuffix;
    }
    m_pRoot->AddModelAt(l_sModel.c_str(), "head_g");
    Name(l_sModel);
    std::string l_sTexture = l_sModel;
    // The texture follows the model name and moves to phenotype 0 when it does not exist:
    // "pme2_head001" becomes "pme0_head001".
    if (!Exists(l_sTexture, TAV_RESTYPE_PLT)) {
        SetCharacter(l_sTexture, 3, '0');
    }
    m_pRoot->SetPartPaletteColors(l_sModel.c_str(), l_sTexture.c_str(), kColorValues, m_aRows);
}

// Hangs the cloak on the body and reports whether wings and tail may be shown with it. The root
// must exist, as shoulder parts may be removed from it.
void CreatureModelBuild::AttachCloak(bool& r_bWings, bool& r_bTail)
{
    const TQDItem* l_pCloak = m_apItems[kCloakSlot];
    // Without a cloak, or with an item of another model type, nothing covers wings or tail.
    if (l_pCloak == nullptr || l_pCloak->m_nModelType != 1) {
        r_bWings = true;
        r_bTail = true;
        return;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("CLOAKMODEL");
    // The item's first part is a row of the cloak table, not a model number. The row gives model
    // and texture numbers separately, so several rows can share one model.
    const int32_t l_nRow = ItemPart(l_pCloak, 0);
    const CQDBaseItem* l_pBase = FindToolsetBaseItem(l_pCloak->BaseItem);
    const std::string l_sClass = l_pBase != nullptr ? Lower(l_pBase->m_ItemClass) : std::string();
    int32_t l_nModel = 0;
    if (Int(*l_pTable, l_nRow, "MODEL", l_nModel)) {
        const std::string l_sModel = RaceModelPrefix(m_creature.Phenotype) + "_" + l_sClass + "_" + Number3(l_nModel);
        int32_t l_nTexture = 0;
        // A row without a texture number uses the model's name for the texture.
        const std::string l_sTexture =
            Int(*l_pTable, l_nRow, "TEXTURE", l_nTexture) ? l_sClass + "_" + Number3(l_nTexture) : l_sModel;
        Gob* l_pObject = NewGob(l_sModel.c_str(), nullptr, nullptr);
        if (l_pObject != nullptr && Hang(l_pObject, "root")) {
            m_models.push_back(l_pObject);
            Name(l_sModel);
            SetItemColors(l_pCloak);
            l_pObject->SetPartPaletteColors(l_sModel.c_str(), l_sTexture.c_str(), kColorValues, m_aRows);
            Chrome(l_pObject);
        }
    }
    int32_t l_nValue = 0;
    // Wings need an explicit 0 in the table. A missing cell hides them just as 1 does, and the
    // tail follows the same rule.
    r_bWings = Int(*l_pTable, l_nRow, "HIDEWING", l_nValue) && l_nValue == 0;
    r_bTail = Int(*l_pTable, l_nRow, "HIDETAIL", l_nValue) && l_nValue == 0;
    // The shoulders work the other way round: they are removed for an explicit 1, and a missing
    // cell keeps them.
    if (Int(*l_pTable, l_nRow, "HIDESHOL", l_nValue) && l_nValue == 1) {
        m_pRoot->RemovePartTree("lshoulder_g");
    }
    if (Int(*l_pTable, l_nRow, "HIDESHOR", l_nValue) && l_nValue == 1) {
        m_pRoot->RemovePartTree("rshoulder_g");
    }
}

// Both hands share the scale from the appearance row, or 1 when the row has none.
void CreatureModelBuild::AttachWeapons()
{
    const float l_fScale = Float(CachedTable(TTwoDimArrays::Appearance), m_creature.AppearanceType, "WEAPONSCALE", 1.0f);
    AttachWeapon(kRightHandSlot, l_fScale);
    AttachWeapon(kLeftHandSlot, l_fScale);
}

// Builds the model of the item in one hand and hangs it at the matching node. An empty slot or a
// model that is not a Gob leaves the hand empty.
void CreatureModelBuild::AttachWeapon(int32_t a_nSlot, float a_fScale)
{
    const TQDItem* l_pItem = m_apItems[a_nSlot];
    if (l_pItem == nullptr) {
        return;
    }
    // A set m_apItems entry without an instance came through SetTemplateItem, so the blueprint
    // pointer is valid in the second branch.
    CLumObject* l_pModel = m_apInstances[a_nSlot] != nullptr ? m_apInstances[a_nSlot]->BuildItemModel(nullptr)
                                                              : m_apTemplates[a_nSlot]->BuildModel();
    Gob* l_pObject = GobOf(l_pModel);
    if (l_pObject == nullptr) {
        return;
    }
    const CQDBaseItem* l_pBase = FindToolsetBaseItem(l_pItem->BaseItem);
    const char* l_pNode = "rhand";
    bool l_bEffect = false;
    if (l_pBase != nullptr) {
        // The effect is limited to items that have a weapon type and are not ranged. The right
        // hand additionally excludes two property columns; the left hand does not test them.
        l_bEffect = l_pBase->m_nWeaponType != 0 && l_pBase->m_nWeaponRanged == 0;
        if (a_nSlot == kRightHandSlot) {
            l_bEffect = l_bEffect && l_pBase->m_nPropColumn != 13 && l_pBase->m_nPropColumn != 14;
        } else {
            // The left hand has a second node: a wield value of 7 goes to the forearm, others to
            // the hand.
            l_pNode = l_pBase->m_nWeaponWield == 7 ? "lforearm" : "lhand";
        }
    } else if (a_nSlot == kLeftHandSlot) {
        l_pNode = "lhand";
    }
    if (l_bEffect) {
        l_pItem->AttachVfx(l_pObject);
    }
    l_pObject->SetScale(a_fScale, 1);
    Hang(l_pObject, l_pNode);
}

// One routine serves both, since the two tables share their column names. The creature's Wings or
// Tail value is the row, and a row without a model name means there is nothing to attach.
void CreatureModelBuild::AttachWingsOrTail(bool a_bWings)
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(a_bWings ? "WINGMODEL" : "TAILMODEL");
    const float l_fScale =
        Float(CachedTable(TTwoDimArrays::Appearance), m_creature.AppearanceType, "WING_TAIL_SCALE", 1.0f);
    // The value is unsigned and the table row is signed. Without the limit 0xFFFFFFFF would turn
    // into row -1; with it the row becomes 0x7fffffff.
    const int32_t l_nRow = static_cast<int32_t>(std::min<uint32_t>(a_bWings ? m_creature.Wings : m_creature.Tail,
                                                                    0x7fffffff));
    std::string l_sModel;
    if (!Text(*l_pTable, l_nRow, "MODEL", l_sModel) || l_sModel.empty()) {
        return;
    }
    if (m_pInstanceNames != nullptr) {
        // The name is recorded before the object is made, so it is listed even when the model
        // cannot be created.
        m_pInstanceNames->push_back(CTavString(l_sModel.c_str()));
    }
    Gob* l_pObject = NewGob(l_sModel.c_str(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return;
    }
    std::string l_sEnvironment;
    if (Text(*l_pTable, l_nRow, "ENVMAP", l_sEnvironment)) {
        l_pObject->SetEnvironmentMap(l_sEnvironment.c_str());
    }
    l_pObject->SetScale(l_fScale, 1);
    if (Hang(l_pObject, a_bWings ? "wings" : "tail")) {
        m_models.push_back(l_pObject);
    }
}

// Completes the root once all parts hang on it. A preview is not placed in a scene here and keeps
// the position it was created with.
void CreatureModelBuild::Finish()
{
    if (!m_bPreview) {
        m_pRoot->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
        m_pRoot->SetOrientation(m_qOrientation);
        m_pRoot->SetScene(m_pScene);
    }
    SetPick(m_pRoot, kCreaturePickGroup, m_pOwner);
    std::string l_sEnvironment;
    if (!m_bPreview && UseEnvironmentMapping() &&
        Text(CachedTable(TTwoDimArrays::Appearance), m_creature.AppearanceType, "ENVMAP", l_sEnvironment)) {
        // This comes after the map BuildBody set on the root, so the appearance row has the last
        // word. The cell "default", in any letter case, selects the chrome map.
        m_pRoot->SetEnvironmentMap(Lower(l_sEnvironment) == "default" ? "chrome1" : l_sEnvironment.c_str());
    }
    // The root goes in front of the attached objects, so it leads the list passed to the animation
    // calls.
    m_models.insert(m_models.begin(), m_pRoot);
    PlayAnimationOnObjects(m_models, "pause1", 1.0f, 1, 0.0f);
    PlayAnimationOnObjects(m_models, "cpause1", 1.0f, 1, 0.0f);
    UpdateObjects(m_models, 0.9f);
    UpdateObjects(m_models, 1.0f);
}

}  // namespace qdtcreaturemodel_cpp

namespace tcm = qdtcreaturemodel_cpp;

// Searches a texture for a part by replacing single characters of the model name: index 2 is the
// race letter and index 3 the phenotype digit. In a preview "pme2_chest004" becomes
// "pmh2_chest004" and, if that is absent, "pmh0_chest004". The last candidate is returned without
// a check, so the result may name a texture that does not exist.
CTavString GetCreaturePartTexture(const CTavString& a_sModel, const CTavString& a_sSuffix, const CTavString& a_sGender,
                                  uint16_t a_nAppearance, uint8_t a_nPhenotype, bool a_bPreview)
{
    std::string l_sTexture = a_sModel.CStr();
    if (a_bPreview) {
        tcm::SetCharacter(l_sTexture, 2, 'h');
        if (!tcm::Exists(l_sTexture, TAV_RESTYPE_PLT)) {
            tcm::SetCharacter(l_sTexture, 3, '0');
        }
        return CTavString(l_sTexture.c_str());
    }
    // Row 568 still uses the "h" letter at once. From 569 on the appearance's own race letter is
    // tried first, and "h" follows only when that texture is missing.
    if (a_nAppearance <= tcm::kLastSharedTextureAppearance) {
        tcm::SetCharacter(l_sTexture, 2, 'h');
    }
    if (!tcm::Exists(l_sTexture, TAV_RESTYPE_PLT)) {
        if (a_nPhenotype < 10) {
            tcm::SetCharacter(l_sTexture, 2, 'h');
            if (!tcm::Exists(l_sTexture, TAV_RESTYPE_PLT)) {
                tcm::SetCharacter(l_sTexture, 3, '0');
            }
        } else {
            // A phenotype of 10 or more takes two characters, so replacing one would leave the
            // other behind. The name is composed anew instead: "pme12_chest004" becomes
            // "pmh0_chest004".
            l_sTexture = std::string("p") + a_sGender.CStr() + "h0" + a_sSuffix.CStr();
        }
    }
    return CTavString(l_sTexture.c_str());
}

// Builds the palette preview from the blueprint and the items named by its equipment. The items
// are loaded for this call and freed with l_build, after Build has finished reading them. The
// caller owns the result.
CLumObject* TQDCreatureTemplate::BuildModel()
{
    tcm::CreatureModelBuild l_build(*this, true);
    if (m_lEquipped != nullptr) {
        // These are the slots the preview draws. The cloak is left out, in line with Build, which
        // skips the cloak step for previews.
        for (int32_t l_nSlot : {tcm::kHelmetSlot, tcm::kArmorSlot, tcm::kRightHandSlot, tcm::kLeftHandSlot}) {
            const QDInventoryObjectRef* l_pEntry =
                static_cast<size_t>(l_nSlot) < m_lEquipped->size() ? (*m_lEquipped)[l_nSlot].get() : nullptr;
            if (l_pEntry == nullptr || l_pEntry->m_pResRef == nullptr) {
                continue;
            }
            auto l_pItem = std::make_unique<TQDItemTemplate>();
            // An item that cannot be loaded leaves its slot empty and the preview is built without
            // it.
            if (l_pItem->Load(l_pEntry->m_pResRef->GetResRefStr(), kNoResType) != 0) {
                l_build.SetTemplateItem(l_nSlot, std::move(l_pItem));
            }
        }
    }
    return l_build.Build(nullptr, nullptr);
}

// Takes over the basic fields without building a model. A template of another kind leaves the
// creature at its defaults.
TQDCreatureInstance::TQDCreatureInstance(Scene* a_pScene, TQDTemplate* a_pTemplate)
    : TQDBase(a_pScene), TQDCreature(true)
{
    const TQDCreatureTemplate* l_pTemplate = dynamic_cast<TQDCreatureTemplate*>(a_pTemplate);
    if (l_pTemplate == nullptr) {
        return;
    }
    TemplateResRef = l_pTemplate->TemplateResRef;
    Race = l_pTemplate->Race;
    AppearanceType = l_pTemplate->AppearanceType;
    Gender = l_pTemplate->Gender;
    Phenotype = l_pTemplate->Phenotype;
    PortraitId = l_pTemplate->PortraitId;
    Portrait = l_pTemplate->Portrait;
    Conversation = l_pTemplate->Conversation;
    IsPC = l_pTemplate->IsPC;
    FactionID = l_pTemplate->FactionID;
    m_nPartCount = l_pTemplate->m_nPartCount;
    if (m_nPartCount > 0) {
        // The arrays start out as zeros, so a creature with parts has lists to read even before
        // SetTemplate copies the blueprint's values.
        m_pBodyParts = std::make_unique<uint8_t[]>(kCreatureBodyParts);
        m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
    }
}

TQDCreatureInstance::TQDCreatureInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX,
                                         float a_fY, float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDCreatureInstance(a_pScene, a_pTemplate)
{
    // Orientation and position are set before RecreateModel, because Finish copies them to the new
    // root.
    SetOrientation(a_fW, a_fX, a_fY, a_fZ);
    SetPosition(a_fPosX, a_fPosY, a_fPosZ);
    if (dynamic_cast<TQDCreatureTemplate*>(a_pTemplate) != nullptr) {
        // SetTemplate copies the blueprint's random list already; appending it again would give
        // the placed creature every random item twice.
        SetTemplate(a_pTemplate);
        RecreateModel();
    }
}

TQDCreatureInstance::~TQDCreatureInstance()
{
    // The attached objects die with the root; the further objects are the instance's alone.
    delete m_pModel;
    m_pModel = nullptr;
    for (CLumObject*& r_pObject : m_apFurtherObjects) {
        delete r_pObject;
        r_pObject = nullptr;
    }
}

// Copies the blueprint's data but leaves the shown model as it is; the caller follows with
// RecreateModel when the change should be seen. A null or foreign template is refused, by the
// assert in debug builds and by the return otherwise.
void TQDCreatureInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDCreatureTemplate* l_pTemplate =
        a_pNewTemplate != nullptr ? dynamic_cast<TQDCreatureTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate == nullptr) {
        return;
    }
    TQDCreature::CopyFrom(*l_pTemplate);
}

// Both lists are emptied first because the build appends to them; otherwise names of the former
// model would remain.
void TQDCreatureInstance::RecreateModel()
{
    delete m_pModel;
    m_pModel = nullptr;
    m_slModelNames.clear();
    m_slOtherNames.clear();
    m_pModel = BuildCreatureModel(&m_slModelNames);
    UpdateBounds();
}

CLumObject* TQDCreatureInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    return BuildCreatureModel(nullptr);
}

// Collects the worn item instances and the placement, then runs one build. It returns the model
// without storing it, so the caller decides what happens to the old one.
CLumObject* TQDCreatureInstance::BuildCreatureModel(TQDNameList* r_pNames)
{
    tcm::CreatureModelBuild l_build(*this, false);
    if (m_lEquipped != nullptr) {
        // The second limit protects the fixed arrays of the build, which SetInstanceItem indexes
        // without a check.
        for (size_t l_nSlot = 0; l_nSlot < m_lEquipped->size() && l_nSlot < TQDContainer::kEquipmentEntries; ++l_nSlot) {
            const auto& l_pEntry = (*m_lEquipped)[l_nSlot];
            if (l_pEntry != nullptr && l_pEntry->m_pInstance != nullptr) {
                l_build.SetInstanceItem(static_cast<int32_t>(l_nSlot), l_pEntry->m_pInstance.get());
            }
        }
    }
    l_build.m_vPosition = m_vPosition;
    l_build.m_qOrientation = m_qOrientation;
    l_build.m_pScene = m_pScene;
    // The cast matters: the class has several bases, and their addresses may differ. Whoever reads
    // the user data must cast it back to TQDBase, not to the instance class.
    l_build.m_pOwner = static_cast<TQDBase*>(this);
    return l_build.Build(r_pNames, &m_slModelNames);
}

// The template serves as a type check alone. The model is rebuilt from the data the instance holds
// already.
void TQDCreatureInstance::ApplyTemplateModel(TQDTemplate* a_pTemplate)
{
    if (dynamic_cast<TQDCreatureTemplate*>(a_pTemplate) != nullptr) {
        RecreateModel();
    }
}

// Adds up the cost of the worn items. With items of 100 in slot 1, 50 in slot 4 and 70 in slot 15
// the result is 150.
int32_t TQDCreatureInstance::GetEquippedValue()
{
    if (m_lEquipped == nullptr) {
        return 0;
    }
    int32_t l_nValue = 0;
    for (size_t l_nSlot = 0; l_nSlot < m_lEquipped->size(); ++l_nSlot) {
        // Slots 14 to 17 hold the creature's own weapons and hide: no price.
        if (l_nSlot >= 14 && l_nSlot <= 17) {
            continue;
        }
        const auto& l_pEntry = (*m_lEquipped)[l_nSlot];
        if (l_pEntry != nullptr && l_pEntry->m_pInstance != nullptr) {
            l_nValue += l_pEntry->m_pInstance->Cost;
        }
    }
    return l_nValue;
}

void TQDCreatureInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                        const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    int32_t l_bFound = 0;
    const float l_fX = a_pGIT->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bFound, 0.0f);
    const float l_fY = a_pGIT->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bFound, 0.0f);
    const float l_fZ = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bFound, 0.0f);
    const float l_fDirectionX = a_pGIT->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bFound, 0.0f);
    const float l_fDirectionY = a_pGIT->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bFound, 0.0f);
    // The file stores the facing as a direction in the plane, which is turned into a heading and
    // then into a rotation about one axis.
    const float l_fHeading = VectorHeadingDegrees(Vector{l_fDirectionX, l_fDirectionY, 0.0f});
    const Quaternion l_qFacing = EulerToQuaternion(l_fHeading, 0.0f, 0.0f);
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
    SetPosition(l_fX, l_fY, l_fZ);
    SetOrientation(l_qFacing.w, l_qFacing.x, l_qFacing.y, l_qFacing.z);
    RememberReadFacing(l_fDirectionX, l_fDirectionY);
    // The lists are emptied before the instance data is read, so that reading into a creature that
    // already has items does not keep the earlier ones.
    ClearItems();
    ClearEquipment();
    TQDCreature::ReadGFF(a_pGIT, a_pStruct);
    ReadInstanceGFF(a_pGIT, a_pStruct);
}

void TQDCreatureInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                         const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "XPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "YPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "ZPosition");
    // The minus sign and the swapped use of sine and cosine turn a heading into a direction:
    // heading 0 gives (0, 1), heading 90 gives (-1, 0).
    const float l_fRadians = -QuaternionHeadingDegrees(m_qOrientation) * 0.017453292f;
    float l_fDirectionX = std::sin(l_fRadians);
    float l_fDirectionY = std::cos(l_fRadians);
    // Has to stand between the computation and the two writes, since the variables it is handed
    // are the ones written.
    KeepReadFacing(l_fDirectionX, l_fDirectionY);
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirectionX, "XOrientation");
    a_pGIT->WriteFieldFLOAT(a_pStruct, l_fDirectionY, "YOrientation");
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
    TQDCreature::WriteGFF(a_pGIT, a_pStruct);
    const bool l_bItems = m_lItems != nullptr && !m_lItems->empty();
    bool l_bEquipped = false;
    if (m_lEquipped != nullptr) {
        for (const auto& l_pEntry : *m_lEquipped) {
            l_bEquipped = l_bEquipped || l_pEntry != nullptr;
        }
    }
    // A creature without items or equipment gets no instance data at all. One entry in either list
    // is enough to write it.
    if (l_bItems || l_bEquipped) {
        WriteInstanceGFF(a_pGIT, a_pStruct);
    }
}
