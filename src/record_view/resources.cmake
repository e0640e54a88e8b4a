# Pictures this folder ships, as qt_add_resources(tessaro_ui <name> PREFIX /record_view BASE <res folder> FILES ...).
