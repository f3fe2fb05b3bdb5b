# The game in the browser: the page's edge around one console, in a module the page starts.
add_executable(mean-sneer-web ${CMAKE_CURRENT_LIST_DIR}/PageMain.cpp
               ${CMAKE_CURRENT_LIST_DIR}/RunOnPage.cpp)
sneer_include_root(mean-sneer-web PRIVATE src/app)
target_link_libraries(mean-sneer-web PRIVATE sneer_app sneer_web sneer_console)
sneer_warnings(mean-sneer-web)
# One script that the page starts as a fresh instance each time (MeanSneer(...)), with the
# WebAssembly inside it so that the page loads from file:// as from any server. Asyncify turns
# every wait into a return to the page's event loop.
target_link_options(mean-sneer-web PRIVATE
  -sASYNCIFY -sMODULARIZE -sEXPORT_NAME=MeanSneer -sSINGLE_FILE -sENVIRONMENT=web
  -sFILESYSTEM=0 -sINCOMING_MODULE_JS_API=page,print,printErr,instantiateWasm
  --pre-js ${PROJECT_SOURCE_DIR}/src/web/InstantiateWasm.js)
set_property(TARGET mean-sneer-web APPEND PROPERTY LINK_DEPENDS
             ${PROJECT_SOURCE_DIR}/src/web/InstantiateWasm.js)
set_target_properties(mean-sneer-web PROPERTIES OUTPUT_NAME mean-sneer SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
