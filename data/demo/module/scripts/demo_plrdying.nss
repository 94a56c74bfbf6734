// The module's player dying script: no bleeding here, a player brought down dies at once.
void main()
{
    ApplyEffectToObject(DURATION_TYPE_INSTANT, EffectDeath(), GetLastPlayerDying(), 0.0);
}
