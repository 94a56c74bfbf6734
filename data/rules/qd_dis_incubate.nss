// The end of a disease's incubation (the rules' disease table, End_Incu_Script): the sick
// creature, which runs it, shows that the sickness has taken hold.
void main()
{
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectVisualEffect(51), OBJECT_SELF, 0.0);
    PrintString("qd_dis_incubate: the sickness takes hold of " + GetTag(OBJECT_SELF));
}
