// qd_i0_plot: the store helper that the editor's script wizard and store set-up wizard call
// when a merchant opens a store after an appraise check.
//
// Engine commands are called by their names in qdscript.nss: 331 an ability modifier, 378 open
// a store for a player.

// The player's haggling against the caller's: each rolls d20 plus the Charisma modifier (the
// rules set has no appraise skill). The player's lead, at most 10 either way, comes off the
// store's markup and markdown in percent.
void gplotAppraiseOpenStore(object oStore, object oPC, int nBonusMarkUp = 0, int nBonusMarkDown = 0)
{
    int nLead = (Random(20) + GetAbilityModifier(ABILITY_CHARISMA, oPC)) - (Random(20) + GetAbilityModifier(ABILITY_CHARISMA, OBJECT_SELF));
    if (nLead > 10)
        nLead = 10;
    else if (nLead < -10)
        nLead = -10;
    OpenStore(oStore, oPC, nBonusMarkUp - nLead, nBonusMarkDown - nLead);
}
