// The cloud of spores (the rules' vfx_persistent row 3), on entering: the spores poison with
// cellar rat spittle (row 3 of the poison table).
void main()
{
    ApplyEffectToObject(DURATION_TYPE_PERMANENT, EffectPoison(3), GetEnteringObject(), 0.0);
}
