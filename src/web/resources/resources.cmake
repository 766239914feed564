# The web interface's images, style sheet, scripts and page templates,
# compiled into the web layer: each file becomes a byte array
# (embed_file.cmake) and embedded_index.cpp lists them by name
# ("images/ok.png"), so nothing is read from disk at run time. The
# JavaScript library comes from Debian's libjs-prototype.
set(WX_PROTOTYPE_JS /usr/share/javascript/prototype/prototype.js CACHE FILEPATH
    "The Prototype JavaScript library the web interface serves as /js/prototype.js")
if(NOT EXISTS ${WX_PROTOTYPE_JS})
  message(FATAL_ERROR "${WX_PROTOTYPE_JS} is missing: install the package libjs-prototype")
endif()

set(_res_dir ${CMAKE_SOURCE_DIR}/src/web/resources)
file(GLOB_RECURSE _res_files CONFIGURE_DEPENDS RELATIVE ${_res_dir}
  ${_res_dir}/images/* ${_res_dir}/css/* ${_res_dir}/js/* ${_res_dir}/templates/*)
# What every page shows the same (its head, the logo and caption above it,
# the footer below it) is written once, in page_parts/, and put into each
# template at build time where a line of it reads "{!part NAME!}" (NAME a
# file of page_parts/; embed_file.cmake). The program embeds the whole page,
# as it was before the parts were split off: the parts are no files of
# their own in it, and the template engine never sees "{!part": were it
# left, the engine would drop it as a comment. The parts: head.html, the
# document from its start to the style sheet; header.html, the logo and the
# caption, and the opening of the content, which the page closes;
# footer.html, the footer and the document's end.
file(GLOB _page_parts CONFIGURE_DEPENDS ${_res_dir}/page_parts/*)
set(_res_names ${_res_files} js/prototype.js)
list(SORT _res_names)
set(_gen_dir ${CMAKE_BINARY_DIR}/generated/web/resources)
set(_res_sources "")
set(_index_decl "")
set(_index_rows "")
foreach(_name IN LISTS _res_names)
  if(_name STREQUAL "js/prototype.js")
    set(_input ${WX_PROTOTYPE_JS})
  else()
    set(_input ${_res_dir}/${_name})
  endif()
  string(MAKE_C_IDENTIFIER "wx_res_${_name}" _symbol)
  set(_output ${_gen_dir}/${_symbol}.cpp)
  set(_parts "")
  set(_part_files "")
  if(_name MATCHES "^templates/")
    set(_parts -DPARTS=${_res_dir}/page_parts)
    set(_part_files ${_page_parts})
  endif()
  add_custom_command(OUTPUT ${_output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_input} -DOUTPUT=${_output} -DSYMBOL=${_symbol} ${_parts}
            -P ${_res_dir}/embed_file.cmake
    DEPENDS ${_input} ${_part_files} ${_res_dir}/embed_file.cmake
    COMMENT "Embedding ${_name}"
    VERBATIM)
  list(APPEND _res_sources ${_output})
  string(APPEND _index_decl "extern const unsigned char ${_symbol}[];\nextern const int ${_symbol}_size;\n")
  string(APPEND _index_rows "    {\"${_name}\", ${_symbol}, ${_symbol}_size},\n")
endforeach()
file(CONFIGURE OUTPUT ${_gen_dir}/embedded_index.cpp CONTENT "// Made by resources.cmake; do not edit.
#include \"web/embedded_files.h\"

${_index_decl}
const EmbeddedFile kEmbeddedFiles[] = {
${_index_rows}};
const int kEmbeddedFileCount = static_cast<int>(sizeof kEmbeddedFiles / sizeof kEmbeddedFiles[0]);
")
set_source_files_properties(${_res_sources} ${_gen_dir}/embedded_index.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
  SKIP_PRECOMPILE_HEADERS ON)
target_sources(wx_web PRIVATE ${_res_sources} ${_gen_dir}/embedded_index.cpp)
