package tarvek;

/**
 * What a GLU tessellator calls back, as Java methods; registered with
 * {@link GLUTessellation#gluTessCallback(int, GLUTessellatorCallback)}.
 *
 * <p>Each kind of callback has a plain form and a data form that also
 * receives the polygon's data: the object given to
 * {@link GLUTessellation#gluTessBeginPolygon(int, Object)}. Vertex data are
 * the very objects given to
 * {@link GLUTessellation#gluTessVertex(int, double[], Object)}, or those that
 * {@link #combine} made. Extend {@link GLUTessellatorCallbackAdapter} and
 * override what is wanted: only the kinds a class overrides are registered
 * with GLU, and where it overrides both forms of a kind, GLU calls the data
 * form, as in C. An edge flag callback makes GLU give separate triangles
 * only; without a combine callback GLU reports
 * {@code GLU_TESS_NEED_COMBINE_CALLBACK} where contours cross.
 */
public interface GLUTessellatorCallback {
    /**
     * A primitive begins.
     *
     * @param type {@code GL_TRIANGLES}, {@code GL_TRIANGLE_FAN},
     *        {@code GL_TRIANGLE_STRIP} or, for boundaries only, {@code GL_LINE_LOOP}
     */
    void begin(int type);

    /**
     * A primitive begins, with the polygon's data.
     *
     * @param type as for {@link #begin}
     * @param polygonData the polygon's object
     */
    void beginData(int type, Object polygonData);

    /**
     * Whether the edges from the next vertex on lie on the polygon's boundary.
     *
     * @param boundaryEdge true for a boundary edge
     */
    void edgeFlag(boolean boundaryEdge);

    /**
     * As {@link #edgeFlag}, with the polygon's data.
     *
     * @param boundaryEdge true for a boundary edge
     * @param polygonData the polygon's object
     */
    void edgeFlagData(boolean boundaryEdge, Object polygonData);

    /**
     * A vertex of the current primitive.
     *
     * @param vertexData the vertex's object
     */
    void vertex(Object vertexData);

    /**
     * A vertex of the current primitive, with the polygon's data.
     *
     * @param vertexData the vertex's object
     * @param polygonData the polygon's object
     */
    void vertexData(Object vertexData, Object polygonData);

    /** The current primitive ends. */
    void end();

    /**
     * The current primitive ends, with the polygon's data.
     *
     * @param polygonData the polygon's object
     */
    void endData(Object polygonData);

    /**
     * GLU found a mistake in the calls or the polygon.
     *
     * @param errnum a GLU error code, for example {@code GLU_TESS_MISSING_END_POLYGON}
     */
    void error(int errnum);

    /**
     * As {@link #error}, with the data of the polygon it concerns.
     *
     * @param errnum a GLU error code
     * @param polygonData the polygon's object
     */
    void errorData(int errnum, Object polygonData);

    /**
     * Makes a vertex where edges cross or vertices coincide.
     *
     * @param coords x, y and z of the new vertex
     * @param data the objects of the up to four vertices it joins; null
     *        where fewer than four
     * @param weight the weight of each of the four
     * @return the new vertex's object, which later callbacks receive
     */
    Object combine(double[] coords, Object[] data, float[] weight);

    /**
     * As {@link #combine}, with the polygon's data.
     *
     * @param coords x, y and z of the new vertex
     * @param data the objects of the up to four vertices it joins
     * @param weight the weight of each of the four
     * @param polygonData the polygon's object
     * @return the new vertex's object
     */
    Object combineData(double[] coords, Object[] data, float[] weight, Object polygonData);
}
