/**
 * OpenGL and GLU for Java on the X Window System (GLX): contexts, an AWT
 * canvas, a render loop, the GL entry points of OpenGL 1.0 to 1.2 with the
 * imaging subset, EXT entry points and ARB multitexture, and GLU 1.2.
 *
 * <h2>Where to start</h2>
 * <ul>
 * <li>{@link tarvek.GLContext}: a rendering context, offscreen in a pixmap
 *     ({@code setOffscreen(true)}) or for an X window; {@code open()} makes it
 *     and leaves it current; {@code readImage} and {@code readARGB} read its
 *     picture back.</li>
 * <li>{@link tarvek.GLCanvas}: an AWT component that GL draws into through
 *     its listeners ({@code init}, {@code reshape}, {@code display},
 *     {@code dispose}); {@link tarvek.GLJPanel}: the same for Swing, a
 *     lightweight component that paints the frames it reads back from an
 *     offscreen context; {@link tarvek.Animator} draws either at a steady rate.</li>
 * <li>{@link tarvek.GLFuncKoxJNI} (interface {@link tarvek.GLFunc},
 *     constants {@link tarvek.GLEnum}): the GL calls.
 *     {@link tarvek.GLUFuncKoxJNI} (interface {@link tarvek.GLUFunc}): GLU.</li>
 * <li>{@link tarvek.Textures}: a {@code BufferedImage} as a texture, and back.</li>
 * <li>{@link tarvek.CheckingGL} and {@link tarvek.TracingGL}: wrap any
 *     {@code GLFunc} to check every call or print it.</li>
 * </ul>
 *
 * <h2>Threads</h2>
 * <ul>
 * <li>A context is current on at most one thread. {@code open()} leaves it
 *     current on the calling thread; {@code makeCurrent()} returns false while
 *     another thread holds it; {@code release()} releases it when it is the
 *     one current on the calling thread, and tells whether it did.</li>
 * <li>GL and GLU calls go to the context current on the calling thread; a
 *     {@code GLFuncKoxJNI} or {@code GLUFuncKoxJNI} holds no state and may be
 *     shared by threads, while a {@code CheckingGL} follows one thread's
 *     {@code glBegin} and {@code glEnd} and belongs to that thread.</li>
 * <li>The readbacks of a context read that context and throw a
 *     {@link tarvek.GLException} when it is not the one current on the
 *     calling thread.</li>
 * <li>A {@code GLCanvas} or {@code GLJPanel} calls its listeners with its
 *     context current, on AWT's event thread when it is painted (a panel: when
 *     no {@code render()} drew a frame since its last paint), or on the thread that calls
 *     {@code render()}, such as an {@code Animator}'s; the context is released
 *     at the end of each frame.</li>
 * <li>{@code destroy()} and {@code close()} are refused while another thread
 *     holds the context; a context dropped while open is destroyed after
 *     garbage collection, once no live thread has it current.</li>
 * </ul>
 *
 * <h2>What is checked where</h2>
 * <ul>
 * <li>The plain binding ({@code GLFuncKoxJNI}, {@code GLUFuncKoxJNI}) refuses,
 *     before the GL or GLU is called, an array shorter than what the
 *     arguments alone say is read or written (a vector, a matrix, a count, a
 *     {@code pname}) with {@code ArrayIndexOutOfBoundsException}, and a
 *     missing one with {@code NullPointerException}; client arrays are checked
 *     at each draw against what it reads. It does not check pixel data, whose
 *     size depends on the pixel-store state, nor GL errors.</li>
 * <li>{@code CheckingGL} adds the rest: pixel transfers against the
 *     pixel-store state, and {@code glGetError} after every call, thrown as
 *     a {@code GLException} that names the call, its arguments and the
 *     error; a call on a thread with no context current, which the GL would
 *     drop without a word, throws {@code IllegalStateException}.</li>
 * <li>The Java classes check their own arguments and state where the
 *     mistake is made: {@code IllegalArgumentException} for a bad size or a
 *     short array, {@code IllegalStateException} for a call in the wrong
 *     state, {@code GLException} when the context cannot go on (an open that
 *     finds no display or visual, a readback of a context that is not
 *     current).</li>
 * </ul>
 *
 * <h2>A whole program</h2>
 * A triangle rendered offscreen, without a window, and written as a PNG; every
 * GL call checked:
 * <pre>{@code
 * import java.io.File;
 * import javax.imageio.ImageIO;
 * import tarvek.*;
 *
 * public class Triangle {
 *     public static void main(String[] args) throws Exception {
 *         GLFunc gl = new CheckingGL(new GLFuncKoxJNI());
 *         try (GLContext context = new GLContext().setOffscreen(true).setSize(256, 256)) {
 *             context.open(); // current on this thread from here on
 *             gl.glClearColor(0f, 0f, 0f, 1f);
 *             gl.glClear(GLEnum.GL_COLOR_BUFFER_BIT);
 *             gl.glBegin(GLEnum.GL_TRIANGLES);
 *             gl.glColor3f(1f, 0f, 0f);
 *             gl.glVertex2f(-0.8f, -0.8f);
 *             gl.glColor3f(0f, 1f, 0f);
 *             gl.glVertex2f(0.8f, -0.8f);
 *             gl.glColor3f(0f, 0f, 1f);
 *             gl.glVertex2f(0f, 0.8f);
 *             gl.glEnd();
 *             ImageIO.write(context.readImage(0, 0, 256, 256), "png", new File("triangle.png"));
 *         }
 *     }
 * }
 * }</pre>
 * Run it with {@code java -cp tarvek.jar:. Triangle} (tarvek-natives.jar
 * beside tarvek.jar); the README shows a window with a {@code GLCanvas} and an
 * {@code Animator}.
 */
package tarvek;
