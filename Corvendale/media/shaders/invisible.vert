// No model, view or projection: w = 1 and y a million units up puts every vertex far
// outside the clip volume, in every view of a multi-view pass.
void MAIN()
{
    POSITION = vec4(VERTEX.x, VERTEX.y + 1000000.0, VERTEX.z, 1.0);
}
