# The sample navigation data (a hand-made region; tools/samplenavdata writes it) goes to the sample
# aircraft's plugins/Orlavex/navdata, with the cache folder beside it, which the plugin never creates.
file(GLOB navdata_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/navdata/*)
foreach(source ${navdata_sources})
  get_filename_component(name ${source} NAME)
  set(target_file ${ORLAVEX_PLUGIN_DIR}/navdata/${name})
  add_custom_command(OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${target_file}
    DEPENDS ${source} VERBATIM)
  list(APPEND ORLAVEX_GENERATED_RESOURCES ${target_file})
endforeach()
file(MAKE_DIRECTORY ${ORLAVEX_PLUGIN_DIR}/cache)
