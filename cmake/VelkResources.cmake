# Embedded data: the interface font, which setup fetches from the npm registry.
set(VELK_FONT_SOURCE "${CMAKE_SOURCE_DIR}/third_party/node_modules/@expo-google-fonts/days-one/DaysOne_400Regular.ttf"
    CACHE FILEPATH "Days One Regular, as installed by scripts/setup.sh")

if(NOT EXISTS "${VELK_FONT_SOURCE}")
    message(FATAL_ERROR
        "The Days One font is missing (${VELK_FONT_SOURCE}).\n"
        "Run scripts/setup.sh first: it installs the font package from the npm registry.")
endif()

# Embedded under the name the code looks for: days_one.ttf becomes BinaryData::days_one_ttf.
set(velk_font_embedded "${CMAKE_BINARY_DIR}/resources/days_one.ttf")
configure_file("${VELK_FONT_SOURCE}" "${velk_font_embedded}" COPYONLY)

juce_add_binary_data(VelkBinaryData
    HEADER_NAME VelkBinaryData.h
    NAMESPACE BinaryData
    SOURCES "${velk_font_embedded}")
set_target_properties(VelkBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_link_libraries(VELK PUBLIC VelkBinaryData)
