# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The sensor history: zorvex_history (the store and the recorder, QtCore and QtSql only),
# zorvex_history_ui (the chart window, Qt Charts), the panel's hook, the two libraries the
# panel loads at run time, the seeding tool, and the links of the tests and benchmarks named
# tst_history* and bench_history*.
find_package(Qt6 6.4 REQUIRED COMPONENTS Sql Charts)

# Static, for zorvex-clock-ctl, the seeding tool and the tests that do not go through the hook.
zorvex_library(zorvex_history src/history)
target_include_directories(zorvex_history PUBLIC src)
# SQLite itself for the CSV export's rows (the handle of QSQLITE's connection, the same
# system library its driver uses): QSqlQuery's QVariant per value was most of the export's time.
find_package(SQLite3 REQUIRED)
target_link_libraries(zorvex_history PUBLIC Qt6::Core Qt6::Sql PRIVATE SQLite::SQLite3)

set(zorvex_history_window_sources ${PROJECT_SOURCE_DIR}/src/ui/history/historywindow.cpp
                                  ${PROJECT_SOURCE_DIR}/src/ui/history/historywindow.h
                                  ${PROJECT_SOURCE_DIR}/src/ui/history/historyaxes.cpp
                                  ${PROJECT_SOURCE_DIR}/src/ui/history/historyaxes.h)
add_library(zorvex_history_ui STATIC ${zorvex_history_window_sources})
target_link_libraries(zorvex_history_ui PUBLIC zorvex_history Qt6::Widgets Qt6::Charts)

# The panel's side (historyhook.h): the two menu items and the loader, no Qt SQL, no Qt Charts.
set(dir ${PROJECT_SOURCE_DIR}/src/ui/history)
add_library(zorvex_history_hook STATIC ${dir}/historyhook.cpp ${dir}/historyhook.h ${dir}/historymodule.h)
target_link_libraries(zorvex_history_hook PUBLIC zorvex_ui ${CMAKE_DL_LIBS})
# historyhook.h names the recorder and the window, whose headers include Qt SQL's: its
# headers, not its library (a call into either from the panel fails to link).
target_include_directories(zorvex_history_hook SYSTEM PUBLIC
                           $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)

# The two libraries the panel loads (historymodule.h): libzorvex-clock-history.so, the store
# and the recorder, and libzorvex-clock-history-window.so, the chart window, which links the
# first (found beside it through its run path $ORIGIN). Built into lib/zorvex-clock of the
# build directory and installed as private libraries into lib/<multiarch>/zorvex-clock
# (packaging/CMakeLists.txt; CPack's Debian generator would add ldconfig calls for
# lib/zorvex-clock, which lintian warns about); the hook looks in both places relative to
# the program.
set(ZORVEX_HISTORY_BUILD_LIBDIR lib/zorvex-clock)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ZORVEX_HISTORY_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/zorvex-clock)
else()
  set(ZORVEX_HISTORY_LIBDIR lib/zorvex-clock)
endif()
file(GLOB zorvex_history_sources CONFIGURE_DEPENDS src/history/*.cpp src/history/*.h)
add_library(zorvex_history_recording SHARED ${zorvex_history_sources}
                                            src/ui/history/historyfeed.cpp)
target_include_directories(zorvex_history_recording PUBLIC src)
target_link_libraries(zorvex_history_recording PUBLIC Qt6::Core Qt6::Sql PRIVATE SQLite::SQLite3)
add_library(zorvex_history_window SHARED ${zorvex_history_window_sources}
                                         src/ui/history/historywindowentry.cpp)
target_link_libraries(zorvex_history_window PUBLIC zorvex_history_recording Qt6::Widgets
                                                   Qt6::Charts)
set_target_properties(zorvex_history_recording PROPERTIES OUTPUT_NAME zorvex-clock-history
                      INSTALL_RPATH "")
set_target_properties(zorvex_history_window PROPERTIES OUTPUT_NAME zorvex-clock-history-window
                      INSTALL_RPATH "$ORIGIN")
set_target_properties(zorvex_history_recording zorvex_history_window PROPERTIES
                      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ZORVEX_HISTORY_BUILD_LIBDIR})
foreach(library IN ITEMS zorvex_history_recording zorvex_history_window)
  # Every symbol they use is in what they link (the panel exports none to them).
  target_link_options(${library} PRIVATE -Wl,--no-undefined)
endforeach()

target_link_libraries(zorvex-clock PRIVATE zorvex_history_hook)
# The program looks for the libraries here, relative to its own directory, once installed.
include(GNUInstallDirs)
file(RELATIVE_PATH zorvex_history_libdir_from_bindir /${CMAKE_INSTALL_BINDIR}
     /${ZORVEX_HISTORY_LIBDIR})
set_source_files_properties(src/ui/history/historyhook.cpp PROPERTIES COMPILE_DEFINITIONS
  ZORVEX_HISTORY_LIBDIR_FROM_BINDIR="${zorvex_history_libdir_from_bindir}")
# Building the program builds them, so that it finds them in the build directory.
add_dependencies(zorvex-clock zorvex_history_recording zorvex_history_window)

# The tests link what their #include lines name (tests/CMakeLists.txt); the tests and
# benchmarks named here also need the seeding tool built and its path.
function(zorvex_history_link_tests)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*/tst_history_*.cpp
       ${PROJECT_SOURCE_DIR}/bench/bench_history*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    if(TARGET ${name})
      if(name MATCHES "^bench_")
        target_link_libraries(${name} PRIVATE zorvex_history_hook zorvex_history_window)
      endif()
      if(name MATCHES "^bench_" AND TARGET zorvex_testsupport_e2e)
        # the panel on a simulated clock (e2e_panel.h)
        target_link_libraries(${name} PRIVATE zorvex_testsupport_e2e)
        add_dependencies(${name} zorvex-clock-sim)
      endif()
      # Where the build puts the two libraries the hook loads (tst_history_libraries).
      target_compile_definitions(${name} PRIVATE
        ZORVEX_HISTORY_LIBRARY_DIR="${PROJECT_BINARY_DIR}/${ZORVEX_HISTORY_BUILD_LIBDIR}")
      add_dependencies(${name} zorvex_history_recording zorvex_history_window)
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
