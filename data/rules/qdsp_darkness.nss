// Gloom and Deep Gloom (the rules' spells 36 and 345): a globe of darkness, the rules'
// vfx_persistent row 4, at the spot aimed at, for a minute (Gloom) or ten (Deep Gloom).
void main()
{
    float fSeconds = 60.0;
    if (GetSpellId() == 345) {
        fSeconds = 600.0;
    }
    ApplyEffectAtLocation(DURATION_TYPE_TEMPORARY, EffectAreaOfEffect(4, "", "", ""), GetSpellTargetLocation(), fSeconds);
    PrintString("qdsp_darkness: the gloom falls for " + ConvertIntToString(ConvertFloatToInt(fSeconds)) + " seconds");
}
