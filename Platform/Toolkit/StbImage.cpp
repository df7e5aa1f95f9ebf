// The PNG and JPEG decoder, stb_image, in a unit of its own so that it can
// be built with flags of its own (see CMakeLists.txt): on corrupt files its
// integer arithmetic overflows, which -fwrapv makes defined. The pixels of
// such a file are garbage, and Image keeps only the size anyway.
#include <cstdlib>

// A JPEG scan may name a Huffman table that no table segment defined, and
// stb_image 2.27 then decodes with whatever its freshly allocated state
// held, indexing far outside the table. Zeroed memory makes such a table
// decode as all-zero codes instead: garbage pixels, no stray read.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
