/*
 * Turns numeric animation ids into the names a Gob model knows, plays them, and reads their times.
 * GetAnimationName chooses by model type, weapon kind and injury flags, with a table for the fixed
 * names. PlayAnimation first brings a character's weapon overlays for walk and run up to date,
 * then treats the id as reversed, overlay, played by name or plain "pause". Overlays have their
 * own name list in FindOverlay, which DescribeOverlay turns into flags and a start time for
 * PlayOverlayAnimation. The time queries share ReadAnimationTime, where -1 means not running or
 * not known.
 */
#include <cstdint>

#include "clientvisuals/qdcanimbase.h"
#include "lumarin/gob.h"

namespace qdcanimnames_cpp {

using AB = CQDCAnimBase;

// The simple models' name when the model is not a character model, else the character's.
const char* Pick(bool a_bCharacter, const char* a_pCharacter, const char* a_pSimple)
{
    return a_bCharacter ? a_pCharacter : a_pSimple;
}

// The character model's prefix of a weapon's attack and parry names; null for the kinds without.
const char* WeaponPrefix(uint8_t a_nKind)
{
    // A shield does not change the prefix; where it changes a name, AttackName and ParryName
    // handle that themselves. Callers must test for null before they format a name.
    switch (a_nKind) {
    case AB::kWeaponUnarmed:
    case AB::kWeaponUnarmedShield:
        return "nw";
    case AB::kWeaponOneHanded:
    case AB::kWeaponOneHandedShield:
        return "1h";
    case AB::kWeaponTwoWeapons:
        return "2w";
    case AB::kWeaponTwoHanded:
        return "2h";
    case AB::kWeaponPolearm:
    case AB::kWeaponPolearm2:
        return "pl";
    default:
        return nullptr;
    }
}

// Stabs, slashes, close attacks and reaches: the prefix of the weapon kind with the attack's
// suffix on a character model; ranged kinds shoot or throw.
CTavString AttackName(const AB& a_model, uint16_t a_nAnimation)
{
    const uint8_t l_nKind = a_model.m_nWeaponKind;
    // Ids 89 and 202 reach the default case and keep these stab names: 202 with a two-handed
    // weapon gives "2hstab" on a character and "ca1stab" on a simple model.
    const char* l_pSuffix = "stab";
    const char* l_pSimple = "ca1stab";
    switch (a_nAnimation) {
    case 200:
        l_pSuffix = "slashl";
        l_pSimple = "ca1slashl";
        break;
    case 201:
        l_pSuffix = "slashr";
        l_pSimple = "ca1slashr";
        break;
    case 203:
        l_pSuffix = "closeh";
        l_pSimple = "ccloseh";
        break;
    case 204:
        l_pSuffix = "closel";
        l_pSimple = "cclosel";
        break;
    case 205:
        l_pSuffix = "reach";
        l_pSimple = "creach";
        break;
    default:
        break;
    }
    // Simple models ignore the weapon, except the archer type with a bow or crossbow in hand. Any
    // other simple model holding a bow still gets "ca1slashl" for 200.
    if (a_model.m_nModelType != AB::kModelTypeCharacter) {
        if (a_model.m_nModelType == AB::kModelTypeSimpleArcher && l_nKind == AB::kWeaponBow) {
            return CTavString("bowshot");
        }
        if (a_model.m_nModelType == AB::kModelTypeSimpleArcher && l_nKind == AB::kWeaponCrossbow) {
            return CTavString("xbowshot");
        }
        return CTavString(l_pSimple);
    }
    // The ranged kinds ignore the attack id, so a slash with a bow is "bowshot" too. They have to
    // be caught before the prefix lookup, which has none for them.
    if (l_nKind == AB::kWeaponBow) {
        return CTavString("bowshot");
    }
    if (l_nKind == AB::kWeaponCrossbow) {
        return CTavString("xbowshot");
    }
    if (l_nKind == AB::kWeaponThrowing) {
        return CTavString("throwr");
    }
    // An unarmed creature with a shield reaches with the shield arm's one-handed reach.
    const char* l_pPrefix = a_nAnimation == 205 && l_nKind == AB::kWeaponUnarmedShield ? "1h" : WeaponPrefix(l_nKind);
    if (l_pPrefix == nullptr) {
        return CTavString();
    }
    // Unarmed with a shield shows both prefixes: 203 gives "nwcloseh", while 205 gives "1hreach".
    CTavString l_sName;
    l_sName.Format("%s%s", l_pPrefix, l_pSuffix);
    return l_sName;
}

// Answers 206, 207 and 208. Melee kinds parry with prefix and side, unarmed and ranged kinds
// dodge, and on a character a shield turns 206 into "shieldl". One-handed with a shield gives
// "shieldl" for 206, "1hparryr" for 207 and "1hparryl" for 208.
CTavString ParryName(const AB& a_model, uint16_t a_nAnimation)
{
    const uint8_t l_nKind = a_model.m_nWeaponKind;
    if (a_model.m_nModelType != AB::kModelTypeCharacter) {
        // An archer model dodges only while it holds a bow or crossbow; with another weapon it
        // parries like the other simple models.
        const bool l_bArcher = a_model.m_nModelType == AB::kModelTypeSimpleArcher &&
                               (l_nKind == AB::kWeaponBow || l_nKind == AB::kWeaponCrossbow);
        if (l_bArcher) {
            return CTavString(a_nAnimation == 208 ? "cdodgelr" : "cdodges");
        }
        return CTavString(a_nAnimation == 207 ? "cparryr" : "cparryl");
    }
    const char* l_pSide = a_nAnimation == 207 ? "parryr" : "parryl";
    switch (l_nKind) {
    case AB::kWeaponUnarmed:
        return CTavString(a_nAnimation == 208 ? "dodgelr" : "dodges");
    case AB::kWeaponUnarmedShield:
        return CTavString(a_nAnimation == 206 ? "shieldl" : a_nAnimation == 207 ? "dodges" : "dodgelr");
    case AB::kWeaponOneHandedShield:
        if (a_nAnimation == 206) {
            return CTavString("shieldl");
        }
        break;
    case AB::kWeaponBow:
    case AB::kWeaponCrossbow:
        return CTavString(a_nAnimation == 208 ? "dodgelr" : "dodges");
    case AB::kWeaponThrowing:
        return CTavString("dodges");
    default:
        break;
    }
    const char* l_pPrefix = WeaponPrefix(l_nKind);
    if (l_pPrefix == nullptr) {
        return CTavString();
    }
    CTavString l_sName;
    l_sName.Format("%s%s", l_pPrefix, l_pSide);
    return l_sName;
}

// Names id 1, the ready stance. The switch is separate from WeaponPrefix because two kinds differ:
// unarmed with a shield and throwing both stand ready as "1h". A polearm on the left side gives
// "plreadyl".
CTavString ReadyName(const AB& a_model)
{
    const uint8_t l_nKind = a_model.m_nWeaponKind;
    const uint8_t l_nSide = a_model.m_nReadySide;
    // Tested before the model type, so a side beyond kReadyLeft leaves simple models without a
    // name as well.
    if (l_nSide > AB::kReadyLeft) {
        return CTavString();
    }
    const char l_cSide = l_nSide == AB::kReadyLeft ? 'l' : 'r';
    if (a_model.m_nModelType != AB::kModelTypeCharacter) {
        if (a_model.m_nModelType == AB::kModelTypeSimpleArcher && l_nKind == AB::kWeaponBow) {
            return CTavString("bowrdy");
        }
        if (a_model.m_nModelType == AB::kModelTypeSimpleArcher && l_nKind == AB::kWeaponCrossbow) {
            return CTavString("xbowrdy");
        }
        return CTavString(l_cSide == 'l' ? "creadyl" : "creadyr");
    }
    const char* l_pPrefix = nullptr;
    switch (l_nKind) {
    case AB::kWeaponUnarmed:
        l_pPrefix = "nw";
        break;
    case AB::kWeaponUnarmedShield:
    case AB::kWeaponOneHanded:
    case AB::kWeaponOneHandedShield:
    case AB::kWeaponThrowing:
        l_pPrefix = "1h";
        break;
    case AB::kWeaponTwoWeapons:
        l_pPrefix = "2w";
        break;
    case AB::kWeaponTwoHanded:
        l_pPrefix = "2h";
        break;
    case AB::kWeaponPolearm:
    case AB::kWeaponPolearm2:
        l_pPrefix = "pl";
        break;
    case AB::kWeaponBow:
        return CTavString("bowrdy");
    case AB::kWeaponCrossbow:
        return CTavString("xbowrdy");
    default:
        return CTavString();
    }
    CTavString l_sName;
    l_sName.Format("%sready%c", l_pPrefix, l_cSide);
    return l_sName;
}

// The ids whose names one model type shares with the other, or that differ only by model type.
struct FixedName {
    uint16_t m_nAnimation;
    const char* m_pCharacter;
    const char* m_pSimple;
};

// GetAnimationName takes the first match, and only after its switch and the Custom ranges, so an
// entry for an id handled there has no effect. Id 16 is "conjure2" on a character and "cconjure1"
// on a simple model. An entry only supplies the name: PlayAnimation still plays "pause" for ids
// that IsPlayedByName leaves out, such as 62 and 246.
constexpr FixedName kFixedNames[] = {
    {5, "kdfntps", "ckdbckps"},       {6, "deadfnt", "cdead"},          {7, "kdbckps", "ckdbckps"},
    {8, "deadbck", "cdead"},          {10, "throwr", "ca1slashr"},      {14, "damages", "cdamages"},
    {77, "damages", "cdamages"},      {215, "damages", "cdamages"},     {15, "conjure1", "cconjure1"},
    {16, "conjure2", "cconjure1"},    {17, "castout", "ccastout"},      {18, "castself", "ccastout"},
    {19, "castup", "ccastout"},       {20, "castarea", "ccastout"},     {23, "spasm", "cspasm"},
    {93, "spasm", "cspasm"},          {24, "cwalkf", "ccwalkf"},        {25, "cwalkb", "ccwalkb"},
    {26, "cwalkr", "ccwalkr"},        {27, "cwalkl", "ccwalkl"},        {28, "taunt", "ctaunt"},
    {32, "meditate", "meditate"},     {33, "worship", "worship"},       {35, "bow", "bow"},
    {36, "sit", "sit"},               {37, "steal", "steal"},           {44, "victoryfr", "victoryfr"},
    {45, "victorymg", "victorymg"},   {46, "victoryth", "victoryth"},   {47, "sitcrossps", "sitcrossps"},
    {48, "lookfar", "lookfar"},       {52, "pause2", "cpause1"},        {53, "hturnl", "chturnl"},
    {54, "hturnr", "chturnr"},        {55, "pausesh", "cpause1"},       {56, "pausebrd", "cpause1"},
    {57, "pausetrd", "cpause1"},      {58, "pausepsn", "cpause1"},      {59, "getlowlp", "cgetmidlp"},
    {60, "getmidlp", "cgetmidlp"},    {61, "castpoint", "ccastout"},    {62, "disappearlp", "cdisappearlp"},
    {94, "disappearlp", "cdisappearlp"}, {70, "drink", "cpause1"},      {71, "read", "cpause1"},
    {78, "pausewalkl", "cwalk"},      {79, "pausewalkr", "cwalk"},      {80, "pauseturn", "ccturnr"},
    {81, "pauseturn", "ccturnr"},     {82, "cturnr", "ccturnr"},        {83, "cturnr", "ccturnr"},
    {84, "pausewalkfl", "cwalk"},     {85, "pausewalkfr", "cwalk"},     {86, "runfl", "crun"},
    {87, "runfr", "crun"},            {90, "dodges", "cdodges"},        {210, "dodges", "cdodges"},
    {91, "dodgelr", "cdodgelr"},      {209, "dodgelr", "cdodgelr"},     {92, "whirlwind", "whirlwind"},
    {96, "special", "cspecial"},      {97, "Custom1lp", "Custom1lp"},   {98, "Custom2lp", "Custom2lp"},
    {99, "damagel", "cdamagel"},      {213, "damagel", "cdamagel"},     {100, "damager", "cdamager"},
    {214, "damager", "cdamager"},     {119, "Mount1lp", "Mount1lp"},    {120, "Dismount1lp", "Dismount1lp"},
    {211, "sitcross", "sitcross"},    {212, "sitcross", "sitcross"},    {216, "damageb", "cdamages"},
    {217, "kdfntdmg", "ckdbckdmg"},   {218, "kdbckdmg", "ckdbckdmg"},   {219, "kdfnt", "ckdbck"},
    {220, "kdbck", "ckdbck"},         {221, "kdfntdie", "ckdbckdie"},   {222, "kdbckdie", "ckdbckdie"},
    {223, "gustandf", "cgustandb"},   {224, "gustandb", "cgustandb"},   {225, "gutokdf", "cguptokdb"},
    {226, "gutokdb", "cguptokdb"},    {227, "walkdead", "walkdead"},    {228, "walkinj", "walkinj"},
    {237, "kneel", "kneel"},          {238, "kneel", "kneel"},          {239, "sitdown", "sitdown"},
    {240, "sitdown", "sitdown"},      {246, "drwright", "drwright"},    {247, "drwright", "drwright"},
    {248, "drwleft", "drwleft"},      {249, "drwleft", "drwleft"},      {250, "castoutlp", "ccastoutlp"},
    {251, "castselflp", "ccastoutlp"}, {252, "castuplp", "ccastoutlp"}, {253, "castarealp", "ccastoutlp"},
    {255, "getlow", "cgetmid"},       {256, "getlow", "cgetmid"},       {257, "getmid", "cgetmid"},
    {258, "getmid", "cgetmid"},       {261, "castpointlp", "ccastoutlp"}, {262, "shieldl", "cparryl"},
    {263, "nwkickl", "ca1slashl"},    {264, "nwkickr", "ca1slashr"},    {265, "nwkicks", "ca1stab"},
    {266, "disappear", "cdisappear"}, {267, "appear", "cappear"},       {272, "disappear2", "cdisappear2"},
    {273, "appear2", "cappear2"},     {322, "Mount1start", "Mount1start"}, {323, "Mount1end", "Mount1end"},
    {324, "Dismount1start", "Dismount1start"}, {325, "Dismount1end", "Dismount1end"},
};

// Ids whose name plays backwards.
bool IsReversed(uint16_t a_nAnimation)
{
    // Each of these shares its name with the id just before it: 3 is the walk of 2 run backwards,
    // 212 the "sitcross" of 211, 238 the "kneel" of 237. PlayAnimation tests this list first, so
    // the ids need no place in IsPlayedByName.
    switch (a_nAnimation) {
    case 3:
    case 81:
    case 83:
    case 212:
    case 238:
    case 240:
    case 256:
    case 258:
        return true;
    default:
        return false;
    }
}

// The ids that PlayAnimation hands to the overlays.
bool IsPlayedAsOverlay(uint16_t a_nAnimation)
{
    // A subset of the ids in FindOverlay. The others, such as 242 or 274 to 281, are started
    // through PlayOverlayAnimation and end as "pause" when given to PlayAnimation. An id added
    // here needs a case in FindOverlay too, or PlayAnimation returns 1 without playing it.
    switch (a_nAnimation) {
    case 29:
    case 30:
    case 34:
    case 38:
    case 39:
    case 40:
    case 41:
    case 70:
    case 71:
        return true;
    default:
        return false;
    }
}

bool InRange(uint16_t a_nValue, uint16_t a_nFirst, uint16_t a_nLast)
{
    // Both ends belong to the range.
    return a_nValue >= a_nFirst && a_nValue <= a_nLast;
}

// The ids PlayAnimation plays by their name; every other id plays "pause".
bool IsPlayedByName(uint16_t a_n)
{
    // Being listed does not mean having a name of one's own: 0 and 63 are played by name, yet
    // GetAnimationName gives them its fallback "pause1" or "cpause1".
    return InRange(a_n, 0, 2) || InRange(a_n, 4, 8) || a_n == 10 || InRange(a_n, 14, 20) || InRange(a_n, 23, 28) ||
           a_n == 32 || a_n == 33 || InRange(a_n, 35, 37) || InRange(a_n, 44, 48) || InRange(a_n, 52, 61) ||
           a_n == 63 || InRange(a_n, 77, 80) || a_n == 82 || InRange(a_n, 84, 87) || InRange(a_n, 89, 93) ||
           InRange(a_n, 95, 120) || InRange(a_n, 200, 211) || InRange(a_n, 213, 228) || a_n == 237 || a_n == 239 ||
           InRange(a_n, 250, 253) || a_n == 255 || a_n == 257 || InRange(a_n, 261, 267) || InRange(a_n, 271, 273) ||
           InRange(a_n, 282, 325);
}

// An overlay: its name, speed, whether 1 is added to its flags and whether it starts where the run
// or the walk stands.
struct Overlay {
    CTavString m_sName;
    float m_fSpeed = 1.0f;
    // Applied by DescribeOverlay on start and on stop alike.
    bool m_bPlusOne = false;
    // Name of the animation whose current time becomes the start time; null starts the overlay at
    // 0.
    const char* m_pSyncedWith = nullptr;
};

bool FindOverlay(const AB& a_model, uint16_t a_nAnimation, Overlay& r_overlay)
{
    static constexpr const char* s_apRunNames[] = {"run_shieldl", "run_swordl", "run_swordr", "run_bowl"};
    static constexpr const char* s_apWalkNames[] = {"walk_shieldl", "walk_swordl", "walk_swordr", "walk_bowl"};
    // Clears what an earlier lookup left, so a false return hands back plain defaults.
    r_overlay = Overlay();
    // Returns true so that a case can fill the overlay and report success in one statement.
    auto l_set = [&r_overlay](const char* a_pName, bool a_bPlusOne, float a_fSpeed = 1.0f) {
        r_overlay.m_sName = CTavString(a_pName);
        r_overlay.m_bPlusOne = a_bPlusOne;
        r_overlay.m_fSpeed = a_fSpeed;
        return true;
    };
    switch (a_nAnimation) {
    case 29:
        return l_set("greeting", true);
    case 30:
        return l_set("listen", false);
    case 34:
        return l_set("salute", true);
    case 38:
        return l_set("tlknorm", false);
    case 39:
        return l_set("tlkplead", false);
    case 40:
        return l_set("tlkforce", false);
    case 41:
        return l_set("tlklaugh", false);
    case 70:
        return l_set("drink", true);
    case 71:
        return l_set("read", true);
    case 242:
        return l_set("torchl", false);
    case 246:
        return l_set("drwright", true);
    case 247:
        return l_set("drwright", true, -1.0f);
    // The backward run comes from this speed, which DescribeOverlay copies unchanged; IsReversed
    // plays no part for overlays. 249 does the same with "drwleft".
    case 248:
        return l_set("drwleft", true);
    case 249:
        return l_set("drwleft", true, -1.0f);
    case 254: {
        // The name depends on the weapon alone, not on the model type: two weapons give
        // "2wslasho". Kinds without a prefix still return true, though no name is formatted for
        // them.
        const char* l_pPrefix = WeaponPrefix(a_model.m_nWeaponKind);
        l_set("", true);
        if (l_pPrefix != nullptr) {
            r_overlay.m_sName.Format("%sslasho", l_pPrefix);
        }
        return true;
    }
    case 268:
        return l_set("xbowr", false);
    case 269:
        return l_set("Trans", false);
    case 270:
        return l_set("plpause1", false);
    default:
        break;
    }
    if (InRange(a_nAnimation, 274, 277)) {
        // The id's distance from the first of its range is the index: 276 - 274 = 2 gives
        // "run_swordr", and 281 - 278 = 3 gives "walk_bowl".
        l_set(s_apRunNames[a_nAnimation - 274], false);
        r_overlay.m_pSyncedWith = "run";
        return true;
    }
    if (InRange(a_nAnimation, 278, 281)) {
        l_set(s_apWalkNames[a_nAnimation - 278], false);
        r_overlay.m_pSyncedWith = "walk";
        return true;
    }
    return false;
}

// The overlays that let their animation end when they stop, instead of cutting it off.
bool FinishesOnStop(uint16_t a_nAnimation) { return IsPlayedAsOverlay(a_nAnimation) || a_nAnimation == 242; }

// Seconds of the named animation's run, and its length; -1 each when not running or not known.
void ReadAnimationTime(Gob* a_pModel, const CTavString& a_sName, float& r_fTime, float& r_fLength)
{
    // Set beforehand, so that -1 stands wherever the model writes nothing back.
    r_fTime = -1.0f;
    r_fLength = -1.0f;
    a_pModel->GetAnimationTime(a_sName.CStr(), &r_fTime, &r_fLength);
}

// Overlay ids of the walk and the run.
constexpr uint16_t kRunShield = 274;
constexpr uint16_t kWalkShield = 278;
// Offsets added to kRunShield or kWalkShield, where offset 0 is the shield itself. They must keep
// the order of s_apRunNames and s_apWalkNames: 274 + 2 = 276 is the run's right sword.
constexpr uint16_t kSwordLeft = 1;
constexpr uint16_t kSwordRight = 2;
constexpr uint16_t kBow = 3;

// The time and length of an overlay's name in the model; false without a model, for 269 (which has
// no name to ask) and for an overlay without a name.
bool ReadOverlayTimes(const AB& a_model, Gob* a_pModel, uint16_t a_nAnimation, float& r_fTime, float& r_fLength)
{
    // On false the outputs keep the caller's values. HasOverlayAnimation presets a length of 0,
    // which would pass its own test, so callers must check the result before they look at the
    // numbers.
    if (a_pModel == nullptr || a_nAnimation == 269) {
        return false;
    }
    Overlay l_overlay;
    if (!FindOverlay(a_model, a_nAnimation, l_overlay) || l_overlay.m_sName.IsEmpty()) {
        return false;
    }
    ReadAnimationTime(a_pModel, l_overlay.m_sName, r_fTime, r_fLength);
    return true;
}

}  // namespace qdcanimnames_cpp

namespace can = qdcanimnames_cpp;

// Looks in the switch for names that depend on the model's state, then in the two numbered Custom
// ranges, then in the fixed table. An id found nowhere gets the standing pause, so only the
// state-dependent ids can come back without a name.
CTavString CQDCAnimBase::GetAnimationName(uint16_t a_nAnimation)
{
    const bool l_bCharacter = m_nModelType == kModelTypeCharacter;
    switch (a_nAnimation) {
    case 1:
        return can::ReadyName(*this);
    case 2:
    case 3:
        return CTavString(l_bCharacter ? (m_bInjuredWalk != 0 ? "walkdead" : "walk") : "cwalk");
    case 4:
        // On a character, m_bInjuredWalk alone does not change the run; it only decides between
        // "walkdead" and "walk" once m_bInjuredRun is set. Simple models fall back to "cwalk" and
        // have no injured walk.
        if (l_bCharacter) {
            return CTavString(m_bInjuredRun == 0 ? "run" : m_bInjuredWalk != 0 ? "walkdead" : "walk");
        }
        return CTavString(m_bInjuredRun != 0 ? "cwalk" : "crun");
    case 89:
    case 202:
    case 200:
    case 201:
    case 203:
    case 204:
    case 205:
        return can::AttackName(*this, a_nAnimation);
    case 206:
    case 207:
    case 208:
        return can::ParryName(*this, a_nAnimation);
    default:
        break;
    }
    CTavString l_sName;
    // Continues after 97 and 98, which the table names Custom1lp and Custom2lp: 101 gives
    // "Custom3lp" and 118 gives "Custom20lp".
    if (can::InRange(a_nAnimation, 101, 118)) {
        l_sName.Format("Custom%dlp", a_nAnimation - 98);
        return l_sName;
    }
    if (can::InRange(a_nAnimation, 282, 321)) {
        // The ids come in start and end pairs: 282 is "Custom1start", 283 "Custom1end", and 321
        // gives 39 / 2 + 1 = 20, so "Custom20end". Id 302 gives 20 / 2 + 1 = 11, the start with
        // the capital S.
        const int l_nCustom = (a_nAnimation - 282) / 2 + 1;
        const bool l_bStart = (a_nAnimation - 282) % 2 == 0;
        // The eleventh start is spelt with a capital S in the models.
        l_sName.Format("Custom%d%s", l_nCustom, l_bStart ? (l_nCustom == 11 ? "Start" : "start") : "end");
        return l_sName;
    }
    for (const can::FixedName& r_fixed : can::kFixedNames) {
        if (r_fixed.m_nAnimation == a_nAnimation) {
            return CTavString(can::Pick(l_bCharacter, r_fixed.m_pCharacter, r_fixed.m_pSimple));
        }
    }
    return CTavString(can::Pick(l_bCharacter, "pause1", "cpause1"));
}

// Returns 0 only without a model; 1 means the request was handled, not that the model knows the
// name. A speed of 0 stands for normal speed.
int32_t CQDCAnimBase::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    const CTavString l_sName = GetAnimationName(a_nAnimation);
    if (m_pModel == nullptr) {
        return 0;
    }
    float l_fSpeed = a_fSpeed == 0.0f ? 1.0f : a_fSpeed;
    // Runs for each id on a character, so an id that is neither walk nor run stops the overlays of
    // both gaits. For 4 the first call stops the walk's and the second starts the run's. This
    // comes before the model plays the new animation, so an overlay takes its start time from the
    // gait as it stood until now.
    if (m_nModelType == kModelTypeCharacter) {
        const bool l_bWalking = a_nAnimation == 2 || a_nAnimation == 3 || a_nAnimation == 78 || a_nAnimation == 79 ||
                                a_nAnimation == 84 || a_nAnimation == 85;
        const bool l_bRunning = a_nAnimation == 4 || a_nAnimation == 86 || a_nAnimation == 87;
        UpdateWeaponOverlays(l_bWalking ? 1 : 0, 0);
        UpdateWeaponOverlays(l_bRunning ? 1 : 0, 1);
    }
    if (can::IsReversed(a_nAnimation)) {
        // A speed that is already negative stays as it is: 0 becomes 1 and then -1, while -2
        // remains -2.
        if (l_fSpeed >= 0.0f) {
            l_fSpeed = -l_fSpeed;
        }
    }
    else if (can::IsPlayedAsOverlay(a_nAnimation)) {
        // The overlay brings its own speed, flags and start time, so the caller's are not used,
        // and its result is not passed on.
        PlayOverlayAnimation(a_nAnimation, 1);
        return 1;
    }
    else if (!can::IsPlayedByName(a_nAnimation)) {
        // Only the start time survives from the request; speed and flags are replaced.
        m_pModel->PlayAnimation("pause", 1.0f, 0, a_fStartTime);
        return 1;
    }
    m_pModel->PlayAnimation(l_sName.CStr(), l_fSpeed, a_nFlags, a_fStartTime);
    return 1;
}

int32_t CQDCAnimBase::PlayPartAnimation(uint8_t a_nPart, uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags,
                                        float a_fStartTime)
{
    // Other parts have no animation at this level and report 0.
    return a_nPart == kBodyPart ? PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, a_fStartTime) : 0;
}

// Fills r_play for a start or a stop without playing anything. On false, r_play is left untouched.
bool CQDCAnimBase::DescribeOverlay(uint16_t a_nAnimation, int32_t a_bStart, COverlayPlay& r_play)
{
    can::Overlay l_overlay;
    if (!can::FindOverlay(*this, a_nAnimation, l_overlay)) {
        return false;
    }
    r_play.m_sName = l_overlay.m_sName;
    r_play.m_fSpeed = l_overlay.m_fSpeed;
    // A stop is also a play request, told apart by its flags. Stopping 29 gives kPlayFinish + 1,
    // because it may end by itself and has m_bPlusOne set; stopping 276 gives plain kPlayStop.
    r_play.m_nFlags = a_bStart != 0 ? kPlayAlongside : can::FinishesOnStop(a_nAnimation) ? kPlayFinish : kPlayStop;
    if (l_overlay.m_bPlusOne) {
        r_play.m_nFlags += 1;
    }
    r_play.m_fStartTime = 0.0f;
    if (l_overlay.m_pSyncedWith != nullptr && m_pModel != nullptr) {
        float l_fTime = 0.0f;
        float l_fLength = 0.0f;
        // Starting at the gait's current time keeps arms and legs in step. A gait that is not
        // running reads as -1, which becomes 0.
        can::ReadAnimationTime(m_pModel, CTavString(l_overlay.m_pSyncedWith), l_fTime, l_fLength);
        r_play.m_fStartTime = l_fTime > 0.0f ? l_fTime : 0.0f;
    }
    return true;
}

bool CQDCAnimBase::IsReversedAnimation(uint16_t a_nAnimation)
{
    return can::IsReversed(a_nAnimation);
}

bool CQDCAnimBase::IsOverlayPlayRequest(uint16_t a_nAnimation)
{
    return can::IsPlayedAsOverlay(a_nAnimation);
}

int32_t CQDCAnimBase::PlayOverlayAnimation(uint16_t a_nAnimation, int32_t a_bStart)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    COverlayPlay l_play;
    // Ids unknown to FindOverlay end here with 0 and send nothing to the model.
    if (!DescribeOverlay(a_nAnimation, a_bStart, l_play)) {
        return 0;
    }
    m_pModel->PlayAnimation(l_play.m_sName.CStr(), l_play.m_fSpeed, l_play.m_nFlags, l_play.m_fStartTime);
    return 1;
}

int32_t CQDCAnimBase::HasOverlayAnimation(uint16_t a_nAnimation)
{
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    // Tests the length, not the time, so an overlay the model knows counts even while it is not
    // running.
    return can::ReadOverlayTimes(*this, m_pModel, a_nAnimation, l_fTime, l_fLength) && l_fLength >= 0.0f ? 1 : 0;
}

int32_t CQDCAnimBase::IsOverlayAnimationRunning(uint16_t a_nAnimation)
{
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    // The time must be above 0, so an overlay standing exactly at its start does not count as
    // running yet.
    return can::ReadOverlayTimes(*this, m_pModel, a_nAnimation, l_fTime, l_fLength) && l_fTime > 0.0f ? 1 : 0;
}

int32_t CQDCAnimBase::HasAnimation(uint16_t a_nAnimation)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    // An id without a name of its own is asked about under the pause fallback, so the answer is
    // then about that pause and not about the id.
    can::ReadAnimationTime(m_pModel, GetAnimationName(a_nAnimation), l_fTime, l_fLength);
    // The engine gives a known animation that does not run a time of -1 and its length.
    return l_fTime >= 0.0f || l_fLength >= 0.0f ? 1 : 0;
}

float CQDCAnimBase::GetAnimationTime(uint16_t a_nAnimation)
{
    if (m_pModel == nullptr) {
        return 0.0f;
    }
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    can::ReadAnimationTime(m_pModel, GetAnimationName(a_nAnimation), l_fTime, l_fLength);
    // Turns seconds into milliseconds, 0.25 into 250. The -1 of an animation that is not running
    // comes out as 0, the same as one at its very start.
    return l_fTime > 0.0f ? l_fTime * 1000.0f : 0.0f;
}

float CQDCAnimBase::GetAnimationLength(uint16_t a_nAnimation)
{
    if (m_pModel == nullptr) {
        return 0.0f;
    }
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    can::ReadAnimationTime(m_pModel, GetAnimationName(a_nAnimation), l_fTime, l_fLength);
    // In milliseconds as well; a length of -1 for an unknown name becomes 0.
    return l_fLength > 0.0f ? l_fLength * 1000.0f : 0.0f;
}

// Brings the overlays of one gait in line with the weapon in hand. PlayAnimation calls it once for
// the walk and once for the run, at most one of them moving. The call for the gait at rest stops
// all four of its overlays, so the cases below need not clear the other gait's shield and bow.
void CQDCAnimBase::UpdateWeaponOverlays(int32_t a_bMoving, int32_t a_bRunning)
{
    const uint16_t l_nGait = a_bRunning != 0 ? can::kRunShield : can::kWalkShield;
    // Starting only what is not running keeps a repeated call during the same walk from restarting
    // the overlay. The stop is guarded likewise, so no stop request goes out for an idle one.
    auto l_start = [this](uint16_t a_nOverlay) {
        if (IsOverlayAnimationRunning(a_nOverlay) == 0) {
            PlayOverlayAnimation(a_nOverlay, 1);
        }
    };
    auto l_stop = [this](uint16_t a_nOverlay) {
        if (IsOverlayAnimationRunning(a_nOverlay) != 0) {
            PlayOverlayAnimation(a_nOverlay, 0);
        }
    };
    // Both swords of both gaits: walk and run sword right, then walk and run sword left.
    auto l_stopBothSwords = [&]() {
        l_stop(can::kWalkShield + can::kSwordRight);
        l_stop(can::kRunShield + can::kSwordRight);
        l_stop(can::kWalkShield + can::kSwordLeft);
        l_stop(can::kRunShield + can::kSwordLeft);
    };
    if (a_bMoving == 0) {
        l_stop(l_nGait + can::kSwordRight);
        l_stop(l_nGait + can::kSwordLeft);
        l_stop(l_nGait);
        l_stop(l_nGait + can::kBow);
        return;
    }
    switch (m_nWeaponKind) {
    // While walking, this starts 278 + 2 = 280, "walk_swordr", and stops the left sword of both
    // gaits.
    case kWeaponOneHanded:
        l_start(l_nGait + can::kSwordRight);
        l_stop(can::kWalkShield + can::kSwordLeft);
        l_stop(can::kRunShield + can::kSwordLeft);
        l_stop(l_nGait);
        l_stop(l_nGait + can::kBow);
        break;
    // The shield overlay is the bare gait id, so a run starts 276 for the sword and 274 for the
    // shield.
    case kWeaponOneHandedShield:
        l_start(l_nGait + can::kSwordRight);
        l_stop(l_nGait + can::kSwordLeft);
        l_start(l_nGait);
        l_stop(l_nGait + can::kBow);
        break;
    case kWeaponTwoWeapons:
        l_start(l_nGait + can::kSwordRight);
        l_start(l_nGait + can::kSwordLeft);
        l_stop(l_nGait);
        l_stop(l_nGait + can::kBow);
        break;
    case kWeaponUnarmedShield:
        l_stopBothSwords();
        l_start(l_nGait);
        l_stop(l_nGait + can::kBow);
        break;
    case kWeaponBow:
        l_stopBothSwords();
        l_stop(l_nGait);
        l_start(l_nGait + can::kBow);
        break;
    // Unarmed, two-handed, polearm, crossbow and throwing kinds have no gait overlay, so whatever
    // a previous weapon left running is stopped.
    default:
        l_stopBothSwords();
        l_stop(l_nGait);
        l_stop(l_nGait + can::kBow);
        break;
    }
}
