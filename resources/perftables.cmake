# The ten performance tables, generated from the aircraft model by tools/perfgen. The
# generator checks the tables and fails the build (writing nothing) when a check fails.
set(perftable_files toga.dat clb.dat maxcont.dat vspeeds.dat vspeed_adjust.dat v1mcg.dat vref.dat
    clbISA.dat lrc.dat optmaxalt.dat)
set(perftable_outputs "")
foreach(name ${perftable_files})
  list(APPEND perftable_outputs ${ORLAVEX_RESOURCES_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${perftable_outputs}
  COMMAND perfgen ${ORLAVEX_RESOURCES_DIR}
  DEPENDS perfgen
  COMMENT "Generating and checking the performance tables"
  VERBATIM)
list(APPEND ORLAVEX_GENERATED_RESOURCES ${perftable_outputs})
