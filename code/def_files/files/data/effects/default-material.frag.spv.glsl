#version 150
// The default material: the vertex colour times the material colour, times the
// base texture's layer unless untextured. An alpha texture (an 8-bit
// anti-aliased bitmap such as a glyph) only gives coverage. With srgb the
// target holds linear light: colours are converted and scaled by the
// intensity. Fragments below the alpha threshold are dropped.

in vec4 fragTexCoord;
in vec4 fragColor;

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

uniform sampler2DArray baseMap;

out vec4 fragOut0;

vec3 srgb_to_linear(vec3 c)
{
	vec3 x = max(c, vec3(0.0));
	return mix(x / 12.92, pow((x + vec3(0.055)) / 1.055, vec3(2.4)), step(vec3(0.04045), x));
}

void main()
{
	vec4 result = fragColor;
	if (noTexturing == 0) {
		vec4 texel = texture(baseMap, vec3(fragTexCoord.xy, float(baseMapIndex)));
		if (alphaTexture != 0) {
			result.a *= texel.r;
		} else {
			result *= texel;
		}
	}
	if (srgb != 0) {
		result.rgb = srgb_to_linear(result.rgb) * intensity;
	}
	if (result.a < alphaThreshold) {
		discard;
	}
	fragOut0 = result;
}
