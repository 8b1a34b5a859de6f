// The fire video, tinted; black adds nothing under the flame's blending.
VARYING vec2 texcoord;

void MAIN()
{
    FRAGCOLOR = vec4(texture(fireTexture, vec2(texcoord.x, 1.0 - texcoord.y)).rgb * color.rgb, 1.0);
}
