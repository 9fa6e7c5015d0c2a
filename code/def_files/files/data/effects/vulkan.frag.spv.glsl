#version 450
// The Vulkan renderer's test triangle: the colour of the corners, blended.

layout (location = 0) in vec3 fragColor;

layout (location = 0) out vec4 outColor;

void main()
{
	outColor = vec4(fragColor, 1.0);
}
