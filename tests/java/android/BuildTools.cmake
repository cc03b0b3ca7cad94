# Android's own build tools on the app sources, as an app's build runs them (the jars from
# java/build-tools, every version pinned): R8 in full mode with the module's consumer keep
# rules, D8 at the lowest API level, Android Lint, and Kotlin's compiler on the guide's
# Kotlin callers. Included by AndroidApi.cmake, whose framework jars they read.
set(tools_dir ${CMAKE_BINARY_DIR}/build-tools)
dv_maven_jars(${PROJECT_SOURCE_DIR}/java/build-tools/tools/pom.xml ${tools_dir}/tools
              dependency:copy dependency:copy-dependencies)
dv_maven_jars(${PROJECT_SOURCE_DIR}/java/build-tools/lint/pom.xml ${tools_dir}/lint dependency:copy-dependencies)
set(DV_R8_JAR ${tools_dir}/tools/r8.jar)
file(GLOB kotlin_jars ${tools_dir}/tools/kotlin/*.jar)
file(GLOB kotlin_stdlib ${tools_dir}/tools/kotlin/kotlin-stdlib-[0-9]*.jar)
string(REPLACE ";" ":" kotlin_classpath "${kotlin_jars}")
file(GLOB lint_jars ${tools_dir}/lint/*.jar)
string(REPLACE ";" ":" lint_classpath "${lint_jars}")
file(GLOB asm_jars ${tools_dir}/lint/asm-[0-9]*.jar ${tools_dir}/lint/asm-tree-[0-9]*.jar)

set(classpath_args "")
foreach(jar ${DV_ANNOTATION_JARS} ${DV_ANDROIDX_JARS})
  list(APPEND classpath_args --classpath ${jar})
endforeach()

# The project's helpers around the tools: the framework's API for R8 and Lint, Lint's API
# database, and the R8 check.
add_jar(dv_build_tool_checks
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/java/android/tools/ApiDatabase.java
                ${CMAKE_CURRENT_SOURCE_DIR}/java/android/tools/FrameworkStubs.java
                ${CMAKE_CURRENT_SOURCE_DIR}/java/android/tools/R8Check.java
        INCLUDE_JARS ${asm_jars} ${DV_R8_JAR}
        OUTPUT_NAME build-tool-checks)
get_target_property(tool_checks_jar dv_build_tool_checks JAR_FILE)
string(REPLACE ";" ":" asm_classpath "${asm_jars}")

# A small app: the sample with the app sources, compiled as an app's build compiles them.
set(app_classes ${tools_dir}/app-classes)
set(app_jar ${tools_dir}/app.jar)
set(framework_api ${tools_dir}/framework-api.jar)
add_custom_command(OUTPUT ${app_jar}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${app_classes}
  COMMAND ${DV_CURRENT_JAVAC} --release 8 -nowarn -cp ${DV_CURRENT_JAR}:${DV_ANNOTATION_CLASSPATH}:${androidx_classpath}
          -d ${app_classes} ${DV_APP_SOURCES}
  COMMAND ${Java_JAR_EXECUTABLE} cf ${app_jar} -C ${app_classes} .
  DEPENDS ${DV_APP_SOURCES}
  COMMENT "Compiling the sample app with the app sources against API ${DV_CURRENT_LEVEL}")
# The framework as far as the app and the androidx classes it ships reach it, its API alone:
# what R8 and Lint need of it.
add_custom_command(OUTPUT ${framework_api}
  COMMAND ${Java_JAVA_EXECUTABLE} -cp ${tool_checks_jar}:${asm_classpath} FrameworkStubs ${DV_CURRENT_JAR}
          ${framework_api} ${app_jar} ${DV_ANDROIDX_JARS}
  DEPENDS ${app_jar} dv_build_tool_checks ${tool_checks_jar}
  COMMENT "The framework API that the sample app and androidx's classes reach")
set(api_database ${tools_dir}/api-versions.xml)
add_custom_command(OUTPUT ${api_database}
  COMMAND ${Java_JAVA_EXECUTABLE} -cp ${tool_checks_jar}:${asm_classpath} ApiDatabase 21 ${DV_API21_JAR}
          ${DV_CURRENT_JAR} ${api_database}
  DEPENDS dv_build_tool_checks ${tool_checks_jar}
  COMMENT "Lint's API database from the framework jars of API 21 and ${DV_CURRENT_LEVEL}")
add_custom_target(dv_build_tool_inputs ALL DEPENDS ${app_jar} ${framework_api} ${api_database})

# R8 in full mode over the sample app and the app sources, the module's consumer rules the only
# rules for the library: every name the native code reaches stays. The native code's names are
# read from the library itself (its JNI entry points) and from its one lookup by name.
file(READ ${PROJECT_SOURCE_DIR}/jni/EventCallback.cpp event_callback)
string(REGEX MATCH "kListenerClass\\[\\] = \"([^\"]+)\"" _ "${event_callback}")
set(listener_class ${CMAKE_MATCH_1})
string(REGEX MATCH "kCallbackName\\[\\] = \"([^\"]+)\"" _ "${event_callback}")
set(callback_name ${CMAKE_MATCH_1})
string(REGEX MATCH "kCallbackSignature\\[\\] = \"([^\"]+)\"" _ "${event_callback}")
set(callback_signature ${CMAKE_MATCH_1})
if(NOT listener_class OR NOT callback_name OR NOT callback_signature)
  message(FATAL_ERROR "jni/EventCallback.cpp: the callback's class, name or signature not found")
endif()
function(dv_r8_test name)
  set(exports ${tools_dir}/${name}-exports.txt)
  add_test(NAME ${name}
    COMMAND sh -c "nm -D --defined-only \"$1\" > \"$2\" && shift 2 && exec \"$@\"" sh
            $<TARGET_FILE:DeleteView> ${exports}
            ${Java_JAVA_EXECUTABLE} -cp ${tool_checks_jar}:${DV_R8_JAR} R8Check
            --lib ${framework_api} ${classpath_args} --min-api 21
            --app-rules ${CMAKE_CURRENT_SOURCE_DIR}/java/android/r8/app-rules.pro
            --library-rules ${PROJECT_SOURCE_DIR}/android/consumer-rules.pro
            --exports ${exports} --lookup ${listener_class}:${callback_name}${callback_signature}
            ${ARGN} --program ${app_jar})
endfunction()
dv_r8_test(android_r8)
# Each keep rule left out in turn: the check must see the names lost.
dv_r8_test(android_r8_rule_dropped --drop-each-rule)

# D8 at the lowest level: the app's classes dex with nothing said (lambdas and interface
# methods desugared, every type it needs found).
add_test(NAME android_d8
  COMMAND sh -c "out=$(\"$@\" 2>&1) || { echo \"$out\"; exit 1; }; [ -z \"$out\" ] || { echo \"$out\"; exit 1; }"
          sh ${Java_JAVA_EXECUTABLE} -cp ${DV_R8_JAR} com.android.tools.r8.D8 --release --min-api 21
          --lib ${framework_api} ${classpath_args} --output ${tools_dir}/d8.zip ${app_jar})

# Android Lint over the app sources and the sample, held to API 21 by the database above,
# with the checks that matter for a library as errors and the rest at their defaults
# (java/android/lint/lint.xml).
function(dv_lint_project file sources classes)
  set(text "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project>\n")
  string(APPEND text "  <module name=\"deleteview\" android=\"true\" library=\"true\" compile-sdk-version=\"${DV_CURRENT_LEVEL}\">\n")
  string(APPEND text "    <manifest file=\"${tools_dir}/AndroidManifest.xml\"/>\n")
  foreach(source ${sources})
    string(APPEND text "    <src file=\"${source}\"/>\n")
  endforeach()
  if(classes)
    string(APPEND text "    <classes dir=\"${classes}\"/>\n")
  endif()
  foreach(jar ${DV_ANNOTATION_JARS} ${DV_ANDROIDX_JARS} ${framework_api})
    string(APPEND text "    <classpath jar=\"${jar}\"/>\n")
  endforeach()
  string(APPEND text "  </module>\n</project>\n")
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()
# The module's manifest with the levels that its build.gradle gives the merged manifest.
file(READ ${PROJECT_SOURCE_DIR}/android/build.gradle gradle)
string(REGEX MATCH "minSdk ([0-9]+)" _ "${gradle}")
set(min_sdk ${CMAKE_MATCH_1})
string(REGEX MATCH "namespace '([^']+)'" _ "${gradle}")
set(namespace ${CMAKE_MATCH_1})
if(NOT min_sdk OR NOT namespace)
  message(FATAL_ERROR "android/build.gradle: no minSdk or namespace")
endif()
file(READ ${PROJECT_SOURCE_DIR}/android/AndroidManifest.xml manifest)
string(REGEX REPLACE "<manifest ([^>]*)>" "<manifest \\1 package=\"${namespace}\">\n    <uses-sdk android:minSdkVersion=\"${min_sdk}\" android:targetSdkVersion=\"${DV_CURRENT_LEVEL}\" />"
       manifest "${manifest}")
file(GENERATE OUTPUT ${tools_dir}/AndroidManifest.xml CONTENT "${manifest}")
dv_lint_project(${tools_dir}/lint-project.xml "${DV_APP_SOURCES}" ${app_classes})
set(lint ${Java_JAVA_EXECUTABLE} -cp ${lint_classpath} com.android.tools.lint.Main --config
    ${CMAKE_CURRENT_SOURCE_DIR}/java/android/lint/lint.xml
    --exitcode --nolines --text stdout --quiet)
set(lint_env LINT_API_DATABASE=${api_database} ANDROID_USER_HOME=${tools_dir}/android-home)
add_test(NAME android_lint COMMAND ${lint} --project ${tools_dir}/lint-project.xml)
# A fixture of faults that each check must report: the report as expected, and a failure.
file(GLOB_RECURSE lint_fixture CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/android/lint/fixture/*.java)
dv_lint_project(${tools_dir}/lint-fixture.xml "${lint_fixture}" "")
add_test(NAME android_lint_fixture
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/checks/check_lint_fixture.sh ${CMAKE_CURRENT_SOURCE_DIR}/java/android/lint/fixture
          ${CMAKE_CURRENT_SOURCE_DIR}/java/android/lint/fixture-expected.txt ${tools_dir}/lint-fixture-report.txt
          ${lint} --fullpath --project ${tools_dir}/lint-fixture.xml)
set_tests_properties(android_lint android_lint_fixture PROPERTIES ENVIRONMENT "${lint_env}" TIMEOUT 300)

# Kotlin callers: the guide's Kotlin compiles against the app classes with warnings as errors,
# and a call that passes null where the app classes forbid it does not compile.
set(kotlinc ${Java_JAVA_EXECUTABLE} -cp ${kotlin_classpath} org.jetbrains.kotlin.cli.jvm.K2JVMCompiler
    -no-stdlib -no-reflect -jvm-target 1.8 -Werror
    -classpath ${app_classes}:${DV_CURRENT_JAR}:${DV_ANNOTATION_CLASSPATH}:${androidx_classpath}:${kotlin_stdlib})
add_test(NAME kotlin_guide
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/checks/check_kotlin.sh guide ${PROJECT_SOURCE_DIR}/docs/kotlin.md
                 ${tools_dir}/kotlin-guide ${kotlinc})
add_test(NAME kotlin_null_fixture
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/checks/check_kotlin.sh fixture
                 ${CMAKE_CURRENT_SOURCE_DIR}/java/android/kotlin/NullCallers.kt ${tools_dir}/kotlin-null-fixture ${kotlinc})
set_tests_properties(kotlin_guide kotlin_null_fixture PROPERTIES TIMEOUT 300)
