# The sanitized build's tests: every process that ctest starts gets the options
# below through the environment, and the JVMs that our runners start get the
# sanitizer runtime preloaded (TARVEK_SANITIZER_PRELOAD, turned into LD_PRELOAD
# by run_java_suite.cmake and passed on by ChildJvm through the environment).
# Processes that host a JVM run without the leak check: the JVM unloads Mesa's
# driver and calls the allocator from generated code, so their leak reports
# cannot be told apart by library; memory errors and undefined behaviour are
# checked everywhere.
set(preload)
foreach(runtime libasan.so libubsan.so)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path "${path}" REALPATH)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${runtime} for TARVEK_SANITIZE")
  endif()
  list(APPEND preload ${path})
endforeach()
list(JOIN preload ":" preload)

set(dir ${CMAKE_CURRENT_LIST_DIR})
# The JVM takes SIGSEGV, SIGBUS, SIGFPE and SIGILL for its own checks, so the
# runtime leaves those signals alone.
set(asan handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1)
set(lsan suppressions=${dir}/lsan.supp:print_suppressions=0)
set(ubsan halt_on_error=1:print_stacktrace=1)

set(env_file ${CMAKE_CURRENT_BINARY_DIR}/sanitizer_env.cmake)
file(WRITE ${env_file}
  "set(ENV{ASAN_OPTIONS} \"${asan}\")\n"
  "set(ENV{LSAN_OPTIONS} \"${lsan}\")\n"
  "set(ENV{UBSAN_OPTIONS} \"${ubsan}\")\n"
  "set(ENV{TARVEK_SANITIZER_PRELOAD} \"${preload}\")\n")
# ctest reads this before it starts any test, so its environment is theirs.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
