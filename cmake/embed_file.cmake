# Writes a C++ source that holds the bytes of INPUT as the array NAME (and NAME_size).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n"
  "extern const char ${NAME}[];\nextern const unsigned long ${NAME}_size;\n"
  "const char ${NAME}[] = {${bytes}'\\0'};\n"
  "const unsigned long ${NAME}_size = ${size};\n")
