# Writes OUTPUT, a C++ source that defines `std::string_view FUNCTION()` in
# namespace NAMESPACE returning the bytes of SOURCE as they stand, for
# cmake -DSOURCE=... -DOUTPUT=... -DNAMESPACE=... -DFUNCTION=... -P.
file(READ "${SOURCE}" hex HEX)
string(LENGTH "${hex}" length)
get_filename_component(name "${SOURCE}" NAME)
string(CONCAT text "// Made from ${name} by cmake/embed_text.cmake.\n"
       "#include <string_view>\n\n"
       "namespace ${NAMESPACE} {\n\n"
       "std::string_view ${FUNCTION}();\n\n"
       "namespace {\n"
       "constexpr char kText[] =\n")
if(length EQUAL 0)
  string(APPEND text "    \"\"")
endif()
# 24 bytes a line, each as an escape, so that no byte needs care.
set(offset 0)
while(offset LESS length)
  string(SUBSTRING "${hex}" ${offset} 48 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
  string(APPEND text "    \"${chunk}\"")
  math(EXPR offset "${offset} + 48")
  if(offset LESS length)
    string(APPEND text "\n")
  endif()
endwhile()
string(APPEND text ";\n"
       "}  // namespace\n\n"
       "std::string_view ${FUNCTION}() { return {kText, sizeof kText - 1}; }\n\n"
       "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}" "${text}")
