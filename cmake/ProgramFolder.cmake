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
