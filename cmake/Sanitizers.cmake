# Sanitizer builds, each in a build folder of its own (scripts/test-asan.sh,
# scripts/test-tsan.sh):
#   -DDV_SANITIZE=address  AddressSanitizer with UndefinedBehaviorSanitizer, every report fatal
#   -DDV_SANITIZE=thread   ThreadSanitizer
# The library, the host stand-ins and the tests are all instrumented; the JVM and Mesa
# are not.
set(DV_SANITIZE "" CACHE STRING "Sanitizer build: empty, address (with undefined) or thread")
set_property(CACHE DV_SANITIZE PROPERTY STRINGS "" address thread)

if(DV_SANITIZE STREQUAL "address")
  set(DV_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  set(DV_SANITIZER_RUNTIMES asan ubsan)
elseif(DV_SANITIZE STREQUAL "thread")
  set(DV_SANITIZE_FLAGS -fsanitize=thread)
  set(DV_SANITIZER_RUNTIMES tsan)
elseif(NOT DV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "DV_SANITIZE must be empty, address or thread, not '${DV_SANITIZE}'")
endif()

if(DV_SANITIZE_FLAGS)
  add_compile_options(${DV_SANITIZE_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${DV_SANITIZE_FLAGS})
  # A launcher that is not instrumented (the JDK's java) can load the instrumented
  # library only with the runtimes loaded first.
  set(DV_SANITIZER_PRELOAD "")
  foreach(runtime ${DV_SANITIZER_RUNTIMES})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${runtime}.so
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    list(APPEND DV_SANITIZER_PRELOAD "${path}")
  endforeach()
  string(REPLACE ";" ":" DV_SANITIZER_PRELOAD "${DV_SANITIZER_PRELOAD}")
endif()

# Gives every test of the calling directory the sanitizer's runtime options (each one is
# explained in docs/testing.md). Tests marked with the property
# DV_JAVA_LAUNCHER run the JDK's java, which is not instrumented: the runtimes are
# preloaded there, and leak detection is off since the JVM never frees its own memory.
function(dv_sanitize_tests)
  if(NOT DV_SANITIZE)
    return()
  endif()
  set(dir "${PROJECT_SOURCE_DIR}/tests/support/sanitizer")
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} DV_JAVA_LAUNCHER launcher)
    set(env "")
    if(DV_SANITIZE STREQUAL "address")
      set(asan handle_segv=0 handle_sigbus=0 handle_sigfpe=0 allow_user_segv_handler=1 alloc_dealloc_mismatch=1
               detect_stack_use_after_return=0)
      if(launcher)
        list(APPEND asan detect_leaks=0)
      endif()
      string(REPLACE ";" ":" asan "${asan}")
      list(APPEND env "ASAN_OPTIONS=${asan}" "LSAN_OPTIONS=suppressions=${dir}/lsan.supp:print_suppressions=0"
           "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    else()
      list(APPEND env "TSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:halt_on_error=1:suppressions=${dir}/tsan.supp")
    endif()
    if(launcher)
      list(APPEND env "LD_PRELOAD=${DV_SANITIZER_PRELOAD}")
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${env})
  endforeach()
endfunction()
