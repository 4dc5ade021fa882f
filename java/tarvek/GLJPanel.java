package tarvek;

import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.GraphicsConfiguration;
import java.awt.Insets;
import java.awt.Rectangle;
import java.awt.geom.AffineTransform;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.util.concurrent.locks.ReentrantLock;
import java.util.function.UnaryOperator;
import javax.swing.JPanel;

/**
 * A lightweight Swing component that GL renders into: it draws each frame
 * through an offscreen context, reads the picture back into an image of its
 * own and paints that image in {@link #paintComponent}, so it goes wherever a
 * Swing component goes (scroll panes, layered panes, under borders, tooltips
 * and other lightweight components).
 *
 * <pre>
 * GLJPanel panel = new GLJPanel();
 * panel.addListener(new GLCanvas.Listener() { ... });
 * frame.add(panel);
 * frame.setVisible(true);
 * </pre>
 *
 * <p>Its listeners draw through {@link GLFunc} ({@link GLCanvas.Listener}) or
 * through the modern interfaces ({@link GLModernListener}); both kinds run at
 * each frame in the order they were added.
 *
 * <p>The picture fills the area inside the panel's border. Its size follows
 * the panel's: the listeners' {@code reshape} is called with the new size and
 * the GL objects made before stay. GL works in device pixels: where the screen
 * is scaled (for example with {@code -Dsun.java2d.uiScale=2}) the sizes that
 * {@code reshape} receives, {@link #getPixelWidth()}, {@link #getPixelHeight()}
 * and {@link #readImage()} are the area's AWT size times the scale, and the
 * picture is painted one GL pixel to one device pixel.
 *
 * <p>Where the GL has framebuffer objects (3.0 on) and the context's request
 * asks for no accumulation buffer and no stereo, the frames are drawn into a
 * framebuffer object of the panel's own, with a depth and stencil buffer of
 * 24 and 8 bits, while the context itself is 1 x 1 pixels; else into the
 * offscreen context's pixmap. Each frame starts with the panel's framebuffer
 * bound for drawing, and also for reading after a size change; code that
 * binds framebuffers of its own binds the panel's back by the name
 * {@code GL_DRAW_FRAMEBUFFER_BINDING} gives at the frame's start, not 0. The
 * panel's read of the frame leaves the bindings, pack state and read buffer
 * as the listeners set them.
 *
 * <p>{@link #render()} draws a frame on any thread and asks Swing to paint
 * it; a paint that no {@code render()} came before draws a frame itself, on
 * the event thread. The context is current only while the listeners run.
 * An opaque panel (the default) shows the GL's colours as they are; one made
 * not opaque blends its picture over what lies behind it by the GL's alpha,
 * the colours taken as premultiplied by it (where the drawing has no alpha
 * bits, as the offscreen pixmap has today, that alpha is 1). The context is destroyed, after the
 * listeners' {@code dispose}, when the panel is removed from its container
 * or closed.
 */
public class GLJPanel extends JPanel implements AutoCloseable {
    private static final long serialVersionUID = 1L;

    // glext.h; a Mesa extension that writes the rows of a read top row first.
    private static final int GL_PACK_INVERT_MESA = 0x8758;

    private final transient GLContext context;
    /** The context's request as it was at the first open; every later open starts from it. */
    private transient GLContext request;
    private final transient GLListeners listeners = new GLListeners();
    /** Fair, so that an animator rendering in a tight loop cannot starve the event thread. */
    private final transient ReentrantLock lock = new ReentrantLock(true);
    /** Between removeNotify and addNotify: not in a shown hierarchy. */
    private transient boolean detached = true;
    /** An open failed since the panel was added; tried again only after it is added again. */
    private transient boolean openFailed;
    private transient Surface surface;
    /** The GL writes a read top row first (GL_MESA_pack_invert). */
    private transient boolean invertedRead;
    /** The GL has pixel pack buffers, whose binding the read must step out of. */
    private transient boolean packBuffers;
    /** An open found no framebuffer objects: the context's own pixmap is drawn into from then on. */
    private transient boolean pixmapOnly;
    /** The size the listeners were last given; -1 until a frame after an open. */
    private transient int width = -1;
    private transient int height = -1;
    /** Guards the two pictures: the one painted and the one the next frame is read into. */
    private final transient Object pictures = new Object();
    private transient Picture front;
    private transient Picture back;
    /** render() drew a frame that no paint has shown yet. */
    private transient volatile boolean unpainted;

    /** A panel with a context of the default request. */
    public GLJPanel() {
        this(new GLContext());
    }

    /**
     * A panel that opens the given, not yet open, context as it is asked for
     * (stencil and accumulation sizes, sharing, a GL version and profile,
     * whatever else its settings hold), offscreen and of the panel's size.
     * Every open (also after the panel was removed and added again) asks for
     * the settings the context had at the first open.
     *
     * @param request the context to open, configured and not open
     * @throws IllegalArgumentException when the context is open
     */
    public GLJPanel(GLContext request) {
        if (request.isOpen())
            throw new IllegalArgumentException("the context must be closed");
        context = request;
    }

    /**
     * Adds GL code that runs at each frame, after the listeners added before.
     *
     * @param listener the GL code
     */
    public void addListener(GLCanvas.Listener listener) {
        listeners.add(listener);
    }

    /**
     * Removes GL code added before.
     *
     * @param listener the GL code
     */
    public void removeListener(GLCanvas.Listener listener) {
        listeners.remove(listener);
    }

    /**
     * Adds GL code that draws through the modern interfaces and runs at each
     * frame, after the listeners of either kind added before. The first one
     * makes the panel's modern entry points.
     *
     * @param listener the GL code
     */
    public void addListener(GLModernListener<? super GLCompat> listener) {
        listeners.add(listener);
    }

    /**
     * Removes modern GL code added before.
     *
     * @param listener the GL code
     */
    public void removeListener(GLModernListener<? super GLCompat> listener) {
        listeners.remove(listener);
    }

    /**
     * The panel's context.
     *
     * @return the context; open from the first frame until the panel is
     *         removed or closed
     */
    public GLContext getContext() {
        return context;
    }

    /**
     * The GL entry points the listeners are given.
     *
     * @return the GL entry points, as the wrapper of {@link #setGLWrapper} made them
     */
    public GLFunc getGL() {
        return listeners.gl();
    }

    /**
     * Lets the listeners draw through a wrapper of the GL, for example
     * {@code panel.setGLWrapper(CheckingGL::new)}. The wrapper is applied
     * once, to the plain GL entry points, and takes effect from the next
     * frame on.
     *
     * @param wrapper makes the GL the listeners get from the plain one; null
     *        for the plain one
     * @throws IllegalArgumentException when the wrapper gives null
     */
    public void setGLWrapper(UnaryOperator<GLFunc> wrapper) {
        listeners.setWrapper(wrapper);
    }

    /**
     * The modern GL entry points the modern listeners are given; made at the
     * first call, or when the first modern listener or wrapper is set.
     *
     * @return the modern entry points, as the wrapper of
     *         {@link #setModernGLWrapper} made them
     */
    public GLCompat getModernGL() {
        return listeners.modernGL();
    }

    /**
     * Lets the modern listeners draw through a wrapper of the modern GL, as
     * {@link #setGLWrapper} does for the others. The wrapper is applied once,
     * to the plain modern entry points, and takes effect from the next frame on.
     *
     * @param wrapper makes the GL the modern listeners get from the plain
     *        one; null for the plain one
     * @throws IllegalArgumentException when the wrapper gives null
     */
    public void setModernGLWrapper(UnaryOperator<GLCompat> wrapper) {
        listeners.setModernWrapper(wrapper);
    }

    /**
     * GLU entry points for the listeners, so that a program makes none of its own.
     *
     * @return the panel's GLU entry points
     */
    public GLUFunc getGLU() {
        return listeners.glu;
    }

    /**
     * The width of the picture in device pixels: the AWT width inside the
     * border times the screen's scale.
     *
     * @return the width GL draws
     */
    public int getPixelWidth() {
        Insets in = getInsets();
        return GLListeners.devicePixels(getWidth() - in.left - in.right, GLListeners.scaleOf(this).getScaleX());
    }

    /**
     * The height of the picture in device pixels: the AWT height inside the
     * border times the screen's scale.
     *
     * @return the height GL draws
     */
    public int getPixelHeight() {
        Insets in = getInsets();
        return GLListeners.devicePixels(getHeight() - in.top - in.bottom, GLListeners.scaleOf(this).getScaleY());
    }

    /**
     * Draws a frame now on the calling thread (opening the context the first
     * time, following a size change), reads it into the panel's picture and
     * asks Swing to paint it.
     *
     * @return false when nothing could be drawn: the panel is not shown, of
     *         no size, or its context could not be opened since it was added
     * @throws GLException when the first open fails, with the reason
     */
    public boolean render() {
        if (!draw(null))
            return false;
        unpainted = true;
        repaint();
        return true;
    }

    /**
     * Draws a frame as {@link #render()} does and gives a copy of its picture.
     *
     * @return the frame, {@link #getPixelWidth()} x {@link #getPixelHeight()}
     *         pixels of {@link BufferedImage#TYPE_INT_ARGB}, top row first
     * @throws IllegalStateException when no frame could be drawn: the panel
     *         is not shown, of no size, or its context could not be opened
     * @throws GLException when the first open fails, with the reason
     */
    public BufferedImage readImage() {
        BufferedImage[] frame = new BufferedImage[1];
        if (!draw(frame))
            throw new IllegalStateException("the panel drew no frame: it is not shown, of no size,"
                    + " or its context could not be opened");
        unpainted = true;
        repaint();
        return frame[0];
    }

    /**
     * Paints the last frame that {@link #render()} drew, or draws one now
     * when none came since the last paint or the size changed; paints the
     * background where there is no frame to show.
     */
    @Override
    protected void paintComponent(Graphics g) {
        int w = getPixelWidth();
        int h = getPixelHeight();
        boolean fits;
        synchronized (pictures) {
            fits = front != null && front.fits(w, h);
        }
        if (!unpainted || !fits)
            draw(null);
        unpainted = false;
        synchronized (pictures) {
            if (front != null && front.fits(w, h))
                paintPicture((Graphics2D) g, front);
            else
                super.paintComponent(g);
        }
    }

    // One picture pixel to one device pixel, where the graphics is the
    // screen's own scale; else (a print, a scaled painting) the picture fills
    // the area inside the border as the transform says.
    private void paintPicture(Graphics2D g, Picture picture) {
        Insets in = getInsets();
        AffineTransform t = g.getTransform();
        AffineTransform screen = GLListeners.scaleOf(this);
        Graphics2D d = (Graphics2D) g.create();
        try {
            int w = picture.image.getWidth();
            int h = picture.image.getHeight();
            if (t.getType() == AffineTransform.TYPE_IDENTITY || t.getType() == AffineTransform.TYPE_TRANSLATION
                    || (t.getScaleX() == screen.getScaleX() && t.getScaleY() == screen.getScaleY()
                            && t.getShearX() == 0 && t.getShearY() == 0)) {
                d.setTransform(AffineTransform.getTranslateInstance(
                        Math.round(t.getTranslateX() + in.left * t.getScaleX()),
                        Math.round(t.getTranslateY() + in.top * t.getScaleY())));
                drawPicture(d, picture, 0, 0, w, h);
            } else {
                drawPicture(d, picture, in.left, in.top, getWidth() - in.left - in.right,
                        getHeight() - in.top - in.bottom);
            }
        } finally {
            d.dispose();
        }
    }

    private static void drawPicture(Graphics2D g, Picture picture, int x, int y, int w, int h) {
        BufferedImage image = picture.image;
        if (picture.bottomUp)
            g.drawImage(image, x, y + h, x + w, y, 0, 0, image.getWidth(), image.getHeight(), null);
        else if (w == image.getWidth() && h == image.getHeight())
            g.drawImage(image, x, y, null);
        else
            g.drawImage(image, x, y, w, h, null);
    }

    // A frame; into capture[0] a copy of its picture, when capture is given.
    private boolean draw(BufferedImage[] capture) {
        lock.lock();
        try {
            if (detached || !isShowing())
                return false;
            int w = getPixelWidth();
            int h = getPixelHeight();
            if (w <= 0 || h <= 0)
                return false;
            boolean opened = false;
            if (context.isOpen() && !surface.holds(w, h))
                destroyContext();
            if (!context.isOpen()) {
                if (openFailed)
                    return false;
                open(w, h);
                opened = true;
            } else if (!context.makeCurrent()) {
                return false;
            }
            try {
                GLFunc gl = listeners.gl();
                boolean resized = w != width || h != height;
                if (resized) {
                    surface.resize(w, h);
                    width = w;
                    height = h;
                }
                surface.bind();
                listeners.frame(context, gl, opened, resized, w, h);
                Picture picture = readPicture(w, h);
                if (capture != null)
                    capture[0] = picture.copy();
            } finally {
                context.release();
            }
            return true;
        } finally {
            lock.unlock();
        }
    }

    private void open(int w, int h) {
        if (request == null) {
            request = new GLContext();
            request.takeRequestOf(context);
        } else {
            context.takeRequestOf(request);
        }
        boolean framebuffers = !pixmapOnly && FramebufferSurface.serves(request);
        int[] size = framebuffers ? new int[] {1, 1} : PixmapSurface.capacity(this, w, h);
        openOffscreen(size);
        if (framebuffers && !FramebufferSurface.offered(context)) {
            context.destroy();
            context.takeRequestOf(request);
            pixmapOnly = true;
            framebuffers = false;
            size = PixmapSurface.capacity(this, w, h);
            openOffscreen(size);
        }
        surface = framebuffers ? new FramebufferSurface(listeners.plainModernGL())
                : new PixmapSurface(context, size[0], size[1],
                        FramebufferSurface.offered(context) ? listeners.plainModernGL() : null);
        invertedRead = packInvertOffered(listeners.plainGL, context);
        packBuffers = versionAtLeast(context, 2, 1);
        width = -1;
        height = -1;
    }

    private void openOffscreen(int[] size) {
        context.setOffscreen(true).setSize(size[0], size[1]);
        try {
            context.open();
        } catch (GLException e) {
            openFailed = true;
            throw e;
        }
    }

    private static boolean versionAtLeast(GLContext context, int major, int minor) {
        return context.getGLMajorVersion() > major
                || (context.getGLMajorVersion() == major && context.getGLMinorVersion() >= minor);
    }

    // Asked once a context: the extension string is not there to ask in a
    // core or forward-compatible context, whose reads are flipped at paint.
    private static boolean packInvertOffered(GLFunc gl, GLContext context) {
        if (context.getProfile() == GLContext.Profile.CORE || context.isForwardCompatible())
            return false;
        String extensions = gl.glGetString(GLEnum.GL_EXTENSIONS);
        return extensions != null && (" " + extensions + " ").contains(" GL_MESA_pack_invert ");
    }

    // Reads the frame into the back picture, which becomes the front one.
    // The GL writes straight into the image's own pixels as 0xAARRGGBB ints
    // (BGRA of 8_8_8_8_REV; an opaque panel's image takes no alpha), its
    // rows top first where it can invert them;
    // the pack state and read buffer the listeners left are put back.
    private Picture readPicture(int w, int h) {
        boolean opaque = isOpaque();
        Picture picture;
        synchronized (pictures) {
            picture = back != null && back.fits(w, h, opaque) ? back : null;
            back = null;
        }
        if (picture == null)
            picture = new Picture(w, h, opaque);
        GLFunc gl = listeners.plainGL;
        int[] saved = new int[PACK_STATE.length];
        int[] v = new int[1];
        int states = invertedRead ? PACK_STATE.length : PACK_STATE.length - 1;
        for (int i = 0; i < states; i++) {
            gl.glGetIntegerv(PACK_STATE[i], v);
            saved[i] = v[0];
        }
        int[] ours = {0, 0, 0, 4, 1};
        for (int i = 0; i < states; i++)
            if (saved[i] != ours[i])
                gl.glPixelStorei(PACK_STATE[i], ours[i]);
        GLCompat modern = packBuffers ? listeners.plainModernGL() : null;
        int packBuffer = 0;
        if (modern != null) {
            gl.glGetIntegerv(GLModernEnum.GL_PIXEL_PACK_BUFFER_BINDING, v);
            packBuffer = v[0];
            if (packBuffer != 0)
                modern.glBindBuffer(GLModernEnum.GL_PIXEL_PACK_BUFFER, 0);
        }
        int buffer = surface.beginRead();
        gl.glGetIntegerv(GLEnum.GL_READ_BUFFER, v);
        int readBuffer = v[0];
        if (readBuffer != buffer)
            gl.glReadBuffer(buffer);
        gl.glReadPixels(0, 0, w, h, GLEnum.GL_BGRA, GLEnum.GL_UNSIGNED_INT_8_8_8_8_REV, picture.pixels);
        if (readBuffer != buffer)
            gl.glReadBuffer(readBuffer);
        surface.endRead();
        if (packBuffer != 0)
            modern.glBindBuffer(GLModernEnum.GL_PIXEL_PACK_BUFFER, packBuffer);
        for (int i = 0; i < states; i++)
            if (saved[i] != ours[i])
                gl.glPixelStorei(PACK_STATE[i], saved[i]);
        picture.bottomUp = !invertedRead;
        synchronized (pictures) {
            back = front;
            front = picture;
        }
        return picture;
    }

    /** The pack state the read sets; the last only where the GL can invert. */
    private static final int[] PACK_STATE = {GLEnum.GL_PACK_ROW_LENGTH, GLEnum.GL_PACK_SKIP_ROWS,
        GLEnum.GL_PACK_SKIP_PIXELS, GLEnum.GL_PACK_ALIGNMENT, GL_PACK_INVERT_MESA};

    /** A new hierarchy: the next frame opens the context. */
    @Override
    public void addNotify() {
        super.addNotify();
        lock.lock();
        try {
            detached = false;
            openFailed = false;
        } finally {
            lock.unlock();
        }
    }

    /** Destroys the context, after the listeners' dispose; no frame is drawn until the panel is added again. */
    @Override
    public void removeNotify() {
        lock.lock();
        try {
            detached = true;
            destroyContext();
        } finally {
            dropPictures();
            lock.unlock();
            // Swing's own removal goes on whatever a listener's dispose threw.
            super.removeNotify();
        }
    }

    /**
     * Destroys the context, after the listeners' dispose, and lets go of the
     * pictures; a later frame opens a new context while the panel is shown.
     *
     * @throws GLException when the context cannot be destroyed, for example
     *         while another thread has it current
     */
    @Override
    public void close() {
        lock.lock();
        try {
            destroyContext();
            dropPictures();
            if (context.isOpen())
                context.close();
        } finally {
            lock.unlock();
        }
    }

    private void dropPictures() {
        synchronized (pictures) {
            front = null;
            back = null;
        }
        unpainted = false;
    }

    // Under the lock.
    private void destroyContext() {
        if (!context.isOpen())
            return;
        if (context.makeCurrent()) {
            try {
                listeners.dispose(context);
                surface.dispose();
            } finally {
                context.destroy();
            }
        } else {
            context.destroy();
        }
        if (!context.isOpen())
            surface = null;
        width = -1;
        height = -1;
    }

    /** A frame's picture: an image whose own pixels the GL's read fills. */
    private static final class Picture {
        final BufferedImage image;
        final int[] pixels;
        /** The GL's rows as it gives them, bottom first: painted flipped. */
        boolean bottomUp;

        // An opaque panel's picture has no alpha to blend: Java2D paints
        // such an image two to three times as fast.
        Picture(int width, int height, boolean opaque) {
            image = new BufferedImage(width, height,
                    opaque ? BufferedImage.TYPE_INT_RGB : BufferedImage.TYPE_INT_ARGB_PRE);
            pixels = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
        }

        boolean fits(int width, int height) {
            return image.getWidth() == width && image.getHeight() == height;
        }

        boolean fits(int width, int height, boolean opaque) {
            return fits(width, height) && (image.getType() == BufferedImage.TYPE_INT_RGB) == opaque;
        }

        BufferedImage copy() {
            int w = image.getWidth();
            int h = image.getHeight();
            boolean opaque = image.getType() == BufferedImage.TYPE_INT_RGB;
            BufferedImage copy = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB);
            int[] to = ((DataBufferInt) copy.getRaster().getDataBuffer()).getData();
            for (int y = 0; y < h; y++) {
                int from = (bottomUp ? h - 1 - y : y) * w;
                for (int x = 0; x < w; x++)
                    to[y * w + x] = opaque ? 0xFF000000 | pixels[from + x] : unpremultiplied(pixels[from + x]);
            }
            return copy;
        }

        private static int unpremultiplied(int argb) {
            int a = argb >>> 24;
            if (a == 255)
                return argb;
            if (a == 0)
                return 0;
            int r = Math.min(255, ((argb >> 16) & 0xFF) * 255 / a);
            int g = Math.min(255, ((argb >> 8) & 0xFF) * 255 / a);
            int b = Math.min(255, (argb & 0xFF) * 255 / a);
            return a << 24 | r << 16 | g << 8 | b;
        }
    }

    /**
     * Where the frames are drawn and read from; every method but the static
     * ones runs with the context current.
     */
    private interface Surface {
        /** Whether frames of this size can be drawn without a new context. */
        boolean holds(int width, int height);

        /** Sizes the drawing for frames of this size and binds it for drawing and reading; the GL objects stay. */
        void resize(int width, int height);

        /** Makes it the target of the listeners' drawing, before each frame. */
        void bind();

        /** Makes it the source of reads; gives the GL buffer a frame is read from. */
        int beginRead();

        /** Gives the reads back to what the listeners left. */
        void endRead();

        /** Frees what it made of the GL's. */
        void dispose();
    }

    /** Binds a framebuffer for the panel's read and gives the listeners' binding back after it. */
    private static final class ReadBinding {
        private final GLCompat gl;
        private final int framebuffer;
        private int saved;

        ReadBinding(GLCompat gl, int framebuffer) {
            this.gl = gl;
            this.framebuffer = framebuffer;
        }

        void begin() {
            int[] v = new int[1];
            gl.glGetIntegerv(GLModernEnum.GL_READ_FRAMEBUFFER_BINDING, v);
            saved = v[0];
            if (saved != framebuffer)
                gl.glBindFramebuffer(GLModernEnum.GL_READ_FRAMEBUFFER, framebuffer);
        }

        void end() {
            if (saved != framebuffer)
                gl.glBindFramebuffer(GLModernEnum.GL_READ_FRAMEBUFFER, saved);
        }
    }

    /**
     * A framebuffer object of the frame's size, with a colour and a depth and
     * stencil renderbuffer; a resize gives the renderbuffers new storage, so
     * that every GL object stays. The context itself opens at 1 x 1.
     */
    private static final class FramebufferSurface implements Surface {
        private final GLCompat gl;
        private final int framebuffer;
        private final int color;
        private final int depthStencil;
        private final int maxSize;
        private final ReadBinding read;

        FramebufferSurface(GLCompat gl) {
            this.gl = gl;
            int[] v = new int[2];
            gl.glGetIntegerv(GLModernEnum.GL_MAX_RENDERBUFFER_SIZE, v);
            maxSize = v[0];
            gl.glGenFramebuffers(1, v);
            framebuffer = v[0];
            gl.glGenRenderbuffers(2, v);
            color = v[0];
            depthStencil = v[1];
            read = new ReadBinding(gl, framebuffer);
        }

        /**
         * Whether a request can be drawn into a framebuffer object: the
         * accumulation buffer and stereo belong to a context's own drawable.
         */
        static boolean serves(GLContext request) {
            return request.getAccumSize() == 0 && !request.isStereo();
        }

        /** Whether the open context has framebuffer objects in its core (3.0 on). */
        static boolean offered(GLContext context) {
            return versionAtLeast(context, 3, 0);
        }

        @Override
        public boolean holds(int width, int height) {
            return width <= maxSize && height <= maxSize;
        }

        @Override
        public void resize(int width, int height) {
            int[] v = new int[1];
            gl.glGetIntegerv(GLModernEnum.GL_RENDERBUFFER_BINDING, v);
            gl.glBindRenderbuffer(GLModernEnum.GL_RENDERBUFFER, color);
            gl.glRenderbufferStorage(GLModernEnum.GL_RENDERBUFFER, GLModernEnum.GL_RGBA8, width, height);
            gl.glBindRenderbuffer(GLModernEnum.GL_RENDERBUFFER, depthStencil);
            gl.glRenderbufferStorage(GLModernEnum.GL_RENDERBUFFER, GLModernEnum.GL_DEPTH24_STENCIL8, width, height);
            gl.glBindRenderbuffer(GLModernEnum.GL_RENDERBUFFER, v[0]);
            gl.glBindFramebuffer(GLModernEnum.GL_FRAMEBUFFER, framebuffer);
            gl.glFramebufferRenderbuffer(GLModernEnum.GL_FRAMEBUFFER, GLModernEnum.GL_COLOR_ATTACHMENT0,
                    GLModernEnum.GL_RENDERBUFFER, color);
            gl.glFramebufferRenderbuffer(GLModernEnum.GL_FRAMEBUFFER, GLModernEnum.GL_DEPTH_STENCIL_ATTACHMENT,
                    GLModernEnum.GL_RENDERBUFFER, depthStencil);
            int status = gl.glCheckFramebufferStatus(GLModernEnum.GL_FRAMEBUFFER);
            if (status != GLModernEnum.GL_FRAMEBUFFER_COMPLETE)
                throw new GLException("the panel's framebuffer of " + width + " x " + height
                        + " pixels is not complete: status 0x" + Integer.toHexString(status));
        }

        // For drawing only: the reads stay where the listeners left them.
        @Override
        public void bind() {
            gl.glBindFramebuffer(GLModernEnum.GL_DRAW_FRAMEBUFFER, framebuffer);
        }

        @Override
        public int beginRead() {
            read.begin();
            return GLModernEnum.GL_COLOR_ATTACHMENT0;
        }

        @Override
        public void endRead() {
            read.end();
        }

        @Override
        public void dispose() {
            gl.glDeleteFramebuffers(1, new int[] {framebuffer});
            gl.glDeleteRenderbuffers(2, new int[] {color, depthStencil});
        }
    }

    /**
     * The offscreen context's own pixmap, opened at the screen's size or
     * larger, of which a frame takes the lower left corner.
     */
    private static final class PixmapSurface implements Surface {
        private final int capacityWidth;
        private final int capacityHeight;
        private final int buffer;
        /** Null where the GL has no framebuffer objects, which a listener could have bound. */
        private final ReadBinding read;

        PixmapSurface(GLContext context, int width, int height, GLCompat framebuffers) {
            capacityWidth = width;
            capacityHeight = height;
            buffer = context.isDoubleBuffer() ? GLEnum.GL_BACK : GLEnum.GL_FRONT;
            read = framebuffers == null ? null : new ReadBinding(framebuffers, 0);
        }

        static int[] capacity(GLJPanel panel, int width, int height) {
            GraphicsConfiguration configuration = panel.getGraphicsConfiguration();
            if (configuration != null) {
                Rectangle bounds = configuration.getBounds();
                AffineTransform scale = configuration.getDefaultTransform();
                width = Math.max(width, GLListeners.devicePixels(bounds.width, scale.getScaleX()));
                height = Math.max(height, GLListeners.devicePixels(bounds.height, scale.getScaleY()));
            }
            return new int[] {Math.min(width, GLContext.MAX_SIZE), Math.min(height, GLContext.MAX_SIZE)};
        }

        @Override
        public boolean holds(int width, int height) {
            return width <= capacityWidth && height <= capacityHeight;
        }

        @Override
        public void resize(int width, int height) {
        }

        @Override
        public void bind() {
        }

        @Override
        public int beginRead() {
            if (read != null)
                read.begin();
            return buffer;
        }

        @Override
        public void endRead() {
            if (read != null)
                read.end();
        }

        @Override
        public void dispose() {
        }
    }
}
