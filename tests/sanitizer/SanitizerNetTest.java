package tarvek;

import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Map;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The sanitized build catches a fault of native code called from Java, in a child
 * JVM started as any other test's: the child fails and its report names the
 * native that made the fault.
 */
class SanitizerNetTest {
    static native void writePastTheEnd(int count);

    static native int overflowSigned(int add);

    /** Child: makes the fault it is named after. */
    public static void main(String[] args) {
        System.load(ChildJvm.fixture("libTarvekTestSanitizerProbe.so"));
        switch (args[0]) {
        case "writePastTheEnd" -> writePastTheEnd(4);
        case "overflowSigned" -> System.out.println(overflowSigned(1));
        default -> throw new IllegalArgumentException(args[0]);
        }
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "writePastTheEnd, ERROR: AddressSanitizer: heap-buffer-overflow",
        "overflowSigned,  runtime error: signed integer overflow",
    })
    void theReportNamesTheNativeAndFailsTheChild(String fault, String report) {
        ChildJvm.Result r = ChildJvm.launch(SanitizerNetTest.class, Map.of(), fault);
        assertNotEquals(0, r.exitCode, r::toString);
        assertTrue(r.err.contains(report), r::toString);
        assertTrue(r.err.contains("in Java_tarvek_SanitizerNetTest_" + fault + " "), r::toString);
        assertTrue(ChildJvm.sanitizerReport(r).isPresent(), r::toString);
    }
}
