# The Windows executables carry the program's icon, a version resource and a
# manifest (packaging/windows). The icon is made from the generated picture.
find_program(VELCREST_CONVERT convert)
if(NOT VELCREST_CONVERT)
    message(FATAL_ERROR "ImageMagick's convert makes the Windows icon: install imagemagick")
endif()
set(VELCREST_ICO ${CMAKE_BINARY_DIR}/assets/velcrest.ico)
add_custom_command(OUTPUT ${VELCREST_ICO}
    COMMAND ${VELCREST_CONVERT} ${CMAKE_BINARY_DIR}/assets/velcrest.png -define icon:auto-resize=256,48,32,16
            ${VELCREST_ICO}
    DEPENDS ${CMAKE_BINARY_DIR}/assets/velcrest.png
    COMMENT "Windows icon")
add_custom_target(velcrest-windows-icon DEPENDS ${VELCREST_ICO})

function(velcrest_windows_resources target description)
    set(VELCREST_RC_NAME ${target})
    set(VELCREST_RC_DESCRIPTION "${description}")
    set(VELCREST_RC_ICON ${VELCREST_ICO})
    set(VELCREST_RC_VERSION4 ${PROJECT_VERSION}.0)
    string(REPLACE "." "," VELCREST_RC_VERSION_COMMAS ${VELCREST_RC_VERSION4})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
    set(VELCREST_RC_MANIFEST ${dir}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/velcrest.manifest.in ${VELCREST_RC_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/velcrest.rc.in ${dir}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${dir}/${target}.rc)
    set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS "${VELCREST_ICO};${VELCREST_RC_MANIFEST}")
    add_dependencies(${target} velcrest-windows-icon)
endfunction()
