// qdscript: the identifier specification of the game's scripts. Module scripts are compiled against
// it, and their byte code calls every engine command by the number it has here: the commands are
// numbered in the order they are declared, from 0 to 847, so a declaration is never moved, removed
// or put in between; the comment at the end of each line is its number.
//
// Arguments are popped in the order declared; a call may leave out trailing arguments that have a
// default. Names of the form <Topic><number> are provisional: the command keeps its number and its
// declaration when it gets its final name with its implementation.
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
int RACIAL_TYPE_DWARF  = 0;
int RACIAL_TYPE_ELF    = 1;
int RACIAL_TYPE_HUMAN  = 2;
int RACIAL_TYPE_GOBLIN = 3;

// Rows of classes.2da.
int CLASS_TYPE_BARBARIAN = 0;
int CLASS_TYPE_BARD      = 1;
int CLASS_TYPE_CLERIC    = 2;
int CLASS_TYPE_DRUID     = 3;
int CLASS_TYPE_FIGHTER   = 4;
int CLASS_TYPE_MONK      = 5;
int CLASS_TYPE_PALADIN   = 6;
int CLASS_TYPE_RANGER    = 7;
int CLASS_TYPE_ROGUE     = 8;
int CLASS_TYPE_SORCERER  = 9;
int CLASS_TYPE_WIZARD    = 10;
int CLASS_TYPE_CHAMPION  = 11;

// Rows of skills.2da.
int SKILL_ANIMAL_EMPATHY = 0;
int SKILL_CONCENTRATION  = 1;
int SKILL_DISABLE_TRAP   = 2;
int SKILL_DISCIPLINE     = 3;
int SKILL_HEAL           = 4;
int SKILL_HIDE           = 5;
int SKILL_TAUNT          = 6;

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

// The difficulty of a skill check that AutoDC (qd_i0_tool) scales to the checking creature.
int DC_EASY   = 0;
int DC_MEDIUM = 1;
int DC_HARD   = 2;

// Speaking at the ordinary volume (the speech commands take 1 as a whisper, 2 as a shout).
int TALKVOLUME_TALK = 0;

// A standard faction by its place after the players' own row of the faction table.
int STANDARD_FACTION_HOSTILE = 0;

int          Random(int nN);  // 0
void         PrintString(string sText, int nFlag = 0);  // 1
void         PrintFloat(float fValue, int nWidth = 18, int nDecimals = 9, int nFlag = 0);  // 2
string       Value3(float fF, int nWidth, int nDecimals);  // 3
void         PrintInteger(int nValue, int nFlag = 0);  // 4
void         PrintObject(object oValue, int nFlag = 0);  // 5
void         AssignCommand(object oTarget, action aCode);  // 6
void         DelayCommand(float fSeconds, action aCode);  // 7
void         ExecuteScript(string sScript, object oTarget);  // 8
void         ClearAllActions(int nClearCombat = 0);  // 9
void         SetFacing(float fDegrees);  // 10
void         SetCalendar(int nYear, int nMonth, int nDay);  // 11
void         SetTime(int nHour, int nMinute, int nSecond, int nMillisecond);  // 12
int          GetCalendarYear();  // 13
int          GetCalendarMonth();  // 14
int          GetCalendarDay();  // 15
int          GetTimeHour();  // 16
int          GetTimeMinute();  // 17
int          GetTimeSecond();  // 18
int          GetTimeMillisecond();  // 19
void         ActionRandomWalk();  // 20
void         ActionMoveToLocation(location lTarget, int nRun = 0);  // 21
void         ActionMoveToObject(object oTarget, int nRun = 0, float fRange = 1.0);  // 22
void         ActionMoveAwayFromObject(object oTarget, int nRun = 0, float fRange = 40.0);  // 23
object       ObjectQuery24(object oTarget);  // 24
object       ObjectQuery25();  // 25
object       ObjectQuery26();  // 26
vector       ObjectQuery27(object oTarget);  // 27
float        ObjectQuery28(object oTarget);  // 28
object       GetItemHolder(object oItem);  // 29
object       Inventory30(object oOwner, string sTag);  // 30
object       Inventory31(string sBlueprint, object oOwner, int nStackSize = 1, string sNewTag = "");  // 31
void         ActionEquipItem(object oItem, int nSlot);  // 32
void         ActionUnequipItem(object oItem);  // 33
void         ActionPickUpItem(object oItem);  // 34
void         ActionPutDownItem(object oItem);  // 35
object       ObjectQuery36(object oTarget);  // 36
void         Speech37(object oTarget, int nPassive = 0);  // 37
object       Nearest38(int nCriterion1, int nValue1, object oReference, int nN, int nCriterion2, int nValue2, int nCriterion3, int nValue3);  // 38
void         Speech39(string sText, int nVolume);  // 39
void         Speech40(int nAnimation, float fSpeed, float fDuration);  // 40
float        ObjectQuery41(object oTarget);  // 41
int          ObjectQuery42(object oTarget);  // 42
void         Speech43(object oTarget);  // 43
void         Speech44(object oTarget);  // 44
void         Queue45(float fFacing, float fDistance = -1.0, float fPitch = -1.0, int nTransition = -1);  // 45
void         Queue46(string sText);  // 46
object       ObjectState47();  // 47
void         SpellCast48(int nSpell, object oTarget, int nMetamagic, int nCheat, int nExtraLevel, int nProjectilePath, int nInstant = 0);  // 48
int          ObjectState49(object oO);  // 49
int          ObjectState50(object oO);  // 50
int          Local51(object oO, string sName);  // 51
float        Local52(object oO, string sName);  // 52
string       Local53(object oO, string sName);  // 53
object       Local54(object oO, string sName);  // 54
void         Local55(object oO, string sName, int nValue);  // 55
void         Local56(object oO, string sName, float fValue);  // 56
void         Local57(object oO, string sName, string sValue);  // 57
void         Local58(object oO, string sName, object oValue);  // 58
int          Value59(string sS);  // 59
string       Value60(string sS);  // 60
string       Value61(string sS);  // 61
string       Value62(string sS, int nN);  // 62
string       Value63(string sS, int nN);  // 63
string       Value64(string sDestination, string sText, int nPosition);  // 64
string       Value65(string sS, int nStart, int nCount);  // 65
int          Value66(string sS, string sPart, int nStart = 0);  // 66
float        Value67(float fX);  // 67
float        Value68(float fDegrees);  // 68
float        Value69(float fDegrees);  // 69
float        Value70(float fDegrees);  // 70
float        Value71(float fX);  // 71
float        Value72(float fX);  // 72
float        Value73(float fX);  // 73
float        Value74(float fX);  // 74
float        Value75(float fX, float fY);  // 75
float        Value76(float fX);  // 76
int          Value77(int nN);  // 77
effect       Effect78(int nN);  // 78
effect       Effect79(int nAmount, int nDamageFlag = 3, int nPower = 0);  // 79
effect       Effect80(int nAbility, int nAmount);  // 80
effect       Effect81(int nDamageFlag, int nB, int nC);  // 81
effect       Effect82();  // 82
effect       Effect83(string sS, int nA = -1, float fF = 0.0, int nB = 0);  // 83
int          Save84(object oO);  // 84
effect       EffectQuery85(object oO);  // 85
effect       EffectQuery86(object oO);  // 86
void         EffectQuery87(object oO, effect eE);  // 87
int          EffectQuery88(effect eE);  // 88
int          EffectQuery89(effect eE);  // 89
int          EffectQuery90(effect eE);  // 90
object       EffectQuery91(effect eE);  // 91
string       Value92(int nN);  // 92
object       AreaWalk93(object oArea = OBJECT_INVALID, int nFilter = 32767);  // 93
object       AreaWalk94(object oArea = OBJECT_INVALID, int nFilter = 32767);  // 94
int          Value95(int nCount = 1);  // 95
int          Value96(int nCount = 1);  // 96
int          Value97(int nCount = 1);  // 97
int          Value98(int nCount = 1);  // 98
int          Value99(int nCount = 1);  // 99
int          Value100(int nCount = 1);  // 100
int          Value101(int nCount = 1);  // 101
int          Value102(int nCount = 1);  // 102
int          Value103(int nCount = 1);  // 103
float        Value104(vector vV);  // 104
int          ObjectState105();  // 105
int          ObjectState106(object oO);  // 106
int          ObjectState107(object oO);  // 107
int          Save108(object oO, int nDC, int nSaveType = 0, object oVersus = OBJECT_SELF);  // 108
int          Save109(object oO, int nDC, int nSaveType = 0, object oVersus = OBJECT_SELF);  // 109
int          Save110(object oO, int nDC, int nSaveType = 0, object oVersus = OBJECT_SELF);  // 110
int          Save111();  // 111
effect       EffectQuery112(effect eE);  // 112
effect       EffectQuery113(effect eE);  // 113
effect       EffectQuery114(effect eE);  // 114
effect       Effect115(int nB, int nA, int nC = 4103);  // 115
int          ObjectState116(object oO, int nIgnored = 0);  // 116
effect       Effect117(int nA, int nB, int nC = 0);  // 117
effect       Effect118(int nB, int nA);  // 118
effect       Effect119(int nA, int nB, int nC);  // 119
effect       Effect120(int nA, int nDamageFlag);  // 120
float        Value121(int nN);  // 121
float        Value122(int nHours);  // 122
float        Value123(int nN);  // 123
int          LawfulChaotic(object oO);  // 124
int          GoodEvil(object oO);  // 125
int          ObjectState126(object oO);  // 126
int          ObjectState127(object oO);  // 127
object       AreaWalk128(int nShape, float fSize, location lTarget, int nLineOfSight, int nFilter, vector vOrigin);  // 128
object       AreaWalk129(int nShape, float fSize, location lTarget, int nLineOfSight, int nFilter, vector vOrigin);  // 129
effect       Effect130();  // 130
void         Queue131(object oTarget, event evE);  // 131
event        Queue132(int nNumber);  // 132
effect       Effect133(int nA = 0, int nB = 1);  // 133
effect       Effect134();  // 134
void         ActionOn135(object oItem, object oTarget);  // 135
void         ActionOn136(object oItem, object oTarget);  // 136
vector       Value137(vector vV);  // 137
effect       Effect138(int nValue1 = 1, int nValue2 = 1, int nValue3 = 1, int nValue4 = 1, int nValue5 = 1, int nValue6 = 1);  // 138
int          Stats139(object oC, int nAbility, int nBase = 0);  // 139
int          ObjectState140(object oO);  // 140
void         PrintVector(vector vValue, int nFlag = 0);  // 141
vector       Value142(float fX, float fY, float fZ);  // 142
void         SetFacingPoint(vector vPoint);  // 143
vector       Value144(float fDegrees);  // 144
float        Value145(vector vV);  // 145
int          Save146(object oTarget, int nFeedback = 1);  // 146
int          Save147(object oTarget, int nFeedback = 1);  // 147
effect       Effect148();  // 148
effect       Effect149(int nN);  // 149
effect       Effect150();  // 150
float        Local151(object oA, object oB);  // 151
void         Local152(object oO, string sName, location lValue);  // 152
location     Local153(object oO, string sName);  // 153
effect       Effect154();  // 154
object       ObjectState155(int nSlot, object oCreature);  // 155
effect       Effect156();  // 156
effect       Effect157();  // 157
effect       Effect158();  // 158
effect       Effect159();  // 159
effect       Effect160();  // 160
effect       Effect161();  // 161
void         ObjectState162(int nFlag, object oO = OBJECT_SELF);  // 162
int          ObjectState163(object oO = OBJECT_SELF);  // 163
effect       Effect164(int nA, float fSeconds);  // 164
effect       Effect165(int nN);  // 165
int          ObjectState166(object oO);  // 166
void         Queue167(object oTarget, float fF = 0.0, int nN = 0);  // 167
string       Local168(object oO);  // 168
int          Save169(object oCaster, object oTarget);  // 169
int          EffectQuery170(effect eE);  // 170
effect       Effect171(int nA, string sS1, string sS2, string sS3);  // 171
int          Faction172(object oA, object oB);  // 172
void         Faction173(object oCreature, object oOther);  // 173
int          ObjectState174(object oO);  // 174
void         ObjectState175(object oO, int nFlag);  // 175
void         ObjectState176(object oO, string sPattern, int nNumber);  // 176
int          ObjectState177(string sPattern, string sText);  // 177
string       ObjectState178(int nIndex);  // 178
int          ObjectState179();  // 179
effect       Effect180(int nA, int nB = 0);  // 180
object       Faction181(object oCreature, int nSeen = 1);  // 181
object       Faction182(object oCreature, int nSeen = 1);  // 182
object       Faction183(object oCreature, int nSeen = 1);  // 183
object       Faction184(object oCreature, int nSeen = 1);  // 184
int          Faction185(object oCreature);  // 185
int          Faction186(object oCreature, object oOther);  // 186
int          Faction187(object oCreature);  // 187
int          Faction188(object oCreature);  // 188
int          Faction189(object oCreature);  // 189
int          Faction190(object oCreature);  // 190
int          Faction191(object oCreature);  // 191
object       Faction192(object oCreature, int nSeen = 1);  // 192
object       Faction193(object oCreature, int nSeen = 1);  // 193
void         ActionOn194(object oTarget);  // 194
int          ObjectState195();  // 195
void         ActionJumpToObject(object oTarget, int nFlag = 1);  // 196
object       Local197(string sTag);  // 197
object       Local198(object oO);  // 198
effect       Effect199(effect eLeft, effect eRight);  // 199
object       Local200(string sTag, int nN);  // 200
void         Stats201(object oC, int nAlignmentKind, int nShift, int nWholeParty = 1);  // 201
void         Queue202(float fSeconds);  // 202
void         Queue203(int nKind, string sPicture);  // 203
void         Queue204(object oO, string sS = "", int nA = 0, int nB = 1);  // 204
void         Queue205();  // 205
void         Queue206();  // 206
effect       Effect207(int nVisual, object oTarget, int nC, int nD);  // 207
int          Faction208(object oA, object oB);  // 208
void         Faction209(object oA, object oB, int nAmount);  // 209
object       EventObject210(object oP);  // 210
object       EventObject211(object oC);  // 211
effect       Effect212(int nN);  // 212
location     ObjectQuery213(object oTarget);  // 213
void         ActionJumpToLocation(location lTarget, int nFlag = 1);  // 214
location     Local215(object oArea, vector vPosition, float fFacing);  // 215
void         EffectQuery216(int nDurationType, effect eE, location lWhere, float fSeconds);  // 216
int          ObjectState217(object oO);  // 217
float        Value218(float fFeet);  // 218
float        Value219(float fYards);  // 219
void         EffectQuery220(int nDurationType, effect eE, object oTarget, float fSeconds);  // 220
void         Speech221(string sText, int nVolume);  // 221
location     ObjectState222();  // 222
vector       Local223(location lL);  // 223
object       Local224(location lL);  // 224
float        Local225(location lL);  // 225
object       Nearest226(int nCriterion1, int nValue1, location lReference, int nN, int nCriterion2, int nValue2, int nCriterion3, int nValue3);  // 226
object       Nearest227(int nKindMask, object oReference, int nN);  // 227
object       Nearest228(int nKindMask, location lReference, int nN);  // 228
object       Nearest229(string sTag, object oReference, int nN);  // 229
float        Value230(int nN);  // 230
int          Value231(float fF);  // 231
int          Value232(string sS);  // 232
float        Value233(string sS);  // 233
void         SpellCast234(int nSpell, location lTarget, int nMetamagic, int nCheat, int nProjectilePath, int nInstant = 0);  // 234
int          Faction235(object oO, object oSource = OBJECT_SELF);  // 235
int          Faction236(object oO, object oSource = OBJECT_SELF);  // 236
int          Faction237(object oO, object oSource = OBJECT_SELF);  // 237
object       Create238();  // 238
string       Value239(int nStringReference, int nGender = 0);  // 239
void         Queue240(int nStringReference, int nVolume);  // 240
void         Create241(object oO, float fSeconds = 0.0);  // 241
object       Local242();  // 242
object       Create243(int nKind, string sTemplate, location lWhere, int nAppear = 0, string sNewTag = "");  // 243
event        Queue244(object oCaster, int nSpell, int nHarmful = 1);  // 244
object       ObjectState245();  // 245
int          ObjectState246();  // 246
int          ObjectState247();  // 247
int          ObjectState248();  // 248
string       Value249(int nNameType);  // 249
effect       Effect250(int nN);  // 250
effect       Effect251(int nN);  // 251
effect       Effect252();  // 252
string       Local253(object oO, int nSkipGivenName = 0);  // 253
object       ObjectState254();  // 254
int          Create255(string sDialog = "", object oPartner = OBJECT_INVALID);  // 255
object       EventObject256();  // 256
int          EventObject257();  // 257
int          EventObject258();  // 258
int          EventObject259();  // 259
object       EventObject260();  // 260
int          EventObject261();  // 261
object       Persistent262(object oP, int nMask, int nZone);  // 262
object       Persistent263(object oP, int nMask, int nZone);  // 263
object       EventObject264(object oA);  // 264
void         Journal265(object oO, string sName);  // 265
void         Journal266(object oO, string sName);  // 266
void         Journal267(object oO, string sName);  // 267
void         Journal268(object oO, string sName);  // 268
void         Journal269(object oO, string sName);  // 269
effect       Effect270();  // 270
effect       Effect271();  // 271
string       Misc272(object oO);  // 272
effect       Effect273(int nN);  // 273
int          Stats274(object oC, int nImmunityType, object oVersus = OBJECT_INVALID);  // 274
effect       Effect275(int nDamageFlag, int nPercent);  // 275
int          Lock276(object oE = OBJECT_INVALID);  // 276
void         Lock277(int nActive, object oE = OBJECT_SELF);  // 277
int          Lock278(object oE = OBJECT_SELF);  // 278
void         Lock279(int nRespawns, object oE = OBJECT_SELF);  // 279
int          Lock280(object oE = OBJECT_SELF);  // 280
void         Lock281(int nCurrentSpawns, object oE = OBJECT_SELF);  // 281
object       EventObject282();  // 282
object       EventObject283();  // 283
void         Queue284(int nNumber, string sText);  // 284
int          Stats285(int nFeat, object oC);  // 285
int          Stats286(int nSkill, object oC);  // 286
void         ActionOn287(int nFeat, object oTarget);  // 287
void         ActionOn288(int nSkill, object oTarget, int nSubSkill = 0, object oItem = OBJECT_INVALID);  // 288
int          Associate289(object oTarget, object oPerceiver);  // 289
int          Associate290(object oTarget, object oPerceiver);  // 290
object       EventObject291();  // 291
object       EventObject292();  // 292
object       EventObject293();  // 293
void         ActionOn294(action aA);  // 294
event        Misc295();  // 295
void         Lock296(int nDifficultyIndex, object oE = OBJECT_SELF);  // 296
int          Lock297(object oE = OBJECT_SELF);  // 297
float        Misc298(location lA, location lB);  // 298
int          Stats299(int nDamage, object oC, int nDifficulty, int nSaveType, object oVersus);  // 299
void         Speech300(int nAnimation, float fSpeed, float fDuration);  // 300
talent       Talent301(int nId);  // 301
talent       Talent302(int nId);  // 302
talent       Talent303(int nId);  // 303
int          Misc304(int nSpell, object oO);  // 304
int          EffectQuery305(effect eE);  // 305
int          Talent306(talent tT, object oC = OBJECT_INVALID);  // 306
talent       Talent307(int nCategory, object oC = OBJECT_INVALID);  // 307
talent       Talent308(int nCategory, int nMaximum, object oC = OBJECT_INVALID);  // 308
void         Talent309(talent tT, object oTarget = OBJECT_INVALID);  // 309
void         Talent310(talent tT, location lL);  // 310
int          Item311(object oItem);  // 311
int          Stats312(object oC);  // 312
void         JumpToLocation(location lTarget, int nFlag = 1);  // 313
effect       Effect314(int nN);  // 314
int          Stats315(int nSkill, object oC, int nBase = 0);  // 315
object       EventObject316(object oC);  // 316
int          Stats317(object oC);  // 317
int          Stats318(object oC);  // 318
object       EventObject319(object oC);  // 319
int          EventObject320(object oC);  // 320
int          EventObject321(object oC);  // 321
void         Experience322(object oC, int nAmount);  // 322
void         Lock323(int nDestroyable, int nRaiseable = 1, int nSelectableWhenDead = 0);  // 323
void         Lock324(object oO, int nLocked);  // 324
int          Lock325(object oO);  // 325
object       ObjectQuery326();  // 326
void         ActionOn327(object oC);  // 327
object       EventObject328(object oC);  // 328
void         ActionOn329(object oPlaceable);  // 329
object       EventObject330();  // 330
int          Stats331(int nAbility, object oC);  // 331
int          Item332(object oItem);  // 332
void         Item333(object oItem, int nIdentified);  // 333
void         ActionOn334(object oC);  // 334
void         ActionOn335(object oC);  // 335
object       EventObject336();  // 336
int          ActionOn337(object oDoor, int nAction);  // 337
void         ActionOn338(object oDoor, int nAction);  // 338
object       Item339(object oO);  // 339
object       Item340(object oO);  // 340
int          Stats341(int nPosition, object oC);  // 341
int          Stats342(int nPosition, object oC);  // 342
int          Stats343(int nClassId, object oC);  // 343
int          Experience344(int nDamageType);  // 344
int          Experience345();  // 345
object       EventObject346(object oO = OBJECT_SELF);  // 346
object       EventObject347();  // 347
object       EventObject348();  // 348
object       EventObject349();  // 349
object       EventObject350();  // 350
effect       Effect351(int nSkill, int nAmount);  // 351
int          EventObject352();  // 352
object       EventObject353();  // 353
object       Associate354(object oC = OBJECT_SELF, int nN = 1);  // 354
effect       EffectQuery355(effect eE, int nLawChaos, int nGoodEvil);  // 355
effect       EffectQuery356(effect eE, int nRacialType);  // 356
effect       EffectQuery357(effect eE);  // 357
int          Stats358(object oC);  // 358
int          Talent359(talent tT);  // 359
void         ActionOn360(location lL, int nRun = 0, float fDistance = 40.0);  // 360
object       EventObject361();  // 361
int          Talent362(talent tT);  // 362
int          Talent363(talent tT);  // 363
object       Associate364(int nType, object oC = OBJECT_INVALID, int nN = 1);  // 364
void         Associate365(object oMaster, object oHenchman);  // 365
void         Associate366(object oMaster, object oHenchman);  // 366
void         Journal367(string sTag, int nState, object oC, int nWholeParty, int nAllPlayers, int nAllowLower = 0);  // 367
void         Journal368(string sTag, object oC, int nWholeParty, int nAllPlayers);  // 368
void         ReservedCommand369();  // 369
string       Player370(object oPlayer);  // 370
string       Player371(object oPlayer);  // 371
void         Player372(object oA, object oB);  // 372
void         Player373(object oA, object oB);  // 373
void         Player374(object oC, string sText);  // 374
object       EventObject375();  // 375
object       EventObject376();  // 376
int          Talent377(int nSpell, object oC);  // 377
void         Player378(object oStore, object oPlayer, int nMarkup = 0, int nMarkdown = 0);  // 378
effect       Effect379();  // 379
object       Player380(object oO, int nPlayerCharactersOnly);  // 380
object       Player381(object oO, int nPlayerCharactersOnly);  // 381
void         ActionForceMoveToLocation(location lTarget, int nRun = 0, float fTimeOut = 30.0);  // 382
void         ActionForceMoveToObject(object oTarget, int nRun = 0, float fRange = 1.0, float fTimeOut = 30.0);  // 383
int          Journal384(string sTag);  // 384
void         JumpToObject(object oTarget, int nFlag = 1);  // 385
void         Player386(object oWaypoint, int nEnabled);  // 386
effect       Effect387(float fF);  // 387
void         Player388(object oPlayer, int nPanel);  // 388
void         Associate389(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 389
void         Associate390(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 390
void         Associate391(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 391
void         Associate392(object oC, object oTarget = OBJECT_SELF, int nDecays = 0, float fSeconds = 180.0);  // 392
void         Experience393(object oC, int nAmount);  // 393
void         Experience394(object oC, int nExperience);  // 394
int          Experience395(object oC);  // 395
string       Misc396(int nN);  // 396
int          Item397(object oItem);  // 397
int          Item398(object oItem, int nPropertyType);  // 398
void         ActionOn399(object oVersus, int nOffHand);  // 399
void         ActionOn400(object oVersus);  // 400
int          Item401(object oItem);  // 401
void         ActionOn402(int nFlag = 0);  // 402
void         Area403(object oArea, object oPlayer, int nExplored = 1);  // 403
void         ActionOn404();  // 404
int          GetIsDay();  // 405
int          GetIsNight();  // 406
int          GetIsDawn();  // 407
int          GetIsDusk();  // 408
int          EventObject409(object oC);  // 409
object       EventObject410();  // 410
location     EventObject411();  // 411
void         Faction412(object oCreature, int nStandardFaction);  // 412
void         Area413(object oS);  // 413
void         Area414(object oS);  // 414
void         Area415(object oS, int nVolume);  // 415
void         Area416(object oS, vector vPosition);  // 416
void         Speech417(string sConversation = "", object oTarget = OBJECT_INVALID);  // 417
int          Experience418(object oO);  // 418
object       EventObject419();  // 419
int          ObjectState420(object oO);  // 420
void         Player421(int nPhrase, object oC);  // 421
int          Stats422(object oVersus, int nOffHand);  // 422
int          ObjectState423();  // 423
event        Misc424(object oItem, location lL, object oTarget);  // 424
void         Area425(object oArea);  // 425
void         Area426(object oArea);  // 426
void         Area427(object oArea, int nValue);  // 427
void         Area428(object oArea, int nValue);  // 428
void         Area429(object oArea, int nValue);  // 429
void         Area430(object oArea);  // 430
void         Area431(object oArea);  // 431
void         Area432(object oArea, int nValue);  // 432
void         Area433(object oArea);  // 433
void         Area434(object oArea);  // 434
void         Area435(object oArea, int nValue);  // 435
void         Area436(object oArea, int nValue);  // 436
object       EventObject437();  // 437
object       EventObject438();  // 438
object       EventObject439();  // 439
object       EventObject440();  // 440
location     EventObject441();  // 441
object       EventObject442();  // 442
int          Lock443(object oO);  // 443
void         Experience444(int nAmount, object oC, int nDestroy);  // 444
int          Area445(object oO);  // 445
effect       Effect446(int nAbility, int nAmount);  // 446
effect       Effect447(int nB, int nA);  // 447
effect       Effect448(int nA, int nDamageFlag);  // 448
effect       Effect449(int nDamageFlag, int nPercent);  // 449
effect       Effect450(int nB, int nA, int nC = 4103);  // 450
effect       Effect451(int nN);  // 451
effect       Effect452(int nA, int nB, int nC = 0);  // 452
effect       Effect453(int nSkill, int nAmount);  // 453
effect       Effect454(int nN);  // 454
int          Lock455(object oO);  // 455
void         Lock456(object oO, int nPlot);  // 456
effect       Effect457(int nN);  // 457
effect       Effect458(int nPercent, int nMode = 0);  // 458
effect       Effect459();  // 459
effect       Effect460(int nN = 0);  // 460
effect       Effect461();  // 461
effect       Effect462(int nN, int nM = 0);  // 462
effect       Effect463(int nA, int nC = 0);  // 463
effect       Effect464(int nN, int nM = 1);  // 464
effect       Effect465();  // 465
effect       Effect466();  // 466
effect       Effect467();  // 467
effect       Effect468();  // 468
int          Associate469(object oTarget, object oSource);  // 469
int          Associate470(object oTarget, object oSource);  // 470
int          Associate471(object oTarget, object oSource);  // 471
effect       Effect472(int nA, int nB, int nC);  // 472
effect       Effect473(int nN = 0);  // 473
void         Player474(object oPlayer, string sAddress, string sPassword = "", string sWaypoint = "", int nSeamless = 0);  // 474
int          Item475(object oItem);  // 475
void         Persistent476();  // 476
effect       Effect477(int nPercent, int nMode = 0);  // 477
int          Stats478(object oC);  // 478
int          EventObject479(object oC);  // 479
effect       Effect480(location lWhere, int nN = 1);  // 480
effect       Effect481(int nN = 1);  // 481
effect       Effect482(int nN = 1);  // 482
void         ActionOn483(object oTarget);  // 483
void         ActionOn484(object oTarget);  // 484
effect       Effect485(int nN);  // 485
object       EventObject486(object oC);  // 486
effect       Effect487(int nAmount, int nB, int nDamageFlag);  // 487
object       Persistent488(object oO, int nDetectedOnly);  // 488
string       Stats489(object oC);  // 489
string       Stats490(object oC);  // 490
int          Stats491(object oO);  // 491
int          Stats492(object oO);  // 492
int          Stats493(object oO);  // 493
float        Stats494(object oC);  // 494
int          Stats495(object oC);  // 495
int          Stats496(object oC);  // 496
int          Stats497(object oC);  // 497
int          Stats498(object oC);  // 498
string       Stats499(object oC);  // 499
string       Stats500(object oC);  // 500
void         SpellCast501(int nSpell, object oTarget, int nProjectilePath);  // 501
void         SpellCast502(int nSpell, location lTarget, int nProjectilePath);  // 502
void         Associate503(object oMaster, object oAssociate = OBJECT_INVALID);  // 503
void         Player504(object oPlayer, int nMode);  // 504
int          EventObject505(object oC);  // 505
object       EventObject506();  // 506
void         Area507(object oTarget, int nWeather);  // 507
int          EventObject508();  // 508
void         Player509(string sModule);  // 509
effect       Misc510(int nN, string sA, string sB, string sC, string sD);  // 510
int          Item511(object oItem);  // 511
void         Player512();  // 512
int          Misc513();  // 513
void         Area514(location lL, int nColour1, int nColour2);  // 514
void         Area515(location lL, int nColour1, int nColour2);  // 515
void         Player516(object oArea);  // 516
int          Area517(location lL);  // 517
int          Area518(location lL);  // 518
int          Area519(location lL);  // 519
int          Area520(location lL);  // 520
void         Player521(object oPlayer, int nButton, int nHighlight);  // 521
int          Misc522(object oO);  // 522
void         Associate523(int nStandardFaction, int nReputation, object oC = OBJECT_INVALID);  // 523
int          Associate524(int nStandardFaction, object oC = OBJECT_INVALID);  // 524
void         Player525(int nStringReference, object oC, int nBroadcast = 1);  // 525
void         Player526(string sText, object oC, int nBroadcast = 1);  // 526
int          Lock527(object oO);  // 527
int          Lock528(object oO);  // 528
int          Lock529(object oO, object oC);  // 529
int          Lock530(object oO);  // 530
int          Lock531(object oO);  // 531
int          Lock532(object oO);  // 532
object       Lock533(object oO);  // 533
string       Lock534(object oO);  // 534
int          Lock535(object oO);  // 535
int          Lock536(object oO);  // 536
int          Lock537(object oO);  // 537
string       Lock538(object oO);  // 538
int          Lock539(object oO);  // 539
int          Lock540(object oO);  // 540
int          Lock541(object oO);  // 541
object       EventObject542();  // 542
int          Misc543(int nFeat, object oO);  // 543
void         Lock544(object oPlaceable, int nOn);  // 544
int          Lock545(object oPlaceable);  // 545
int          ActionOn546(object oPlaceable, int nAction);  // 546
void         ActionOn547(object oPlaceable, int nAction);  // 547
object       Player548();  // 548
object       Player549();  // 549
int          Lock550(object oO, object oC, int nDetected = 1);  // 550
int          Lock551(object oO);  // 551
effect       Effect552(int nN);  // 552
effect       Effect553(int nN);  // 553
void         Player554(object oPlayer, int nButton1, int nButton2, int nStringReference, string sText);  // 554
void         Lock555(object oO);  // 555
object       EventObject556(object oO);  // 556
void         Player557();  // 557
int          Area558(object oArea);  // 558
int          Area559(object oArea);  // 559
void         Misc560(string sText);  // 560
string       Misc561();  // 561
object       Associate562(object oC);  // 562
void         Player563(string sText);  // 563
void         Player564(string sText);  // 564
void         Player565(object oPlayer);  // 565
void         ActionOn566(object oTarget);  // 566
void         Area567(object oArea, int nValue);  // 567
void         Area568(object oArea, int nValue);  // 568
int          Area569(object oArea);  // 569
int          Item570(object oO);  // 570
float        Misc571(int nStringReference);  // 571
void         Player572(object oMember, object oLeader);  // 572
void         Player573(object oC);  // 573
int          Stats574(object oC);  // 574
int          Stats575(object oC);  // 575
int          Stats576(object oC);  // 576
int          Stats577(object oO);  // 577
void         Misc578();  // 578
int          EventObject579();  // 579
void         Stats580(object oC, int nFeat);  // 580
void         Talent581(object oC, int nSpell);  // 581
string       Misc582(object oO);  // 582
effect       Effect583();  // 583
object       Item584(object oItem, object oTarget = OBJECT_INVALID, int nCopyVariables = 0);  // 584
effect       Effect585();  // 585
int          Item586(object oItem);  // 586
int          Item587(object oPlaceable = OBJECT_SELF);  // 587
int          Item588(object oItem);  // 588
void         Campaign589(string sDatabase, string sVariable, float fValue, object oPlayer);  // 589
void         Campaign590(string sDatabase, string sVariable, int nValue, object oPlayer);  // 590
void         Campaign591(string sDatabase, string sVariable, vector vValue, object oPlayer);  // 591
void         Campaign592(string sDatabase, string sVariable, location lValue, object oPlayer);  // 592
void         Campaign593(string sDatabase, string sVariable, string sValue, object oPlayer);  // 593
void         Campaign594(string sDatabase);  // 594
float        Campaign595(string sDatabase, string sVariable, object oPlayer);  // 595
int          Campaign596(string sDatabase, string sVariable, object oPlayer);  // 596
vector       Campaign597(string sDatabase, string sVariable, object oPlayer);  // 597
location     Campaign598(string sDatabase, string sVariable, object oPlayer);  // 598
string       Campaign599(string sDatabase, string sVariable, object oPlayer);  // 599
object       Campaign600(object oSource, location lTarget, object oOwner, string sNewTag = "");  // 600
void         Campaign601(string sDatabase, string sVariable, object oPlayer);  // 601
int          Campaign602(string sDatabase, string sVariable, object oStored, object oPlayer);  // 602
object       Campaign603(string sDatabase, string sVariable, location lTarget, object oOwner, object oPlayer);  // 603
effect       Effect604();  // 604
int          Item605(object oItem);  // 605
void         Item606(object oItem, int nSize);  // 606
int          Item607(object oItem);  // 607
void         Item608(object oItem, int nCharges);  // 608
void         ItemPropertyQuery609(int nDurationType, itemproperty ipP, object oItem, float fSeconds);  // 609
void         ItemPropertyQuery610(object oItem, itemproperty ipP);  // 610
int          ItemPropertyQuery611(itemproperty ipP);  // 611
itemproperty ItemPropertyQuery612(object oItem);  // 612
itemproperty ItemPropertyQuery613(object oItem);  // 613
int          ItemPropertyQuery614(itemproperty ipP);  // 614
int          ItemPropertyQuery615(itemproperty ipP);  // 615
itemproperty ItemProperty616(int nSubType, int nCostValue);  // 616
itemproperty ItemProperty617(int nCostValue);  // 617
itemproperty ItemProperty618(int nSubType, int nCostValue);  // 618
itemproperty ItemProperty619(int nSubType, int nCostValue);  // 619
itemproperty ItemProperty620(int nSubType, int nCostValue);  // 620
itemproperty ItemProperty621(int nSubType, int nCostValue);  // 621
itemproperty ItemProperty622(int nCostValue);  // 622
itemproperty ItemProperty623(int nSubType, int nCostValue);  // 623
itemproperty ItemProperty624(int nSubType, int nCostValue);  // 624
itemproperty ItemProperty625(int nSubType, int nCostValue);  // 625
itemproperty ItemProperty626(int nCostValue);  // 626
itemproperty ItemProperty627(int nCostValue);  // 627
itemproperty ItemProperty628(int nSubType);  // 628
itemproperty ItemProperty629(int nSubType, int nCostValue);  // 629
itemproperty ItemProperty630(int nSubType, int nCostValue);  // 630
itemproperty ItemProperty631(int nSubType, int nCostValue);  // 631
itemproperty ItemProperty632(int nSubType, int nParameter, int nCostValue);  // 632
itemproperty ItemProperty633(int nSubType, int nParameter, int nCostValue);  // 633
itemproperty ItemProperty634(int nSubType, int nParameter, int nCostValue);  // 634
itemproperty ItemProperty635(int nSubType, int nCostValue);  // 635
itemproperty ItemProperty636(int nCostValue);  // 636
itemproperty ItemProperty637(int nSubType, int nCostValue);  // 637
itemproperty ItemProperty638(int nSubType, int nCostValue);  // 638
itemproperty ItemProperty639(int nSubType, int nCostValue);  // 639
itemproperty ItemProperty640();  // 640
itemproperty ItemProperty641(int nSubType, int nCostValue);  // 641
itemproperty ItemProperty642(int nSubType, int nCostValue);  // 642
itemproperty ItemProperty643(int nSubType, int nCostValue);  // 643
itemproperty ItemProperty644(int nCostValue);  // 644
itemproperty ItemProperty645(int nSubType);  // 645
itemproperty ItemProperty646(int nSubType);  // 646
itemproperty ItemProperty647();  // 647
itemproperty ItemProperty648();  // 648
itemproperty ItemProperty649(int nSubType);  // 649
itemproperty ItemProperty650();  // 650
itemproperty ItemProperty651(int nCostValue);  // 651
itemproperty ItemProperty652(int nSubType, int nCostValue);  // 652
itemproperty ItemProperty653(int nSubType, int nCostValue);  // 653
itemproperty ItemProperty654();  // 654
itemproperty ItemProperty655(int nValue1, int nValue2);  // 655
itemproperty ItemProperty656(int nCostValue);  // 656
itemproperty ItemProperty657();  // 657
itemproperty ItemProperty658(int nValue1, int nValue2 = 0, int nValue3 = 0);  // 658
itemproperty ItemProperty659(int nSubType, int nCostValue);  // 659
itemproperty ItemProperty660(int nSubType, int nCostValue);  // 660
itemproperty ItemProperty661(int nCostValue);  // 661
itemproperty ItemProperty662(int nSubType, int nCostValue);  // 662
itemproperty ItemProperty663(int nCostValue);  // 663
itemproperty ItemProperty664(int nSubType);  // 664
itemproperty ItemProperty665(int nCostValue);  // 665
itemproperty ItemProperty666(int nCostValue);  // 666
itemproperty ItemProperty667(int nSubType, int nCostValue);  // 667
itemproperty ItemProperty668(int nSubType, int nCostValue);  // 668
itemproperty ItemProperty669(int nSubType, int nCostValue);  // 669
itemproperty ItemProperty670(int nCostValue);  // 670
itemproperty ItemProperty671(int nValue1);  // 671
itemproperty ItemProperty672(int nSubType);  // 672
itemproperty ItemProperty673(int nSubType);  // 673
itemproperty ItemProperty674(int nSubType);  // 674
itemproperty ItemProperty675(int nSubType);  // 675
itemproperty ItemProperty676();  // 676
itemproperty ItemProperty677(int nCostValue);  // 677
itemproperty ItemProperty678(int nSubType, int nCostValue);  // 678
itemproperty ItemProperty679();  // 679
itemproperty ItemProperty680(int nValue1);  // 680
itemproperty ItemProperty681(int nCostValue);  // 681
itemproperty ItemProperty682(int nCostValue);  // 682
itemproperty ItemProperty683();  // 683
itemproperty ItemProperty684(int nCostValue);  // 684
itemproperty ItemProperty685(int nCostValue);  // 685
itemproperty ItemProperty686();  // 686
itemproperty ItemProperty687(int nCostValue);  // 687
itemproperty ItemProperty688(int nValue1);  // 688
int          Stats689(object oC, int nSkill, int nDifficulty);  // 689
effect       Effect690(int nA, int nB);  // 690
void         Queue691(int nStringReference, int nVolume);  // 691
void         Player692(object oC, int nOn, int nThird = 0);  // 692
object       EventObject693();  // 693
float        Misc694(int nStringReference);  // 694
void         Player695(object oPlayer, float fSpeed = 0.0);  // 695
void         Player696(object oPlayer, float fSpeed = 0.0);  // 696
void         Player697(object oPlayer);  // 697
void         Player698(object oPlayer);  // 698
int          CreatureState699(object oC);  // 699
void         CreatureState700(object oC, int nImmortal);  // 700
void         Text701(object oTarget, object oViewer);  // 701
void         Module702();  // 702
void         Module703();  // 703
int          CreatureState704(object oC, int nClass = 255, int nSecond = 0, int nPackage = 255);  // 704
void         ItemStore705(object oItem, int nDroppable);  // 705
int          ItemStore706(object oO);  // 706
object       EventObject707();  // 707
int          CreatureState708(object oC);  // 708
void         CreatureState709(int nIgnored, int nImproved);  // 709
string       Text710(string sTable, string sColumn, int nRow);  // 710
effect       Effect711();  // 711
int          CreatureState712(object oC);  // 712
void         CreatureState713(object oC, int nLevel);  // 713
int          CreatureState714(object oC);  // 714
void         CreatureState715(object oC);  // 715
int          Module716(object oArea);  // 716
void         CreatureState717(object oC, int nStringReference);  // 717
void         CreatureState718(object oC, int nFeat);  // 718
void         Player719(object oPlayer);  // 719
void         Queue720(int nStringReference, int nQueued = 1);  // 720
void         Stats721(object oC, string sSubrace);  // 721
void         Stats722(object oC, string sDeity);  // 722
int          ObjectState723(object oO);  // 723
int          Area724(object oArea);  // 724
int          Area725(object oArea);  // 725
int          Area726(object oArea);  // 726
object       Module727();  // 727
object       Module728();  // 728
object       Module729();  // 729
object       Module730();  // 730
object       Item731(object oItem, int nKind, int nIndex, int nValue, int nCopyVariables = 0);  // 731
int          Item732(object oItem, int nKind, int nIndex);  // 732
itemproperty ItemProperty733(int nValue1, int nValue2);  // 733
int          ItemPropertyQuery734(itemproperty ipP);  // 734
int          GetActionMode(object oCreature, int nMode);  // 735
void         SetActionMode(object oCreature, int nMode, int nOn);  // 736
int          CreatureState737(object oC);  // 737
void         CreatureState738(object oTarget);  // 738
itemproperty ItemProperty739(int nSubType);  // 739
void         CreatureState740(object oC, int nLootable);  // 740
int          CreatureState741(object oC);  // 741
float        CreatureState742(object oC);  // 742
void         CreatureState743(object oC, float fFactor);  // 743
int          ItemStore744(object oItem);  // 744
void         ItemStore745(object oItem, int nCursed);  // 745
void         Module746(int nMaximum);  // 746
int          Module747();  // 747
int          CreatureState748(object oC);  // 748
int          CreatureState749(object oC);  // 749
void         Module750(object oC, float fValue);  // 750
void         Module751(object oC, float fValue);  // 751
int          Module752(object oFrom, object oTo);  // 752
int          Module753(vector vFrom, vector vTo);  // 753
int          CreatureState754();  // 754
void         CreatureState755(int nAttacks, object oC);  // 755
void         CreatureState756(object oC);  // 756
effect       Effect757();  // 757
itemproperty ItemProperty758(int nCostValue);  // 758
int          ItemStore759(object oStore);  // 759
void         ItemStore760(object oStore, int nValue);  // 760
int          ItemStore761(object oStore);  // 761
void         ItemStore762(object oStore, int nValue);  // 762
int          ItemStore763(object oStore);  // 763
void         ItemStore764(object oStore, int nValue);  // 764
void         Appearance765(object oC, int nAppearance);  // 765
int          CreatureState766(object oC);  // 766
effect       Effect767();  // 767
int          CreatureState768(object oC, object oAreaOfEffectObject);  // 768
int          ItemPropertyQuery769(itemproperty ipP);  // 769
int          ItemPropertyQuery770(itemproperty ipP);  // 770
int          ItemPropertyQuery771(itemproperty ipP);  // 771
int          ItemPropertyQuery772(itemproperty ipP);  // 772
int          CreatureState773(object oC);  // 773
void         Item774(object oItem, int nStolen);  // 774
void         CreatureState775(object oC);  // 775
void         Module776(object oC, float fHeight);  // 776
void         Module777(int nSkyBox, object oArea = OBJECT_INVALID);  // 777
int          Appearance778(object oC);  // 778
void         Appearance779(int nPhenotype, object oC = OBJECT_SELF);  // 779
void         Module780(int nKind, int nColour, object oArea = OBJECT_INVALID);  // 780
int          Player781(object oC = OBJECT_SELF);  // 781
int          Module782(object oArea = OBJECT_INVALID);  // 782
int          Module783(int nKind, object oArea = OBJECT_INVALID);  // 783
void         Module784(int nKind, int nAmount, object oArea = OBJECT_INVALID);  // 784
int          Module785(int nKind, object oArea = OBJECT_INVALID);  // 785
int          ItemStore786(object oItem);  // 786
void         ItemStore787(object oItem, int nPickpocketable);  // 787
int          Appearance788(object oC);  // 788
void         Appearance789(int nFootstepType, object oC);  // 789
int          Appearance790(object oC);  // 790
void         Appearance791(int nWings, object oC);  // 791
int          Appearance792(int nPart, object oC);  // 792
void         Appearance793(int nPart, int nModel, object oC);  // 793
int          Appearance794(object oC);  // 794
void         Appearance795(int nTail, object oC);  // 795
int          Trap796(object oO);  // 796
void         Trap797(int nHardness, object oO);  // 797
void         Trap798(object oO, int nRequired = 1);  // 798
void         Trap799(object oO, string sTag);  // 799
void         Trap800(object oO, int nLockable = 1);  // 800
void         Trap801(object oO, int nDc);  // 801
void         Trap802(object oO, int nDc);  // 802
void         Trap803(object oO, int nValue = 1);  // 803
void         Trap804(object oO, int nValue = 1);  // 804
void         Trap805(object oO, int nValue = 1);  // 805
void         Trap806(object oO, string sTag);  // 806
void         Trap807(object oO, int nDc = 1);  // 807
void         Trap808(object oO, int nDc = 1);  // 808
object       Trap809(int nTrapType, location lL, float fSize = 2.0, string sTag = "", int nFaction = 0, string sDisarmScript = "", string sTrapScript = "");  // 809
void         Trap810(int nTrapType, object oO, int nFaction = 0, string sDisarmScript = "", string sTrapScript = "");  // 810
void         Trap811(object oO, int nSave);  // 811
void         Trap812(object oO, int nSave);  // 812
void         Trap813(object oO, int nSave);  // 813
string       Misc814(object oArea);  // 814
int          Lock815(object oO);  // 815
void         Trap816(object oO, int nValue = 1);  // 816
int          Module817();  // 817
void         Module818(int nScale);  // 818
string       Trap819(object oO);  // 819
void         Trap820(object oO, string sText);  // 820
int          Lock821(object oO);  // 821
void         Trap822(object oO, int nValue = 1);  // 822
void         Module823(object oC, int nOn);  // 823
void         Module824(object oC, int nOn);  // 824
void         Module825(object oC, int nOn);  // 825
object       EventObject826();  // 826
int          ItemStore827(object oItem);  // 827
void         ItemStore828(object oItem, int nInfinite = 1);  // 828
int          Module829(int nDimension, object oArea = OBJECT_INVALID);  // 829
void         Text830(object oO, string sName);  // 830
int          Appearance831(object oO);  // 831
void         Appearance832(object oO, int nId);  // 832
string       Appearance833(object oO);  // 833
void         Appearance834(object oO, string sName);  // 834
void         Trap835(object oPlaceable, int nUseable);  // 835
string       Text836(object oO, int nOwn = 0, int nIdentified = 1);  // 836
void         Text837(object oO, string sText, int nIdentified = 1);  // 837
object       Module838();  // 838
string       Module839();  // 839
int          Module840();  // 840
void         Module841(string sText);  // 841
void         Module842(int nMode);  // 842
int          Appearance843(object oC, int nChannel);  // 843
void         Appearance844(object oC, int nChannel, int nColour);  // 844
itemproperty ItemProperty845(int nCostValue);  // 845
itemproperty ItemProperty846(int nCostValue);  // 846
itemproperty ItemProperty847(int nCostValue);  // 847
