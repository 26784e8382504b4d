# The help pages ship beside each program that opens them, in a folder
# "help": the pages of resources/help, and the command reference made at
# build time from the command table, so that it lists exactly the commands
# the program knows.
set(PYM_HELP_SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources/help)
set(PYM_HELP_FILES
  ${PYM_HELP_SOURCE_DIR}/index.html
  ${PYM_HELP_SOURCE_DIR}/quick_start_guide.html
  ${PYM_HELP_SOURCE_DIR}/help.css)
set(PYM_HELP_TEMPLATE ${PYM_HELP_SOURCE_DIR}/command_reference.html.in)

# pym_help_pages(target): the folder "help" beside the target's program,
# which must live in the current binary directory. Programs of one
# directory share the folder.
function(pym_help_pages target)
  file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  string(MAKE_C_IDENTIFIER "help_pages_${folder}" pages)
  if(NOT TARGET ${pages})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/help)
    set(outputs ${out}/command_reference.html)
    foreach(file IN LISTS PYM_HELP_FILES)
      get_filename_component(name ${file} NAME)
      list(APPEND outputs ${out}/${name})
    endforeach()
    add_custom_command(OUTPUT ${outputs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${PYM_HELP_FILES} ${out}
      COMMAND make_command_reference ${PYM_HELP_TEMPLATE} ${out}/command_reference.html
      DEPENDS make_command_reference ${PYM_HELP_FILES} ${PYM_HELP_TEMPLATE}
      COMMENT "Help pages in ${folder}/help"
      VERBATIM)
    add_custom_target(${pages} DEPENDS ${outputs})
  endif()
  add_dependencies(${target} ${pages})
endfunction()
