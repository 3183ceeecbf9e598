# The CDU font "Inconsolata-Bold-CDU.ttf" and the ND font "ArialNarrowBold.ttf", made by
# tools/fonts/make_fonts.py from fonts of Debian packages (fonts-dejavu-core, fonts-liberation)
# with the packaged fontTools (python3-fonttools). Their licences are in static/.
find_file(ORLAVEX_CDU_FONT_SOURCE DejaVuSansMono-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
find_file(ORLAVEX_ND_FONT_SOURCE LiberationSansNarrow-Bold.ttf PATHS /usr/share/fonts/truetype/liberation
          NO_DEFAULT_PATH)
# The system's interpreter, which sees the packaged fontTools (a pyenv or venv one may not).
find_program(ORLAVEX_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ORLAVEX_FONT_PYTHON)
  find_program(ORLAVEX_FONT_PYTHON python3)
endif()
set(fonttools_missing 1)
if(ORLAVEX_FONT_PYTHON)
  execute_process(COMMAND ${ORLAVEX_FONT_PYTHON} -c "import fontTools"
                  RESULT_VARIABLE fonttools_missing OUTPUT_QUIET ERROR_QUIET)
endif()

if(NOT ORLAVEX_CDU_FONT_SOURCE OR NOT ORLAVEX_ND_FONT_SOURCE OR fonttools_missing)
  message(WARNING "resources: fonts or fontTools missing (run scripts/setup.sh); the CDU and ND fonts are not built")
else()
  set(cdu_font ${ORLAVEX_RESOURCES_DIR}/Inconsolata-Bold-CDU.ttf)
  set(nd_font ${ORLAVEX_RESOURCES_DIR}/ArialNarrowBold.ttf)
  set(font_generator ${PROJECT_SOURCE_DIR}/tools/fonts/make_fonts.py)
  add_custom_command(OUTPUT ${cdu_font} ${nd_font}
    COMMAND ${ORLAVEX_FONT_PYTHON} ${font_generator}
            --cdu-source ${ORLAVEX_CDU_FONT_SOURCE} --cdu-output ${cdu_font}
            --nd-source ${ORLAVEX_ND_FONT_SOURCE} --nd-output ${nd_font}
    DEPENDS ${font_generator} ${ORLAVEX_CDU_FONT_SOURCE} ${ORLAVEX_ND_FONT_SOURCE}
    COMMENT "Building the CDU and ND fonts" VERBATIM)
  list(APPEND ORLAVEX_GENERATED_RESOURCES ${cdu_font} ${nd_font})
endif()
