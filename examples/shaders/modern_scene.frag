#version 330 core
// Ambient plus diffuse light from one direction; no derivatives, so that
// nothing depends on how the rasterizer groups the fragments.
in vec3 surfaceNormal;
out vec4 colour;

void main()
{
    vec3 n = normalize(surfaceNormal);
    float diffuse = max(dot(n, normalize(vec3(0.4, 0.7, 0.6))), 0.0);
    vec3 base = vec3(0.95, 0.55, 0.2);
    colour = vec4(base * (0.2 + 0.8 * diffuse), 1.0);
}
