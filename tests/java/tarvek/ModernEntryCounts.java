package tarvek;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The rows of tests/modern_entry_counts.txt: per entry point and pointer
 * parameter, the count the GL's own text gives, with the arguments to call it
 * with. The build copies the file into the fixtures folder.
 */
final class ModernEntryCounts {
    /** One entry point's parameter, its count and the call's arguments. */
    static final class Row {
        final int line;
        final String command;
        final String param;
        /** Factors of the count: numbers, parameter names, $figures. */
        final List<String> factors;
        final boolean bytes;
        /** Arguments by parameter name, as written: "3", "GL_COLOR", "$program", "true". */
        final Map<String, String> args;

        /**
         * Whether the count follows from GL state, or is a number an enum
         * argument selects; one of integer arguments the binding always knows.
         */
        final boolean selected;

        Row(int line, String command, String param, List<String> factors, boolean bytes, Map<String, String> args) {
            this(line, command, param, factors, bytes, args, factors.stream().anyMatch(f -> f.startsWith("$"))
                    || factors.stream().allMatch(f -> Character.isDigit(f.charAt(0)))
                            && args.values().stream().anyMatch(v -> v.startsWith("GL_")));
        }

        /** A row of what a query wrote for a pname given as selector: the count follows from it. */
        static Row answer(String family, String param, String selector, int pname, int written) {
            String[] words = family.split(" ");
            Map<String, String> args = new LinkedHashMap<>();
            for (int i = 1; i < words.length; i++)
                args.put(words[i].substring(0, words[i].indexOf('=')), words[i].substring(words[i].indexOf('=') + 1));
            args.put(selector, String.format("0x%04X", pname));
            return new Row(0, words[0], param, List.of(String.valueOf(written)), false, args, true);
        }

        private Row(int line, String command, String param, List<String> factors, boolean bytes, Map<String, String> args,
                boolean selected) {
            this.selected = selected;
            this.line = line;
            this.command = command;
            this.param = param;
            this.factors = factors;
            this.bytes = bytes;
            this.args = args;
        }

        /** The count as written: "count*12", "bufSize bytes". */
        String count() {
            return String.join("*", factors) + (bytes ? " bytes" : "");
        }

        /** The count as elements of elementSize bytes, its names given their values. */
        long elements(Map<String, Long> values, int elementSize) {
            long n = 1;
            for (String f : factors)
                n *= Character.isDigit(f.charAt(0)) ? Long.parseLong(f) : value(f, values);
            if (!bytes)
                return n;
            if (n % elementSize != 0)
                throw new IllegalArgumentException(this + ": " + n + " bytes is no whole number of " + elementSize + "-byte elements");
            return n / elementSize;
        }

        // A parameter's argument (0 when the row gives none), or a $figure.
        private long value(String name, Map<String, Long> values) {
            String text = name.startsWith("$") ? name : args.getOrDefault(name, "0");
            if (text.startsWith("$")) {
                Long v = values.get(text.substring(1));
                if (v == null)
                    throw new IllegalArgumentException(this + ": nothing gives " + text);
                return v;
            }
            return Long.decode(text);
        }

        @Override
        public String toString() {
            return (line > 0 ? "line " + line : "measured") + ": " + command + " " + param + " " + count() + (line > 0 ? "" : " " + args);
        }
    }

    static final List<Row> ROWS = read(Path.of(ChildJvm.fixture("modern_entry_counts.txt")));

    private ModernEntryCounts() {
    }

    static List<Row> read(Path file) {
        List<String> lines;
        try {
            lines = Files.readAllLines(file);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        List<Row> rows = new ArrayList<>();
        for (int i = 0; i < lines.size(); i++) {
            String text = lines.get(i).trim();
            if (text.isEmpty() || text.startsWith("#"))
                continue;
            String[] words = text.split("\\s+");
            if (words.length < 3)
                throw new IllegalArgumentException("line " + (i + 1) + ": no count: " + text);
            int at = 3;
            boolean bytes = words.length > 3 && words[3].equals("bytes");
            if (bytes)
                at++;
            Map<String, String> args = new LinkedHashMap<>();
            for (; at < words.length; at++) {
                int eq = words[at].indexOf('=');
                if (eq <= 0 || args.put(words[at].substring(0, eq), words[at].substring(eq + 1)) != null)
                    throw new IllegalArgumentException("line " + (i + 1) + ": not one name=value: " + words[at]);
            }
            List<String> factors = List.of(words[2].split("\\*"));
            for (String f : factors)
                if (!f.matches("[0-9]+|\\$?[A-Za-z][A-Za-z0-9]*"))
                    throw new IllegalArgumentException("line " + (i + 1) + ": not a factor: " + f);
            rows.add(new Row(i + 1, words[0], words[1], factors, bytes, Collections.unmodifiableMap(args)));
        }
        return Collections.unmodifiableList(rows);
    }
}
