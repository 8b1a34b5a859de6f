// Never runs: the vertex stage clips every primitive.
void MAIN()
{
    FRAGCOLOR = vec4(1.0, 1.0, 1.0, 1.0);
}
