# dv_generate_gl_call_shim(<gl2.h> <output .cpp>): a definition of every entry point that
# the OpenGL ES 2.0 header declares, which logs the call's name (tests/support/glcalls/GlCallLog.h)
# and passes the call on to the next definition, Mesa's. Linked into a test binary, it
# sees every GL call of the library's objects in that binary, whichever entry point a
# later change may add.
function(dv_generate_gl_call_shim header output)
  file(READ "${header}" text)
  # One match per prototype, without its closing semicolon (a list separator here).
  string(REGEX MATCHALL "GL_APICALL [^;\n]*GL_APIENTRY gl[A-Za-z0-9]+ \\([^;\n]*\\)" prototypes "${text}")
  set(code "// Generated from ${header} by tests/support/glcalls/GlCallShim.cmake.\n")
  string(APPEND code "#include <GLES2/gl2.h>\n\n#include \"tests/support/glcalls/GlCallLog.h\"\n\nextern \"C\" {\n")
  foreach(prototype IN LISTS prototypes)
    string(REGEX REPLACE "^(.*GL_APIENTRY) (gl[A-Za-z0-9]+) \\((.*)\\)$" "\\1" head "${prototype}")
    string(REGEX REPLACE "^(.*GL_APIENTRY) (gl[A-Za-z0-9]+) \\((.*)\\)$" "\\2" name "${prototype}")
    string(REGEX REPLACE "^(.*GL_APIENTRY) (gl[A-Za-z0-9]+) \\((.*)\\)$" "\\3" parameters "${prototype}")
    set(arguments "")
    if(NOT parameters STREQUAL "void")
      string(REPLACE "," ";" parameterList "${parameters}")
      foreach(parameter IN LISTS parameterList)
        string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*$" argument "${parameter}")
        list(APPEND arguments "${argument}")
      endforeach()
    endif()
    list(JOIN arguments ", " arguments)
    string(APPEND code "${head} ${name}(${parameters}) {\n"
                       "  static const auto next = reinterpret_cast<decltype(&${name})>(nextGlEntryPoint(\"${name}\"));\n"
                       "  logGlCall(\"${name}\");\n"
                       "  return next(${arguments});\n}\n")
  endforeach()
  string(APPEND code "}\n")
  file(WRITE "${output}" "${code}")
endfunction()
