# Turns one file into C++ source: a byte array and its length, both with
# external linkage, named after SYMBOL. Run as a script:
#   cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DSYMBOL=NAME [-DPARTS=DIR] -P embed_file.cmake
# With PARTS (a page template), each "{!part NAME!}" and the line end after
# it are first replaced by the file DIR/NAME; a part that is missing, or one
# named elsewhere than at a line's end, stops the build.
set(source "${INPUT}")
if(DEFINED PARTS)
  file(READ "${INPUT}" page)
  string(REGEX MATCHALL "{!part [^!\n]*!}\n" uses "${page}")
  foreach(use IN LISTS uses)
    string(REGEX REPLACE "^{!part (.*)!}\n$" "\\1" part_name "${use}")
    if(NOT part_name MATCHES "^[a-z_]+\\.html$" OR NOT EXISTS "${PARTS}/${part_name}")
      message(FATAL_ERROR "${INPUT}: no page part \"${part_name}\" in ${PARTS}")
    endif()
    file(READ "${PARTS}/${part_name}" part)
    string(REPLACE "${use}" "${part}" page "${page}")
  endforeach()
  if(page MATCHES "{!part ")
    message(FATAL_ERROR "${INPUT}: a \"{!part NAME!}\" not at a line's end")
  endif()
  set(INPUT "${OUTPUT}.page")
  file(WRITE "${INPUT}" "${page}")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# A line break every 32 bytes keeps the file readable for tools.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Made from ${source}; do not edit.\n"
  "extern const unsigned char ${SYMBOL}[];\nextern const int ${SYMBOL}_size;\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0};\nconst int ${SYMBOL}_size = ${size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
