// qd_i0_tool: helpers that the editor's script wizard writes calls to in conversation scripts.
//
// Engine commands are called by their names in qdscript.nss: 238 the speaker of the current
// conversation, 30 the item a creature possesses by tag, 42 whether an object is valid, 166 hit
// dice, 689 a d20 skill check, 380/381 first and next faction member, 322 gold and 393 experience
// given to a creature.

// The difficulty of a skill check grows with the checking creature's level, so that DC_EASY,
// DC_MEDIUM and DC_HARD stay as hard at every level for a creature that keeps its skill up.
int AutoDCValue(int nDifficulty, object oTarget)
{
    int nBase = 5;
    if (nDifficulty == DC_MEDIUM)
        nBase = 10;
    else if (nDifficulty == DC_HARD)
        nBase = 15;
    return nBase + GetHitDice(oTarget) / 2;
}

// TRUE when oTarget passes a check of the skill at the difficulty (DC_EASY, DC_MEDIUM, DC_HARD).
int AutoDC(int nDifficulty, int nSkill, object oTarget)
{
    return GetIsSkillSuccessful(oTarget, nSkill, AutoDCValue(nDifficulty, oTarget));
}

// TRUE when oCreature possesses an item with the tag.
int HasItem(object oCreature, string sTag)
{
    return GetIsObjectValid(GetItemPossessedBy(oCreature, sTag));
}

// Every player character of oTarget's party gets nGold.
void RewardPartyGP(int nGold, object oTarget)
{
    object oMember = GetFirstFactionMember(oTarget, TRUE);
    while (GetIsObjectValid(oMember))
    {
        GiveGoldToCreature(oMember, nGold);
        oMember = GetNextFactionMember(oTarget, TRUE);
    }
}

// Every player character of oTarget's party gets nXP experience.
void RewardPartyXP(int nXP, object oTarget)
{
    object oMember = GetFirstFactionMember(oTarget, TRUE);
    while (GetIsObjectValid(oMember))
    {
        GiveXPToCreature(oMember, nXP);
        oMember = GetNextFactionMember(oTarget, TRUE);
    }
}
