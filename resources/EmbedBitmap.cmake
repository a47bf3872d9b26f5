# Writes a C++ source holding the exact bytes of one bitmap file.
#   cmake -DINPUT=file.bmp -DOUTPUT=Bitmap101.cpp -DSYMBOL=kBitmap101 -P EmbedBitmap.cmake
foreach(var INPUT OUTPUT SYMBOL)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "EmbedBitmap.cmake needs -D${var}=...")
    endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
    message(FATAL_ERROR "${INPUT} is empty")
endif()
# Sixteen bytes a line keeps the generated file readable and the compiler's
# line handling cheap.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")

get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} by EmbedBitmap.cmake: do not edit.
#include <cstddef>

namespace quor::resources::embedded {

extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}Size;

alignas(4) const unsigned char ${SYMBOL}[${size}] = {
${bytes}
};
const std::size_t ${SYMBOL}Size = ${size};

} // namespace quor::resources::embedded
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
