# Writes a C++ source that registers the given form resource files, each under the
# class name of its root object ("object MainForm: TMainForm" -> "TMainForm").
#   cmake -DOUTPUT=<file.cpp> -DFUNCTION=<name> -DINPUTS=<a.vfm;b.vfm> -P EmbedFormResources.cmake
set(body "")
set(index 0)
foreach(input ${INPUTS})
  file(READ ${input} text)
  string(REGEX MATCH "^[ \t\r\n]*object[ \t]+[A-Za-z_0-9]+[ \t]*:[ \t]*([A-Za-z_0-9]+)" header "${text}")
  if(NOT header)
    message(FATAL_ERROR "${input}: the first line must be 'object Name: TClass'")
  endif()
  set(class ${CMAKE_MATCH_1})
  file(READ ${input} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "    static const char resource${index}[] = {${bytes} 0};\n")
  string(APPEND body "    RegisterFormResource(\"${class}\", std::string_view(resource${index}, sizeof resource${index} - 1));\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from the form resource files by EmbedFormResources.cmake; do not edit.
#include \"platform/vcl/FormResources.h\"

#include <string_view>

namespace vantaro {

void ${FUNCTION}() {
${body}}

}  // namespace vantaro
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
