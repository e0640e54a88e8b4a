# Pictures this folder ships, as qt_add_resources(tessaro_ui <name> PREFIX /meter_view BASE <res folder> FILES ...).
# Drawn by tools/meter_pictures; re-run it to change them.
set(TESSARO_METER_PICTURES ${PROJECT_SOURCE_DIR}/res/meter_view)
qt_add_resources(tessaro_ui meter_view_pictures
    PREFIX /meter_view
    BASE ${TESSARO_METER_PICTURES}
    FILES
        ${TESSARO_METER_PICTURES}/panel_tile_153.png
        ${TESSARO_METER_PICTURES}/meter_face_sound_328.png
        ${TESSARO_METER_PICTURES}/meter_face_light_329.png
        ${TESSARO_METER_PICTURES}/clock_digits_335.png
        ${TESSARO_METER_PICTURES}/reading_digits_336.png)
