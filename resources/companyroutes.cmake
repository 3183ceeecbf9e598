# The sample aircraft's company routes in plugins/Orlavex/routes, built by tools/companyroutes through
# the sample navigation data and written as route files.
set(company_route_outputs ${ORLAVEX_PLUGIN_DIR}/routes/KSEAKGEG ${ORLAVEX_PLUGIN_DIR}/routes/KPDXKOLM)
file(GLOB company_route_inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/navdata/*.txt
     ${CMAKE_CURRENT_SOURCE_DIR}/navdata/Proc/*.txt)
add_custom_command(OUTPUT ${company_route_outputs}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/companyroutes-cache
  COMMAND make_company_routes ${CMAKE_CURRENT_SOURCE_DIR}/navdata ${CMAKE_CURRENT_SOURCE_DIR}/static/WMM2005.cof
          ${CMAKE_CURRENT_BINARY_DIR}/companyroutes-cache ${ORLAVEX_PLUGIN_DIR}/routes
  DEPENDS make_company_routes ${company_route_inputs} ${CMAKE_CURRENT_SOURCE_DIR}/static/WMM2005.cof
  COMMENT "Building the sample company routes"
  VERBATIM)
list(APPEND ORLAVEX_GENERATED_RESOURCES ${company_route_outputs})
