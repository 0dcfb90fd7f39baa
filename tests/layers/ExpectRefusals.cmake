# Runs the layer check CHECK on ROOT with TABLE and passes only when it fails, naming
# exactly the wrong lines that the `refused` tree holds, with their line numbers. (What
# each layer may use is the real table's business, so the lines end before that list.)
#
#   cmake -DCHECK=<CheckLayerIncludes.cmake> -DTABLE=<layers.txt> -DROOT=<tree> -P ExpectRefusals.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DTABLE=${TABLE} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${output}")
endif()
set(expected
  "${ROOT}/Stray.cpp: lies in no layer"
  "${ROOT}/model/Leaky.h:5: includes \"platform/linux/X11ScreenGrab.h\" of layer platform_linux, but model may use only "
  "${ROOT}/views/Wrong.cpp:5: includes \"shell/startup/LauncherApp.h\" of layer shell, but views may use only "
  "3 files or #include lines break the layer rules")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say\n  ${line}\nIt said:\n${output}")
  endif()
endforeach()
foreach(allowed "catalog/Fine.cpp" "views/Wrong.h" "model/LauncherModel.h")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check refused an allowed line (${allowed}):\n${output}")
  endif()
endforeach()
