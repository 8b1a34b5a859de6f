// Lit blade: the blade colour tinted by baseColor, the side facing the viewer lit, darkened
// toward the root and on taller blades.
VARYING vec2 texcoord;
VARYING vec4 vcolor;
VARYING vec3 vViewVec;

vec3 toLinear(vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}

float ramp01(float e0, float e1, float x)
{
    float k = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return k * k * (3.0 - 2.0 * k);
}

void MAIN()
{
    vec3 base = toLinear(texture(grass_base, texcoord).rgb);
    float noise = texture(perlin, vcolor.zw).r;

    // Edge-on counts as facing, so the normal never becomes zero.
    float sgn = dot(NORMAL, vViewVec) < 0.0 ? -1.0 : 1.0;
    NORMAL *= sgn;
    TANGENT *= sgn;
    BINORMAL *= sgn;

    ROUGHNESS = 1.0;
    METALNESS = 0.0;
    OCCLUSION_AMOUNT = (ramp01(0.0, 0.4, texcoord.y) + 0.1) * (1.2 - noise);
    BASE_COLOR = vec4(base * baseColor.rgb, 1.0);
}
