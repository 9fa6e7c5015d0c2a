#version 450
// The Vulkan renderer's test triangle: three corners from the vertex index
// alone, no vertex input. Clip space has y pointing down, so top, bottom right,
// bottom left runs clockwise on screen (the pipeline's front face).

layout (location = 0) out vec3 fragColor;

const vec2 positions[3] = vec2[](
	vec2(0.0, -0.5),
	vec2(0.5, 0.5),
	vec2(-0.5, 0.5)
);

const vec3 colors[3] = vec3[](
	vec3(1.0, 0.0, 0.0),
	vec3(0.0, 1.0, 0.0),
	vec3(0.0, 0.0, 1.0)
);

void main()
{
	gl_Position = vec4(positions[gl_VertexIndex], 0.0, 1.0);
	fragColor = colors[gl_VertexIndex];
}
