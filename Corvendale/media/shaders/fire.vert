// Bends each blade of the flame's fan by wind, turbulence and a random lean of its own.
// COLOR carries the blade's constants: (blade fraction, 0, column fraction, row fraction).
VARYING vec2 texcoord;

float hash(vec2 q, float seed)
{
    return fract(sin(q.x * (12.9898 + seed) + q.y * (78.233 + seed)) * 43758.5453 + seed);
}

void MAIN()
{
    vec3 p = VERTEX;
    vec4 c = COLOR;
    float v = UV0.y;

    // One turbulence value per blade, its sample point scrolling along the wind.
    float tur = textureLod(turbulence, c.zw + fract(time * windDir), 0.0).r;
    float rx = hash(c.zw, 0.0);
    float ry = hash(c.zw, 3.3545);

    p.y *= 0.5 + 0.5 * rx;
    p.xz *= min(5.0 * v + baseSize, 1.0);

    vec2 S = windstrength * 0.6 * windDir;
    vec2 N = S * tur;
    vec2 W = 0.3 * vec2(2.0 * rx - 1.0, 2.0 * ry - 1.0) + S;
    float aX = v * N.x + v * W.x + 0.3 * S.x;
    float aZ = v * N.y + v * W.y + 0.3 * S.y;
    float aY = 3.1415 * c.x;

    float s = sin(aY);
    float k = cos(aY);
    p = vec3(p.x * k - p.z * s, p.y, p.x * s + p.z * k);
    s = sin(aX);
    k = cos(aX);
    p = vec3(p.x, p.y * k + p.z * s, -p.y * s + p.z * k);
    s = sin(aZ);
    k = cos(aZ);
    p = vec3(p.x * k + p.y * s, -p.x * s + p.y * k, p.z);

    texcoord = UV0;
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(p, 1.0);
}
