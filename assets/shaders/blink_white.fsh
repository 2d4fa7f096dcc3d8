// Hit flash: keeps the texture's shape, paints it white.
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.a, c.a, c.a, c.a) * v_fragmentColor.a;
}
