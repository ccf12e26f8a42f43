# The window's "НАЧАТЬ" against its floor, measured in the same run: the
# same battle through the engine alone, its whole text then set into the
# text boxes in one go.
if(TARGET tarvela_window)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(tarvela-bench-window ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
  target_link_libraries(tarvela-bench-window PRIVATE
    tarvela_window Qt6::Widgets benchmark::benchmark)
endif()
