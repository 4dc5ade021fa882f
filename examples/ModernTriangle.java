import static tarvek.GLModernEnum.*;

import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;
import tarvek.GLContext;
import tarvek.GLCore;
import tarvek.GLModernKoxJNI;

public class ModernTriangle {
    static final String VERTEX = "#version 330 core\n"
            + "layout(location = 0) in vec2 position;\n"
            + "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
    static final String FRAGMENT = "#version 330 core\n"
            + "out vec4 colour;\n"
            + "void main() { colour = vec4(1.0, 0.5, 0.0, 1.0); }\n";

    static int shader(GLCore gl, int type, String source) {
        int shader = gl.glCreateShader(type);
        gl.glShaderSource(shader, source);
        gl.glCompileShader(shader);
        int[] ok = new int[1];
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, ok);
        if (ok[0] == GL_FALSE)
            throw new IllegalStateException(gl.glGetShaderInfoLog(shader));
        return shader;
    }

    public static void main(String[] args) throws Exception {
        try (GLContext context = new GLContext().setOffscreen(true).setSize(256, 256)
                .setGLVersion(3, 3).setProfile(GLContext.Profile.CORE)) {
            context.open();
            GLCore gl = new GLModernKoxJNI();
            int program = gl.glCreateProgram();
            gl.glAttachShader(program, shader(gl, GL_VERTEX_SHADER, VERTEX));
            gl.glAttachShader(program, shader(gl, GL_FRAGMENT_SHADER, FRAGMENT));
            gl.glLinkProgram(program);
            gl.glUseProgram(program);

            int[] names = new int[1];
            gl.glGenVertexArrays(1, names);
            gl.glBindVertexArray(names[0]);
            gl.glGenBuffers(1, names);
            gl.glBindBuffer(GL_ARRAY_BUFFER, names[0]);
            float[] corners = {-0.8f, -0.8f, 0.8f, -0.8f, 0f, 0.8f};
            gl.glBufferData(GL_ARRAY_BUFFER, 4L * corners.length, corners, GL_STATIC_DRAW);
            gl.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 0L);   // offset 0 in the buffer
            gl.glEnableVertexAttribArray(0);

            gl.glClearColor(0f, 0f, 0.3f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
            BufferedImage image = context.readImage(0, 0, 256, 256);
            ImageIO.write(image, "png", new File("triangle.png"));
            System.out.printf("centre %08x%n", image.getRGB(128, 128));
        }
    }
}
