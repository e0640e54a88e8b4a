# Pictures this folder ships: qt_add_resources(tessaro_ui "record_view" PREFIX "/record_view" BASE ${PROJECT_SOURCE_DIR}/res FILES ...)
