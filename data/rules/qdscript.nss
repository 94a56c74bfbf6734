// qdscript: the identifier specification of the game's scripts. Module scripts are compiled against
// it, and their byte code calls every engine command by the number it has here: the commands are
// numbered in the order they are declared, from 0 to 847, so a declaration is never moved, removed
// or put in between; the comment at the end of each line is its number.
//
// Arguments are popped in the order declared; a call may leave out trailing arguments that have a
// default. After each number stands what the command does.
#define ENGINE_NUM_STRUCTURES 5
#define ENGINE_STRUCTURE_0 effect
#define ENGINE_STRUCTURE_1 event
#define ENGINE_STRUCTURE_2 location
#define ENGINE_STRUCTURE_3 talent
#define ENGINE_STRUCTURE_4 itemproperty

int TRUE  = 1;
int FALSE = 0;

int DURATION_TYPE_INSTANT   = 0;
int DURATION_TYPE_TEMPORARY = 1;
int DURATION_TYPE_PERMANENT = 2;
int DURATION_TYPE_EQUIPPED  = 3;
int DURATION_TYPE_INNATE    = 4;

int SUBTYPE_MAGICAL        = 8;
int SUBTYPE_SUPERNATURAL   = 16;
int SUBTYPE_EXTRAORDINARY  = 24;

int TALENT_TYPE_SPELL = 0;
int TALENT_TYPE_FEAT  = 1;
int TALENT_TYPE_SKILL = 2;

int OBJECT_TYPE_CREATURE       = 1;
int OBJECT_TYPE_ITEM           = 2;
int OBJECT_TYPE_TRIGGER        = 4;
int OBJECT_TYPE_DOOR           = 8;
int OBJECT_TYPE_AREA_OF_EFFECT = 16;
int OBJECT_TYPE_WAYPOINT       = 32;
int OBJECT_TYPE_PLACEABLE      = 64;
int OBJECT_TYPE_STORE          = 128;
int OBJECT_TYPE_ENCOUNTER      = 256;
int OBJECT_TYPE_ALL            = 32767;

int ACTION_MODE_DETECT  = 0;
int ACTION_MODE_STEALTH = 1;

// Abilities, in the order a creature's statistics keep them.
int ABILITY_STRENGTH     = 0;
int ABILITY_DEXTERITY    = 1;
int ABILITY_CONSTITUTION = 2;
int ABILITY_INTELLIGENCE = 3;
int ABILITY_WISDOM       = 4;
int ABILITY_CHARISMA     = 5;

// An alignment axis as the two alignment queries answer it: 70 and above is lawful or good, 30
// and below chaotic or evil, neutral in between.
int ALIGNMENT_NEUTRAL = 1;
int ALIGNMENT_LAWFUL  = 2;
int ALIGNMENT_CHAOTIC = 3;
int ALIGNMENT_GOOD    = 4;
int ALIGNMENT_EVIL    = 5;

// A creature's gender: its row of gender.2da, masculine first as in the talk table.
int GENDER_MALE   = 0;
int GENDER_FEMALE = 1;

// Rows of racialtypes.2da.
int RACIAL_TYPE_DWARF         = 0;
int RACIAL_TYPE_ELF           = 1;
int RACIAL_TYPE_GNOME         = 2;
int RACIAL_TYPE_HALFLING      = 3;
int RACIAL_TYPE_HALFELF       = 4;
int RACIAL_TYPE_HALFORC       = 5;
int RACIAL_TYPE_HUMAN         = 6;
int RACIAL_TYPE_GOBLIN        = 8;
int RACIAL_TYPE_BEAST         = 9;
int RACIAL_TYPE_MAGICAL_BEAST = 19;

// Rows of classes.2da.
int CLASS_TYPE_BARBARIAN      = 0;
int CLASS_TYPE_BARD           = 1;
int CLASS_TYPE_CLERIC         = 2;
int CLASS_TYPE_DRUID          = 3;
int CLASS_TYPE_FIGHTER        = 4;
int CLASS_TYPE_MONK           = 5;
int CLASS_TYPE_PALADIN        = 6;
int CLASS_TYPE_RANGER         = 7;
int CLASS_TYPE_ROGUE          = 8;
int CLASS_TYPE_SORCERER       = 9;
int CLASS_TYPE_WIZARD         = 10;
int CLASS_TYPE_CHAMPION       = 11;
int CLASS_TYPE_OATHSWORN      = 32;
int CLASS_TYPE_WARDEN         = 34;
int CLASS_TYPE_WYRMBLOOD      = 37;
int CLASS_TYPE_WANDERING_FIST = 40;

// Rows of skills.2da.
int SKILL_ANIMAL_EMPATHY   = 0;
int SKILL_CONCENTRATION    = 1;
int SKILL_DISABLE_TRAP     = 2;
int SKILL_DISCIPLINE       = 3;
int SKILL_HEAL             = 4;
int SKILL_HIDE             = 5;
int SKILL_LISTEN           = 6;
int SKILL_LORE             = 7;
int SKILL_MOVE_SILENTLY    = 8;
int SKILL_OPEN_LOCK        = 9;
int SKILL_PARRY            = 10;
int SKILL_PERFORM          = 11;
int SKILL_PERSUADE         = 12;
int SKILL_PICK_POCKET      = 13;
int SKILL_SEARCH           = 14;
int SKILL_SET_TRAP         = 15;
int SKILL_SPELLCRAFT       = 16;
int SKILL_SPOT             = 17;
int SKILL_TAUNT            = 18;
int SKILL_USE_MAGIC_DEVICE = 19;
int SKILL_APPRAISE         = 20;
int SKILL_TUMBLE           = 21;
int SKILL_CRAFT_TRAP       = 22;

// Rows of feat.2da (row 2 is empty).
int FEAT_ALERTNESS                   = 0;
int FEAT_ARMOR_PROFICIENCY_LIGHT     = 1;
int FEAT_DODGE                       = 3;
int FEAT_MOBILITY                    = 4;
int FEAT_POWER_ATTACK                = 5;
int FEAT_CLEAVE                      = 6;
int FEAT_IMPROVED_CRITICAL_LONGSWORD = 7;
int FEAT_WEAPON_FOCUS_LONGSWORD      = 8;
int FEAT_WEAPON_FOCUS_DAGGER         = 9;
int FEAT_TOUGHNESS                   = 10;
int FEAT_EPIC_PROWESS                = 11;
int FEAT_TURN_UNDEAD                 = 12;
int FEAT_ZEAL                        = 13;
int FEAT_TWO_WEAPON_FIGHTING         = 20;
int FEAT_SPELL_PENETRATION           = 36;
int FEAT_HARDINESS                   = 40;
int FEAT_WEAPON_FINESSE              = 42;
int FEAT_IMPROVED_CRITICAL_UNARMED   = 62;
int FEAT_WEAPON_FOCUS_UNARMED        = 100;
int FEAT_WEAPON_SPEC_UNARMED         = 138;
int FEAT_FAST_MOVEMENT               = 194;
int FEAT_EVASION                     = 206;
int FEAT_MONK_SPEED                  = 207;
int FEAT_IMPROVED_EVASION            = 212;
int FEAT_STEADY_HANDS                = 225;
int FEAT_UNCANNY_DODGE               = 226;
int FEAT_HERITAGE                    = 228;
int FEAT_KEEN_SEARCH                 = 240;
int FEAT_IMPROVED_UNCANNY_DODGE      = 251;
int FEAT_SECOND_CHANCE               = 259;
int FEAT_INNER_CALM                  = 260;
int FEAT_SHAPE_CHANGED               = 289;
int FEAT_SUMMON_FAMILIAR             = 303;
int FEAT_THICK_SKINNED               = 380;
int FEAT_GREATER_CLEAVE              = 391;
int FEAT_GREATER_SPELL_PENETRATION   = 401;
int FEAT_BLIND_FIGHTING              = 408;
int FEAT_CIRCLE_KICK                 = 409;
int FEAT_RAPID_RELOAD                = 411;
int FEAT_EPIC_SPELL_PENETRATION      = 618;
int FEAT_EPIC_HARDINESS_1            = 754;
int FEAT_EPIC_HARDINESS_2            = 755;
int FEAT_EPIC_HARDINESS_3            = 756;
int FEAT_EPIC_HARDINESS_4            = 757;
int FEAT_EPIC_HARDINESS_5            = 758;
int FEAT_EPIC_HARDINESS_6            = 759;
int FEAT_EPIC_HARDINESS_7            = 760;
int FEAT_EPIC_HARDINESS_8            = 761;
int FEAT_EPIC_HARDINESS_9            = 762;
int FEAT_EPIC_HARDINESS_10           = 763;
int FEAT_FLURRY_HEAVY_ARMS           = 866;
int FEAT_WHIRLWIND                   = 867;
int FEAT_IMPROVED_WHIRLWIND          = 868;
int FEAT_WARDENS_VIGOUR              = 891;
int FEAT_UNBREAKABLE                 = 896;
int FEAT_FLURRY_ANY_WEAPON           = 899;
int FEAT_OATHBOUND                   = 904;
int FEAT_RAIN_OF_BLOWS               = 947;
int FEAT_BACK_TO_THE_WALL            = 950;
int FEAT_WYRM_BLOOD                  = 962;
int FEAT_EPIC                        = 1001;

// The difficulty of a skill check that AutoDC (qd_i0_tool) scales to the checking creature.
int DC_EASY   = 0;
int DC_MEDIUM = 1;
int DC_HARD   = 2;

// Speaking at the ordinary volume (the speech commands take 1 as a whisper, 2 as a shout).
int TALKVOLUME_TALK = 0;

// A standard faction by its place after the players' own row of the faction table.
int STANDARD_FACTION_HOSTILE = 0;

int          Random(int nN);  // 0: Random integer from 0 to n-1 (n+1 to 0 for negative n); 0 when n is 0
void         PrintString(string sText, int nFlag = 0);  // 1: Writes a text to the debug log, labelled when the flag is 1
void         PrintFloat(float fValue, int nWidth = 18, int nDecimals = 9, int nFlag = 0);  // 2: Writes a float to the debug log with the given width and decimals
string       ConvertFloatToString(float fF, int nWidth, int nDecimals);  // 3: Formats a float as fixed-point text with the given width (0-18) and decimals (0-9)
void         PrintInteger(int nValue, int nFlag = 0);  // 4: Writes an integer to the debug log, labelled when the flag is 1
void         PrintObject(object oValue, int nFlag = 0);  // 5: Writes an object id in hexadecimal to the debug log, labelled when the flag is 1
void         AssignCommand(object oTarget, action aCode);  // 6: Makes the target object run the given action code
void         DelayCommand(float fSeconds, action aCode);  // 7: Runs the given action code on the caller after a delay in seconds
void         ExecuteScript(string sScript, object oTarget);  // 8: Runs the named script at once on behalf of the target object
void         ClearAllActions(int nClearCombat = 0);  // 9: Clears the caller's action queue and targets; optionally ends its combat
void         SetFacing(float fDegrees);  // 10: Turns the caller to face a direction given in degrees
void         SetCalendar(int nYear, int nMonth, int nDay);  // 11: Sets the game date (year, month, day); the calendar never moves backwards
void         SetTime(int nHour, int nMinute, int nSecond, int nMillisecond);  // 12: Sets the time of day (hour, minute, second, millisecond)
int          GetCalendarYear();  // 13: Current year of the game calendar
int          GetCalendarMonth();  // 14: Current month of the game calendar (1 to 12)
int          GetCalendarDay();  // 15: Current day of the month (1 to 28)
int          GetTimeHour();  // 16: Current hour of the game day
int          GetTimeMinute();  // 17: Current minute of the game hour
int          GetTimeSecond();  // 18: Current second of the game minute
int          GetTimeMillisecond();  // 19: Current millisecond of the game second
void         ActionRandomWalk();  // 20: Queues a random walk around the caller's position
void         ActionMoveToLocation(location lTarget, int nRun = 0);  // 21: Queues a move of the calling creature to a location, walking or running
void         ActionMoveToObject(object oTarget, int nRun = 0, float fRange = 1.0);  // 22: Queues a move of the calling creature to within a range of an object
void         ActionMoveAwayFromObject(object oTarget, int nRun = 0, float fRange = 40.0);  // 23: Queues a move of the calling creature away from an object to a distance
object       GetArea(object oTarget);  // 24: Area that holds an object (an area gives itself); invalid when in none
object       GetEnteringObject();  // 25: Object that last entered the caller (module, area, trigger, area of effect, encounter)
object       GetExitingObject();  // 26: Object that last left the caller (module, area, trigger, area of effect, encounter)
vector       GetPosition(object oTarget);  // 27: Position vector of a world object; (0, 0, 0) otherwise
float        GetFacing(object oTarget);  // 28: Facing of a world object in whole degrees (0 to 360); -1.0 otherwise
object       GetItemHolder(object oItem);  // 29: Creature or object holding an item, looking through a container to its holder
object       GetItemPossessedBy(object oOwner, string sTag);  // 30: First item with a tag in an object's inventory, equipment, contents or stock
object       CreateItemOnObject(string sBlueprint, object oOwner, int nStackSize = 1, string sNewTag = "");  // 31: Creates an item from a blueprint in an object's possessions, with stack size and tag
void         ActionEquipItem(object oItem, int nSlot);  // 32: Queues equipping an item into an equipment slot by the calling creature
void         ActionUnequipItem(object oItem);  // 33: Queues taking off an equipped item by the calling creature
void         ActionPickUpItem(object oItem);  // 34: Queues picking up an item from the ground by the calling creature
void         ActionPutDownItem(object oItem);  // 35: Queues dropping an item at the calling creature's feet
object       GetLastAttacker(object oTarget);  // 36: Object that last attacked the given object
void         ActionAttack(object oTarget, int nPassive = 0);  // 37: Queues an attack by the calling creature on a target, optionally passive
object       GetNearestCreature(int nCriterion1, int nValue1, object oReference, int nN, int nCriterion2, int nValue2, int nCriterion3, int nValue3);  // 38: N-th nearest creature to an object that meets up to three criteria
void         ActionSpeakString(string sText, int nVolume);  // 39: Queues speaking a text at a volume (talk, whisper, shout ...)
void         ActionPlayAnimation(int nAnimation, float fSpeed, float fDuration);  // 40: Queues playing an animation with speed and duration; doors animate at once
float        GetDistanceToObject(object oTarget);  // 41: Distance from the caller to an object in the same area; -1.0 otherwise
int          GetIsObjectValid(object oTarget);  // 42: 1 when the id names an existing game object, else 0
void         ActionOpenObject(object oTarget);  // 43: Queues opening a door or placeable
void         ActionCloseObject(object oTarget);  // 44: Queues closing a door or placeable
void         SetCameraFacing(float fFacing, float fDistance = -1.0, float fPitch = -1.0, int nTransition = -1);  // 45: Sets the camera facing, distance, pitch and transition of the caller's player
void         ActionSpeakStringToNearbyPlayers(string sText);  // 46: Queues speaking a text to players in the same area within 20 units
object       GetSpellTargetObject();  // 47: Target object of the caller's last spell (creature or placeable); invalid otherwise
void         ActionCastSpellAtObject(int nSpell, object oTarget, int nMetamagic, int nCheat, int nExtraLevel, int nProjectilePath, int nInstant = 0);  // 48: Queues casting a ready spell (or a cheat cast) at an object
int          GetCurrentHitPoints(object oO);  // 49: Current hit points of an object; 0 for a missing object, module or area
int          GetMaxHitPoints(object oO);  // 50: Maximum hit points of an object; 0 for a missing object, module or area
int          GetLocalInt(object oO, string sName);  // 51: Integer local variable of an object; 0 when missing
float        GetLocalFloat(object oO, string sName);  // 52: Float local variable of an object; 0.0 when missing
string       GetLocalString(object oO, string sName);  // 53: String local variable of an object; empty when missing
object       GetLocalObject(object oO, string sName);  // 54: Object local variable of an object; invalid object when missing
void         SetLocalInt(object oO, string sName, int nValue);  // 55: Sets an integer local variable on an object
void         SetLocalFloat(object oO, string sName, float fValue);  // 56: Sets a float local variable on an object
void         SetLocalString(object oO, string sName, string sValue);  // 57: Sets a string local variable on an object
void         SetLocalObject(object oO, string sName, object oValue);  // 58: Sets an object local variable on an object
int          GetStringLength(string sS);  // 59: Number of characters in a string
string       GetStringUpperCase(string sS);  // 60: The string with letters a-z turned into A-Z
string       GetStringLowerCase(string sS);  // 61: The string with letters A-Z turned into a-z
string       GetStringRight(string sS, int nN);  // 62: The last n characters of a string
string       GetStringLeft(string sS, int nN);  // 63: The first n characters of a string
string       InsertString(string sDestination, string sText, int nPosition);  // 64: Inserts text into a string before the given position; unchanged when out of range
string       GetSubString(string sS, int nStart, int nCount);  // 65: count characters of a string starting at start
int          FindSubString(string sS, string sPart, int nStart = 0);  // 66: Position of the first occurrence of a part at or after start; -1 when absent
float        GetAbsoluteFloat(float fX);  // 67: Absolute value of a float
float        GetCosine(float fDegrees);  // 68: Cosine of an angle given in degrees
float        GetSine(float fDegrees);  // 69: Sine of an angle given in degrees
float        GetTangent(float fDegrees);  // 70: Tangent of an angle given in degrees
float        GetArcCosine(float fX);  // 71: Arc cosine in degrees; 0.0 when the argument is outside -1 to 1
float        GetArcSine(float fX);  // 72: Arc sine in degrees; 0.0 when the argument is outside -1 to 1
float        GetArcTangent(float fX);  // 73: Arc tangent in degrees
float        GetNaturalLogarithm(float fX);  // 74: Natural logarithm; 0.0 when the argument is not above 0
float        RaiseFloatToPower(float fX, float fY);  // 75: x to the power y; 0.0 when x is 0.0 and y is negative
float        GetSquareRoot(float fX);  // 76: Square root; 0.0 when the argument is not above 0
int          GetAbsoluteInt(int nN);  // 77: Absolute value of an integer
effect       EffectHeal(int nN);  // 78: Heal effect that restores n hit points; invalid unless n is above 0
effect       EffectDamage(int nAmount, int nDamageFlag = 3, int nPower = 0);  // 79: Damage effect: an amount of one damage type, with a damage power
effect       EffectAbilityIncrease(int nAbility, int nAmount);  // 80: Effect that raises one ability score (0-5) by an amount
effect       EffectDamageResistance(int nDamageFlag, int nB, int nC);  // 81: Effect that resists an amount of a damage type, optionally up to a total
effect       EffectResurrection();  // 82: Effect that raises a dead creature back to life
effect       EffectSummonCreature(string sS, int nA = -1, float fF = 0.0, int nB = 0);  // 83: Effect that summons a creature from a blueprint, with visual, delay and arrival
int          GetCasterLevel(object oO);  // 84: Caster level of an object's last spell; 0 when missing or not a caster
effect       GetFirstEffect(object oO);  // 85: First script-visible effect on an object; restarts the object's effect walk
effect       GetNextEffect(object oO);  // 86: Next script-visible effect on an object in its effect walk
void         RemoveEffect(object oO, effect eE);  // 87: Removes from an object every effect that shares the given effect's id
int          GetIsEffectValid(effect eE);  // 88: 1 when the effect is a valid, exposed temporary or permanent effect, else 0
int          GetEffectDurationType(effect eE);  // 89: Duration type of an effect (instant, temporary, permanent, ...)
int          GetEffectSubType(effect eE);  // 90: Subtype kind of an effect: 0, magical, supernatural or extraordinary
object       GetEffectCreator(effect eE);  // 91: Object that created an effect, OBJECT_INVALID when none
string       ConvertIntToString(int nN);  // 92: An integer as decimal text
object       GetFirstObjectInArea(object oArea = OBJECT_INVALID, int nFilter = 32767);  // 93: Starts a walk of an area's objects; first object passing the kind filter
object       GetNextObjectInArea(object oArea = OBJECT_INVALID, int nFilter = 32767);  // 94: Next object of the area walk that passes the kind filter
int          RollTwoSidedDice(int nCount = 1);  // 95: Sum of count rolls of a 2-sided die (at least one roll)
int          RollThreeSidedDice(int nCount = 1);  // 96: Sum of count rolls of a 3-sided die (at least one roll)
int          RollFourSidedDice(int nCount = 1);  // 97: Sum of count rolls of a 4-sided die (at least one roll)
int          RollSixSidedDice(int nCount = 1);  // 98: Sum of count rolls of a 6-sided die (at least one roll)
int          RollEightSidedDice(int nCount = 1);  // 99: Sum of count rolls of an 8-sided die (at least one roll)
int          RollTenSidedDice(int nCount = 1);  // 100: Sum of count rolls of a 10-sided die (at least one roll)
int          RollTwelveSidedDice(int nCount = 1);  // 101: Sum of count rolls of a 12-sided die (at least one roll)
int          RollTwentySidedDice(int nCount = 1);  // 102: Sum of count rolls of a 20-sided die (at least one roll)
int          RollHundredSidedDice(int nCount = 1);  // 103: Sum of count rolls of a 100-sided die (at least one roll)
float        GetVectorLength(vector vV);  // 104: Length of a vector
int          GetSpellMetaMagicType();  // 105: Metamagic type of the caller's last spell; 255 when none
int          GetObjectType(object oO);  // 106: Object kind flag (creature 1, item 2, trigger 4, door 8 ...); 0 when missing
int          GetRacialType(object oO);  // 107: Racial type of a creature; 28 for anything else
int          RollFortitudeSave(object oO, int nDC, int nSaveType = 0, object oVersus = OBJECT_SELF);  // 108: Rolls a fortitude saving throw for a creature against a DC
int          RollReflexSave(object oO, int nDC, int nSaveType = 0, object oVersus = OBJECT_SELF);  // 109: Rolls a reflex saving throw for a creature against a DC
int          RollWillSave(object oO, int nDC, int nSaveType = 0, object oVersus = OBJECT_SELF);  // 110: Rolls a will saving throw for a creature against a DC
int          GetSpellSaveDC();  // 111: Save DC of the caller's last spell; 14 for callers that cannot cast
effect       MakeEffectMagical(effect eE);  // 112: Returns the effect (and any linked effects) with the magical subtype kind
effect       MakeEffectSupernatural(effect eE);  // 113: Returns the effect (and any linked effects) with the supernatural subtype kind
effect       MakeEffectExtraordinary(effect eE);  // 114: Returns the effect (and any linked effects) with the extraordinary subtype kind
effect       EffectArmorClassIncrease(int nB, int nA, int nC = 4103);  // 115: Effect that raises armour class of one kind by an amount, against damage types
int          GetArmorClass(object oO, int nIgnored = 0);  // 116: Armour class of a creature; 0 for items, placeables, doors; -1 otherwise
effect       EffectSavingThrowIncrease(int nA, int nB, int nC = 0);  // 117: Effect that raises one saving throw (or all) by an amount, against a save type
effect       EffectAttackIncrease(int nB, int nA);  // 118: Effect that raises attack rolls by an amount for an attack kind
effect       EffectDamageReduction(int nA, int nB, int nC);  // 119: Effect that reduces damage by an amount unless beaten by a damage power
effect       EffectDamageIncrease(int nA, int nDamageFlag);  // 120: Effect that raises damage dealt by a bonus of a damage type
float        ConvertRoundsToSeconds(int nN);  // 121: Number of 6-second rounds as seconds
float        ConvertHoursToSeconds(int nHours);  // 122: Number of game hours as seconds, using the world timer's minutes per hour
float        ConvertMinutesToSeconds(int nN);  // 123: n times 60 seconds
int          LawfulChaotic(object oO);  // 124: Law-chaos alignment value (0-100) of a creature; -1 for anything else
int          GoodEvil(object oO);  // 125: Good-evil alignment value (0-100) of a creature; -1 for anything else
int          GetAlignmentLawChaos(object oO);  // 126: Law-chaos alignment class of a creature: lawful, neutral or chaotic; -1 otherwise
int          GetAlignmentGoodEvil(object oO);  // 127: Good-evil alignment class of a creature: good, neutral or evil; -1 otherwise
object       GetFirstObjectInShape(int nShape, float fSize, location lTarget, int nLineOfSight, int nFilter, vector vOrigin);  // 128: First object inside a sphere, cube, cylinder or cone, optionally in line of sight
object       GetNextObjectInShape(int nShape, float fSize, location lTarget, int nLineOfSight, int nFilter, vector vOrigin);  // 129: Next object inside the shape of the current shape search
effect       EffectEntangle();  // 130: Entangle effect: cannot move, attack and dexterity penalties
void         SignalEvent(object oTarget, event evE);  // 131: Delivers a script event to the target object
event        EventUserDefined(int nNumber);  // 132: Makes a user-defined script event carrying the given number
effect       EffectDeath(int nA = 0, int nB = 1);  // 133: Death effect, optionally spectacular and with death feedback
effect       EffectKnockdown();  // 134: Knockdown effect: the creature falls and cannot act for a while
void         ActionGiveItem(object oItem, object oTarget);  // 135: Caller queues giving an item it holds to the target
void         ActionTakeItem(object oItem, object oTarget);  // 136: Caller queues taking an item from the target, walking there first if a creature
vector       NormalizeVector(vector vV);  // 137: A vector scaled to length 1; the zero vector stays zero
effect       EffectCurse(int nValue1 = 1, int nValue2 = 1, int nValue3 = 1, int nValue4 = 1, int nValue5 = 1, int nValue6 = 1);  // 138: Curse effect that lowers each of the six ability scores by its own amount
int          GetAbilityScore(object oC, int nAbility, int nBase = 0);  // 139: Current ability score of a creature, or base score plus racial adjustment
int          GetIsDead(object oO);  // 140: 1 when an object is missing, dead or dying (modules and areas count as dead)
void         PrintVector(vector vValue, int nFlag = 0);  // 141: Writes a vector's x, y, z to the debug log, labelled when the flag is 1
vector       MakeVector(float fX, float fY, float fZ);  // 142: Builds a vector from x, y and z
void         SetFacingPoint(vector vPoint);  // 143: Turns the caller to face a point
vector       GetVectorFromAngle(float fDegrees);  // 144: Horizontal unit vector pointing at an angle given in degrees
float        GetAngleFromVector(vector vV);  // 145: Horizontal angle of a vector in degrees, from 0 to below 360
int          RollMeleeTouchAttack(object oTarget, int nFeedback = 1);  // 146: Melee touch attack by the caller on a target: 0 miss, 1 hit, 2 critical hit
int          RollRangedTouchAttack(object oTarget, int nFeedback = 1);  // 147: Ranged touch attack by the caller on a target: 0 miss, 1 hit, 2 critical hit
effect       EffectParalyze();  // 148: Condition: the creature cannot move or act and is helpless
effect       EffectSpellImmunity(int nN);  // 149: Effect that makes the target immune to one spell (-1 for every spell)
effect       EffectImpairment();  // 150: Impairment effect: restricts the creature's actions and adds spell failure
float        GetDistanceBetweenObjects(object oA, object oB);  // 151: Distance between two objects; 0.0 when either is missing
void         SetLocalLocation(object oO, string sName, location lValue);  // 152: Sets a location local variable on an object
location     GetLocalLocation(object oO, string sName);  // 153: Location local variable of an object; the default location when missing
effect       EffectSleep();  // 154: Condition: the creature falls asleep, helpless, until woken by damage
object       GetItemInSlot(int nSlot, object oCreature);  // 155: Item in a creature's equipment slot; invalid when empty or not a creature
effect       EffectCharm();  // 156: Condition: the creator's side befriends the target until attacked by it
effect       EffectLoseControl();  // 157: Condition: mind-affecting loss of self-control; the creature runs its state script
effect       EffectLoseControlSavePenalty();  // 158: Condition: mind-affecting loss of control with -2 on all saving throws
effect       EffectDominate();  // 159: Condition: the target becomes a dominated associate of its creator
effect       EffectPacify();  // 160: Condition: mind-affecting; the creature stands idle and may not attack or cast
effect       EffectTransfix();  // 161: Condition: held motionless and flat-footed, out of the creature's own control
void         SetCommandable(int nFlag, object oO = OBJECT_SELF);  // 162: Sets whether an object accepts queued actions
int          GetCommandable(object oO = OBJECT_SELF);  // 163: Whether an object accepts queued actions
effect       EffectRegenerate(int nA, float fSeconds);  // 164: Regeneration effect: heals an amount of hit points at a fixed interval
effect       EffectMovementSpeedIncrease(int nN);  // 165: Effect that raises movement speed by a percentage
int          GetHitDice(object oO);  // 166: Total character level of a creature; 0 otherwise
void         ActionFollowObject(object oTarget, float fF = 0.0, int nN = 0);  // 167: Caller creature queues running after and following the target at a distance
string       GetTag(object oO);  // 168: Tag of an object; empty when missing
int          ResistSpell(object oCaster, object oTarget);  // 169: Checks a target's spell resistance, absorption and immunity against a caster's spell
int          GetEffectType(effect eE);  // 170: Script-visible effect type of an effect (0 when it has none)
effect       EffectAreaOfEffect(int nA, string sS1, string sS2, string sS3);  // 171: Effect that attaches an area of effect with enter, heartbeat and exit scripts
int          GetIsSameFaction(object oA, object oB);  // 172: 1 when both objects have the same faction
void         ChangeFaction(object oCreature, object oOther);  // 173: Moves a non-player creature into the faction of another non-player creature
int          GetIsListening(object oO);  // 174: Listening flag of an object
void         SetListening(object oO, int nFlag);  // 175: Sets the listening flag of an object
void         SetListenPattern(object oO, string sPattern, int nNumber);  // 176: Gives an object a listen pattern with a number, replacing one of that number
int          TestListenPattern(string sPattern, string sText);  // 177: Nonzero when a text matches a listen pattern
string       GetMatchedString(int nIndex);  // 178: Matched string by index from the last speech the caller heard
int          GetMatchedStringCount();  // 179: Number of matched strings from the last speech the caller heard
effect       EffectVisualEffect(int nA, int nB = 0);  // 180: Effect that plays or attaches a visual effect, optionally as a miss
object       GetFactionWeakestMember(object oCreature, int nSeen = 1);  // 181: Member of the creature's faction with the lowest total level, optionally in sight
object       GetFactionStrongestMember(object oCreature, int nSeen = 1);  // 182: Member of the creature's faction with the highest total level, optionally in sight
object       GetFactionMostDamagedMember(object oCreature, int nSeen = 1);  // 183: Living faction member that has lost the most hit points, optionally in sight
object       GetFactionLeastDamagedMember(object oCreature, int nSeen = 1);  // 184: Living faction member that has lost the fewest hit points, optionally in sight
int          GetFactionGold(object oCreature);  // 185: Gold of the creature's faction (always 0); -1 without a faction
int          GetFactionAverageReputation(object oCreature, object oOther);  // 186: Average reputation of an object towards the members of the creature's faction
int          GetFactionAverageGoodEvilAlignment(object oCreature);  // 187: Average good-evil alignment of the members of the creature's faction
int          GetFactionAverageLawChaosAlignment(object oCreature);  // 188: Average law-chaos alignment of the members of the creature's faction
int          GetFactionAverageLevel(object oCreature);  // 189: Average total level of the members of the creature's faction
int          GetFactionAverageXP(object oCreature);  // 190: Average experience of the members of the creature's faction
int          GetFactionMostFrequentClass(object oCreature);  // 191: Class that occurs most often among the members of the creature's faction
object       GetFactionWorstAC(object oCreature, int nSeen = 1);  // 192: Member of the creature's faction with the lowest armour class, optionally in sight
object       GetFactionBestAC(object oCreature, int nSeen = 1);  // 193: Member of the creature's faction with the highest armour class, optionally in sight
void         ActionSit(object oTarget);  // 194: Creature caller able to sit queues sitting on the target object
int          GetListenPatternNumber();  // 195: Pattern number of the last speech the caller heard
void         ActionJumpToObject(object oTarget, int nFlag = 1);  // 196: Queues a jump of the calling creature to an object
object       GetWaypointByTag(string sTag);  // 197: First waypoint with a tag; invalid when none
object       GetTransitionTarget(object oO);  // 198: Object that a door's or trigger's transition leads to; invalid when none
effect       EffectLinkEffects(effect eLeft, effect eRight);  // 199: Links two effects into one that applies and is removed together
object       GetObjectByTag(string sTag, int nN);  // 200: The n-th object of any kind with a tag; invalid when none
void         AdjustAlignment(object oC, int nAlignmentKind, int nShift, int nWholeParty = 1);  // 201: Shifts a creature's alignment, optionally with smaller shifts for its party's players
void         ActionWait(float fSeconds);  // 202: Queues waiting for a number of seconds
void         SetAreaTransitionPicture(int nKind, string sPicture);  // 203: Sets the loading picture the caller's player sees at its next area transition
void         ActionStartConversation(object oO, string sS = "", int nA = 0, int nB = 1);  // 204: Queues starting a conversation with an object, optionally with a given dialog
void         ActionPauseConversation();  // 205: Queues pausing the caller's current conversation
void         ActionResumeConversation();  // 206: Queues resuming the caller's paused conversation
effect       EffectBeam(int nVisual, object oTarget, int nC, int nD);  // 207: Beam visual effect drawn from a source object to the target
int          GetReputation(object oA, object oB);  // 208: Reputation (0-100) of the second object towards the first; -1 when missing
void         AdjustReputation(object oA, object oB, int nAmount);  // 209: Changes a creature's reputation towards another object's faction by an amount
object       GetPlaceableOccupant(object oP);  // 210: The creature occupying a placeable
object       GetLastAttackerOfPlayerCreature(object oC);  // 211: The creature that last started to attack the given player-controlled creature
effect       EffectSpellResistanceIncrease(int nN);  // 212: Effect that raises spell resistance to a value
location     GetLocation(object oTarget);  // 213: Location (area, position, facing) of a world object
void         ActionJumpToLocation(location lTarget, int nFlag = 1);  // 214: Queues a jump of the calling creature to a location
location     MakeLocation(object oArea, vector vPosition, float fFacing);  // 215: Builds a location from an area, a position and a facing in degrees
void         ApplyEffectAtLocation(int nDurationType, effect eE, location lWhere, float fSeconds);  // 216: Applies an effect at a location with a duration type and duration
int          GetIsPC(object oO);  // 217: 1 when the object is a connected player's character
float        ConvertFeetToMeters(float fFeet);  // 218: Feet converted to metres
float        ConvertYardsToMeters(float fYards);  // 219: Yards converted to metres
void         ApplyEffectToObject(int nDurationType, effect eE, object oTarget, float fSeconds);  // 220: Applies an effect to an object with a duration type and duration
void         SpeakString(string sText, int nVolume);  // 221: Speaks a text at once at a volume, without queueing an action
location     GetSpellTargetLocation();  // 222: Target location of the caller's last spell
vector       GetPositionFromLocation(location lL);  // 223: Position of a location
object       GetAreaFromLocation(location lL);  // 224: Area of a location
float        GetFacingFromLocation(location lL);  // 225: Facing of a location in degrees
object       GetNearestCreatureToLocation(int nCriterion1, int nValue1, location lReference, int nN, int nCriterion2, int nValue2, int nCriterion3, int nValue3);  // 226: N-th nearest creature to a location that meets up to three criteria
object       GetNearestObject(int nKindMask, object oReference, int nN);  // 227: N-th nearest object of the given object types to an object
object       GetNearestObjectToLocation(int nKindMask, location lReference, int nN);  // 228: N-th nearest object of the given object types to a location
object       GetNearestObjectByTag(string sTag, object oReference = OBJECT_SELF, int nN = 1);  // 229: N-th nearest object with a tag to an object, in the same area
float        ConvertIntToFloat(int nN);  // 230: An integer as a float
int          ConvertFloatToInt(float fF);  // 231: A float truncated toward zero
int          ConvertStringToInt(string sS);  // 232: Leading decimal integer of a string; 0 when there is none
float        ConvertStringToFloat(string sS);  // 233: Leading floating-point number of a string; 0.0 when there is none
void         ActionCastSpellAtLocation(int nSpell, location lTarget, int nMetamagic, int nCheat, int nProjectilePath, int nInstant = 0);  // 234: Queues casting a ready spell (or a cheat cast) at a location
int          GetIsEnemy(object oO, object oSource = OBJECT_SELF);  // 235: 1 when an object's reputation towards the source is hostile (below 11)
int          GetIsFriend(object oO, object oSource = OBJECT_SELF);  // 236: 1 when an object's reputation towards the source is friendly (above 89)
int          GetIsNeutral(object oO, object oSource = OBJECT_SELF);  // 237: 1 when an object's reputation towards the source is neutral (11 to 89)
object       GetPCSpeaker();  // 238: The partner of the conversation the caller is holding
string       GetStringByStrRef(int nStringReference, int nGender = 0);  // 239: Talk-table text of a string reference for a gender
void         ActionSpeakStringByStrRef(int nStringReference, int nVolume);  // 240: Queues speaking a talk-table text at a volume
void         DestroyObject(object oO, float fSeconds = 0.0);  // 241: Destroys an object after an optional delay in seconds
object       GetModule();  // 242: The module object
object       CreateObject(int nKind, string sTemplate, location lWhere, int nAppear = 0, string sNewTag = "");  // 243: Creates a creature, item, waypoint, placeable or store from a blueprint at a location
event        EventSpellCastAt(object oCaster, int nSpell, int nHarmful = 1);  // 244: Makes a spell-cast-at script event with caster, spell and harmful flag
object       GetLastSpellCaster();  // 245: Caster of the last spell cast at the caller
int          GetLastSpellId();  // 246: Spell id of the last spell cast at the caller; -1 when none
int          GetUserDefinedEventNumber();  // 247: Number of the last user-defined event received by the caller
int          GetSpellId();  // 248: Spell id of the caller's last spell; -1 when none
string       GetRandomName(int nNameType);  // 249: A random name of a name type (race and first or last name part)
effect       EffectPoison(int nN);  // 250: Poison effect of a row of the poison table
effect       EffectDisease(int nN);  // 251: Supernatural disease effect of a row of the disease table
effect       EffectDeafness();  // 252: Deafness effect: the creature cannot hear
string       GetDisplayName(object oO, int nSkipGivenName = 0);  // 253: Display name of an object: a name given by script, else first and last name
object       GetLastSpeaker();  // 254: Speaker named by the last dialog event the calling creature received
int          BeginConversation(string sDialog = "", object oPartner = OBJECT_INVALID);  // 255: Starts a conversation at once with a partner and dialog; 1 when it started
object       GetLastPerceived();  // 256: The object named by the caller's last perception event
int          GetLastPerceptionHeard();  // 257: 1 when the caller's last perception event was a hearing
int          GetLastPerceptionInaudible();  // 258: 1 when the caller's last perception event was a loss of hearing
int          GetLastPerceptionSeen();  // 259: 1 when the caller's last perception event was a sighting
object       GetLastClosedBy();  // 260: The object that last closed the calling placeable, door or store
int          GetLastPerceptionVanished();  // 261: 1 when the caller's last perception event was a loss of sight
object       GetFirstInPersistentObject(object oP, int nMask, int nZone);  // 262: First object of the allowed kinds inside an area of effect, trigger or encounter
object       GetNextInPersistentObject(object oP, int nMask, int nZone);  // 263: Next object of the allowed kinds inside an area of effect, trigger or encounter
object       GetAreaOfEffectCreator(object oA);  // 264: The creator of an area of effect
void         DeleteLocalInt(object oO, string sName);  // 265: Deletes the object's integer local variable of that name
void         DeleteLocalFloat(object oO, string sName);  // 266: Deletes the object's float local variable of that name
void         DeleteLocalString(object oO, string sName);  // 267: Deletes the object's string local variable of that name
void         DeleteLocalObject(object oO, string sName);  // 268: Deletes the object's object local variable of that name
void         DeleteLocalLocation(object oO, string sName);  // 269: Deletes the object's location local variable of that name
effect       EffectHaste();  // 270: Haste effect: faster movement and a dodge bonus to armour class
effect       EffectSlow();  // 271: Slow effect: slower movement and penalties to armour class, attack and saves
string       ConvertObjectIdToHexString(object oO);  // 272: The object's id as lower-case hexadecimal text without prefix
effect       EffectImmunity(int nN);  // 273: Effect that grants immunity of one immunity type
int          GetIsImmune(object oC, int nImmunityType, object oVersus = OBJECT_INVALID);  // 274: 1 when a creature is immune to an immunity type, optionally against an opponent
effect       EffectDamageImmunityIncrease(int nDamageFlag, int nPercent);  // 275: Effect that raises immunity to a damage type by a percentage (0-100)
int          GetEncounterActive(object oE = OBJECT_INVALID);  // 276: Whether the encounter is active
void         SetEncounterActive(int nActive, object oE = OBJECT_SELF);  // 277: Sets whether the encounter is active; may spawn at once when a trigger is inside
int          GetEncounterRespawns(object oE = OBJECT_SELF);  // 278: The encounter's respawn count
void         SetEncounterRespawns(int nRespawns, object oE = OBJECT_SELF);  // 279: Sets the encounter's respawn count
int          GetEncounterCurrentSpawns(object oE = OBJECT_SELF);  // 280: The encounter's current spawn count
void         SetEncounterCurrentSpawns(int nCurrentSpawns, object oE = OBJECT_SELF);  // 281: Sets the encounter's current spawn count
object       GetModuleItemAcquired();  // 282: The item acquired in the last acquire-item event
object       GetModuleItemAcquiredBy();  // 283: The object that acquired the item in the last acquire-item event
void         SetCustomToken(int nNumber, string sText);  // 284: Sets a numbered custom talk-table token to a text and tells all players
int          GetHasFeat(int nFeat, object oC);  // 285: 1 when a creature has a feat (or a later feat of its chain) with uses left
int          GetHasSkill(int nSkill, object oC);  // 286: 1 when a creature can use a skill
void         ActionUseFeat(int nFeat, object oTarget);  // 287: Creature caller queues the use of a feat on the target
void         ActionUseSkill(int nSkill, object oTarget, int nSubSkill = 0, object oItem = OBJECT_INVALID);  // 288: Creature caller queues the use of a skill (with sub-skill and item) on the target
int          GetObjectSeen(object oTarget, object oPerceiver);  // 289: 1 when the perceiver creature sees the target
int          GetObjectHeard(object oTarget, object oPerceiver);  // 290: 1 when the perceiver creature hears the target
object       GetLastPlayerDied();  // 291: The player creature of the last death event
object       GetModuleItemLost();  // 292: The item lost in the last lose-item event
object       GetModuleItemLostBy();  // 293: The object that lost the item in the last lose-item event
void         ActionDoCommand(action aA);  // 294: Caller queues a saved piece of script to run as an action
event        EventConversation();  // 295: A new conversation script event (type 7) with no parameters
void         SetEncounterDifficulty(int nDifficultyIndex, object oE = OBJECT_SELF);  // 296: Sets the encounter's difficulty from a row of the encounter difficulty table
int          GetEncounterDifficulty(object oE = OBJECT_SELF);  // 297: The encounter's difficulty value
float        GetDistanceBetweenLocations(location lA, location lB);  // 298: Distance between two locations in the same area; -1.0 when their areas differ
int          GetReflexAdjustedDamage(int nDamage, object oC, int nDifficulty, int nSaveType, object oVersus);  // 299: Damage left after a reflex saving throw, taking evasion feats into account
void         PlayAnimation(int nAnimation, float fSpeed, float fDuration);  // 300: Clears the caller's actions and plays an animation at once
talent       TalentSpell(int nId);  // 301: New spell talent with the given spell id
talent       TalentFeat(int nId);  // 302: New feat talent with the given feat id
talent       TalentSkill(int nId);  // 303: New skill talent with the given skill id
int          GetHasSpellEffect(int nSpell, object oO);  // 304: 1 when the object carries an effect that came from the given spell
int          GetEffectSpellId(effect eE);  // 305: Spell id that produced an effect, -1 when none
int          GetCreatureHasTalent(talent tT, object oC = OBJECT_INVALID);  // 306: 1 when the creature has the talent
talent       GetCreatureTalentRandom(int nCategory, object oC = OBJECT_INVALID);  // 307: A random talent of the creature in the given category
talent       GetCreatureTalentBest(int nCategory, int nMaximum, object oC = OBJECT_INVALID);  // 308: The creature's best talent in the category up to the given maximum
void         ActionUseTalentOnObject(talent tT, object oTarget = OBJECT_INVALID);  // 309: Caller queues the use of a talent on the target object
void         ActionUseTalentAtLocation(talent tT, location lL);  // 310: Caller queues the use of a talent at a location
int          GetGoldPieceValue(object oItem);  // 311: The item's value in gold pieces
int          GetIsPlayableRace(object oC);  // 312: 1 when a creature's race is one of the player races (0-6)
void         JumpToLocation(location lTarget, int nFlag = 1);  // 313: Puts a jump of the calling creature to a location at the front of its queue
effect       EffectTemporaryHitPoints(int nN);  // 314: Effect that grants n temporary hit points; invalid unless n is above 0
int          GetSkillRank(int nSkill, object oC, int nBase = 0);  // 315: A creature's rank in a skill, current or base; -1 when not a creature
object       GetAttackTarget(object oC);  // 316: The creature's current attack target
int          GetLastSpecialAttackType(object oC);  // 317: The special attack the creature last received while in combat
int          GetLastAttackType(object oC);  // 318: The kind of attack the creature last received while in combat
object       GetMaster(object oC);  // 319: The master of an associate creature
int          GetIsInCombat(object oC);  // 320: 1 when the creature is in combat
int          GetLastAssociateCommand(object oC);  // 321: The last associate command the creature received
void         GiveGoldToCreature(object oC, int nAmount);  // 322: Gives the creature an amount of gold
void         SetIsDestroyable(int nDestroyable, int nRaiseable = 1, int nSelectableWhenDead = 0);  // 323: Sets the caller's destroyable, raiseable and selectable-when-dead flags
void         SetLocked(object oO, int nLocked);  // 324: Locks or unlocks a door or placeable and runs its lock or unlock event
int          GetLocked(object oO);  // 325: 1 when the door or placeable is locked
object       GetEnteringOrClickingObject();  // 326: Same as the entering object; for doors and triggers also the creature that clicked them
void         SetAssociateListenPatterns(object oC);  // 327: Makes the creature listen for associate commands
object       GetLastAttackWeapon(object oC);  // 328: The weapon the creature's last attacker used on it
void         ActionUsePlaceable(object oPlaceable);  // 329: Creature caller queues using a placeable
object       GetLastUsedBy();  // 330: The object that last used the calling placeable (or opened the calling door)
int          GetAbilityModifier(int nAbility, object oC);  // 331: A creature's modifier for an ability
int          GetIdentified(object oItem);  // 332: 1 when the item is identified
void         SetIdentified(object oItem, int nIdentified);  // 333: Marks the item identified or unidentified
void         SummonAnimalCompanion(object oC);  // 334: The creature summons its animal companion
void         SummonFamiliar(object oC);  // 335: The creature summons its familiar
object       GetBlockingObject();  // 336: The object that last blocked the calling creature's path
int          GetIsDoorActionPossible(object oDoor, int nAction);  // 337: 1 when the creature caller can do the door action (open, unlock, bash, knock ...)
void         ActionDoDoorAction(object oDoor, int nAction);  // 338: Creature caller queues the door action (open, unlock, bash, knock ...)
object       GetFirstItemInInventory(object oO);  // 339: First item of an inventory walk of a creature, placeable, container or store
object       GetNextItemInInventory(object oO);  // 340: Next item of the inventory walk, descending into containers
int          GetClassByPosition(int nPosition, object oC);  // 341: The class at class position 1-3 of a creature; 255 when none
int          GetLevelByPosition(int nPosition, object oC);  // 342: A creature's level in the class at class position 1-3
int          GetLevelByClass(int nClassId, object oC);  // 343: A creature's level in a given class
int          GetDamageDealtByType(int nDamageType);  // 344: Damage of one damage type the caller took from the last hit
int          GetTotalDamageDealt();  // 345: Total damage the caller took from the last hit
object       GetLastDamager(object oO = OBJECT_SELF);  // 346: The object that last damaged an object (default the caller)
object       GetLastDisarmedBy();  // 347: The object that last disarmed the calling placeable's, trigger's or door's trap
object       GetLastSpellCasterAtCaller();  // 348: The caster of the last spell cast at the calling creature or placeable
object       GetLastLockedBy();  // 349: The object that last locked the calling door or placeable
object       GetLastUnlockedBy();  // 350: The object that last unlocked the calling door or placeable
effect       EffectSkillIncrease(int nSkill, int nAmount);  // 351: Effect that raises one skill (255 for all skills) by an amount
int          GetLastSpell();  // 352: The spell of the last spell-cast-at event of the caller
object       GetLastSpellCastAtEventObject();  // 353: The object of the caller's last spell-cast-at event
object       GetHenchman(object oC = OBJECT_SELF, int nN = 1);  // 354: The creature's n-th henchman
effect       RestrictEffectToAlignment(effect eE, int nLawChaos, int nGoodEvil);  // 355: Returns the effect limited to targets of a law-chaos and good-evil alignment
effect       RestrictEffectToRacialType(effect eE, int nRacialType);  // 356: Returns the effect limited to targets of a racial type
effect       CopyEffect(effect eE);  // 357: Returns its effect argument unchanged
int          GetGender(object oC);  // 358: A creature's gender; -1 when not a creature
int          GetIsTalentValid(talent tT);  // 359: 1 when the talent has a type
void         ActionMoveAwayFromLocation(location lL, int nRun = 0, float fDistance = 40.0);  // 360: Caller queues moving to a point the given distance away from a location
object       GetAttemptedAttackTarget();  // 361: The target of the caller's last attack order
int          GetTypeFromTalent(talent tT);  // 362: The talent's type: spell, feat or skill
int          GetIdFromTalent(talent tT);  // 363: The talent's spell, feat or skill id
object       GetAssociate(int nType, object oC = OBJECT_INVALID, int nN = 1);  // 364: The creature's n-th associate of the given associate type
void         AddHenchman(object oMaster, object oHenchman);  // 365: Makes a non-player creature the master's henchman
void         RemoveHenchman(object oMaster, object oHenchman);  // 366: Releases a henchman from its master
void         AddJournalQuestEntry(string sTag, int nState, object oC, int nWholeParty, int nAllPlayers = FALSE, int nAllowLower = 0);  // 367: Sets a quest's journal state for a creature, its party or all players
void         RemoveJournalQuestEntry(string sTag, object oC, int nWholeParty, int nAllPlayers);  // 368: Removes a quest's journal entry from a creature, its party or all players
void         ReservedCommand();  // 369: Reserved: no command owns this number; a call answers nothing
string       GetPlayerNetworkAddress(object oPlayer);  // 370: The player's network address; empty when the object is not a player
string       GetPlayerConnectionName(object oPlayer);  // 371: The player name of the player's network connection; empty when none
void         SetPlayersLikeEachOther(object oA, object oB);  // 372: Makes two player characters like each other and tells both players
void         SetPlayersDislikeEachOther(object oA, object oB);  // 373: Makes two player characters dislike each other and tells both players
void         SendMessageToPlayer(object oC, string sText);  // 374: Sends a text as a feedback message to the player of the creature
object       GetAttemptedSpellTarget();  // 375: The target of the caller's last spell-casting order
object       GetLastOpenedBy();  // 376: The object that last opened the calling store, placeable or door
int          GetSpellUsesReady(int nSpell, object oC);  // 377: How many uses of the spell the creature has ready
void         OpenStore(object oStore, object oPlayer, int nMarkup = 0, int nMarkdown = 0);  // 378: Opens the store for the player, with optional markup and markdown
effect       EffectSupernaturalLoseControl();  // 379: Supernatural condition: loss of control with -2 on saves; ignores mind immunity
object       GetFirstFactionMember(object oO, int nPlayerCharactersOnly);  // 380: First creature of the object's faction (party), optionally player characters only
object       GetNextFactionMember(object oO, int nPlayerCharactersOnly);  // 381: Next creature of the object's faction (party); OBJECT_INVALID at the end
void         ActionForceMoveToLocation(location lTarget, int nRun = 0, float fTimeOut = 30.0);  // 382: Queues a move to a location that gives up after a time-out
void         ActionForceMoveToObject(object oTarget, int nRun = 0, float fRange = 1.0, float fTimeOut = 30.0);  // 383: Queues a move to within a range of an object that gives up after a time-out
int          GetJournalQuestExperience(string sTag);  // 384: Experience value of the module journal quest with the tag; 0 when none
void         JumpToObject(object oTarget, int nFlag = 1);  // 385: Puts a jump of the calling creature to an object at the front of its queue
void         SetMapNoteEnabled(object oWaypoint, int nEnabled);  // 386: Switches a waypoint's map note on or off and tells every player
effect       EffectHitPointDrift(float fF);  // 387: Effect that makes a dying player gain or lose one hit point per tick at a rate
void         ShowPopUpPanel(object oPlayer, int nPanel);  // 388: Shows the player a pop-up panel: 0 death panel, 1 the other panel
void         ClearPersonalReputation(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 389: Clears the creature's personal reputation towards the target
void         SetPersonalReputationFriend(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 390: Makes the creature regard the target as a friend for a while (+100)
void         SetPersonalReputationEnemy(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 391: Makes the creature regard the target as an enemy for a while (-100)
void         SetPersonalReputationNeutral(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 392: Makes the creature regard the target as neutral for a while (-100 and +50)
void         GiveXPToCreature(object oC, int nAmount);  // 393: Gives experience points to the creature
void         SetXP(object oC, int nExperience);  // 394: Sets the creature's experience points
int          GetXP(object oC);  // 395: The creature's experience points
string       ConvertIntToHexString(int nN);  // 396: The integer as text "0x" followed by eight hexadecimal digits
int          GetBaseItemType(object oItem);  // 397: The item's base item number
int          GetItemHasItemProperty(object oItem, int nPropertyType);  // 398: 1 when the item has a property of the given type
void         ActionEquipMostDamagingMelee(object oVersus, int nOffHand);  // 399: Creature caller equips its most damaging melee weapon, else a ranged one
void         ActionEquipMostDamagingRanged(object oVersus);  // 400: Creature caller equips its most damaging ranged weapon, else a melee one
int          GetItemACValue(object oItem);  // 401: The armour class the item gives
void         ActionRest(int nFlag = 0);  // 402: Creature caller rests
void         SetAreaExploredForPlayer(object oArea, object oPlayer, int nExplored = 1);  // 403: Marks the whole area as explored or unexplored on a player's map
void         ActionEquipMostEffectiveArmor();  // 404: Creature caller equips the armour that gives the best armour class
int          GetIsDay();  // 405: 1 when it is day
int          GetIsNight();  // 406: 1 when it is night
int          GetIsDawn();  // 407: 1 when it is dawn
int          GetIsDusk();  // 408: 1 when it is dusk
int          GetIsEncounterCreature(object oC);  // 409: 1 when the creature was spawned by an encounter
object       GetLastPlayerDying();  // 410: The player creature of the last dying event
location     GetStartingLocation();  // 411: The module's start location
void         ChangeToStandardFaction(object oCreature, int nStandardFaction);  // 412: Moves a non-player creature into one of the four standard factions
void         PlaySoundObject(object oS);  // 413: Starts playing a sound object
void         StopSoundObject(object oS);  // 414: Stops a sound object
void         SetSoundObjectVolume(object oS, int nVolume);  // 415: Sets a sound object's volume (0 to 127)
void         SetSoundObjectPosition(object oS, vector vPosition);  // 416: Moves a sound object to a position
void         SpeakConversationLine(string sConversation = "", object oTarget = OBJECT_INVALID);  // 417: Caller speaks a line of a conversation (its own when none is named) to a target
int          GetGold(object oO);  // 418: The gold a creature holds, or the gold pieces in a placeable's inventory
object       GetLastRespawnButtonPresser();  // 419: The player who last pressed the respawn button
int          GetIsGameMaster(object oO);  // 420: 1 when the object is a creature flagged as a game master
void         SendQuickChatPhrase(int nPhrase, object oC);  // 421: Creature speaks a quick chat phrase to the players near it
int          GetCouldAttackHurt(object oVersus, int nOffHand);  // 422: 1 when the caller's attack with the main or off hand could hurt the target
int          GetLastSpellHarmful();  // 423: Whether the last spell cast at the caller was harmful
event        EventActivateItem(object oItem, location lL, object oTarget);  // 424: A new activate-item script event with item, caller, target location and object
void         PlayAreaMusic(object oArea);  // 425: Switches the area's background music on
void         StopAreaMusic(object oArea);  // 426: Switches the area's background music off
void         SetAreaMusicDelay(object oArea, int nValue);  // 427: Sets the delay of the area's background music
void         SetAreaMusicDay(object oArea, int nValue);  // 428: Sets the area's daytime music track
void         SetAreaMusicNight(object oArea, int nValue);  // 429: Sets the area's night-time music track
void         PlayAreaBattleMusic(object oArea);  // 430: Switches the area's battle music on
void         StopAreaBattleMusic(object oArea);  // 431: Switches the area's battle music off
void         SetAreaBattleMusic(object oArea, int nValue);  // 432: Sets the area's battle music track
void         PlayAreaAmbientSound(object oArea);  // 433: Switches the area's ambient sound on
void         StopAreaAmbientSound(object oArea);  // 434: Switches the area's ambient sound off
void         SetAreaAmbientSoundDay(object oArea, int nValue);  // 435: Sets the area's daytime ambient sound
void         SetAreaAmbientSoundNight(object oArea, int nValue);  // 436: Sets the area's night-time ambient sound
object       GetLastKiller();  // 437: The object that killed the caller
object       GetInventoryDisturbItem();  // 438: The item of the calling creature's last inventory change
object       GetItemActivated();  // 439: The item of the last item activation
object       GetItemActivator();  // 440: The object that activated the item in the last item activation
location     GetItemActivatedTargetLocation();  // 441: The target location of the last item activation
object       GetItemActivatedTarget();  // 442: The target object of the last item activation
int          GetIsOpen(object oO);  // 443: Open state of a door or placeable
void         TakeGoldFromCreature(int nAmount, object oC, int nDestroy = FALSE);  // 444: Takes gold from the creature, destroying it or giving it to the caller
int          GetIsInAnyArea(object oO);  // 445: 1 when the object stands in an area
effect       EffectAbilityDecrease(int nAbility, int nAmount);  // 446: Effect that lowers one ability score (0-5) by an amount
effect       EffectAttackDecrease(int nB, int nA);  // 447: Effect that lowers attack rolls by an amount for an attack kind
effect       EffectDamageDecrease(int nA, int nDamageFlag);  // 448: Effect that lowers damage dealt by a bonus of a damage type
effect       EffectDamageImmunityDecrease(int nDamageFlag, int nPercent);  // 449: Effect that lowers immunity to a damage type by a percentage (-100 to 100)
effect       EffectArmorClassDecrease(int nB, int nA, int nC = 4103);  // 450: Effect that lowers armour class of one kind by an amount, against damage types
effect       EffectMovementSpeedDecrease(int nN);  // 451: Effect that lowers movement speed by a percentage
effect       EffectSavingThrowDecrease(int nA, int nB, int nC = 0);  // 452: Effect that lowers one saving throw (or all) by an amount, against a save type
effect       EffectSkillDecrease(int nSkill, int nAmount);  // 453: Effect that lowers one skill (255 for all skills) by an amount
effect       EffectSpellResistanceDecrease(int nN);  // 454: Effect that lowers spell resistance by a value
int          GetPlotFlag(object oO);  // 455: The object's plot flag
void         SetPlotFlag(object oO, int nPlot);  // 456: Sets the object's plot flag
effect       EffectInvisibility(int nN);  // 457: Invisibility effect of kind 1, 2 or 4
effect       EffectConcealment(int nPercent, int nMode = 0);  // 458: Concealment effect: attacks against the target miss by a percentage (1-100)
effect       EffectDarkness();  // 459: Darkness effect: the target is invisible and blind unless it sees in darkness
effect       EffectDispelMagicAll(int nN = 0);  // 460: Effect that tries to dispel every magical effect on the target at a level
effect       EffectDarkSight();  // 461: Dark sight effect: sets the dark vision flag and suspends darkness blindness
effect       EffectNegativeLevel(int nN, int nM = 0);  // 462: Effect that drains n levels (at most 100) with their penalties
effect       EffectPolymorph(int nA, int nC = 0);  // 463: Effect that polymorphs a creature into a form of the polymorph table
effect       EffectSanctuary(int nN, int nM = 1);  // 464: Sanctuary effect: observers failing a save of the given DC lose sight of it
effect       EffectClearSight();  // 465: Clear sight effect: sets the clear vision flag and suspends darkness blindness
effect       EffectKeenSight();  // 466: Keen sight effect: sets the creature's keen vision flag
effect       EffectTimeStop();  // 467: Time stop effect: the world pauses except for the target
effect       EffectBlindness();  // 468: Blindness effect: the creature cannot see
int          GetIsReactionFriendly(object oTarget, object oSource);  // 469: 1 when the source regards the target as friendly
int          GetIsReactionNeutral(object oTarget, object oSource);  // 470: 1 when the source regards the target as neutral
int          GetIsReactionHostile(object oTarget, object oSource);  // 471: 1 when the source regards the target as hostile
effect       EffectSpellAbsorption(int nA, int nB, int nC);  // 472: Effect that absorbs spells up to a level, for a number of levels and a school
effect       EffectDispelMagicBest(int nN = 0);  // 473: Effect that tries to dispel one magical effect on the target at a level
void         SendPlayerToServer(object oPlayer, string sAddress, string sPassword = "", string sWaypoint = "", int nSeamless = 0);  // 474: Sends the player to another server address, with password and waypoint
int          GetNumStackedItems(object oItem);  // 475: The item's stack size; -1 when not an item
void         SurrenderToEnemies();  // 476: Caller creature stops fighting and makes peace with every creature within 45 units
effect       EffectMissChance(int nPercent, int nMode = 0);  // 477: Miss chance effect: the creature's attacks miss by a percentage (1-100)
int          GetNetMarkerEffectAmount(object oC);  // 478: Sum of the amounts of a creature's two kinds of non-player marker effects, net
int          GetCreatureSize(object oC);  // 479: A creature's size
effect       EffectVanishAndReappear(location lWhere, int nN = 1);  // 480: Effect that makes an object vanish and reappear at a location when it ends
effect       EffectVanish(int nN = 1);  // 481: Effect that plays a leave animation and then removes the object from the game
effect       EffectAppear(int nN = 1);  // 482: Effect that plays an arrive animation on a creature
void         ActionUnlockObject(object oTarget);  // 483: Caller queues unlocking the target door or placeable
void         ActionLockObject(object oTarget);  // 484: Caller queues locking the target door or placeable
effect       EffectExtraAttacks(int nN);  // 485: Effect that grants extra attacks per round (at most 5 in total)
object       GetLastTrapSeenByMaster(object oC);  // 486: The trap the creature's master last reported to its associates
effect       EffectDamageShield(int nAmount, int nB, int nDamageFlag);  // 487: Damage shield: whoever damages the target takes damage of a type back
object       GetNearestTrapToObject(object oO, int nDetectedOnly);  // 488: Nearest trap within 100 units of an object, optionally only traps it has detected
string       GetDeity(object oC);  // 489: A creature's deity
string       GetSubRace(object oC);  // 490: A creature's subrace
int          GetFortitudeSavingThrow(object oO);  // 491: Fortitude saving throw of a creature, door or placeable
int          GetWillSavingThrow(object oO);  // 492: Will saving throw of a creature, door or placeable
int          GetReflexSavingThrow(object oO);  // 493: Reflex saving throw of a creature, door or placeable
float        GetChallengeRating(object oC);  // 494: A creature's challenge rating
int          GetAge(object oC);  // 495: A creature's age
int          GetMovementRate(object oC);  // 496: A creature's movement rate
int          GetFamiliarType(object oC);  // 497: A creature's familiar type; 255 when not a creature
int          GetCompanionType(object oC);  // 498: A creature's animal companion type; 255 when not a creature
string       GetFamiliarName(object oC);  // 499: A creature's familiar name
string       GetCompanionName(object oC);  // 500: A creature's animal companion name
void         ActionCastFakeSpellAtObject(int nSpell, object oTarget, int nProjectilePath);  // 501: Queues a cast for show of a spell at an object, with no spell needed
void         ActionCastFakeSpellAtLocation(int nSpell, location lTarget, int nProjectilePath);  // 502: Queues a cast for show of a spell at a location, with no spell needed
void         RemoveSummonedAssociate(object oMaster, object oAssociate = OBJECT_INVALID);  // 503: Releases the master's summoned creature when it is the given one
void         SetPlayerCameraMode(object oPlayer, int nMode);  // 504: Switches the camera mode of the player's client
int          GetCreatureEventFlag(object oC);  // 505: 1 when bit value 16 of the creature's event flag byte is set
object       GetLastPlayerRested();  // 506: The player creature of the last rest event
void         SetWeather(object oTarget, int nWeather);  // 507: Sets the weather of an outdoor area, or of all outdoor areas of the module
int          GetLastRestEventType();  // 508: The type of the last rest event
void         StartNewModule(string sModule);  // 509: Requests that the server starts the named module at its next frame
effect       EffectSummonSeries(int nN, string sA, string sB, string sC, string sD);  // 510: Effect that summons a series from up to four creature templates
int          GetWeaponRanged(object oItem);  // 511: 1 when the item's base item is a ranged weapon
void         RequestAutoSave();  // 512: Requests an auto-save in a single-player game with a creature in an area
int          GetGameDifficulty();  // 513: The game difficulty from the server's game settings
void         SetTileMainLightColor(location lL, int nColour1, int nColour2);  // 514: Sets the two main light colours of the tile at a location
void         SetTileSourceLightColor(location lL, int nColour1, int nColour2);  // 515: Sets the two source light colours of the tile at a location
void         UpdateAreaLighting(object oArea);  // 516: Sends the area's changed tile and placeable lights to its players
int          GetTileMainLight1Color(location lL);  // 517: First main light colour of the tile at a location
int          GetTileMainLight2Color(location lL);  // 518: Second main light colour of the tile at a location
int          GetTileSourceLight1Color(location lL);  // 519: First source light colour of the tile at a location
int          GetTileSourceLight2Color(location lL);  // 520: Second source light colour of the tile at a location
void         SetPartyBarButtonHighlight(object oPlayer, int nButton, int nHighlight);  // 521: Switches the highlight of a party bar button on the player's client
int          GetCurrentAction(object oO);  // 522: The script action number the object is doing now; 65535 when none
void         SetStandardFactionReputation(int nStandardFaction, int nReputation, object oC = OBJECT_INVALID);  // 523: Sets a standard faction's standing with the creature (0 to 100)
int          GetStandardFactionReputation(int nStandardFaction, object oC = OBJECT_INVALID);  // 524: A standard faction's standing with the creature
void         ShowFloatingStrRefOnCreature(int nStringReference, object oC, int nBroadcast = 1);  // 525: Floats a talk-table text over a creature, to its party's players or its own
void         ShowFloatingTextOnCreature(string sText, object oC, int nBroadcast = 1);  // 526: Floats a text over a creature, to its party's players or only its own player
int          GetTrapDisarmable(object oO);  // 527: 1 when the trap can be disarmed
int          GetTrapDetectable(object oO);  // 528: 1 when the trap can be detected
int          GetTrapDetectedBy(object oO, object oC);  // 529: Whether the creature has detected the object's trap
int          GetTrapFlagged(object oO);  // 530: The trap's flagged state
int          GetTrapBaseType(object oO);  // 531: The trap's type
int          GetTrapOneShot(object oO);  // 532: 1 when the trap fires only once
object       GetTrapCreator(object oO);  // 533: The creature that set the trap
string       GetTrapKeyTag(object oO);  // 534: Tag of the key of the trap
int          GetTrapDisarmDC(object oO);  // 535: Difficulty of disarming the trap
int          GetTrapDetectDC(object oO);  // 536: Difficulty of detecting the trap
int          GetLockKeyRequired(object oO);  // 537: 1 when a key is needed to unlock the door or placeable
string       GetLockKeyTag(object oO);  // 538: Tag of the key of the door, placeable or trigger
int          GetLockLockable(object oO);  // 539: 1 when the door or placeable can be locked again
int          GetLockUnlockDC(object oO);  // 540: Difficulty of unlocking the door or placeable
int          GetLockLockDC(object oO);  // 541: Difficulty of locking the door or placeable
object       GetLastPlayerLevelledUp();  // 542: The player creature of the last level-up event
int          GetHasFeatEffect(int nFeat, object oO);  // 543: 1 when the object carries an effect that came from the feat's spell
void         SetPlaceableIllumination(object oPlaceable, int nOn);  // 544: Switches a placeable's light on or off
int          GetPlaceableIllumination(object oPlaceable);  // 545: 1 when a placeable's light is on
int          GetIsPlaceableObjectActionPossible(object oPlaceable, int nAction);  // 546: 1 when the creature caller can do the placeable action (open, unlock, bash ...)
void         ActionDoPlaceableObjectAction(object oPlaceable, int nAction);  // 547: Creature caller queues the placeable action (open, unlock, bash, knock ...)
object       GetFirstPlayerCharacter();  // 548: The creature of the first player in the player list that has one
object       GetNextPlayerCharacter();  // 549: The next player's creature; OBJECT_INVALID at the end
int          SetTrapDetectedBy(object oO, object oC, int nDetected = 1);  // 550: Marks the trap as detected or undetected by the creature
int          GetIsTrapped(object oO);  // 551: 1 when the object is trapped
effect       EffectNetAmountDecrease(int nN);  // 552: Effect on a non-player creature that subtracts n from its net effect amount
effect       EffectNetAmountIncrease(int nN);  // 553: Effect on a non-player creature that adds n to its net effect amount
void         ShowDeathPanel(object oPlayer, int nButton1, int nButton2, int nStringReference, string sText);  // 554: Shows the player the death panel with chosen buttons, text and string reference
void         SetTrapDisarmed(object oO);  // 555: Disarms the object's trap as the caller
object       GetLastHostileActor(object oO);  // 556: The last creature that acted hostile to an object, while alive and not dying
void         ExportAllCharacters();  // 557: Requests that every player's character be exported
int          GetAreaMusicDay(object oArea);  // 558: The area's daytime music track
int          GetAreaMusicNight(object oArea);  // 559: The area's night-time music track
void         WriteTimestampedLogEntry(string sText);  // 560: Writes a time-stamped line to the debug log and flushes it
string       GetModuleName();  // 561: The module's name; empty without a module
object       GetFactionLeader(object oC);  // 562: The leader of the creature's faction
void         SendMessageToAllGameMasters(string sText);  // 563: Sends a chat message with no speaker to all game masters
void         EndGame(string sText);  // 564: Requests the end of the game, showing the text to every player
void         DisconnectPlayer(object oPlayer);  // 565: Drops the player's connection unless the player is protected
void         ActionCounterspell(object oTarget);  // 566: Creature caller clears its actions and moves in to counter the target's spells
void         SetAreaAmbientSoundDayVolume(object oArea, int nValue);  // 567: Sets the area's daytime ambient sound volume (0 to 100)
void         SetAreaAmbientSoundNightVolume(object oArea, int nValue);  // 568: Sets the area's night-time ambient sound volume (0 to 100)
int          GetAreaBattleMusic(object oArea);  // 569: The area's battle music track
int          GetHasInventory(object oO);  // 570: 1 when the object has an inventory
float        GetStrRefSoundDuration(int nStringReference);  // 571: Sound length of a talk-table entry; 0.0 for negative or unknown references
void         AddPlayerToParty(object oMember, object oLeader);  // 572: Adds a player-controlled creature to the leader's party
void         RemovePlayerFromParty(object oC);  // 573: Takes a player-controlled creature out of its party
int          GetStealthMode(object oC);  // 574: A creature's stealth mode
int          GetDetectMode(object oC);  // 575: A creature's detect mode
int          GetSpecialMode(object oC);  // 576: A creature's special mode
int          GetAppearanceType(object oO);  // 577: Appearance number of a creature, placeable or door; -1 otherwise
void         BreakIntoScriptDebugger();  // 578: Stops the script in the script debugger when the module allows debugging
int          GetModuleItemAcquiredStackSize();  // 579: The stack size of the item acquired in the last acquire-item event
void         DecrementRemainingFeatUses(object oC, int nFeat);  // 580: Uses up one use of a creature's feat
void         DecrementRemainingSpellUses(object oC, int nSpell);  // 581: Spends one use of the spell from the creature
string       GetTagOrAreaResRef(object oO);  // 582: An object's tag, or an area's resource name; empty otherwise
effect       EffectFixedCondition();  // 583: Condition no immunity stops: the creature cannot act and leaves no body on death
object       CopyItem(object oItem, object oTarget = OBJECT_INVALID, int nCopyVariables = 0);  // 584: Copies an item into the target's inventory, or next to the item
effect       EffectForcedParalyze();  // 585: Condition that cannot be resisted: the creature cannot move or act
int          GetDroppableFlag(object oItem);  // 586: 1 when the item can be dropped
int          GetUseableFlag(object oPlaceable = OBJECT_SELF);  // 587: 1 when the placeable can be used
int          GetStolenFlag(object oItem);  // 588: 1 when the item is stolen
void         SetCampaignFloat(string sDatabase, string sVariable, float fValue, object oPlayer);  // 589: Stores a float in a campaign database, for a player or campaign-wide
void         SetCampaignInt(string sDatabase, string sVariable, int nValue, object oPlayer);  // 590: Stores an integer in a campaign database, for a player or campaign-wide
void         SetCampaignVector(string sDatabase, string sVariable, vector vValue, object oPlayer);  // 591: Stores a vector in a campaign database, for a player or campaign-wide
void         SetCampaignLocation(string sDatabase, string sVariable, location lValue, object oPlayer);  // 592: Stores a location in a campaign database, for a player or campaign-wide
void         SetCampaignString(string sDatabase, string sVariable, string sValue, object oPlayer);  // 593: Stores a string in a campaign database, for a player or campaign-wide
void         DestroyCampaignDatabase(string sDatabase);  // 594: Deletes a whole campaign database
float        GetCampaignFloat(string sDatabase, string sVariable, object oPlayer);  // 595: Reads a float from a campaign database; 0.0 when missing
int          GetCampaignInt(string sDatabase, string sVariable, object oPlayer);  // 596: Reads an integer from a campaign database; 0 when missing
vector       GetCampaignVector(string sDatabase, string sVariable, object oPlayer);  // 597: Reads a vector from a campaign database; (0, 0, 0) when missing
location     GetCampaignLocation(string sDatabase, string sVariable, object oPlayer);  // 598: Reads a location from a campaign database; a location in no area when missing
string       GetCampaignString(string sDatabase, string sVariable, object oPlayer);  // 599: Reads a string from a campaign database; empty when missing
object       CopyObject(object oSource, location lTarget, object oOwner, string sNewTag = "");  // 600: Copies a creature or item to a location or into an owner's possessions, with a new tag
void         DeleteCampaignVariable(string sDatabase, string sVariable, object oPlayer);  // 601: Deletes a variable from a campaign database
int          StoreCampaignObject(string sDatabase, string sVariable, object oStored, object oPlayer);  // 602: Stores a creature or item in a campaign database; 1 on success
object       RetrieveCampaignObject(string sDatabase, string sVariable, location lTarget, object oOwner, object oPlayer);  // 603: Creates a stored creature or item at a location or in an owner's possessions
effect       EffectForcedDominate();  // 604: Condition that cannot be resisted: the target becomes a dominated associate
int          GetItemStackSize(object oItem);  // 605: The item's stack size; 0 when not an item
void         SetItemStackSize(object oItem, int nSize);  // 606: Sets the item's stack size, limited to 1 and the base item's maximum
int          GetItemCharges(object oItem);  // 607: The item's charges
void         SetItemCharges(object oItem, int nCharges);  // 608: Sets the item's charges (at most 50); 0 or less destroys it
void         AddItemProperty(int nDurationType, itemproperty ipP, object oItem, float fSeconds);  // 609: Adds a property to an item, temporary for some seconds (1) or permanent (2)
void         RemoveItemProperty(object oItem, itemproperty ipP);  // 610: Removes from the item every property with the same id as the given one
int          GetIsItemPropertyValid(itemproperty ipP);  // 611: 1 when the value is a valid item property, else 0
itemproperty GetFirstItemProperty(object oItem);  // 612: Starts a walk of the properties on an item and returns the first
itemproperty GetNextItemProperty(object oItem);  // 613: Returns the next property in the walk of an item's properties
int          GetItemPropertyType(itemproperty ipP);  // 614: Property type of an item property; -1 when not a valid property
int          GetItemPropertyDurationType(itemproperty ipP);  // 615: Duration type (temporary or permanent) of an item property; -1 when not valid
itemproperty ItemPropertyAbilityBonus(int nSubType, int nCostValue);  // 616: Property raising one ability score by a bonus while equipped
itemproperty ItemPropertyACBonus(int nCostValue);  // 617: Property raising armour class by a bonus while equipped
itemproperty ItemPropertyACBonusVsAlignGroup(int nSubType, int nCostValue);  // 618: Armour class bonus against one alignment group (subtype 1-5)
itemproperty ItemPropertyACBonusVsDamageType(int nSubType, int nCostValue);  // 619: Armour class bonus against bludgeoning, piercing or slashing attacks
itemproperty ItemPropertyACBonusVsRacialType(int nSubType, int nCostValue);  // 620: Armour class bonus against one racial type
itemproperty ItemPropertyACBonusVsSpecificAlign(int nSubType, int nCostValue);  // 621: Armour class bonus against one specific alignment (0-8)
itemproperty ItemPropertyEnhancementBonus(int nCostValue);  // 622: Weapon enhancement: bonus to attack and damage rolls
itemproperty ItemPropertyEnhancementVsAlignGroup(int nSubType, int nCostValue);  // 623: Enhancement bonus to attack and damage against one alignment group (1-5)
itemproperty ItemPropertyEnhancementVsRacialType(int nSubType, int nCostValue);  // 624: Enhancement bonus to attack and damage against one racial type
itemproperty ItemPropertyEnhancementVsSpecificAlign(int nSubType, int nCostValue);  // 625: Enhancement bonus to attack and damage against one specific alignment
itemproperty ItemPropertyEnhancementPenalty(int nCostValue);  // 626: Weapon penalty to attack and damage rolls
itemproperty ItemPropertyWeightReduction(int nCostValue);  // 627: Property reducing the item's own weight by a factor
itemproperty ItemPropertyBonusFeat(int nSubType);  // 628: Property granting a feat (row of the item-property feat table) while equipped
itemproperty ItemPropertyBonusSpellSlot(int nSubType, int nCostValue);  // 629: Property giving one extra spell slot of a class at a spell level
itemproperty ItemPropertyCastSpell(int nSubType, int nCostValue);  // 630: Usable property that casts a spell, with its uses or charges kind
itemproperty ItemPropertyDamageBonus(int nSubType, int nCostValue);  // 631: Extra damage of one damage type on weapon hits
itemproperty ItemPropertyDamageBonusVsAlignGroup(int nSubType, int nParameter, int nCostValue);  // 632: Extra damage of a type against one alignment group (1-5)
itemproperty ItemPropertyDamageBonusVsRacialType(int nSubType, int nParameter, int nCostValue);  // 633: Extra damage of a type against one racial type
itemproperty ItemPropertyDamageBonusVsSpecificAlign(int nSubType, int nParameter, int nCostValue);  // 634: Extra damage of a type against one specific alignment
itemproperty ItemPropertyDamageImmunity(int nSubType, int nCostValue);  // 635: Percentage immunity to one damage type while equipped
itemproperty ItemPropertyDamagePenalty(int nCostValue);  // 636: Weapon penalty to damage rolls
itemproperty ItemPropertyDamageReduction(int nSubType, int nCostValue);  // 637: Damage reduction of an amount, bypassed by weapons of the given power
itemproperty ItemPropertyDamageResistance(int nSubType, int nCostValue);  // 638: Resistance to one damage type: lowers each hit of it by an amount
itemproperty ItemPropertyDamageVulnerability(int nSubType, int nCostValue);  // 639: Lowers the wearer's immunity to one damage type by a percentage
itemproperty ItemPropertyRacialVision();  // 640: Gives the wearer the vision visual that races with the racial sight feat have
itemproperty ItemPropertyAbilityPenalty(int nSubType, int nCostValue);  // 641: Property lowering one ability score while equipped
itemproperty ItemPropertyACPenalty(int nSubType, int nCostValue);  // 642: Property lowering armour class of one modifier type while equipped
itemproperty ItemPropertySkillPenalty(int nSubType, int nCostValue);  // 643: Property lowering one skill while equipped
itemproperty ItemPropertyContainerWeightReduction(int nCostValue);  // 644: Container property reducing the weight of its contents by a factor
itemproperty ItemPropertyExtraMeleeDamageType(int nSubType);  // 645: Melee weapon also deals bludgeoning, piercing or slashing damage
itemproperty ItemPropertyExtraRangedDamageType(int nSubType);  // 646: Ranged weapon also deals bludgeoning, piercing or slashing damage
itemproperty ItemPropertyHaste();  // 647: Property that hastes the wearer while equipped
itemproperty ItemPropertyHolyWeapon();  // 648: Holy weapon: strong bonuses for paladins or skilled device users, weak ones otherwise
itemproperty ItemPropertyImmunityByKind(int nSubType);  // 649: Immunity to one kind of effect (mind, poison, disease, critical hits, death ...)
itemproperty ItemPropertyImprovedEvasion();  // 650: Grants the feat that gives no damage on a saved reflex save and half on a failed one
itemproperty ItemPropertySpellResistance(int nCostValue);  // 651: Property giving spell resistance while equipped
itemproperty ItemPropertySavingThrowBonusVsKind(int nSubType, int nCostValue);  // 652: Saving throw bonus against one kind of effect (fear, poison, ...)
itemproperty ItemPropertySavingThrowBonus(int nSubType, int nCostValue);  // 653: Bonus to one saving throw: fortitude, will or reflex
itemproperty ItemPropertyDoubledThreatRange();  // 654: Weapon property doubling the critical threat range
itemproperty ItemPropertyLight(int nValue1, int nValue2);  // 655: Item gives light of a brightness and a colour
itemproperty ItemPropertyRangedStrengthLimit(int nCostValue);  // 656: Ranged weapon adds the wielder's strength bonus up to a limit
itemproperty ItemPropertyNoWeaponDamage();  // 657: Weapon property: the weapon deals no damage
itemproperty ItemPropertyOnHitEffect(int nValue1, int nValue2 = 0, int nValue3 = 0);  // 658: Weapon effect on hit (hold, slay, drain, spell ...) with a save DC and a parameter
itemproperty ItemPropertySavingThrowPenaltyVsKind(int nSubType, int nCostValue);  // 659: Saving throw penalty against one kind of effect
itemproperty ItemPropertySavingThrowPenalty(int nSubType, int nCostValue);  // 660: Penalty to one saving throw: fortitude, will or reflex
itemproperty ItemPropertyRegeneration(int nCostValue);  // 661: Wearer regenerates hit points over time (at most 20)
itemproperty ItemPropertySkillBonus(int nSubType, int nCostValue);  // 662: Property raising one skill by a bonus while equipped
itemproperty ItemPropertyImmunityToSpell(int nCostValue);  // 663: Immunity to one spell while equipped
itemproperty ItemPropertyImmunityToSpellSchool(int nSubType);  // 664: Immunity to the spells of one school while equipped
itemproperty ItemPropertyOpenLockTool(int nCostValue);  // 665: Usable lock-opening tool adding its bonus to Open Lock checks
itemproperty ItemPropertyAttackBonus(int nCostValue);  // 666: Weapon bonus to attack rolls
itemproperty ItemPropertyAttackBonusVsAlignGroup(int nSubType, int nCostValue);  // 667: Attack bonus against one alignment group (1-5)
itemproperty ItemPropertyAttackBonusVsRacialType(int nSubType, int nCostValue);  // 668: Attack bonus against one racial type
itemproperty ItemPropertyAttackBonusVsSpecificAlign(int nSubType, int nCostValue);  // 669: Attack bonus against one specific alignment
itemproperty ItemPropertyAttackPenalty(int nCostValue);  // 670: Weapon penalty to attack rolls
itemproperty ItemPropertyUnlimitedAmmunition(int nValue1);  // 671: Launcher property supplying endless ammunition of a given kind
itemproperty ItemPropertyUseLimitationAlignGroup(int nSubType);  // 672: Only creatures of one alignment group (1-5) may use the item
itemproperty ItemPropertyUseLimitationClass(int nSubType);  // 673: Only creatures with a class may use the item
itemproperty ItemPropertyUseLimitationRacialType(int nSubType);  // 674: Only creatures of one racial type may use the item
itemproperty ItemPropertyUseLimitationSpecificAlign(int nSubType);  // 675: Only creatures of one specific alignment (0-8) may use the item
itemproperty ItemPropertyAlwaysInvalid();  // 676: Builds no property type; always returns an invalid item property
itemproperty ItemPropertyOnHitHealWielder(int nCostValue);  // 677: Weapon heals its wielder by an amount when it hits a creature
itemproperty ItemPropertyTrapKit(int nSubType, int nCostValue);  // 678: Usable trap kit: trap kind and strength set the trap it lays
itemproperty ItemPropertyClearSight();  // 679: Gives clear sight while equipped, suspending darkness blindness
itemproperty ItemPropertyCreatureOnHitEffect(int nValue1);  // 680: Creature weapon on-hit effect (ability drain, disease, level drain, poison ...)
itemproperty ItemPropertyNonPlayerMarker(int nCostValue);  // 681: Gives the non-player marker effect with the cost value as its amount
itemproperty ItemPropertyExtraCriticalDamage(int nCostValue);  // 682: Weapon deals extra damage on critical hits
itemproperty ItemPropertyFreeMovement();  // 683: Immunity to being held, slowed, entangled or having movement speed lowered
itemproperty ItemPropertyCreatureWeaponDamage(int nCostValue);  // 684: Creature weapon damage dice (row of the monster damage cost table)
itemproperty ItemPropertyImmunityToSpellLevel(int nCostValue);  // 685: Immunity to spells up to a spell level while equipped
itemproperty ItemPropertyForcedWalking();  // 686: Wearer is forced to walk (state flag) while equipped
itemproperty ItemPropertyHealersKit(int nCostValue);  // 687: Usable healer's kit adding its bonus to healing
itemproperty ItemPropertyWeightIncrease(int nValue1);  // 688: Property adding a fixed weight to the item
int          GetIsSkillSuccessful(object oC, int nSkill, int nDifficulty);  // 689: Rolls a d20 skill check against a difficulty with feedback; 1 on success
effect       EffectSpellFailure(int nA, int nB);  // 690: Effect that makes spells of a school (or all) fail by a percentage
void         SpeakStringByStrRef(int nStringReference, int nVolume);  // 691: Speaks a talk-table text at once at a volume
void         SetCutsceneMode(object oC, int nOn, int nThird = 0);  // 692: Puts the player of a creature into or out of cutscene mode
object       GetLastPlayerAbortedCutscene();  // 693: The player who last aborted a cutscene
float        GetTalkTableSoundLength(int nStringReference);  // 694: Sound length of a talk-table entry, references passed unchanged; 0.0 on failure
void         FadeFromBlack(object oPlayer, float fSpeed = 0.0);  // 695: Fades the player's screen in from black at the given speed
void         FadeToBlack(object oPlayer, float fSpeed = 0.0);  // 696: Fades the player's screen out to black at the given speed
void         StopFade(object oPlayer);  // 697: Stops a fade on the player's screen
void         ShowBlackScreen(object oPlayer);  // 698: Turns the player's screen black
int          GetBaseAttackBonus(object oC);  // 699: The creature's base attack bonus; 0 without a creature
void         SetImmortal(object oC, int nImmortal);  // 700: Sets whether the creature is immortal
void         ToggleInventoryPanel(object oTarget, object oViewer);  // 701: Opens or closes a creature's inventory panel for the viewer's player
void         StorePlayerCamera();  // 702: Tells the caller's player to store the current camera settings
void         RestorePlayerCamera();  // 703: Tells the caller's player to restore the stored camera settings
int          LevelUpCreature(object oC, int nClass = 255, int nSecond = 0, int nPackage = 255);  // 704: Levels the creature up automatically in a class and package; new level or 0
void         SetDroppableFlag(object oItem, int nDroppable);  // 705: Sets whether the item can be dropped
int          GetWeight(object oO);  // 706: Weight of an item (with stack or contents) or a creature's carried weight
object       GetModuleItemAcquiredFrom();  // 707: The object the item was taken from in the last acquire-item event
int          GetImmortal(object oC);  // 708: 1 when the creature is immortal
void         DoWhirlwindAttack(int nIgnored, int nImproved);  // 709: Caller attacks every adjacent hostile creature, improved reaching farther
string       GetTableCellText(string sTable, string sColumn, int nRow);  // 710: Text of a cell of a named rules table by row and column; empty when none
effect       EffectSanctuaryNoSave();  // 711: Sanctuary without a saving throw: every observer loses sight of the target
int          GetAILevel(object oC);  // 712: The creature's AI level
void         SetAILevel(object oC, int nLevel);  // 713: Sets and locks the creature's AI level; -1 unlocks and chooses it automatically
int          GetIsPossessedFamiliar(object oC);  // 714: 1 when the creature is a possessed familiar
void         UnpossessFamiliar(object oC);  // 715: Ends the possession of a familiar by its master
int          GetIsAreaInteriorOrUnderground(object oArea);  // 716: 1 when the area is flagged interior or underground
void         SendMessageToPlayerByStrRef(object oC, int nStringReference);  // 717: Sends a talk-table text as a feedback message to the creature's player
void         DecrementFeatUsesLeft(object oC, int nFeat);  // 718: Lowers by one the uses left of the last feat of the chain that the creature has
void         ExportSingleCharacter(object oPlayer);  // 719: Requests that one player's character be exported
void         SpeakStringByStrRefToNearbyPlayers(int nStringReference, int nQueued = 1);  // 720: Speaks a talk-table text to nearby players, queued or at once
void         SetSubRace(object oC, string sSubrace);  // 721: Sets a creature's subrace
void         SetDeity(object oC, string sDeity);  // 722: Sets a creature's deity
int          GetIsPossessedByGameMaster(object oO);  // 723: 1 when the object is a creature possessed by a game master (associate type 7 or 8)
int          GetWeather(object oArea);  // 724: The area's current weather
int          GetIsAreaNatural(object oArea);  // 725: 1 when the area is natural
int          GetIsAreaAboveGround(object oArea);  // 726: 1 when the area is above ground
object       GetLastEquippedItem();  // 727: The item of the module's last equip event
object       GetLastItemEquipper();  // 728: The creature of the module's last equip event
object       GetLastUnequippedItem();  // 729: The item of the module's last unequip event
object       GetLastItemUnequipper();  // 730: The creature of the module's last unequip event
object       CopyItemAndModify(object oItem, int nKind, int nIndex, int nValue, int nCopyVariables = 0);  // 731: Copies an item with one appearance value changed
int          GetItemAppearance(object oItem, int nKind, int nIndex);  // 732: One appearance value of the item (model part, armour part or colour)
itemproperty ItemPropertyOnHitCastSpell(int nValue1, int nValue2);  // 733: Item casts a spell on hit at the given caster level
int          GetItemPropertySubType(itemproperty ipP);  // 734: Subtype of an item property; -1 when not a valid property
int          GetActionMode(object oCreature, int nMode);  // 735: 1 when a creature's action mode (detect, stealth, combat mode) is on
void         SetActionMode(object oCreature, int nMode, int nOn);  // 736: Switches a creature's action mode on or off
int          GetArcaneSpellFailure(object oC);  // 737: The creature's arcane spell failure in percent, 0 to 100
void         ActionExamineObject(object oTarget);  // 738: Queues for the calling creature an action to examine the target
itemproperty ItemPropertyWeaponVisualEffect(int nSubType);  // 739: Weapon shows an elemental or alignment visual effect
void         SetLootable(object oC, int nLootable);  // 740: Sets whether a creature's corpse can be looted
int          GetLootable(object oC);  // 741: 1 when the creature's corpse can be looted
float        GetMovementRateFactor(object oC);  // 742: The creature's movement-rate factor; 1.0 without a creature
void         SetMovementRateFactor(object oC, float fFactor);  // 743: Sets the creature's movement-rate factor, limited to 0.1 to 2.0
int          GetItemCursedFlag(object oItem);  // 744: 1 when the item is cursed
void         SetItemCursedFlag(object oItem, int nCursed);  // 745: Sets whether the item is cursed
void         SetMaxHenchmen(int nMaximum);  // 746: Sets the module's maximum number of henchmen, 1 to 100
int          GetMaxHenchmen();  // 747: The module's maximum number of henchmen
int          GetAssociateType(object oC);  // 748: The creature's associate type when it has a master; 0 otherwise
int          GetCreatureSpellResistance(object oC);  // 749: The spell resistance the creature's feats give
void         StartPlayerAreaDayTransition(object oC, float fValue);  // 750: Tells the object's player's client to turn its area to day, with a value
void         StartPlayerAreaNightTransition(object oC, float fValue);  // 751: Tells the object's player's client to turn its area to night, with a value
int          TestLineOfSightBetweenObjects(object oFrom, object oTo);  // 752: 1 when the line of sight between two objects in one area is free
int          TestLineOfSightBetweenPoints(vector vFrom, vector vTo);  // 753: 1 when the line of sight between two points of the caller's area is free
int          GetLastSpellCastClass();  // 754: Class with which the calling creature last cast a spell; 255 otherwise
void         SetBaseAttacksPerRound(int nAttacks, object oC);  // 755: Overrides the creature's number of base attacks per round, 1 to 6
void         ResetBaseAttacksPerRound(object oC);  // 756: Computes the creature's base attacks from its base attack bonus again
effect       EffectIgnoreCreatureCollision();  // 757: Effect that lets the creature pass through other creatures and they through it
itemproperty ItemPropertyArcaneSpellFailure(int nCostValue);  // 758: Changes the wearer's arcane spell failure chance
int          GetStoreGold(object oStore);  // 759: The store's gold; -2 when the object is no store
void         SetStoreGold(object oStore, int nValue);  // 760: Sets the store's gold; negative values store -1
int          GetStoreMaxBuyPrice(object oStore);  // 761: The highest price the store pays for an item; -2 when no store
void         SetStoreMaxBuyPrice(object oStore, int nValue);  // 762: Sets the highest price the store pays for an item; negative stores -1
int          GetStoreIdentifyCost(object oStore);  // 763: The store's price for identifying an item; -2 when no store
void         SetStoreIdentifyCost(object oStore, int nValue);  // 764: Sets the store's price for identifying an item; negative stores -1
void         SetCreatureAppearanceType(object oC, int nAppearance);  // 765: Changes the creature's appearance row, movement rate and personal space
int          GetCreatureStartingPackage(object oC);  // 766: The creature's starting package; 255 without a creature
effect       EffectImmobilize();  // 767: Effect that stops the creature from moving
int          GetCreatureInAreaOfEffectCount(object oC, object oAreaOfEffectObject);  // 768: How often the creature's list of areas of effect it stands in holds the given one
int          GetItemPropertyCostTable(itemproperty ipP);  // 769: Cost table index of an item property; -1 when not valid
int          GetItemPropertyCostValue(itemproperty ipP);  // 770: Cost value (row of its cost table) of an item property; -1 when not valid
int          GetItemPropertyParamTable(itemproperty ipP);  // 771: Parameter table index of an item property; -1 when not valid
int          GetItemPropertyParamValue(itemproperty ipP);  // 772: Parameter value of an item property; -1 when not valid
int          GetIsCreatureDisarmable(object oC);  // 773: 1 when the creature can be disarmed of the droppable, uncursed weapon it holds
void         SetStolenFlag(object oItem, int nStolen);  // 774: Sets the item's stolen flag
void         RestoreCreatureFully(object oC);  // 775: Fully restores a living creature: hit points, spells, feats, item uses, effects
void         SetCameraHeight(object oC, float fHeight);  // 776: Sets the camera height of the creature's player; 0.0 restores the default
void         SetAreaSkyBox(int nSkyBox, object oArea = OBJECT_INVALID);  // 777: Sets the area's sky box and tells the players in it
int          GetPhenotype(object oC);  // 778: The creature's phenotype; 255 without a creature
void         SetPhenotype(int nPhenotype, object oC = OBJECT_SELF);  // 779: Sets the creature's phenotype
void         SetAreaFogColor(int nKind, int nColour, object oArea = OBJECT_INVALID);  // 780: Sets the area's sun, moon or both fog colours (0xRRGGBB)
int          GetIsInCutsceneMode(object oC = OBJECT_SELF);  // 781: 1 when the creature's player is in cutscene mode
int          GetAreaSkyBox(object oArea = OBJECT_INVALID);  // 782: The area's sky box
int          GetAreaFogColor(int nKind, object oArea = OBJECT_INVALID);  // 783: The area's sun or moon fog colour (0xRRGGBB)
void         SetAreaFogAmount(int nKind, int nAmount, object oArea = OBJECT_INVALID);  // 784: Sets the area's sun, moon or both fog amounts
int          GetAreaFogAmount(int nKind, object oArea = OBJECT_INVALID);  // 785: The area's sun or moon fog amount
int          GetItemPickpocketable(object oItem);  // 786: 1 when the item can be pickpocketed and is not cursed
void         SetItemPickpocketable(object oItem, int nPickpocketable);  // 787: Sets whether the item can be pickpocketed
int          GetFootstepType(object oC);  // 788: The creature's footstep type, from the appearance table when unset
void         SetFootstepType(int nFootstepType, object oC);  // 789: Sets the creature's footstep type; 65535 takes the appearance table's
int          GetCreatureWingType(object oC);  // 790: The creature's wings model
void         SetCreatureWingType(int nWings, object oC);  // 791: Sets the wings model of a creature whose appearance allows wings
int          GetCreatureBodyPart(int nPart, object oC);  // 792: The model of a body part (or the head) of a part-based creature
void         SetCreatureBodyPart(int nPart, int nModel, object oC);  // 793: Sets the model of a body part (or the head) of a part-based creature
int          GetCreatureTailType(object oC);  // 794: The creature's tail model
void         SetCreatureTailType(int nTail, object oC);  // 795: Sets the tail model of a creature whose appearance allows a tail
int          GetHardness(object oO);  // 796: Hardness of a door or placeable; -1 otherwise
void         SetHardness(int nHardness, object oO);  // 797: Sets the hardness of a door or placeable, 0 to 250
void         SetLockKeyRequired(object oO, int nRequired = 1);  // 798: Sets whether a door or placeable needs a key to open
void         SetLockKeyTag(object oO, string sTag);  // 799: Sets the tag of the key for a door's, placeable's or trigger's lock
void         SetLockLockable(object oO, int nLockable = 1);  // 800: Sets whether a door or placeable can be locked
void         SetLockUnlockDC(object oO, int nDc);  // 801: Sets the difficulty of unlocking a door or placeable, 0 to 250
void         SetLockLockDC(object oO, int nDc);  // 802: Sets the difficulty of locking a door or placeable, 0 to 250
void         SetTrapDisarmable(object oO, int nValue = 1);  // 803: Sets whether the trap can be disarmed
void         SetTrapDetectable(object oO, int nValue = 1);  // 804: Sets whether the trap can be detected
void         SetTrapOneShot(object oO, int nValue = 1);  // 805: Sets whether the trap fires only once
void         SetTrapKeyTag(object oO, string sTag);  // 806: Sets the tag of the key for the trap
void         SetTrapDisarmDC(object oO, int nDc = 1);  // 807: Sets the difficulty of disarming the trap, 0 to 250
void         SetTrapDetectDC(object oO, int nDc = 1);  // 808: Sets the difficulty of detecting the trap, 0 to 250
object       CreateTrapAtLocation(int nTrapType, location lL, float fSize = 2.0, string sTag = "", int nFaction = 0, string sDisarmScript = "", string sTrapScript = "");  // 809: Creates a square trap trigger of a trap type at a location; returns it
void         CreateTrapOnObject(int nTrapType, object oO, int nFaction = 0, string sDisarmScript = "", string sTrapScript = "");  // 810: Puts a trap of a trap type on an untrapped door or placeable
void         SetWillSavingThrow(object oO, int nSave);  // 811: Sets the will saving throw of a door or placeable, 0 to 250
void         SetReflexSavingThrow(object oO, int nSave);  // 812: Sets the reflex saving throw of a door or placeable, 0 to 250
void         SetFortitudeSavingThrow(object oO, int nSave);  // 813: Sets the fortitude saving throw of a door or placeable, 0 to 250
string       GetAreaTilesetResRef(object oArea);  // 814: The area's tileset resource name; empty when the object is no area
int          GetTrapRecoverable(object oO);  // 815: 1 when the trap can be recovered
void         SetTrapRecoverable(object oO, int nValue = 1);  // 816: Sets whether the trap can be recovered
int          GetModuleXPScale();  // 817: The module's experience scale; -1 without a module
void         SetModuleXPScale(int nScale);  // 818: Sets the module's experience scale, 0 to 200
string       GetKeyRequiredFeedback(object oO);  // 819: Text a door or placeable shows when its key is required
void         SetKeyRequiredFeedback(object oO, string sText);  // 820: Sets the text a door or placeable shows when its key is required
int          GetTrapActive(object oO);  // 821: 1 when the trap is active
void         SetTrapActive(object oO, int nValue = 1);  // 822: Sets whether the trap is active
void         LockCameraPitch(object oC, int nOn);  // 823: Locks or frees the camera pitch of the creature's player
void         LockCameraDistance(object oC, int nOn);  // 824: Locks or frees the camera distance of the creature's player
void         LockCameraFacing(object oC, int nOn);  // 825: Locks or frees the camera facing of the creature's player
object       GetPlaceableLastClickedBy();  // 826: The object that last clicked the calling placeable
int          GetItemInfiniteFlag(object oItem);  // 827: 1 when the item stays in stock in its store when bought
void         SetItemInfiniteFlag(object oItem, int nInfinite = 1);  // 828: Sets whether the item stays in stock in its store when bought
int          GetAreaSize(int nDimension, object oArea = OBJECT_INVALID);  // 829: The area's height (0) or width (1) in tiles
void         SetDisplayName(object oO, string sName);  // 830: Gives a placeable, door, item or non-player creature a new name
int          GetPortraitId(object oO);  // 831: The object's portrait id; 65535 when it is no server object
void         SetPortraitId(object oO, int nId);  // 832: Sets the object's portrait id
string       GetPortraitResRef(object oO);  // 833: The object's portrait resource name
void         SetPortraitResRef(object oO, string sName);  // 834: Sets the object's portrait resource name (and portrait id 65535)
void         SetPlaceableUseable(object oPlaceable, int nUseable);  // 835: Sets whether a non-static placeable can be used and tells every player
string       GetDescription(object oO, int nOwn = 0, int nIdentified = 1);  // 836: The object's description, its override or its own
void         SetDescription(object oO, string sText, int nIdentified = 1);  // 837: Sets the description override of an object (identified or not for items)
object       GetLastChatSpeaker();  // 838: The speaker of the last chat line seen by the module's chat script
string       GetLastChatMessage();  // 839: The text of the last chat line seen by the module's chat script
int          GetLastChatMode();  // 840: The chat mode of the last chat line seen by the module's chat script
void         SetLastChatMessage(string sText);  // 841: Replaces the text of the last chat line
void         SetLastChatMode(int nMode);  // 842: Replaces the chat mode of the last chat line
int          GetCreatureColor(object oC, int nChannel);  // 843: The creature's colour in a channel: skin, hair, tattoo 1 or tattoo 2
void         SetCreatureColor(object oC, int nChannel, int nColour);  // 844: Sets the creature's colour (0 to 175) in a channel
itemproperty ItemPropertyTypeEightyFive(int nCostValue);  // 845: Property of type 85 with a cost value; its effect is left to the definition tables
itemproperty ItemPropertyTypeEightySix(int nCostValue);  // 846: Property of type 86 with a cost value; its effect is left to the definition tables
itemproperty ItemPropertyTypeEightySeven(int nCostValue);  // 847: Property of type 87 with a cost value; its effect is left to the definition tables
