package tarvek;

/**
 * A {@link GLUTessellatorCallback} of empty methods to extend: a subclass
 * overrides the kinds it wants, and only those are registered with GLU.
 */
public class GLUTessellatorCallbackAdapter implements GLUTessellatorCallback {
    // The combine methods make no vertex: they return null.
    /** A callback that GLU calls for nothing until a subclass overrides a method. */
    public GLUTessellatorCallbackAdapter() {
    }

    @Override
    public void begin(int type) {
    }

    @Override
    public void beginData(int type, Object polygonData) {
    }

    @Override
    public void edgeFlag(boolean boundaryEdge) {
    }

    @Override
    public void edgeFlagData(boolean boundaryEdge, Object polygonData) {
    }

    @Override
    public void vertex(Object vertexData) {
    }

    @Override
    public void vertexData(Object vertexData, Object polygonData) {
    }

    @Override
    public void end() {
    }

    @Override
    public void endData(Object polygonData) {
    }

    @Override
    public void error(int errnum) {
    }

    @Override
    public void errorData(int errnum, Object polygonData) {
    }

    @Override
    public Object combine(double[] coords, Object[] data, float[] weight) {
        return null;
    }

    @Override
    public Object combineData(double[] coords, Object[] data, float[] weight, Object polygonData) {
        return null;
    }
}
