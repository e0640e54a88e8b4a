# Pictures this folder ships: qt_add_resources(tessaro_ui "widgets" PREFIX "/widgets" BASE ${PROJECT_SOURCE_DIR}/res FILES ...)
