VARYING vec2 texCoord;

// A glow band at the v = 0 edge; the pulse narrows it as sin(time) goes to 1.
void MAIN()
{
    float gain = mix(30.0, 5.0, sin(time));
    float val = clamp(pow(1.0 - texCoord.y, 20.0) * gain, 0.0, 1.0);
    if (val < 0.01)
        discard;
    FRAGCOLOR = vec4(indicatorColor * val, val);
}
