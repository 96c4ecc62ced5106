# The browser build's two programs. `quenvale` is the command line under node, reading the
# machine's files (the headless traces are compared with the native ones). `quenvale_web` is
# the page: index.html (in QUENVALE_WEB_SITE) with its script, wasm and the packaged content (content/ at
# /content and the game's font where the desktop finds it).
target_link_options(quenvale PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${web_font})
  message(FATAL_ERROR "${web_font} is missing: scripts/install-deps.sh installs fonts-dejavu-core")
endif()
set(QUENVALE_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")
set(web_dir ${CMAKE_SOURCE_DIR}/platform/web)
add_executable(quenvale_web ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp)
target_link_libraries(quenvale_web PRIVATE quenvale_app)
quenvale_warnings(quenvale_web)
set_target_properties(quenvale_web PROPERTIES OUTPUT_NAME index SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${QUENVALE_WEB_SITE})
target_link_options(quenvale_web PRIVATE
  -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  "SHELL:--shell-file ${web_dir}/shell.html"
  "SHELL:--pre-js ${web_dir}/page.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font}@${web_font}"
  "SHELL:-sEXPORTED_FUNCTIONS=_main,_quenvale_state,_quenvale_press_point"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall")
# The package is remade when the content, the page or its script change.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET quenvale_web APPEND PROPERTY LINK_DEPENDS ${web_dir}/shell.html ${web_dir}/page.js ${web_content})
