# AOSP's android/log.h and android/bitmap.h as Debian installs them, linked into a folder
# that holds nothing else:
#   dv_android_headers(<variable>)   sets <variable> to that folder
# Debian 12 puts both under /usr/include/android/android/, Debian 13 puts log.h straight
# into /usr/include/android/. Searching /usr/include itself would break the C++ library's
# #include_next when it is given as a system folder (the Android branch's sysroot) and
# would bring the host's C library into the ARM builds.
function(dv_android_headers variable)
  find_file(DV_ANDROID_BITMAP_H android/bitmap.h PATH_SUFFIXES android REQUIRED
            DOC "AOSP's android/bitmap.h (Debian android-platform-frameworks-native-headers)")
  find_file(DV_ANDROID_LOG_H android/log.h PATH_SUFFIXES android REQUIRED
            DOC "AOSP's android/log.h (Debian android-liblog-dev)")
  set(folder ${CMAKE_BINARY_DIR}/android-headers)
  file(MAKE_DIRECTORY ${folder}/android)
  file(CREATE_LINK ${DV_ANDROID_BITMAP_H} ${folder}/android/bitmap.h SYMBOLIC)
  file(CREATE_LINK ${DV_ANDROID_LOG_H} ${folder}/android/log.h SYMBOLIC)
  set(${variable} ${folder} PARENT_SCOPE)
endfunction()
