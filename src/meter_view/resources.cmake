# Pictures this folder ships, as qt_add_resources(tessaro_ui <name> PREFIX /meter_view BASE <res folder> FILES ...).
