# Pictures this folder ships: qt_add_resources(tessaro_ui "dialogs" PREFIX "/dialogs" BASE ${PROJECT_SOURCE_DIR}/res FILES ...)
