# Lays out a runnable program folder in ${ZOV_PROGRAM_DIR} after every build:
# the shipped files of program/ and, when missing, the two database files made from the schemas.
add_custom_target(program_folder ALL
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE=${CMAKE_SOURCE_DIR}/program -DDEST=${ZOV_PROGRAM_DIR}
    -P ${CMAKE_SOURCE_DIR}/cmake/LayOutProgram.cmake
  COMMAND $<TARGET_FILE:zov-setup> --databases ${ZOV_PROGRAM_DIR}
  DEPENDS zov-setup ZovManager
  COMMENT "Laying out the program folder"
  VERBATIM)

# Workbook templates: each folder program/Dat/<name>/ holds the plain OOXML parts of one template
# and becomes the workbook file Dat/<name> of the program folder.
add_executable(zov-ziptemplate ${CMAKE_SOURCE_DIR}/tools/ZipTemplate.cpp)
target_link_libraries(zov-ziptemplate PRIVATE PkgConfig::LIBZIP)
set_target_properties(zov-ziptemplate PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
file(GLOB zov_template_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/program/Dat/*)
set(zov_templates)
foreach(dir IN LISTS zov_template_dirs)
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(name ${dir} NAME)
  file(GLOB_RECURSE parts CONFIGURE_DEPENDS ${dir}/*)
  set(out ${ZOV_PROGRAM_DIR}/Dat/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:zov-ziptemplate> ${dir} ${out}
    DEPENDS zov-ziptemplate ${parts}
    COMMENT "Packing template Dat/${name}"
    VERBATIM)
  list(APPEND zov_templates ${out})
endforeach()
add_custom_target(program_templates ALL DEPENDS ${zov_templates})
add_dependencies(program_folder program_templates)

# The release tool of the online update: the agency's key pair, signed release folders and their
# file lists. It shares the manifest code with the console and needs nothing but Qt Core.
add_executable(zov-release ${CMAKE_SOURCE_DIR}/tools/ZovRelease.cpp ${CMAKE_SOURCE_DIR}/src/core/ReleaseManifest.cpp)
target_include_directories(zov-release PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(zov-release PRIVATE Qt6::Core PkgConfig::SODIUM)
set_target_properties(zov-release PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools AUTOMOC OFF)
