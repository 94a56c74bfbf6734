// qd_i0_plotwizard: what the editor's plot generator calls to move a party through a plot. A plot's
// progress is an integer variable on each player character ("<prefix>state" and
// "<prefix>state_<cast tag>"); it only ever rises, so a node taken again, or by a party member who
// is behind, never undoes what the party reached.
//
// Engine commands are called by their names in qdscript.nss: 238 the speaker of the current
// conversation, 51/55 get and set a local integer, 42 whether an object is valid, 217 whether an
// object is a player character, 380/381 first and next faction member, 393 experience given to a
// creature, 367 a journal entry, 376 the last opener, 282/283 the item the module saw acquired and
// its acquirer, 168 an object's tag.

// Raises sVar of every player character in oPC's party to at least nValue; TRUE when oPC's own
// value was below it.
int PWSetMinLocalIntParty(object oPC, string sVar, int nValue)
{
    int nRaised = GetLocalInt(oPC, sVar) < nValue;
    object oMember = GetFirstFactionMember(oPC, TRUE);
    while (GetIsObjectValid(oMember))
    {
        if (GetLocalInt(oMember, sVar) < nValue)
            SetLocalInt(oMember, sVar, nValue);
        oMember = GetNextFactionMember(oPC, TRUE);
    }
    return nRaised;
}

// The same for the party of the conversation's player character.
int PWSetMinLocalIntPartyPCSpeaker(string sVar, int nValue)
{
    return PWSetMinLocalIntParty(GetPCSpeaker(), sVar, nValue);
}

// Every player character of oPC's party gets nXP experience.
void PWGiveExperienceParty(object oPC, int nXP)
{
    object oMember = GetFirstFactionMember(oPC, TRUE);
    while (GetIsObjectValid(oMember))
    {
        GiveXPToCreature(oMember, nXP);
        oMember = GetNextFactionMember(oPC, TRUE);
    }
}

// oPC's party reaches nValue of the plot: the journal entry (when a journal tag is given) and the
// experience come only the first time.
void PWAdvancePartyWithJournal(object oPC, string sVar, string sJournalTag, int nValue, int nXP)
{
    if (!GetIsPC(oPC) || !PWSetMinLocalIntParty(oPC, sVar, nValue))
        return;
    if (sJournalTag != "")
        AddJournalQuestEntry(sJournalTag, nValue, oPC, TRUE, FALSE);
    if (nXP != 0)
        PWGiveExperienceParty(oPC, nXP);
}

// For an opened script: the party of the player character who opened the caller.
void PWSetMinLocalIntAndJournalForOpenerParty(string sVar, string sJournalTag, int nValue, int nXP)
{
    PWAdvancePartyWithJournal(GetLastOpenedBy(), sVar, sJournalTag, nValue, nXP);
}

// For the module's acquire-item script: the party of the player character who acquired an item
// with the tag sItemTag.
void PWSetMinLocalIntAndJournalForItemAcquired(string sVar, string sJournalTag, int nValue, string sItemTag, int nXP)
{
    if (GetTag(GetModuleItemAcquired()) != sItemTag)
        return;
    PWAdvancePartyWithJournal(GetModuleItemAcquiredBy(), sVar, sJournalTag, nValue, nXP);
}
