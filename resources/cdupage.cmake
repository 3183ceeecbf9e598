# The remote CDU's web page "docroot/index.html": tools/cdupage writes the CDU key table
# (cdu/CduKeys.h) into the page's template, docroot/index.html.in, so that the page's keys are the
# plugin's key paths.
set(cdu_page ${ORLAVEX_RESOURCES_DIR}/docroot/index.html)
set(cdu_page_template ${CMAKE_CURRENT_SOURCE_DIR}/docroot/index.html.in)
add_custom_command(OUTPUT ${cdu_page}
  COMMAND cdu_page_generator ${cdu_page_template} ${cdu_page}
  DEPENDS cdu_page_generator ${cdu_page_template}
  COMMENT "Writing the remote CDU's web page" VERBATIM)
list(APPEND ORLAVEX_GENERATED_RESOURCES ${cdu_page})
