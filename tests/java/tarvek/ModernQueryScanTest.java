package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Test;

/**
 * What Mesa writes for every pname of the modern query families, measured by
 * C into canary-filled buffers, against tests/fixtures/mesa_query_writes.txt
 * (the measured table, which pname tables may read) and against the hand
 * count table. In a child JVM, so that a pname that takes the GL down fails
 * this test and not the run.
 */
class ModernQueryScanTest {
    /** Buffer elements the C pass offers; a query that fills them all wrote more. */
    private static final int SLOTS = 256;
    private static final Path MEASURED = Path.of(ChildJvm.fixture("mesa_query_writes.txt"));

    /** Child: the GL's answers as table lines, then the C objects' figures. */
    public static void main(String[] args) {
        if (!GlxFixture.open(8, 8)) {
            System.out.println("no context");
            System.exit(2);
        }
        String[] families = ModernQueryScan.families();
        int[] rows = ModernQueryScan.scan();
        for (int i = 0; i < rows.length; i += 3)
            System.out.printf("answer\t%s\t0x%04X\t%d%n", families[rows[i]], rows[i + 1], rows[i + 2]);
        ModernObjects.names().forEach((name, value) -> System.out.println("figure\t" + name + "\t" + value));
        GlxFixture.close();
        System.exit(0);
    }

    /** A family's pname and what the GL wrote for it. */
    static final class Answer {
        final String family;
        final int pname;
        final int written;

        Answer(String family, int pname, int written) {
            this.family = family;
            this.pname = pname;
            this.written = written;
        }

        String key() {
            return family + "\t" + String.format("0x%04X", pname);
        }

        /** The line of the measured table: family, pname, its name, values written. */
        String line() {
            return key() + "\t" + name(pname) + "\t" + written;
        }
    }

    /** The scan's answers and figures, from a child JVM. */
    static final class Scan {
        final List<Answer> answers = new ArrayList<>();
        final Map<String, Long> figures = new HashMap<>();

        Scan() {
            ChildJvm.Result r = ChildJvm.run(ModernQueryScanTest.class, Map.of());
            assertEquals(0, r.exitCode, r::toString);
            for (String line : r.out.split("\n")) {
                String[] f = line.split("\t");
                if (f[0].equals("answer"))
                    answers.add(new Answer(f[1], Integer.decode(f[2]), Integer.parseInt(f[3])));
                else if (f[0].equals("figure"))
                    figures.put(f[1], Long.parseLong(f[2]));
            }
        }
    }

    // The value's name in gl.xml: the shortest, so that a core name wins over its vendor twins.
    static String name(int value) {
        return GLRegistryXml.GL.enums.entrySet().stream()
                .filter(e -> e.getValue() == value && e.getKey().startsWith("GL_"))
                .map(Map.Entry::getKey)
                .min(Comparator.comparingInt(String::length).thenComparing(Comparator.naturalOrder()))
                .orElse("?");
    }

    /** The measured table by family and pname: values written. */
    static Map<String, Integer> measured() throws IOException {
        Map<String, Integer> table = new LinkedHashMap<>();
        for (String line : Files.readAllLines(MEASURED)) {
            if (line.isEmpty() || line.startsWith("#"))
                continue;
            String[] f = line.split("\t");
            table.put(f[0] + "\t" + f[1], Integer.parseInt(f[3]));
        }
        return table;
    }

    // Made by the first test that needs it, not when the child loads this class.
    private static Scan scan;

    private static synchronized Scan scan() {
        if (scan == null)
            scan = new Scan();
        return scan;
    }

    @Test
    void mesaWritesNoMoreThanTheMeasuredTableSays() throws IOException {
        Map<String, Integer> table = measured();
        List<String> faults = new ArrayList<>();
        List<String> families = new ArrayList<>();
        for (Answer a : scan().answers) {
            if (!families.contains(a.family))
                families.add(a.family);
            Integer listed = table.get(a.key());
            if (a.written >= SLOTS)
                faults.add(a.line() + ": the GL filled every element it was given");
            else if (listed == null || listed < a.written)
                faults.add(a.line() + ": the table says " + listed);
        }
        assertEquals(List.of(), faults, "Mesa answers beyond " + MEASURED
                + "; the table's lines are what ModernQueryScanTest's child prints, names added");
        // Each family answers some pname, or the scan asked the wrong objects.
        List<String> silent = new ArrayList<>();
        table.keySet().forEach(k -> {
            String family = k.substring(0, k.indexOf('\t'));
            if (!families.contains(family) && !silent.contains(family))
                silent.add(family);
        });
        assertEquals(List.of(), silent, "families that answered nothing");
    }

    /** Where a hand row's pname was scanned, Mesa writes no more than the GL's text lets it. */
    @Test
    void mesaWritesNoMoreThanTheHandTableCounts() {
        Map<String, Integer> most = new HashMap<>();
        for (Answer a : scan().answers) {
            String command = a.family.split(" ")[0];
            most.merge(command + " " + a.pname, a.written, Math::max);
        }
        List<String> faults = new ArrayList<>();
        int compared = 0;
        for (ModernEntryCounts.Row row : ModernEntryCounts.ROWS) {
            String selector = row.args.getOrDefault("pname", row.args.get("target"));
            if (selector == null || !selector.startsWith("GL_"))
                continue;
            Integer written = most.get(row.command + " " + GLRegistryXml.GL.enums.get(selector));
            if (written == null)
                continue;
            compared++;
            long count = row.elements(scan().figures, 1);
            if (written > count)
                faults.add(row + ": Mesa writes " + written);
        }
        assertEquals(List.of(), faults);
        assertTrue(compared > 50, "hand rows compared with the scan: " + compared);
    }
}
