# The procedure files of the sample region (tools/sampleprocedures writes them) go to the sample
# aircraft's plugins/Orlavex/navdata/Proc.
file(GLOB procedure_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/navdata/Proc/*.txt)
foreach(source ${procedure_sources})
  get_filename_component(name ${source} NAME)
  set(target_file ${ORLAVEX_PLUGIN_DIR}/navdata/Proc/${name})
  add_custom_command(OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${target_file}
    DEPENDS ${source} VERBATIM)
  list(APPEND ORLAVEX_GENERATED_RESOURCES ${target_file})
endforeach()
