#version 150
// The default material: plain coloured or textured primitives (interface
// bitmaps, text, lines, flat 3D geometry). This file is complete: it gets no
// generated header and no includes.

in vec4 vertPosition;
in vec4 vertTexCoord;
in vec4 vertColor;

layout (std140) uniform matrixData {
	mat4 modelViewMatrix;
	mat4 projMatrix;
};

layout (std140) uniform genericData {
	mat4 modelMatrix;
	vec4 color;
	vec4 clipEquation;
	int baseMapIndex;
	int alphaTexture;
	int noTexturing;
	int srgb;
	float intensity;
	float alphaThreshold;
	uint clipEnabled;
};

out vec4 fragTexCoord;
out vec4 fragColor;

void main()
{
	fragTexCoord = vertTexCoord;
	fragColor = vertColor * color;
	gl_Position = projMatrix * modelViewMatrix * vertPosition;
	if (clipEnabled != 0u) {
		gl_ClipDistance[0] = dot(clipEquation, modelMatrix * vertPosition);
	} else {
		gl_ClipDistance[0] = 1.0;
	}
}
