# The CDU bezel image "cdu.tga", drawn by tools/bezel with labels in DejaVu Sans Bold
# (fonts-dejavu-core).
find_file(ORLAVEX_BEZEL_LABEL_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(NOT ORLAVEX_BEZEL_LABEL_FONT)
  message(WARNING "resources: DejaVuSans-Bold.ttf missing (run scripts/setup.sh); cdu.tga is not built")
else()
  set(bezel_image ${ORLAVEX_RESOURCES_DIR}/cdu.tga)
  add_custom_command(OUTPUT ${bezel_image}
    COMMAND bezel_generator ${ORLAVEX_BEZEL_LABEL_FONT} ${bezel_image}
    DEPENDS bezel_generator ${ORLAVEX_BEZEL_LABEL_FONT}
    COMMENT "Drawing the CDU bezel" VERBATIM)
  list(APPEND ORLAVEX_GENERATED_RESOURCES ${bezel_image})
endif()
