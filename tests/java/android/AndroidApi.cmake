# Android's own framework for the app sources, from Maven Central and, for androidx, Google's
# repository (java/android-api/pom.xml, every version pinned): the app sources compiled
# against a current API level's framework (android_api_current; Lint holds them to API 21,
# BuildTools.cmake), and the View side run by Robolectric (java_robolectric). Maven keeps its
# download in ~/.m2; the jars are copied into the build folder once per change of the pom.
find_program(DV_MVN mvn DOC "Apache Maven (Debian maven)")
if(NOT DV_MVN)
  message(FATAL_ERROR "mvn not found (Debian package maven); scripts/deps.sh installs it")
endif()
set(DV_API_POM ${PROJECT_SOURCE_DIR}/java/android-api/pom.xml)
set(DV_API_DIR ${CMAKE_BINARY_DIR}/android-api)
file(SHA256 ${DV_API_POM} pom_hash)
if(EXISTS ${DV_API_DIR}/fetched)
  file(READ ${DV_API_DIR}/fetched fetched_hash)
endif()
if(NOT "${fetched_hash}" STREQUAL "${pom_hash}")
  message(STATUS "Fetching Android's framework jars and Robolectric with Maven")
  file(REMOVE_RECURSE ${DV_API_DIR})
  execute_process(COMMAND ${DV_MVN} -B -q -Dstyle.color=never -f ${DV_API_POM}
                          dependency:copy dependency:copy-dependencies -Ddv.out=${DV_API_DIR}
                  RESULT_VARIABLE mvn_result)
  if(NOT mvn_result EQUAL 0)
    message(FATAL_ERROR "Maven could not fetch the artifacts of ${DV_API_POM} (status ${mvn_result})")
  endif()
  # Robolectric needs the classes of two AndroidX test libraries that come as Android archives,
  # and RecyclerView is one, as are several of the libraries it needs.
  file(GLOB aars ${DV_API_DIR}/robolectric/*.aar)
  foreach(aar ${aars})
    get_filename_component(name ${aar} NAME_WLE)
    file(ARCHIVE_EXTRACT INPUT ${aar} DESTINATION ${DV_API_DIR}/aar/${name} PATTERNS classes.jar)
    file(RENAME ${DV_API_DIR}/aar/${name}/classes.jar ${DV_API_DIR}/robolectric/${name}.jar)
  endforeach()
  file(WRITE ${DV_API_DIR}/fetched "${pom_hash}")
endif()
set(DV_API21_JAR ${DV_API_DIR}/android-21.jar)
set(DV_API36_JAR ${DV_API_DIR}/android-36.jar)
file(GLOB DV_ROBOLECTRIC_JARS ${DV_API_DIR}/robolectric/*.jar)

# API 36's class files are Java 21's: its compile needs a javac of 21 or later (Debian 13's
# default JDK, or another one beside it, found by DV_JAVAC_SEARCH). Without one, the current
# level is API 34, whose class files are Java 17's.
function(dv_javac_version javac out)
  execute_process(COMMAND ${javac} -version OUTPUT_VARIABLE text ERROR_VARIABLE text)
  string(REGEX MATCH "javac ([0-9]+)" _ "${text}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
set(DV_CURRENT_JAVAC "")
set(DV_JAVAC_SEARCH "/usr/lib/jvm/*/bin/javac" CACHE STRING
    "Where to look for a javac of Java 21 or later beside the build's own (a glob; empty: nowhere)")
set(jdk_javacs "")
if(DV_JAVAC_SEARCH)
  file(GLOB jdk_javacs ${DV_JAVAC_SEARCH})
endif()
foreach(javac ${Java_JAVAC_EXECUTABLE} ${jdk_javacs})
  dv_javac_version(${javac} version)
  if(version GREATER_EQUAL 21)
    set(DV_CURRENT_JAVAC ${javac})
    break()
  endif()
endforeach()
if(DV_CURRENT_JAVAC)
  set(DV_CURRENT_JAR ${DV_API36_JAR})
  set(DV_CURRENT_LEVEL 36)
else()
  message(STATUS "No javac of Java 21 or later: the app sources are compiled against API 34")
  set(DV_CURRENT_JAVAC ${Java_JAVAC_EXECUTABLE})
  # The plain jar, not the one Robolectric runs: its instrumented constants are no constants
  # to javac, and its classes name Robolectric's own.
  set(DV_CURRENT_JAR ${DV_API_DIR}/android-34.jar)
  set(DV_CURRENT_LEVEL 34)
endif()

# Every source an app takes (java/app/src, and java/recyclerview/src for apps with androidx's
# RecyclerView) and the sample app, which lists its notes in a RecyclerView.
file(GLOB_RECURSE DV_APP_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/java/app/src/*.java
                                                   ${PROJECT_SOURCE_DIR}/java/recyclerview/src/*.java
                                                   ${PROJECT_SOURCE_DIR}/java/sample/src/*.java)
# androidx's jars, RecyclerView's among them, fetched with Robolectric's.
string(REPLACE ";" ":" robo_classpath "${DV_ROBOLECTRIC_JARS}")
# Of those, androidx's alone (the classes of its archives and the jars they need): what an app
# with the RecyclerView set compiles and ships beside the app sources.
file(GLOB androidx_aars ${DV_API_DIR}/robolectric/*.aar)
set(DV_ANDROIDX_JARS "")
foreach(aar ${androidx_aars})
  string(REGEX REPLACE "\\.aar$" ".jar" jar "${aar}")
  list(APPEND DV_ANDROIDX_JARS ${jar})
endforeach()
# (Its annotations are the newer ones of the app sources' own classpath.)
file(GLOB androidx_plain_jars ${DV_API_DIR}/robolectric/collection-*.jar
     ${DV_API_DIR}/robolectric/lifecycle-common-*.jar ${DV_API_DIR}/robolectric/core-common-*.jar)
list(APPEND DV_ANDROIDX_JARS ${androidx_plain_jars})
string(REPLACE ";" ":" androidx_classpath "${DV_ANDROIDX_JARS}")
set(api_classes ${CMAKE_CURRENT_BINARY_DIR}/android-api-classes)
# A fresh folder each run, so that the class of a removed source is not checked.
add_test(NAME android_api_current
         COMMAND sh -c "rm -rf \"$1\" && shift && exec \"$@\"" sh ${api_classes}
                 ${DV_CURRENT_JAVAC} --release 8 -Xlint:all,-options,-classfile -Werror
                 -cp ${DV_CURRENT_JAR}:${DV_ANNOTATION_CLASSPATH}:${robo_classpath} -d ${api_classes} ${DV_APP_SOURCES})
set_tests_properties(android_api_current PROPERTIES LABELS "android-api-${DV_CURRENT_LEVEL}")

# The R classes that the Android archives' classes name, written as an app's build writes them.
add_jar(dv_aar_resources SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/java/android/AarResources.java
        OUTPUT_NAME aar-resources)
get_target_property(DV_AAR_RESOURCES_JAR dv_aar_resources JAR_FILE)

# The host's stand-ins of Android classes against the platform's own: every public method and
# field of each is the framework's, with the same descriptor (host-only ones are named host...).
add_jar(dv_stand_in_check SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/java/android/StandInCheck.java
                                  ${CMAKE_CURRENT_SOURCE_DIR}/java/android/ClassFiles.java OUTPUT_NAME stand-in-check)
get_target_property(DV_STAND_IN_CHECK_JAR dv_stand_in_check JAR_FILE)
add_test(NAME android_stand_ins
         COMMAND ${Java_JAVA_EXECUTABLE} -cp ${DV_STAND_IN_CHECK_JAR} StandInCheck ${DV_ANDROID_JAR} ${DV_CURRENT_JAR})
add_test(NAME android_stand_ins_check_fixture
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/checks/check_fixture.sh ${Java_JAVAC_EXECUTABLE} ""
                 ${CMAKE_CURRENT_SOURCE_DIR}/java/android/fixture/stand-ins
                 ${CMAKE_CURRENT_SOURCE_DIR}/java/android/fixture/stand-ins-expected.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/stand-ins-fixture
                 ${Java_JAVA_EXECUTABLE} -cp ${DV_STAND_IN_CHECK_JAR} StandInCheck @JAR@ ${DV_CURRENT_JAR})

# The View side under Robolectric: the app sources as they ship (with the RecyclerView set and
# the sample app), and the tests, compiled
# against the current level's framework jar, run in Robolectric's Android 14 with its native
# graphics (real drawing into bitmaps), offline from the jars fetched above.
set(robo_dir ${CMAKE_CURRENT_BINARY_DIR}/robolectric-classes)
file(GLOB_RECURSE DV_ROBOLECTRIC_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/robolectric/*.java)
set(DV_APP_ONLY_SOURCES ${DV_APP_SOURCES})
list(FILTER DV_APP_ONLY_SOURCES INCLUDE REGEX "/java/(app|recyclerview|sample)/src/")
# The R classes that the Android archives' classes name, as an app's build writes them.
file(GLOB DV_AARS ${DV_API_DIR}/robolectric/*.aar)
add_custom_command(OUTPUT ${robo_dir}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${robo_dir}
  COMMAND ${Java_JAVA_EXECUTABLE} -cp ${DV_AAR_RESOURCES_JAR} AarResources ${robo_dir}/r ${DV_AARS}
  COMMAND ${DV_CURRENT_JAVAC} --release 8 -nowarn -d ${robo_dir}/app @${robo_dir}/r/sources.txt
  COMMAND ${DV_CURRENT_JAVAC} --release 8 -nowarn -cp ${DV_CURRENT_JAR}:${DV_ANNOTATION_CLASSPATH}:${robo_classpath}
          -d ${robo_dir}/app ${DV_APP_ONLY_SOURCES}
  COMMAND ${DV_CURRENT_JAVAC} --release 17 -Xlint:all,-options,-classfile,-processing -Werror
          -cp ${DV_CURRENT_JAR}:${robo_classpath}:${robo_dir}/app -d ${robo_dir}/tests ${DV_ROBOLECTRIC_TESTS}
  COMMAND ${CMAKE_COMMAND} -E touch ${robo_dir}/stamp
  DEPENDS ${DV_APP_ONLY_SOURCES} ${DV_ROBOLECTRIC_TESTS} dv_aar_resources
  COMMENT "Compiling the app sources and their Robolectric tests against API ${DV_CURRENT_LEVEL}")
add_custom_target(dv_robolectric_tests ALL DEPENDS ${robo_dir}/stamp)
set(robo_test_classes "")
foreach(source ${DV_ROBOLECTRIC_TESTS})
  file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR}/java/robolectric ${source})
  string(REGEX REPLACE "\\.java$" "" class "${relative}")
  string(REPLACE "/" "." class "${class}")
  if(class MATCHES "Test$")
    list(APPEND robo_test_classes ${class})
  endif()
endforeach()
# The runner loads the test classes outside Robolectric's sandbox too, so the framework is
# on the class path as well, as Android's own unit tests have it.
file(GLOB robo_sdk_jar ${DV_API_DIR}/robolectric-sdk/android-all-instrumented-*.jar)
add_test(NAME java_robolectric
         COMMAND ${Java_JAVA_EXECUTABLE} -Drobolectric.offline=true
                 -Drobolectric.dependency.dir=${DV_API_DIR}/robolectric-sdk
                 -cp ${robo_classpath}:${robo_dir}/app:${robo_dir}/tests:${robo_sdk_jar} org.junit.runner.JUnitCore
                 ${robo_test_classes})
set_tests_properties(java_robolectric PROPERTIES TIMEOUT 600)

# The snippets of the README and docs/ whose frames are in tests/java/guide/frames/framework,
# compiled against the current level's framework, all of the app sources with their RecyclerView
# set and androidx's jars, by the JDK whose javac reads that jar.
get_filename_component(current_jdk_bin ${DV_CURRENT_JAVAC} DIRECTORY)
add_test(NAME readme_snippets_framework
  COMMAND ${current_jdk_bin}/java -Ddv.markdown=${PROJECT_SOURCE_DIR}/README.md:${PROJECT_SOURCE_DIR}/docs
          -Ddv.snippets=${CMAKE_CURRENT_SOURCE_DIR}/java/guide/frames -Ddv.snippet.framework=true
          -Ddv.snippet.classpath=${DV_CURRENT_JAR}:${robo_dir}/app:${robo_classpath}
          -jar ${DV_JUNIT_JAR} --disable-banner --details=tree --fail-if-no-tests
          --class-path ${DV_JUNIT_TESTS_JAR} --select-class com.mox.android.visualeffect.guide.ReadmeSnippetTest)
set_tests_properties(readme_snippets_framework PROPERTIES TIMEOUT 600)


include(${CMAKE_CURRENT_LIST_DIR}/BuildTools.cmake)
