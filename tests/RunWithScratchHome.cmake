# Runs COMMAND (a list) with HOME set to the fresh, empty folder HOME_FOLDER, so that neither a tool
# nor the plug-in it loads reads or writes the user's own settings and presets. Fails with the
# command's exit code; the command's own output goes to the test log.
#   cmake -DNAME=<tool> -DHOME_FOLDER=<folder> "-DCOMMAND=<program>;<arguments>" -P RunWithScratchHome.cmake
file(REMOVE_RECURSE "${HOME_FOLDER}")
file(MAKE_DIRECTORY "${HOME_FOLDER}")

set(ENV{HOME} "${HOME_FOLDER}")
unset(ENV{XDG_CONFIG_HOME})
unset(ENV{XDG_DOCUMENTS_DIR})

execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result)

file(REMOVE_RECURSE "${HOME_FOLDER}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NAME} failed (exit status ${result})")
endif()
