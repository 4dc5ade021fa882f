package tarvek;

import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Runs a main class in a fresh JVM of the same variant, with -Xcheck:jni, and
 * captures what its native code writes on file descriptors 1 and 2.
 */
final class ChildJvm {
    private static final Pattern JNI_WARNING = Pattern.compile(
            "WARNING in native method|WARNING: JNI|Calling other JNI functions in the scope of|FATAL ERROR in native method|JNI DETECTED ERROR");
    // What the sanitized build's runtime prints when it finds a fault, whatever the exit code.
    private static final Pattern SANITIZER_REPORT = Pattern.compile(
            "ERROR: (Address|Leak|UndefinedBehavior)Sanitizer[^\n]*|runtime error:[^\n]*");

    /** What a child JVM printed and how it ended. */
    static final class Result {
        final String out;
        final String err;
        final int exitCode;

        Result(String out, String err, int exitCode) {
            this.out = out;
            this.err = err;
            this.exitCode = exitCode;
        }

        @Override
        public String toString() {
            return "exit " + exitCode + "\n--- stdout\n" + out + "\n--- stderr\n" + err;
        }
    }

    private ChildJvm() {
    }

    /** The folder of a built test fixture. */
    static String fixture(String name) {
        return System.getProperty("tarvek.test.fixtures") + "/" + name;
    }

    static Result run(Class<?> main, Map<String, String> env, String... args) {
        return run(main, env, List.of(), args);
    }

    /**
     * Runs main with extra environment and JVM options; fails on any JNI warning
     * and on any report of the sanitizers.
     */
    static Result run(Class<?> main, Map<String, String> env, List<String> jvmOptions, String... args) {
        return start(main, env, testOptions(jvmOptions), System.getProperty("java.class.path"), false, true,
                args);
    }

    /** Runs main as run does, but leaves judging its output to the caller. */
    static Result launch(Class<?> main, Map<String, String> env, String... args) {
        return start(main, env, testOptions(List.of()), System.getProperty("java.class.path"), false, false,
                args);
    }

    /** The first line of a sanitizer report in what the child printed. */
    static Optional<String> sanitizerReport(Result result) {
        Matcher m = SANITIZER_REPORT.matcher(result.out + result.err);
        return m.find() ? Optional.of(m.group()) : Optional.empty();
    }

    private static List<String> testOptions(List<String> jvmOptions) {
        List<String> options = new ArrayList<>();
        options.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        options.add("-Dtarvek.test.fixtures=" + System.getProperty("tarvek.test.fixtures"));
        options.addAll(jvmOptions);
        return options;
    }

    /**
     * Runs main with only the given class path: no java.library.path and no
     * LD_LIBRARY_PATH, as a program started with a jar alone.
     */
    static Result runWithClassPath(String classPath, Class<?> main, String... args) {
        return runWithClassPath(classPath, List.of(), main, args);
    }

    /** Runs main as runWithClassPath does, with extra JVM options. */
    static Result runWithClassPath(String classPath, List<String> jvmOptions, Class<?> main, String... args) {
        return start(main, Map.of(), jvmOptions, classPath, true, true, args);
    }

    private static Result start(Class<?> main, Map<String, String> env, List<String> jvmOptions,
            String classPath, boolean bare, boolean judge, String... args) {
        List<String> command = new ArrayList<>();
        command.add(System.getProperty("java.home") + "/bin/java");
        command.add("-Xcheck:jni");
        command.add("-Dtarvek.jni12=" + System.getProperty("tarvek.jni12", "false"));
        command.addAll(jvmOptions);
        command.add("-cp");
        command.add(classPath);
        command.add(main.getName());
        command.addAll(List.of(args));
        ProcessBuilder builder = new ProcessBuilder(command);
        if (bare)
            builder.environment().remove("LD_LIBRARY_PATH");
        builder.environment().putAll(env);
        // The sanitizer runtime that this JVM was started with must stay first in the child too.
        String preload = System.getenv("LD_PRELOAD");
        if (preload != null && env.containsKey("LD_PRELOAD"))
            builder.environment().put("LD_PRELOAD", preload + ":" + env.get("LD_PRELOAD"));
        try {
            Process process = builder.start();
            process.getOutputStream().close();
            CompletableFuture<String> out = drain(process.getInputStream());
            CompletableFuture<String> err = drain(process.getErrorStream());
            if (!process.waitFor(120, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                throw new AssertionError("child JVM did not end: " + command);
            }
            Result result = new Result(out.join(), err.join(), process.exitValue());
            if (judge) {
                assertFalse(JNI_WARNING.matcher(result.out + result.err).find(),
                        () -> "JNI warning in child JVM:\n" + result);
                assertFalse(sanitizerReport(result).isPresent(),
                        () -> "sanitizer report in child JVM:\n" + result);
            }
            return result;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError(e);
        }
    }

    private static CompletableFuture<String> drain(InputStream in) {
        return CompletableFuture.supplyAsync(() -> {
            try (InputStream stream = in) {
                ByteArrayOutputStream bytes = new ByteArrayOutputStream();
                stream.transferTo(bytes);
                return bytes.toString(StandardCharsets.UTF_8);
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        });
    }
}
