# Every library links the same Qt modules, so that all of them compile with the same definitions and
# can share one precompiled header; what a library may include is the layers' rule, not the linker's.
add_library(zov_qt INTERFACE)
target_link_libraries(zov_qt INTERFACE Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport)

# Headers that nearly every file of a layer includes, compiled once.
set(ZOV_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QSqlDatabase>
  <QSqlQuery> <QString> <QStringList> <QVariant> <functional> <map> <memory> <optional> <vector>)
set(ZOV_PCH_WIDGETS ${ZOV_PCH_CORE}
  <QApplication> <QComboBox> <QDialog> <QKeyEvent> <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow>
  <QPainter> <QPushButton> <QTableView> <QWidget>)
set(ZOV_PCH_TESTS ${ZOV_PCH_WIDGETS} <QSignalSpy> <QTemporaryDir> <QTest> <gtest/gtest.h>)

# moc's step only re-runs for the files it saw last time; when a folder gains a file (a merge, a new
# window), its stamp is dropped so that the next build scans the folder afresh.
function(zov_rescan_moc target files)
  string(SHA1 file_set "${files}")
  set(known ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen.files)
  set(old "")
  if(EXISTS ${known})
    file(READ ${known} old)
  endif()
  if(NOT old STREQUAL file_set)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${known} ${file_set})
  endif()
endfunction()

# One static library per source folder; every .cpp of the folder belongs to it.
#   PCH CORE|WIDGETS  its own precompiled header of that list
#   PCH_FROM target   the precompiled header of another library (the same list)
function(zov_library name)
  cmake_parse_arguments(ARG "" "PCH;PCH_FROM" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder whose windows are still to come.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE zov_qt ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  zov_rescan_moc(${name} "${srcs}")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC zov_qt ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ZOV_PCH_${ARG_PCH}})
  elseif(ARG_PCH_FROM)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
  endif()
endfunction()

# Test code is compiled for a quick build: no optimisation and, unless asked for, no debug
# information (a test to be stepped through is rebuilt with -DZOV_TEST_DEBUG_INFO=ON).
option(ZOV_TEST_DEBUG_INFO "Compile the tests with debug information" OFF)
if(ZOV_TEST_DEBUG_INFO)
  set(ZOV_TEST_COMPILE_OPTIONS -O0 -g)
else()
  set(ZOV_TEST_COMPILE_OPTIONS -O0 -g0)
endif()

# One test executable per test folder, every case registered with ctest on the offscreen platform.
# The tests read the shipped templates as the build packs them and the sources of program/.
function(zov_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${srcs})
  zov_rescan_moc(${target} "${srcs}")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE testsupport ${ARG_DEPS})
  target_compile_definitions(${target} PRIVATE
    ZOV_BUILT_DAT_DIR="${ZOV_PROGRAM_DIR}/Dat" ZOV_SOURCE_DAT_DIR="${CMAKE_SOURCE_DIR}/program/Dat"
    ZOV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${ZOV_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM test_pch)
  add_dependencies(${target} program_templates)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
