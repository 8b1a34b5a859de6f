# One way to add a test to the suite.
#
#   suite_add_test(<program> <name>
#       [SOURCES src...]            sources of the test executable <program>_<name>
#       [COMMAND cmd...]            run this instead of the executable (e.g. a script or a tool)
#       [LIBRARIES lib...]          linked privately
#       [ARGS arg...]               arguments after the executable
#       [WRAPPER cmd...]            runs before the executable, e.g. dbus-run-session --
#       [LABELS label...]           x11 (needs a display), xr (needs the XR runtime; runs on a
#                                   display and in a network namespace of its own), slow, ...
#       [ENVIRONMENT VAR=value...]
#       [RESOURCE_LOCK name...]     tests that hold the same lock never run at once
#       [OUTPUT_DIRECTORY dir]      where the executable goes (default: the suite's bin/)
#       [TIMEOUT seconds])
#
# The test is named <program>-<name>, carries the label <program>, and runs with a settings,
# data, cache and runtime folder of its own under <build>/testwork/<program>-<name>, whose path
# is also in SUITE_TEST_WORK.
function(suite_add_test program name)
    cmake_parse_arguments(PARSE_ARGV 2 arg ""
        "OUTPUT_DIRECTORY;TIMEOUT"
        "SOURCES;COMMAND;LIBRARIES;ARGS;WRAPPER;LABELS;ENVIRONMENT;RESOURCE_LOCK")
    set(test ${program}-${name})
    if(arg_SOURCES)
        set(target ${program}_${name})
        qt_add_executable(${target} ${arg_SOURCES})
        target_link_libraries(${target} PRIVATE Qt6::Test ${arg_LIBRARIES})
        if(arg_OUTPUT_DIRECTORY)
            set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}")
        endif()
        set(command $<TARGET_FILE:${target}>)
    elseif(arg_COMMAND)
        set(command ${arg_COMMAND})
    else()
        message(FATAL_ERROR "suite_add_test(${program} ${name}): give SOURCES or COMMAND")
    endif()
    # A test on the XR runtime takes pictures of the compositor's window: it gets a display of
    # its own, so that no other test's window lies over that window.
    # Inside that, it gets a network namespace of its own with only a loopback device: the
    # runtime's remote driver listens on a fixed port, which each test's runtime then has to
    # itself, so XR tests run side by side, also those of two runs on one machine. The display
    # stays outside, where its number is chosen among all displays; clients reach it through
    # its socket file. Bubblewrap makes the namespace as root and, through a user namespace, as
    # anyone else.
    if("xr" IN_LIST arg_LABELS)
        find_program(SUITE_BWRAP bwrap REQUIRED)
        list(PREPEND arg_WRAPPER "${CMAKE_SOURCE_DIR}/tools/with-xvfb"
             ${SUITE_BWRAP} --dev-bind / / --unshare-net --die-with-parent --)
    endif()
    add_test(NAME ${test} COMMAND ${arg_WRAPPER} ${command} ${arg_ARGS})

    set(work "${CMAKE_BINARY_DIR}/testwork/${test}")
    file(MAKE_DIRECTORY "${work}/config" "${work}/data" "${work}/cache")
    file(MAKE_DIRECTORY "${work}/runtime")
    file(CHMOD "${work}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(env
        "SUITE_TEST_WORK=${work}"
        "XDG_CONFIG_HOME=${work}/config"
        "XDG_DATA_HOME=${work}/data"
        "XDG_CACHE_HOME=${work}/cache"
        "XDG_RUNTIME_DIR=${work}/runtime"
        ${arg_ENVIRONMENT})
    if(NOT "x11" IN_LIST arg_LABELS)
        list(PREPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${test} PROPERTIES
        LABELS "${program};${arg_LABELS}"
        ENVIRONMENT "${env}")
    if(arg_TIMEOUT)
        set_tests_properties(${test} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_RESOURCE_LOCK)
        set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
    endif()
endfunction()

# A test that lints a QML module with the toolkit's qmllint, with the arguments (import paths,
# files) that the toolkit wrote for the module's own <target>_qmllint target; any warning fails
# it, which that target alone does not do.
function(suite_add_qmllint_test program target)
    get_target_property(dir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCE_DIR)
    suite_add_test(${program} qmllint-${target}
        COMMAND ${CMAKE_COMMAND} -DQMLLINT=$<TARGET_FILE:Qt6::qmllint>
                -DRSP=${dir}/.rcc/qmllint/${target}.rsp -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SuiteQmlLint.cmake
        LABELS lint)
    set_tests_properties(${program}-qmllint-${target} PROPERTIES WORKING_DIRECTORY ${sources})
endfunction()
