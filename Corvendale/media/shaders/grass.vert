// Sizes, scatters, bends and turns each blade toward the viewer. COLOR carries the blade's
// constants: (root x, root z, grid u, grid v); every variation is derived from (u, v).
VARYING vec2 texcoord;
VARYING vec4 vcolor;
VARYING vec3 vViewVec;

float random(vec2 p, float seed)
{
    return fract(sin(p.x * (12.9898 + seed) + p.y * (78.233 + seed)) * 43758.5453 + seed);
}

vec3 rotateX(vec3 v, float a)
{
    float s = sin(a);
    float c = cos(a);
    return vec3(v.x, v.y * c + v.z * s, -v.y * s + v.z * c);
}

vec3 rotateY(vec3 v, float a)
{
    float s = sin(a);
    float c = cos(a);
    return vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

vec3 rotateZ(vec3 v, float a)
{
    float s = sin(a);
    float c = cos(a);
    return vec3(v.x * c + v.y * s, -v.x * s + v.y * c, v.z);
}

// smoothstep by its formula, also for e0 > e1.
float ramp01(float e0, float e1, float x)
{
    float k = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return k * k * (3.0 - 2.0 * k);
}

// Turn toward the viewer, then lean by wind and scatter.
vec3 bend(vec3 v, float phi, float ax, float az)
{
    return rotateZ(rotateX(rotateY(v, -phi), ax), az);
}

void MAIN()
{
    vec4 col = COLOR;
    vec3 p = VERTEX;
    float t = UV0.y;
    texcoord = UV0;
    vcolor = col;

    float tur = texture(turbulence, col.zw + fract(time * windDir)).r;
    float noise = texture(perlin, col.zw).r;

    p.xz -= col.xy;

    float rx = random(col.zw, 0.0);
    float ry = random(col.zw, 3.3545);

    float mid = 0.9 + (0.3 - 0.9) * rx;
    float ramp = 1.0 - max(ramp01(mid, 1.02, t), ramp01(mid, -0.3, t));
    p.y *= noise;
    p.xz *= ramp;
    p.xz *= 0.3 + 0.7 * rx;

    vec2 d = vec2(2.0 * rx - 1.0, 2.0 * ry - 1.0);

    vec2 ws = windstrength * 0.4 * windDir;
    vec2 wn = ws * tur;
    vec2 wnd = 0.3 * d + ws;
    float ax = t * wn.x + wn.x + t * wnd.x + ws.x;
    float az = t * wn.y + wn.y + t * wnd.y + ws.y;

    vec3 q = p + vec3(d.x, 0.0, d.y) + vec3(col.x, 0.0, col.y);
    q = (MODEL_MATRIX * vec4(q, 1.0)).xyz;
    vec3 dir = normalize(CAMERA_POSITION - vec3(q.x, 0.0, q.z));
    float phi = atan(dir.x, dir.z);

    vec3 c = bend(vec3(0.0, p.y + 1.0, 0.0), phi, ax, az);
    p = bend(p, phi, ax, az);

    vec3 tangent = normalize(c);
    vec3 binormal = cross(tangent, vec3(0.0, 1.0, 0.0));
    // An upright tangent (no lean at all) leaves no cross product: take the blade's own width
    // direction instead.
    if (dot(binormal, binormal) < 1e-12)
        binormal = bend(vec3(1.0, 0.0, 0.0), phi, ax, az);
    vec3 normal = cross(binormal, tangent);

    p.xz += d;
    p.xz += col.xy;

    TANGENT = tangent;
    BINORMAL = binormal;
    NORMAL = normal;
    VERTEX = p;
    vViewVec = CAMERA_POSITION - (MODEL_MATRIX * vec4(p, 1.0)).xyz;
    COLOR = vec4(1.0);
}
