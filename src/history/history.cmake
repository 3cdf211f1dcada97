# The sensor history: zorvex_history (the store and the recorder, QtCore and QtSql only),
# zorvex_history_ui (the chart window and the panel's hook, Qt Charts), the seeding tool, and
# the links of the tests and benchmarks named tst_history* and bench_history*.
find_package(Qt6 6.4 REQUIRED COMPONENTS Sql Charts)

zorvex_library(zorvex_history src/history)
target_include_directories(zorvex_history PUBLIC src)
# SQLite itself for the CSV export's rows (the handle of QSQLITE's connection, the same
# system library its driver uses): QSqlQuery's QVariant per value was most of the export's time.
find_package(SQLite3 REQUIRED)
target_link_libraries(zorvex_history PUBLIC Qt6::Core Qt6::Sql PRIVATE SQLite::SQLite3)

zorvex_library(zorvex_history_ui src/ui/history)
target_link_libraries(zorvex_history_ui PUBLIC zorvex_ui zorvex_history Qt6::Charts)
target_link_libraries(zorvex-clock PRIVATE zorvex_history_ui)

# The tests link what their #include lines name (tests/CMakeLists.txt); the tests and
# benchmarks named here also need the seeding tool built and its path.
function(zorvex_history_link_tests)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*/tst_history_*.cpp
       ${PROJECT_SOURCE_DIR}/bench/bench_history*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    if(TARGET ${name})
      if(name MATCHES "^bench_")
        target_link_libraries(${name} PRIVATE zorvex_history_ui)
      endif()
      if(name MATCHES "^bench_" AND TARGET zorvex_testsupport_e2e)
        # the panel on a simulated clock (e2e_panel.h)
        target_link_libraries(${name} PRIVATE zorvex_testsupport_e2e)
        add_dependencies(${name} zorvex-clock-sim)
      endif()
      if(TARGET zorvex-history-seed)
        add_dependencies(${name} zorvex-history-seed)
        target_compile_definitions(${name} PRIVATE
          ZORVEX_SEED_PATH="$<TARGET_FILE:zorvex-history-seed>")
      endif()
    endif()
  endforeach()
endfunction()

# Days of history at the poll's cadence from the simulator's sensor model (the demo and the
# benchmarks seed their databases with it).
add_executable(zorvex-history-seed tools/historyseed/main.cpp)
target_link_libraries(zorvex-history-seed PRIVATE zorvex_history zorvex_simcore zorvex_clock)
