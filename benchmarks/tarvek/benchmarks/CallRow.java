package tarvek.benchmarks;

/**
 * One row of a benchmark's table: a call made through the binding, its floor
 * (an empty native with the same arguments; none for a row held against the
 * C call alone) and the same call made from C, each at its best nanoseconds
 * per call over the rounds.
 */
final class CallRow {
    /** n calls made from Java. */
    interface JavaCalls {
        void run(int n);
    }

    /** n calls made by C, answering the nanoseconds they took. */
    interface CCalls {
        long run(int n);
    }

    final String name;
    final int calls;
    final JavaCalls wrapper;
    final JavaCalls floor;
    final CCalls c;
    JavaCalls checkedFloor;
    double wrapperNs = Double.MAX_VALUE;
    double floorNs = Double.MAX_VALUE;
    double cNs = Double.MAX_VALUE;
    double checkedFloorNs = Double.MAX_VALUE;

    CallRow(String name, int calls, JavaCalls wrapper, JavaCalls floor, CCalls c) {
        this.name = name;
        this.calls = calls;
        this.wrapper = wrapper;
        this.floor = floor;
        this.c = c;
    }

    /** The floor again with the binding's length check, where the wrapper makes one. */
    CallRow checked(JavaCalls checkedFloor) {
        this.checkedFloor = checkedFloor;
        return this;
    }

    void measure() {
        wrapperNs = Math.min(wrapperNs, perCall(wrapper, calls));
        if (floor != null)
            floorNs = Math.min(floorNs, perCall(floor, calls));
        cNs = Math.min(cNs, c.run(calls) / (double) calls);
        if (checkedFloor != null)
            checkedFloorNs = Math.min(checkedFloorNs, perCall(checkedFloor, calls));
    }

    double ratio() {
        return wrapperNs / ((floor == null ? 0 : floorNs) + cNs);
    }

    static double perCall(JavaCalls calls, int n) {
        long start = System.nanoTime();
        calls.run(n);
        return (System.nanoTime() - start) / (double) n;
    }
}
