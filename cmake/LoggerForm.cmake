# Which form of liblog's logger hook android/log.h declares (platform/log/LoggerHook.h):
#   dv_logger_form(<target> <include dirs>...)
# gives <target> DV_LOG_MESSAGE_LOGGER=1 for the released form (one __android_log_message,
# as in the NDK; tried first) or 0 for the pre-release one (__android_logger_data and the
# text apart), and stops the configure when the header declares neither.
include(CheckCXXSourceCompiles)
function(dv_logger_form target)
  set(CMAKE_REQUIRED_INCLUDES ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  # Compiled only: a cross build has nothing to link it with.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  check_cxx_source_compiles("
    #include <android/log.h>
    void f(const __android_log_message* m) { (void)m->message; }
    __android_logger_function g = &f;
    __android_logger_function h = &__android_log_stderr_logger;" DV_LOGGER_TAKES_MESSAGE)
  if(DV_LOGGER_TAKES_MESSAGE)
    set(form 1)
  else()
    check_cxx_source_compiles("
      #include <android/log.h>
      void f(const __android_logger_data* d, const char* text) { (void)d->priority; (void)text; }
      __android_logger_function g = &f;
      __android_logger_function h = &__android_log_stderr_logger;" DV_LOGGER_TAKES_DATA_AND_TEXT)
    if(NOT DV_LOGGER_TAKES_DATA_AND_TEXT)
      message(FATAL_ERROR "android/log.h (in ${ARGN}) declares no known form of __android_logger_function")
    endif()
    set(form 0)
  endif()
  target_compile_definitions(${target} INTERFACE DV_LOG_MESSAGE_LOGGER=${form})
endfunction()
