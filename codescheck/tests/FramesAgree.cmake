# Renders the frames twice into WORK/first and WORK/second and requires
# compare_frames.py to find them equal; then puts the "rich" frames in place
# of the "defaults" ones in WORK/second and requires it to fail on them. Run as:
#   cmake -DCHECK=... -DPLUGIN=... -DPYTHON=... -DCOMPARE=... -DWORK=... -P FramesAgree.cmake
foreach(run first second)
  file(REMOVE_RECURSE "${WORK}/${run}")
  file(MAKE_DIRECTORY "${WORK}/${run}")
  execute_process(COMMAND "${CHECK}" --instance --frames-out "${WORK}/${run}" "${PLUGIN}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vyxcodescheck --frames-out exited with ${status}:\n${out}${err}")
  endif()
endforeach()

execute_process(COMMAND "${PYTHON}" "${COMPARE}" "${WORK}/first" "${WORK}/second"
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(REGEX MATCHALL "[a-z]+-[0-9]\\.pam: largest channel difference 0, 0 of 14400" equal "${out}")
list(LENGTH equal equalCount)
if(NOT status EQUAL 0 OR NOT equalCount EQUAL 12)
  message(FATAL_ERROR "two runs' frames differ (status ${status}, ${equalCount} of 12 frames equal):\n${out}")
endif()

foreach(index RANGE 5)
  file(COPY_FILE "${WORK}/second/rich-${index}.pam" "${WORK}/second/defaults-${index}.pam")
endforeach()
execute_process(COMMAND "${PYTHON}" "${COMPARE}" "${WORK}/first" "${WORK}/second"
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(REGEX MATCHALL "FAIL: defaults-[0-9]\\.pam" failed "${out}")
list(LENGTH failed failedCount)
if(NOT status EQUAL 1 OR NOT failedCount EQUAL 6 OR out MATCHES "FAIL: rich")
  message(FATAL_ERROR "frames of another setting were not all caught (status ${status}):\n${out}")
endif()
