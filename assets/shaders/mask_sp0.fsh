// Shows the texture only where the mask in the second sampler is opaque.
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main()
{
    vec4 c = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    float m = texture2D(u_mask, v_texCoord).a;
    gl_FragColor = vec4(c.rgb * m, c.a * m);
}
