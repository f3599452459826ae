# Every tests/**/tst_*.cpp becomes one QtTest executable and one CTest test.
# Files under tests/app link the widget layer and run offscreen; files whose
# name ends in _it.cpp are integration tests (label "integration").
# The integration tests that talk to velcrest-cross on a pseudo-terminal are
# Linux-only, like velcrest-cross itself.
set(VELCREST_PTY_TESTS tst_enrolment_it tst_crossfaults_it tst_velcrestsend_faults_it tst_velcrestsend_it
    tst_crosslink_it tst_upgrade_it)
function(velcrest_add_tests dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
    foreach(src IN LISTS sources)
        get_filename_component(name ${src} NAME_WE)
        if(WIN32 AND name IN_LIST VELCREST_PTY_TESTS)
            continue()
        endif()
        add_executable(${name} ${src})
        target_link_libraries(${name} PRIVATE velcrest_test_support Qt6::Test)
        set(env "VELCREST_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
                "VELCREST_DATA=${PROJECT_SOURCE_DIR}/data"
                "VELCREST_BIN=${CMAKE_BINARY_DIR}/bin")
        set(labels unit)
        set(pch velcrest_test_pch_unit)
        if(src MATCHES "/tests/app/")
            target_link_libraries(${name} PRIVATE velcrest_ui)
            list(APPEND env "QT_QPA_PLATFORM=offscreen")
            set(labels app)
            set(pch velcrest_test_pch_app)
        endif()
        target_precompile_headers(${name} REUSE_FROM ${pch})
        # A test's moc output is included by its own source: the generated
        # file compiles nothing and would only pay for loading the header.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        if(name MATCHES "_it$")
            set(labels integration)
        endif()
        if(WIN32)
            # Under Wine a test's console output does not reach ctest: it writes a log of its own.
            add_test(NAME ${name} COMMAND ${name} -o ${name}.log,txt)
        else()
            add_test(NAME ${name} COMMAND ${name})
        endif()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT 300)
    endforeach()
endfunction()
