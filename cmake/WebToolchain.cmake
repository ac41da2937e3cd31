# The browser build: emscripten's own toolchain, finding libraries only in the folders that
# scripts/web-libs.sh built (and wrote into build/web/libraries.cmake), never the machine's.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

set(web_libraries_file ${CMAKE_CURRENT_LIST_DIR}/../build/web/libraries.cmake)
if(NOT EXISTS ${web_libraries_file})
  message(FATAL_ERROR "No libraries for the browser yet: run scripts/web-libs.sh first")
endif()
include(${web_libraries_file})
list(PREPEND CMAKE_FIND_ROOT_PATH ${ZORVANTA_WEB_LIBRARIES})

set(pkg_config_dirs "")
foreach(prefix ${ZORVANTA_WEB_LIBRARIES})
  list(APPEND pkg_config_dirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" pkg_config_dirs "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
# emscripten's JavaScript optimiser needs Debian's node modules (acorn), which a Node.js from
# elsewhere does not look in: configure checks and link steps run with them on the path.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The game catches exceptions (the promotion list's reader throws on a damaged list): the
# browser's own WebAssembly exceptions carry them.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
