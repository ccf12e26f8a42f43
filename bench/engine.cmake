# The engine's speed against its limit: the raw draws a battle takes plus
# one seeding of the generator, measured in the same run.
add_executable(tarvela-bench-engine ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(tarvela-bench-engine PRIVATE tarvela_engine benchmark::benchmark)
