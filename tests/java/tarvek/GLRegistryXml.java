package tarvek;

import java.io.File;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;

import javax.xml.parsers.DocumentBuilderFactory;

import org.w3c.dom.Element;
import org.w3c.dom.Node;
import org.w3c.dom.NodeList;

/**
 * The Khronos registry (gl.xml) read by the tests themselves, apart from the
 * generator: commands with their parameters, the API's enums, and which
 * commands the gl features 1.0 to 4.6 bring to each profile.
 */
final class GLRegistryXml {
    /** A parameter as the registry declares it. */
    static final class Param {
        final String name;
        /** What its pointers end at: "GLfloat", "void", "GLchar". */
        final String base;
        /** The C type, name left out: "const GLchar *const*". */
        final String type;
        final int pointers;

        Param(String name, String base, String type) {
            this.name = name;
            this.base = base;
            this.type = type;
            this.pointers = (int) type.chars().filter(c -> c == '*').count();
        }
    }

    /** The registry read from the fixtures folder, where the build copies it. */
    static final GLRegistryXml GL = new GLRegistryXml(new File(ChildJvm.fixture("gl.xml")));

    final Map<String, List<Param>> commands = new HashMap<>();
    final Map<String, Long> enums = new HashMap<>();
    /** Commands of the 4.6 core profile: required by a feature, not removed after. */
    final Set<String> core = new TreeSet<>();
    /** Commands any gl feature 1.0 to 4.6 requires, in either profile. */
    final Set<String> compatibility = new TreeSet<>();
    /** Commands the core profile removed and did not bring back. */
    final Set<String> removedFromCore = new TreeSet<>();

    private GLRegistryXml(File file) {
        Element root;
        try {
            root = DocumentBuilderFactory.newInstance().newDocumentBuilder().parse(file).getDocumentElement();
        } catch (Exception e) {
            throw new IllegalStateException("cannot read " + file, e);
        }
        for (Element command : children(root, "commands", "command")) {
            Element proto = child(command, "proto");
            List<Param> params = new ArrayList<>();
            for (Element p : children(command, "param")) {
                String name = child(p, "name").getTextContent();
                String text = p.getTextContent().trim();
                String type = text.substring(0, text.length() - name.length()).trim();
                Element ptype = child(p, "ptype");
                String base = ptype != null ? ptype.getTextContent() : type.replace("const", "").replace("*", "").trim();
                params.add(new Param(name, base, type));
            }
            commands.put(child(proto, "name").getTextContent(), Collections.unmodifiableList(params));
        }
        for (Element block : children(root, "enums"))
            for (Element e : children(block, "enum")) {
                String api = e.getAttribute("api");
                if (!api.isEmpty() && !api.equals("gl"))
                    continue;
                enums.put(e.getAttribute("name"), number(e.getAttribute("value")));
            }
        // Features come in version order: a later one may remove a command from
        // the core profile, or require it there again.
        Map<String, Element> features = new LinkedHashMap<>();
        for (Element f : children(root, "feature"))
            if (f.getAttribute("api").equals("gl"))
                features.put(f.getAttribute("number"), f);
        for (Element f : features.values()) {
            for (Element remove : children(f, "remove"))
                if (!remove.getAttribute("profile").equals("compatibility"))
                    for (Element c : children(remove, "command")) {
                        core.remove(c.getAttribute("name"));
                        removedFromCore.add(c.getAttribute("name"));
                    }
            for (Element require : children(f, "require"))
                for (Element c : children(require, "command")) {
                    String name = c.getAttribute("name");
                    compatibility.add(name);
                    if (!require.getAttribute("profile").equals("compatibility")) {
                        core.add(name);
                        removedFromCore.remove(name);
                    }
                }
        }
    }

    /** The command's parameter of this name, or null. */
    Param param(String command, String name) {
        for (Param p : commands.getOrDefault(command, List.of()))
            if (p.name.equals(name))
                return p;
        return null;
    }

    // "0x8B31", "-1", "0xFFFFFFFFFFFFFFFF" (all bits, as a long).
    private static long number(String value) {
        return value.startsWith("0x") ? Long.parseUnsignedLong(value.substring(2), 16) : Long.parseLong(value);
    }

    private static Element child(Element parent, String tag) {
        for (Node n = parent.getFirstChild(); n != null; n = n.getNextSibling())
            if (n instanceof Element && ((Element) n).getTagName().equals(tag))
                return (Element) n;
        return null;
    }

    private static List<Element> children(Element parent, String tag) {
        List<Element> out = new ArrayList<>();
        NodeList list = parent.getChildNodes();
        for (int i = 0; i < list.getLength(); i++)
            if (list.item(i) instanceof Element && ((Element) list.item(i)).getTagName().equals(tag))
                out.add((Element) list.item(i));
        return out;
    }

    private static List<Element> children(Element parent, String tag, String inner) {
        List<Element> out = new ArrayList<>();
        for (Element e : children(parent, tag))
            out.addAll(children(e, inner));
        return out;
    }
}
