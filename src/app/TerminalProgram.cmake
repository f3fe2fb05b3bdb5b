# The game on the real terminal: the operating system's edge around one console, in the
# executable mean-sneer. The terminal's wiring is a library of its own because the console probe
# (tests/tools) starts through it as the game does; the edge stays private to it.
add_library(sneer_app_terminal STATIC ${CMAKE_CURRENT_LIST_DIR}/RunOnTerminal.cpp)
sneer_include_root(sneer_app_terminal PUBLIC src/app)
target_link_libraries(sneer_app_terminal PUBLIC sneer_console PRIVATE sneer_platform)
sneer_warnings(sneer_app_terminal)

add_executable(mean-sneer ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/Program.cpp)
sneer_include_root(mean-sneer PRIVATE src/app)
target_link_libraries(mean-sneer PRIVATE sneer_app_terminal sneer_app)
sneer_warnings(mean-sneer)
set_target_properties(mean-sneer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
install(TARGETS mean-sneer RUNTIME DESTINATION ${MEAN_SNEER_INSTALL_GAMESDIR})
