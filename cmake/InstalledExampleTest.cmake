# The installed package in use: a CTest test installs this build into a
# temporary prefix, builds examples/cpp against it with find_package(tamsor)
# and checks what the example prints against the Q-value and threshold of
# 7Li(p,n)7Be computed from the shipped table's masses by the test itself.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(tamsor_example_flags "")
  if(TAMSOR_SANITIZE)
    # The archive is built with the sanitizers: the example links their runtime.
    set(tamsor_example_flags "-fsanitize=address,undefined")
  endif()
  add_test(NAME package.installed_example_builds_and_computes_li7pn
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/examples/cpp/check_installed.py
                   --build ${PROJECT_BINARY_DIR} --source ${PROJECT_SOURCE_DIR}
                   --generator ${CMAKE_GENERATOR} --cxx ${CMAKE_CXX_COMPILER}
                   "--flags=${tamsor_example_flags}")
  set_tests_properties(package.installed_example_builds_and_computes_li7pn PROPERTIES
    LABELS package TIMEOUT 300)
endif()
