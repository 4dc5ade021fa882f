# The modern demo's C scene must give the same bytes however many threads
# llvmpipe rasterizes with (LP_NUM_THREADS is read once a process, so each
# setting draws in a process of its own), at angles that put edges across
# the tiles the threads share out.
#   -DPICTURE=modern_scene_picture -DWORK=dir
file(MAKE_DIRECTORY ${WORK})
# Under the sanitizers the leak check is off here as in the JVM-hosting
# processes: the few blocks Mesa's driver keeps until exit are reported from
# a module unloaded by then, which no suppression can name. Memory errors and undefined behaviour stay checked.
set(leaks)
if(DEFINED ENV{ASAN_OPTIONS})
  set(leaks ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0)
endif()
foreach(angle 0.5 2.2)
  set(first)
  foreach(threads 0 1 4)
    set(out ${WORK}/scene_${angle}_${threads}.rgba)
    file(REMOVE ${out})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LP_NUM_THREADS=${threads} ${leaks} ${PICTURE} ${angle} ${out}
      OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
    message("angle ${angle}, LP_NUM_THREADS=${threads}: ${stdout}${stderr}")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the C scene failed at LP_NUM_THREADS=${threads} (exit ${rc})")
    endif()
    if(NOT first)
      set(first ${out})
    else()
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${out} RESULT_VARIABLE differ)
      if(NOT differ EQUAL 0)
        message(FATAL_ERROR "angle ${angle}: LP_NUM_THREADS=${threads} gives other bytes than ${first}")
      endif()
    endif()
  endforeach()
endforeach()
