# Regenerates the crumple data into the build folder and compares it with the committed file.
#   cmake -DGEN=<dv_crumple_gen> -DOUT=<build file> -DREF=<model/CrumpleSets.cpp> -P RegenerateAndCompare.cmake
execute_process(COMMAND "${GEN}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the generator failed (${rc})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}" "${REF}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${OUT} differs from the committed ${REF}: the generator or the data changed alone")
endif()
