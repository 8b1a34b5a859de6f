#version 440

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 itemSize;
    float blur;
};

void main()
{
    // Signed distance to the shadowed rectangle, which is inset by `blur` from the effect item.
    vec2 centre = itemSize * 0.5;
    vec2 q = abs(qt_TexCoord0 * itemSize - centre) - max(centre - vec2(blur), vec2(0.0));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0);
    float alpha = blur > 0.0 ? 1.0 - smoothstep(-blur, blur, d) : step(d, 0.0);
    fragColor = color * (alpha * qt_Opacity);
}
