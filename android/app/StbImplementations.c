/* The implementation of the stb header the engine uses; Debian builds it into its libstb. */
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
