# Run at install time: copies the public headers, the roots named by the caller and
# every header of this tree they include, asked of the compiler (-MM), keeping their
# paths relative to the source tree so that their includes still resolve.
execute_process(
  COMMAND ${VANTARO_COMPILER} -x c++ -std=c++20 -MM -I${VANTARO_SOURCE_DIR} ${VANTARO_ROOTS}
  WORKING_DIRECTORY ${VANTARO_SOURCE_DIR}
  OUTPUT_VARIABLE deps
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not list the public headers")
endif()
string(REGEX REPLACE "[\\\\\n]" " " deps "${deps}")
separate_arguments(deps UNIX_COMMAND "${deps}")
set(headers "")
foreach(item ${deps})
  if(item MATCHES "\\.h$")
    get_filename_component(path "${item}" ABSOLUTE BASE_DIR "${VANTARO_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${VANTARO_SOURCE_DIR}" "${path}")
    if(NOT rel MATCHES "^\\.\\.")
      list(APPEND headers "${rel}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES headers)
foreach(rel ${headers})
  get_filename_component(dir "${rel}" DIRECTORY)
  file(INSTALL "${VANTARO_SOURCE_DIR}/${rel}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${VANTARO_HEADER_DEST}/${dir}")
endforeach()
