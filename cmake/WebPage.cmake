# The browser build: the game's libraries unchanged, the terminal protocol and the web edge under
# the page's wiring, made into one script that holds the WebAssembly, and the page around it in
# ${PROJECT_BINARY_DIR}/page. Configured by emcmake; `make web` runs it.
add_subdirectory(src/state)
add_subdirectory(src/console)
add_subdirectory(src/play)
add_subdirectory(src/frontend)
add_subdirectory(src/terminal)
add_subdirectory(src/web)
add_subdirectory(src/app)
# The one program this toolchain builds: the game on the page.
include(src/app/PageProgram.cmake)

set(MEAN_SNEER_PAGE_DIR ${PROJECT_BINARY_DIR}/page)
set(MEAN_SNEER_NODE_MODULES ${PROJECT_SOURCE_DIR}/node_modules CACHE PATH
    "Where npm ci put the page's npm packages")
if(NOT EXISTS ${MEAN_SNEER_NODE_MODULES}/@xterm/xterm/lib/xterm.js)
  message(FATAL_ERROR "xterm.js is not in ${MEAN_SNEER_NODE_MODULES}: tools/deps.sh web installs "
          "the page's npm packages (npm ci)")
endif()
# The page's font, made from Debian's (fonts-dejavu-core) with fontTools (python3-fonttools,
# python3-brotli for WOFF2), whose python is Debian's own.
set(MEAN_SNEER_PAGE_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf CACHE FILEPATH
    "The font the page's is cut from")
set(MEAN_SNEER_FONT_PYTHON /usr/bin/python3 CACHE FILEPATH "A python with fontTools")
set(page_font ${PROJECT_BINARY_DIR}/font.js)
add_custom_command(OUTPUT ${page_font}
  COMMAND ${MEAN_SNEER_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/tools/page-font.py ${MEAN_SNEER_PAGE_FONT}
          ${PROJECT_SOURCE_DIR}/src/console/Cp437.cpp ${page_font}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/page-font.py ${PROJECT_SOURCE_DIR}/src/console/Cp437.cpp
          ${MEAN_SNEER_PAGE_FONT}
  COMMENT "The page's font")
set(page_sources
    ${PROJECT_SOURCE_DIR}/src/web/page/index.html
    ${PROJECT_SOURCE_DIR}/src/web/page/page.css
    ${PROJECT_SOURCE_DIR}/src/web/page/page.js
    ${PROJECT_SOURCE_DIR}/src/web/page/clock.js
    ${PROJECT_SOURCE_DIR}/src/web/page/tones.js
    ${PROJECT_SOURCE_DIR}/src/web/page/reader.js
    ${page_font}
    ${PROJECT_SOURCE_DIR}/data/icons/hicolor/scalable/apps/mean-sneer.svg
    ${MEAN_SNEER_NODE_MODULES}/@xterm/xterm/lib/xterm.js
    ${MEAN_SNEER_NODE_MODULES}/@xterm/xterm/css/xterm.css)
add_custom_target(page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MEAN_SNEER_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_sources} $<TARGET_FILE:mean-sneer-web>
          ${MEAN_SNEER_PAGE_DIR}
  DEPENDS mean-sneer-web ${page_sources}
  COMMENT "The page in ${MEAN_SNEER_PAGE_DIR}")
