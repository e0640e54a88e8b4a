# Pictures this folder ships, as qt_add_resources(tessaro_ui <name> PREFIX /widgets BASE <res folder> FILES ...).
# The link lamp pictures, drawn by tools/lamp_pictures.
set(TESSARO_LAMP_PICTURES)
foreach(id RANGE 316 325)
    list(APPEND TESSARO_LAMP_PICTURES ${PROJECT_SOURCE_DIR}/res/lamps/lamp_${id}.png)
endforeach()
qt_add_resources(tessaro_ui lamp_pictures PREFIX /widgets BASE ${PROJECT_SOURCE_DIR}/res
    FILES ${TESSARO_LAMP_PICTURES})
