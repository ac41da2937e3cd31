package org.zorvanta.test;

import java.io.File;
import java.lang.invoke.MethodType;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

/** Describes the methods of a class from another jar, which this VM's class path would hide. */
public final class HostContract {
    private HostContract() {}

    /** "modifiers name descriptor" of every method `className` in `jarPath` declares, sorted. */
    public static String[] declaredMethods(String jarPath, String className) throws Exception {
        URL[] jar = {new File(jarPath).toURI().toURL()};
        try (URLClassLoader loader = new URLClassLoader(jar, ClassLoader.getPlatformClassLoader())) {
            Class<?> type = Class.forName(className, false, loader);
            return Arrays.stream(type.getDeclaredMethods())
                    .map(HostContract::describe)
                    .sorted()
                    .toArray(String[]::new);
        }
    }

    private static String describe(Method method) {
        String descriptor = MethodType.methodType(method.getReturnType(), method.getParameterTypes())
                .toMethodDescriptorString();
        return Modifier.toString(method.getModifiers()) + " " + method.getName() + descriptor;
    }
}
