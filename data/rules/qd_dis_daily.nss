// A disease's daily course (the rules' disease table, 24_Hour_Script): each day it is not shaken
// off, the sick creature, which runs it, loses a hit point as well.
void main()
{
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectDamage(1, 1), OBJECT_SELF, 0.0);
    PrintString("qd_dis_daily: the sickness wears down " + GetTag(OBJECT_SELF));
}
