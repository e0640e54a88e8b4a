# Pictures this folder ships, as qt_add_resources(tessaro_ui <name> PREFIX /widgets BASE <res folder> FILES ...).
