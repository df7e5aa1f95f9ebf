// The PNG and JPEG decoder, stb_image, in a unit of its own so that it can
// be built with flags of its own (see CMakeLists.txt): on corrupt files its
// integer arithmetic overflows, which -fwrapv makes defined. The pixels of
// such a file are garbage, and Image keeps only the size anyway.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
