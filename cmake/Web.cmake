# The WebAssembly build (scripts/web.sh configures it with emcmake): the same layers, with the
# libraries the browser toolchain lacks made from what the machine has. GLM, nlohmann-json and
# fmt are used header-only from their Debian packages (only their own folders are put on the
# include path, never /usr/include itself); SDL2 is the static library scripts/web.sh builds
# from Debian's source (QUENVALE_WEB_SDL2 names its install folder); OpenAL and WebGL 2 are
# emscripten's own.
set(QUENVALE_WEB_SDL2 "" CACHE PATH "Install folder of SDL2 built with emscripten")
if(NOT EXISTS "${QUENVALE_WEB_SDL2}/lib/libSDL2.a")
  message(FATAL_ERROR "QUENVALE_WEB_SDL2 (${QUENVALE_WEB_SDL2}) holds no lib/libSDL2.a: scripts/web.sh builds it")
endif()

set(web_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann fmt stb)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/install-deps.sh installs it")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${web_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${QUENVALE_WEB_SDL2}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${QUENVALE_WEB_SDL2}/lib/libSDL2.a)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
# OpenGL ES 3 (WebGL 2) headers come with the toolchain; there is no loader to link.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The game throws and catches (bad content, bad scripts); routines' symmetric transfer needs
# tail calls to keep a chain of awaiting routines off the stack.
# That libc++ keeps the coroutine types under std::experimental, which its clang calls deprecated.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)
