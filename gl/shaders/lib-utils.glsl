// Colour helpers shared by the compiled-in passes.

// Linear to sRGB encoding of the colour channels; alpha is kept.
vec4 linear2sRGB(vec4 c)
{
    vec3 lo = 12.92 * c.rgb;
    vec3 hi = 1.055 * pow(max(c.rgb, vec3(0.0)), vec3(0.41666)) - 0.055;
    return vec4(mix(hi, lo, vec3(lessThanEqual(c.rgb, vec3(0.0031308)))), c.a);
}

// Threshold of the 8 x 8 ordered-dither matrix at a window position, in (0, 1).
float bayer8(vec2 fragCoord)
{
    ivec2 p = ivec2(mod(fragCoord, 8.0));
    int x = p.x;
    int y = p.y;
    int v = 0;
    // Bit-interleaved Bayer index of (x, y) over three levels.
    for (int bit = 0; bit < 3; ++bit) {
        int xb = (x >> bit) & 1;
        int yb = (y >> bit) & 1;
        v |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
    }
    return (float(v) + 0.5) / 64.0;
}

// Dither offset scaled by the slope of the sRGB curve, so that the encoded
// values dither by about a fraction of one 8-bit step.
vec4 ditherPreSRGB(vec4 c, vec2 fragCoord)
{
    float d = 0.004 * (bayer8(fragCoord) - 0.5);
    vec3 slope = mix((2.4 / 1.055) * pow(max(c.rgb, vec3(1e-8)), vec3(1.4 / 2.4)), vec3(1.0 / 12.92),
                     vec3(lessThanEqual(c.rgb, vec3(0.0031308))));
    return vec4(c.rgb + d * slope, c.a);
}
