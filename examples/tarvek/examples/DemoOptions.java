package tarvek.examples;

/** The demos' command line: [--modern] [--out FILE] [--window] [--seconds N]. */
final class DemoOptions {
    /** The modern demo rather than the classic one. */
    boolean modern;
    /** The picture's file; null for the demo's own name. */
    String out;
    /** Show the scene turning in a window afterwards. */
    boolean window;
    /** How long the window stays; 0 until it is closed. */
    double seconds;

    /** Reads the options; a word it does not know ends the program with the usage. */
    static DemoOptions parse(String[] args) {
        DemoOptions options = new DemoOptions();
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
            case "--modern":
                options.modern = true;
                break;
            case "--out":
                options.out = args[++i];
                break;
            case "--window":
                options.window = true;
                break;
            case "--seconds":
                options.seconds = Double.parseDouble(args[++i]);
                break;
            default:
                System.err.println("usage: Demo [--modern] [--out FILE] [--window] [--seconds N]");
                System.exit(2);
            }
        }
        return options;
    }

    /** The picture's file, or the given name when none was asked for. */
    String out(String name) {
        return out != null ? out : name;
    }
}
