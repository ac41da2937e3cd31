// White symbols with a dark outline, drawn onto buttons and panels, each centred in a square of `size` pixels.
#pragma once
#include <cairo.h>

namespace assets {

class IconArt {
public:
    // An arrow pointing left.
    static void backArrow(cairo_t* cr, double cx, double cy, double size);
    // A glowing light bulb.
    static void bulb(cairo_t* cr, double cx, double cy, double size);
    // A loudspeaker with sound waves, or crossed out when `on` is false.
    static void speaker(cairo_t* cr, double cx, double cy, double size, bool on);
    // Two friends, the nearer one with a plus sign.
    static void friends(cairo_t* cr, double cx, double cy, double size);
    // A gold five-pointed star.
    static void star(cairo_t* cr, double cx, double cy, double size);
    // The power symbol.
    static void power(cairo_t* cr, double cx, double cy, double size);
    // A diagonal cross.
    static void cross(cairo_t* cr, double cx, double cy, double size);
    // A circular arrow (play again).
    static void replay(cairo_t* cr, double cx, double cy, double size);
    // A play triangle pointing right.
    static void play(cairo_t* cr, double cx, double cy, double size);
    // A gold padlock, closed.
    static void padlock(cairo_t* cr, double cx, double cy, double size);
    // A white-gloved hand pointing up-left; its fingertip is at (tipX, tipY).
    static void hand(cairo_t* cr, double tipX, double tipY, double size);
    // A wrapped present with a bow.
    static void gift(cairo_t* cr, double cx, double cy, double size);
};

}  // namespace assets
