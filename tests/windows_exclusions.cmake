# Test sources the Windows build leaves out, each with the reason: they drive POSIX-only
# facilities directly (fork/posix_spawn children, FIFOs, poll on Unix sockets, rlimits, mounts,
# file modes and owners), which Windows does not have or the program does not use there.
# Their behaviour is covered on Windows by the TCP transport tests and tests/windows/*.sh.
# Included from tests/CMakeLists.txt after every test folder, when building for Windows.
set(tessaro_windows_excluded
    # child processes through posix_spawn, pipes and signals
    "cli:cli_process_test.cpp:posix_spawn children"
    "cli:cli_meter_test.cpp:posix_spawn children and FIFOs"
    "cli:cli_fifo_test.cpp:FIFOs"
    "cli:cli_picture_test.cpp:posix_spawn children"
    "sim:download_test.cpp:posix_spawn children"
    # Unix sockets driven with poll(2) directly
    "sim:hid_socket_server_test.cpp:Unix sockets through poll(2)"
    "link:socket_hid_transport_test.cpp:Unix sockets through poll(2)"
    "protocol:chosen_meter_test.cpp:Unix socket folders from mkdtemp"
    "app:instrument_silent_peer_test.cpp:Unix socket folders from mkdtemp"
    # FIFOs, rlimits, mounts, file modes and owners
    "model:record_file_test.cpp:FIFOs"
    "model:atomic_file_test.cpp:RLIMIT_FSIZE and POSIX file modes"
    "model:user_data_folder_test.cpp:XDG_DATA_HOME and HOME, the POSIX places (user_data_folder_win_test.cpp has the Windows ones)"
    "app:record_file_fifo_test.cpp:FIFOs"
    "report:workbook_export_test.cpp:a full file system from a tmpfs mount"
    "link:meter_lock_test.cpp:flock, device nodes and POSIX lock folders (meter_lock_win_test.cpp has the Windows lock)"
    "ui_base:folder_listing_test.cpp:POSIX file modes and byte file names"
    "widgets:open_file_dialog_test.cpp:POSIX file modes and byte file names"
    "ui_base:file_names_test.cpp:byte file names (file_names_win_test.cpp has the wide ones)"
    # glibc's heap statistics
    "app:instrument_soak_test.cpp:mallinfo2"
    # the measurement archive and the monitor, tested against servers and children they start
    "archive:archive_faults_test.cpp:fork and a PostgreSQL server on a Unix socket"
    "archive:archive_url_test.cpp:setenv/unsetenv for libpq's service file"
    "archive_view:archive_view_readonly_test.cpp:POSIX file modes"
    "cli:cli_archive_test.cpp:posix_spawn children"
    "cli:cli_monitor_process_test.cpp:posix_spawn children and signals"
    "cli:cli_monitor_kill_test.cpp:posix_spawn children and SIGKILL"
    "app:live_session_test.cpp:a mosquitto broker started by fork and a shell script as the alarm program"
    "cli:cli_terminal_test.cpp:posix_spawn children on a pseudo-terminal"
    "cli:cli_monitor_test.cpp:FIFOs"
    "cli:cli_monitor_kill_test.cpp:posix_spawn children killed with SIGKILL"
    "cli:cli_monitor_archive_test.cpp:setenv/unsetenv and a PostgreSQL server on a Unix socket"
    "cli:cli_survey_report_test.cpp:setenv/unsetenv"
    "monitor:monitor_loop_test.cpp:sysconf page sizes"
    "monitor:monitor_parts_test.cpp:posix_spawn children (alarm program)"
    "monitor:mqtt_broker_test.cpp:a mosquitto broker started by fork on a loopback port"
    "protocol:download_memory_test.cpp:FIFOs and setenv"
    "report:survey_marks_test.cpp:FIFOs"
    "app:app_settings_test.cpp:lstat and nanosecond file times of the INI file"
    "app:instrument_shared_meter_test.cpp:Unix socket folders from mkdtemp"
    "app:live_session_test.cpp:a mosquitto broker started by fork on a loopback port")
foreach(entry ${tessaro_windows_excluded})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 file)
    set_source_files_properties(${folder}/${file} DIRECTORY ${folder}
                                PROPERTIES HEADER_FILE_ONLY ON)
endforeach()
