package org.libsdl.app;

/**
 * Stands in for SDL's Android activity in the host build, which has no Android SDK, so that the
 * app's activity compiles and its host methods can be checked here. The app itself is built with
 * SDL's real class, from SDL2's source.
 */
public class SDLActivity {}
