package tarvek;

import java.lang.reflect.Proxy;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * A GLFunc without a GL: records the name of every call, answers glGetError
 * from a queue, glGetIntegerv from a table, and lets a test give any call
 * an action of its own (to write an output array, to answer, to throw).
 */
final class RecordingGL {
    interface Action {
        Object run(Object[] args);
    }

    final List<String> calls = new ArrayList<>();
    final ArrayDeque<Integer> errors = new ArrayDeque<>();
    final Map<Integer, Integer> integers = new HashMap<>();
    final Map<String, Action> actions = new HashMap<>();
    final GLFunc gl = (GLFunc) Proxy.newProxyInstance(GLFunc.class.getClassLoader(),
            new Class<?>[] {GLFunc.class}, (proxy, method, args) -> {
                String name = method.getName();
                calls.add(name);
                Action action = actions.get(name);
                if (action != null)
                    return action.run(args);
                if (name.equals("glGetError"))
                    return errors.isEmpty() ? GLEnum.GL_NO_ERROR : errors.poll();
                if (name.equals("glGetIntegerv")) {
                    ((int[]) args[1])[0] = integers.getOrDefault((Integer) args[0], 0);
                    return null;
                }
                Class<?> result = method.getReturnType();
                if (result == boolean.class)
                    return false;
                if (result == int.class)
                    return 0;
                return null;
            });

    /** The calls other than glGetError and glGetIntegerv, the checking layer's own. */
    List<String> glCalls() {
        List<String> out = new ArrayList<>();
        for (String c : calls)
            if (!c.equals("glGetError") && !c.equals("glGetIntegerv"))
                out.add(c);
        return out;
    }
}
