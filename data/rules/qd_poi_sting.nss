// A poison that burns in the blood (the rules' poison table, Script_1 and Script_2): the poisoned
// creature, which runs it, loses 1d3 hit points each time the poison works.
void main()
{
    int nDamage = Random(3) + 1;
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectDamage(nDamage, 1), OBJECT_SELF, 0.0);
    PrintString("qd_poi_sting: the poison deals " + ConvertIntToString(nDamage) + " to " + GetTag(OBJECT_SELF));
}
