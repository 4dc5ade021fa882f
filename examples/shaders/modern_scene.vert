#version 330 core
// The torus turned about the vertical axis by `angle` after a fixed tilt,
// then seen in perspective from z = 3. Everything but the mesh is computed
// here, from the one uniform, so that every program that sets the same angle
// gives the GL the same numbers.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform float angle;
uniform float aspect;
out vec3 surfaceNormal;

void main()
{
    float c = cos(angle), s = sin(angle);
    // Columns; the tilt's 0.8 and 0.6 make an exact rotation.
    mat3 turn = mat3(c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c);
    mat3 tilt = mat3(1.0, 0.0, 0.0, 0.0, 0.8, 0.6, 0.0, -0.6, 0.8);
    vec3 p = turn * (tilt * position);
    surfaceNormal = turn * (tilt * normal);
    float z = p.z - 3.0;
    const float focal = 2.0, near = 1.0, far = 5.0;
    gl_Position = vec4(focal / aspect * p.x, focal * p.y,
                       (far + near) / (near - far) * z + 2.0 * far * near / (near - far), -z);
}
