# Batch starts of the built program under a configuration: they never wait and leave only
# their output.
add_test(NAME vyr1_batch_start
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/ui/batch_start_check.py
                 $<TARGET_FILE:vyr1> $<TARGET_FILE:vyr1_make_config>
                 ${PROJECT_BINARY_DIR}/data/SCHRAEG.vyr)
