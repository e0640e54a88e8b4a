# Pictures this folder ships: qt_add_resources(tessaro_ui "meter_view" PREFIX "/meter_view" BASE ${PROJECT_SOURCE_DIR}/res FILES ...)
