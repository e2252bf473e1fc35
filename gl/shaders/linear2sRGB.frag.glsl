#define SHADER_FRAGMENT 1
import lib-utils.glsl

ZDK_IN(vec2, vuv0, ZDK_LOC_UV0)
ZDK_SAMPLER(usrcsmp)

void main()
{
    vec4 c = ZDK_SAMPLE(usrcsmp, vuv0);
    ZDK_FRAGCOLOR = linear2sRGB(ditherPreSRGB(c, gl_FragCoord.xy));
}
