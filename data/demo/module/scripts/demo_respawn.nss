// The module's respawn script: the player who pressed Respawn rises where it fell, whole again.
void main()
{
    object oPlayer = GetLastRespawnButtonPresser();
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectResurrection(), oPlayer, 0.0);
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectHeal(GetMaxHitPoints(oPlayer)), oPlayer, 0.0);
}
